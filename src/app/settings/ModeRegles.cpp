#include "settings/ModeRegles.h"

#include "kit/fichiers/FichierAtomique.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace ModeRegles {

const QString texte = QStringLiteral(
    "Réponses directes : l'action d'abord. Ouvre par le geste à faire ou le fait obtenu — jamais par un "
    "préambule, un accusé de réception ni un rappel de la demande. Numérote les étapes quand il y en a "
    "plusieurs. Cinq points au maximum ; au-delà, garde les cinq qui comptent. Termine par le prochain "
    "geste concret. Pas de digression, pas de récapitulatif final, pas de formule de politesse. Dis les "
    "erreurs telles quelles, sans amortisseur. La substance technique reste EXACTE : termes, chemins, code "
    "et messages d'erreur intacts. Exception : une demande d'approbation, un avertissement de sécurité ou "
    "une action irréversible se disent en phrases complètes, avec tout le contexte nécessaire pour décider.");

bool actif()
{
    const QVariant v = UserDefaults::ouvrir()->value(QLatin1String(cle));
    return v.typeId() != QMetaType::Bool || v.toBool();
}

bool etenduACodex()
{
    const QVariant v = UserDefaults::ouvrir()->value(QLatin1String(cleCodex));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString bloc()
{
    return QLatin1String(debutBloc) + u'\n' + texte + u'\n' + QLatin1String(finBloc);
}

bool marqueursEquilibres(const QString &texte)
{
    const QLatin1String debut(debutBloc), fin(finBloc);
    bool ouvert = false;
    for (qsizetype i = 0;;) {
        const qsizetype d = texte.indexOf(debut, i);
        const qsizetype f = texte.indexOf(fin, i);
        if (d < 0 && f < 0)
            return !ouvert;
        const bool estDebut = d >= 0 && (f < 0 || d < f);
        if (estDebut == ouvert)
            return false; // a start inside a block, or an end outside one
        ouvert = estDebut;
        i = estDebut ? d + debut.size() : f + fin.size();
    }
}

QString fichierAgents(const QString &existant, bool actif)
{
    if (!marqueursEquilibres(existant))
        return existant;
    const QLatin1String debut(debutBloc), fin(finBloc);
    QString reste = existant;
    for (qsizetype d = reste.indexOf(debut); d >= 0; d = reste.indexOf(debut, d)) {
        const qsizetype f = reste.indexOf(fin, d);
        reste.remove(d, f + fin.size() - d);
    }
    reste = reste.trimmed();
    if (actif)
        return reste.isEmpty() ? bloc() + u'\n' : reste + QStringLiteral("\n\n") + bloc() + u'\n';
    return reste.isEmpty() ? QString() : reste + u'\n';
}

std::optional<QString> appliquerAgents(const QString &idCli, const QString &dossier, bool actif)
{
    if (idCli != u"codex")
        return std::nullopt;
    const QString chemin = QDir(dossier).filePath(QLatin1String(nomFichier));
    QString actuel;
    QFile f(chemin);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray octets = f.readAll();
        // Off, a file without the block has nothing to lose, whatever its encoding.
        if (!actif && !octets.contains(debutBloc))
            return std::nullopt;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        actuel = utf8.decode(octets);
        // Rewriting a file we cannot read as text would lose what it holds.
        if (utf8.hasError())
            return Lf(QStringLiteral("%@ n'est pas du texte UTF-8 : laissé tel quel, sans les réponses directes."),
                      QDir::toNativeSeparators(chemin));
    }
    if (!actif && !actuel.contains(QLatin1String(debutBloc)))
        return std::nullopt;
    if (!marqueursEquilibres(actuel))
        return Lf(QStringLiteral("Les marqueurs des réponses directes de %@ ne vont pas par paires : laissé tel quel."),
                  QDir::toNativeSeparators(chemin));
    const QString nouveau = fichierAgents(actuel, actif);
    if (nouveau.isEmpty()) {
        QFile::remove(chemin);
        return std::nullopt;
    }
    if (nouveau == actuel)
        return std::nullopt;
    // Replaced as a whole, so an agent reading it meanwhile sees the old or the new text.
    QSaveFile sortie(chemin);
    const QByteArray octets = nouveau.toUtf8();
    if (FichierAtomique::ouvrir(sortie, QIODevice::WriteOnly) && sortie.write(octets) == octets.size())
        sortie.commit();
    return std::nullopt;
}

} // namespace ModeRegles
