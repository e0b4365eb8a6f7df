#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// What one transcript line says, whatever the tool that wrote it.
namespace EvenementRollout {

struct Chantier {
    QString dossier;
    bool operator==(const Chantier &) const = default;
};
struct Moi {
    QString texte;
    bool operator==(const Moi &) const = default;
};
struct Prose {
    QString texte;
    bool operator==(const Prose &) const = default;
};
struct Pensee {
    QString texte;
    bool operator==(const Pensee &) const = default;
};
struct Outil {
    QString id;
    QString genre; // "read", "edit", "search", "execute", "fetch", "other"
    QString titre;
    QString etat;
    std::optional<QString> chemin;
    bool operator==(const Outil &) const = default;
};
struct TourFin {
    std::optional<QString> raison;
    bool operator==(const TourFin &) const = default;
};
struct Usage {
    qint64 utilise = 0;
    qint64 taille = 0; // 0 when the line does not tell it
    bool operator==(const Usage &) const = default;
};
struct Inconnu {
    QString genre;
    bool operator==(const Inconnu &) const = default;
};
struct TourDebut {
    bool operator==(const TourDebut &) const = default;
};
// A line longer than the follower holds, skipped unread: its length in bytes.
struct TropLongue {
    qint64 octets = 0;
    bool operator==(const TropLongue &) const = default;
};

using Evenement =
    std::variant<Chantier, Moi, Prose, Pensee, Outil, TourFin, Usage, Inconnu, TourDebut, TropLongue>;

} // namespace EvenementRollout

using EvenementsJournal = QList<EvenementRollout::Evenement>;
