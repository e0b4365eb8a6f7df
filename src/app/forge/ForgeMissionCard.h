#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// One input as the forge card lists it.
struct ForgeEntrantAffiche {
    QString nom;
    qint64 taille = 0;
    bool operator==(const ForgeEntrantAffiche &) const = default;
};

// One deliverable that passed its check, as the card offers it.
struct ForgeLivrable {
    QString nom;
    bool ok = true;
    QString verdict;
    QString chemin; // absolute path of the file
    bool operator==(const ForgeLivrable &) const = default;
};

// The card's phase: waiting for the green light, running, delivered or failed.
namespace ForgeEtats {
struct FeuVert {
    bool operator==(const FeuVert &) const = default;
};
struct Execution {
    bool operator==(const Execution &) const = default;
};
struct Livraison {
    QList<ForgeLivrable> livrables;
    bool operator==(const Livraison &) const = default;
};
struct Echec {
    QString raison;
    bool operator==(const Echec &) const = default;
};
} // namespace ForgeEtats
using ForgeMissionEtat = std::variant<ForgeEtats::FeuVert, ForgeEtats::Execution, ForgeEtats::Livraison, ForgeEtats::Echec>;

// The one forge mission card: what was asked, from what, and how far it has gone.
struct ForgeMissionCard {
    static constexpr int journalMax = 40;

    QString mission; // the request as routed, untrimmed
    QString sourceEtiquette;
    QList<ForgeEntrantAffiche> entrants;
    ForgeMissionEtat etat = ForgeEtats::FeuVert{};
    QStringList journal; // oldest first
    QString journalPath;

    bool operator==(const ForgeMissionCard &) const = default;

    // Appends a line, dropping the oldest beyond `journalMax`.
    void ajouterAuJournal(const QString &ligne);
};

namespace FileSizeLabel {
// "512 o", "3 Ko", "1.5 Mo"; nothing for no size or none at all. A point as decimal separator.
std::optional<QString> court(std::optional<qint64> octets);
} // namespace FileSizeLabel

namespace ForgeRemise {
// Takes the execution bits off a deliverable: what the forge hands over is read, not run.
void sansExecution(const QString &chemin);
} // namespace ForgeRemise
