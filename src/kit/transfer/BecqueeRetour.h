#pragma once

#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HoteSSH.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

// One path seen in a line of terminal text; columns count user-perceived characters.
struct CheminVu {
    QString chemin;
    int colonne = 0;

    int fin() const;
    bool operator==(const CheminVu &) const = default;
};

// Documents an agent names in its terminal, and fetching them back from its host.
namespace BecqueeRetour {

inline constexpr qint64 plafondOctets = 67108864;
inline const QString dossierCacheRelatif = QStringLiteral("Harlune/becquee-retour");

bool estDInteret(const QString &chemin);
QList<CheminVu> cheminsDansLigne(const QString &ligne);
// Distinct paths ordered by their last appearance, the most recent last.
QStringList chemins(const QString &texte, int max);
std::optional<QString> dernier(const QString &texte);
std::optional<QString> cheminSousLaColonne(const QString &ligne, int colonne);

bool seRendDansNavigateur(const QString &chemin);
QString developperTilde(const QString &chemin, const QString &accueil);

QString plafondDit(qint64 octets);
QString causeTropLourd(qint64 octets, qint64 plafond);

// Prints the file on its standard output; never more than the cap plus one byte, so a
// file that grows after its size was checked cannot flood the local side.
QString script(const QString &chemin, qint64 plafond);
CommandeSSH::Arguments argumentsSSH(const HoteSSH &hote, const QString &chemin, qint64 plafond, int timeout);

// What a finished run gives: the file's bytes, or the sentence for the user. Output past
// the cap is refused here whatever the remote side claimed.
std::expected<QByteArray, QString> octetsRendus(int code, const QByteArray &sortie, qint64 plafond);

QString nomCache(const QString &hote, const QString &chemin);
QString empreinteCourte(const QString &texte);
QString causeEchec(int code, qint64 plafond);

} // namespace BecqueeRetour
