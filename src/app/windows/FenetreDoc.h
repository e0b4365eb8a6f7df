#pragma once

#include <QString>
#include <QUrl>

// One open document window. The window store only keeps the list; the documents own the rest.
struct FenetreDoc {
    QString docId{}; // its node id, "doc." and a counter
    double rang = 0;
    QUrl url{};
    QString titre{};
    QString texte{};
    bool edition = false;
    bool modifie = false;
    bool rechargeEnAttente = false;

    bool operator==(const FenetreDoc &) const = default;
};
