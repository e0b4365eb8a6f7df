#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// One open document window. The window store only keeps the list; the documents own the rest.
struct FenetreDoc {
    QString docId{}; // its node id, "doc." and a counter
    double rang = 0;
    QUrl url{};
    QString titre{};
    QString texte{};
    bool edition = false;
    bool modifie = false;
    // A newer file text read while the window held unsaved changes, until the user takes it.
    std::optional<QString> rechargeEnAttente{};
    // The file was cut at the read cap or is not UTF-8: writing the window's text back would
    // lose the rest, so it stays in reading mode.
    bool lectureSeule = false;

    bool operator==(const FenetreDoc &) const = default;
};
