#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// A claude conversation started outside the cockpit, as its journal tells it.
struct SessionExterieure {
    QString sessionId;
    QDateTime modifieLe;               // of the journal file
    std::optional<QDateTime> dernierA; // most recent entry with a readable time stamp
    std::optional<QString> branche;
    QString dernierEchange; // last message, on one line, cut at 140 characters
    QString fichier;        // full path of the journal
    qint64 tailleFichier = 0;
    QString cwd;
    QString titre; // never set by the journal reader

    const QString &id() const { return sessionId; }
    // Last component of the working folder.
    QString dossierCourt() const;
    QString titreAffiche() const;
    // A short excerpt of the last exchange, or the start of the session id.
    QString extrait() const;

    bool operator==(const SessionExterieure &) const = default;
};
