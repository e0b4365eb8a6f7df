#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

// The call signs the user gives new agents. A name that is also a launcher or a model word is
// refused, so that "ouvre un claude" keeps opening a claude and never addresses one.
namespace RosterNoms {

inline constexpr auto cle = "nommage.roster";
inline constexpr int nomsMax = 24; // a longer roster is cut, silently

// `illisible`: a line break or a control character inside, which no one can say and which
// would reach every screen and terminal that shows the name.
enum class RefusNom { tropLong, doublon, lanceur, modele, illisible };

struct NomRefuse {
    QString nom; // trimmed
    RefusNom raison = RefusNom::tropLong;
    bool operator==(const NomRefuse &) const = default;
};

struct Tri {
    QStringList retenus;
    QList<NomRefuse> refuses; // in the order met
    bool operator==(const Tri &) const = default;
};

struct MotsReserves {
    QSet<QString> lanceurs; // every id, session stem and alias of the tool catalogue, folded
    QSet<QString> modeles;
};

const QSet<QString> &modelesConnus();
MotsReserves motsReserves();

// Case, accents and surrounding spaces do not tell two names apart.
QString cleRepliee(const QString &nom);

Tri trier(const QStringList &candidats, const QSet<QString> &lanceurs, const QSet<QString> &modeles);

// The refusal as the user reads it, with the name's unprintable characters shown as �.
QString message(const NomRefuse &refus);

// The names to hand out: what is stored and still accepted, else the default pool.
QStringList effectif(const std::optional<QStringList> &stocke);

// What is stored: none when the key is absent or holds anything but an array of strings.
std::optional<QStringList> stocke(const QSettings &reglages);
std::optional<QStringList> stocke(); // from the user's settings
QStringList effectif();              // from the user's settings

// Stores the accepted names; removes the key when none is accepted or when they are the
// default pool as it stands.
void enregistrer(const QStringList &noms, QSettings &reglages);
void enregistrer(const QStringList &noms); // into the user's settings

} // namespace RosterNoms
