#include "terminals/LectureEcran.h"

#include "kit/texte/Pliage.h"
#include "terminals/ActiviteTerminal.h"
#include "terminals/ManifestesDetection.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace LectureEcran {

namespace {

// Patterns are compiled once per process; the lock covers the lookup and the insertion,
// never the matching.
QMutex verrou;
QHash<QString, QRegularExpression> &cache()
{
    static QHash<QString, QRegularExpression> c;
    return c;
}

std::optional<QRegularExpression> compile(const QString &motif)
{
    const QMutexLocker garde(&verrou);
    if (auto it = cache().constFind(motif); it != cache().constEnd())
        return *it;
    QRegularExpression rx(motif);
    if (!rx.isValid())
        return std::nullopt;
    cache().insert(motif, rx);
    return rx;
}

bool contientUn(const QString &texte, const QStringList &marqueurs)
{
    return std::any_of(marqueurs.begin(), marqueurs.end(),
                       [&](const QString &m) { return texte.contains(m); });
}

} // namespace

QString bas(const QString &ecran, int lignes)
{
    return Pliage::plier(ActiviteTerminal::extraitLisible(ecran, lignes).toLower());
}

QString tourCourant(const QString &basNormalise, const QStringList &invitesVides)
{
    const auto composeurVide = [&](const QString &ligne) {
        for (const QString &motif : invitesVides)
            if (const auto rx = compile(motif); rx && rx->match(ligne).hasMatch())
                return true;
        return false;
    };
    QStringList lignes = basNormalise.split(u'\n');
    for (qsizetype i = lignes.size() - 1; i >= 0; --i) {
        const QString l = lignes[i].trimmed();
        if ((l.startsWith(QStringLiteral("❯ ")) || l.startsWith(QLatin1String("> "))) && l.size() > 2 &&
            !composeurVide(l))
            return lignes.mid(i + 1).join(u'\n');
    }
    return basNormalise;
}

bool travailEnCours(const QString &basNormalise, const QStringList &marqueurs,
                    const QStringList &invitesVides)
{
    return contientUn(tourCourant(basNormalise, invitesVides), marqueurs);
}

bool finDeTour(const QString &basNormalise, const QStringList &motifs, const QStringList &invitesVides)
{
    if (motifs.isEmpty())
        return false;
    const QString cherche = tourCourant(basNormalise, invitesVides);
    for (const QString &motif : motifs)
        if (const auto rx = compile(motif); rx && rx->match(cherche).hasMatch())
            return true;
    return false;
}

EtatEcran classer(const QString &ecran, const QString &cli, int lignesBasses)
{
    const ManifesteDetection &m = ManifestesDetection::pour(cli);
    const QString b = bas(ecran, lignesBasses);
    if (travailEnCours(b, m.marqueursTravail, m.invitesVides))
        return EtatEcran::travaille;
    if (contientUn(b, m.marqueursQuestion))
        return EtatEcran::feuVert;
    if (finDeTour(b, m.motifsRepos, m.invitesVides))
        return EtatEcran::repos;
    return EtatEcran::inconnu;
}

int motifsEnCache()
{
    const QMutexLocker garde(&verrou);
    return static_cast<int>(cache().size());
}

} // namespace LectureEcran
