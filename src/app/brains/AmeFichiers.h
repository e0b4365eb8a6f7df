#pragma once

#include <QDateTime>
#include <QString>

// The crew's soul (SOUL.md) and the facts about the user (USER.md), in the workspace folder.
// Read at every prompt, so an edit by the user takes effect on the next run.
struct AmeFichiers {
    QString racine;

    // The body of SOUL.md after its header, or the built-in soul when it is missing or empty.
    QString soul() const;
    // The body of USER.md after its header, or nothing when it cannot be read.
    QString user() const;
    // Appends "- fact" to USER.md (created as "# USER" when missing), atomically; false when
    // the fact is blank or the file could not be written.
    bool ajouterAuUser(const QString &fait, const QDateTime &date) const;

    static QString soulParDefaut();
};
