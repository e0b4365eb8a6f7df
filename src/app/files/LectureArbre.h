#pragma once

#include "files/ArbreTouche.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// A file the review eye considers.
struct FichierCandidat {
    QString chemin;
    NatureTouche nature = NatureTouche::modifie;
    std::optional<qint64> ajouts;
    std::optional<qint64> retraits;
    bool operator==(const FichierCandidat &) const = default;
};

struct GroupeTour {
    qint64 tour = 0;
    QList<NoeudTouche> fichiers;
    bool operator==(const GroupeTour &) const = default;
};

// Readings of a touched tree: its files in order, cut by turn, made absolute.
namespace LectureArbre {

QList<NoeudTouche> feuilles(const QList<NoeudTouche> &noeuds);
QList<FichierCandidat> candidats(const ArbreTouche &arbre);
bool aDesTours(const std::optional<ArbreTouche> &arbre);
QList<GroupeTour> parTour(const ArbreTouche &arbre);
QString absolu(const QString &chemin, const QString &racine);

} // namespace LectureArbre

enum class RaisonOeil { grosDiff, creeNonTest, premierPassageProd };
QString toRaw(RaisonOeil raison);

// A file worth a close reading, and why.
struct MarqueurOeil {
    QString chemin;
    QList<RaisonOeil> raisons;
    qint64 lignes = 0;
    bool operator==(const MarqueurOeil &) const = default;

    QString explication() const;
};

namespace HeuristiqueOeil {

// Changed lines (added plus removed) from which a diff is big.
inline constexpr qint64 seuilGrosDiff = 40;

bool estTest(const QString &chemin);
bool estProduction(const QString &chemin);
QList<RaisonOeil> raisons(const FichierCandidat &candidat, const QSet<QString> &dejaVus);
// Best first; all of them when `max` is negative.
QList<MarqueurOeil> yeux(const QList<FichierCandidat> &candidats, const QSet<QString> &dejaVus, qsizetype max);
QHash<QString, MarqueurOeil> chemins(const QList<MarqueurOeil> &marques);

} // namespace HeuristiqueOeil

// The header line of the Files window: "depuis 12 min · 3 modifiés · 2 à lire de près".
namespace ChapeauFichiers {

std::optional<qint64> minutes(const std::optional<QDateTime> &depuis, const QDateTime &maintenant);
QString texte(const std::optional<ArbreTouche> &arbre, const std::optional<QDateTime> &debut,
              const QDateTime &maintenant, qsizetype yeux);

} // namespace ChapeauFichiers
