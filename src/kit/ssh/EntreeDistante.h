#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// One entry of a listed folder on an agent host.
struct EntreeDistante {
    QString nom; // without the "/" of a folder nor the target of a link
    bool dossier = false;
    bool lien = false; // a link to a folder is a link, not a folder
    std::optional<qint64> octets;
    QString modifie; // as the listing prints it: month, day, time or year

    const QString &id() const { return nom; }
    bool cache() const { return nom.startsWith(u'.'); }
    // Size for display, in French units ("1 Ko", "5.0 Mo"); empty for a folder.
    QString tailleDite() const;

    bool operator==(const EntreeDistante &) const = default;
};
