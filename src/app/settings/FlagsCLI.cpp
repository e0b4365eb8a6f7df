#include "settings/FlagsCLI.h"

#include "platform/UserDefaults.h"
#include "settings/ModeRegles.h"

namespace {

bool booleen(const QString &cle)
{
    const QVariant v = UserDefaults::ouvrir()->value(cle);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

} // namespace

namespace SansGardeFou {

std::optional<QString> drapeau(const QString &idCli)
{
    if (idCli == u"claude")
        return QStringLiteral("--dangerously-skip-permissions");
    if (idCli == u"codex")
        return QStringLiteral("--dangerously-bypass-approvals-and-sandbox");
    if (idCli == u"gemini")
        return QStringLiteral("--yolo");
    return std::nullopt;
}

QStringList drapeauxArmes(const QString &idCli)
{
    const auto d = drapeau(idCli);
    if (!d || !booleen(QLatin1String(prefixeCle) + idCli))
        return {};
    return {*d};
}

} // namespace SansGardeFou

namespace ModeCaveman {

const QString texte = QStringLiteral(
    "Mode caveman : réponds en télégraphique. Phrases courtes, fragments acceptés, zéro remplissage, "
    "zéro politesse, zéro conditionnel de garde. Un mot quand un mot suffit. La substance technique "
    "reste EXACTE : termes, chemins, code et messages d'erreur intacts. Exception : avertissements de "
    "sécurité et confirmations d'actions irréversibles en phrases complètes.");

QStringList drapeauxArmes(const QString &idCli)
{
    if (idCli != u"claude" || !booleen(QLatin1String(cle)))
        return {};
    return {QLatin1String(FlagsCLI::optionPrompt), texte};
}

} // namespace ModeCaveman

namespace FlagsCLI {

QStringList decouper(const QString &texte)
{
    QStringList resultat;
    QString courant;
    bool ouvert = false;
    std::optional<QChar> guillemet;
    for (const QChar c : texte) {
        if (guillemet) {
            if (c == *guillemet)
                guillemet.reset();
            else
                courant += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            guillemet = c;
            ouvert = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (ouvert) {
                resultat.push_back(courant);
                courant.clear();
                ouvert = false;
            }
        } else {
            courant += c;
            ouvert = true;
        }
    }
    if (ouvert)
        resultat.push_back(courant);
    return resultat;
}

QStringList flags(const QString &idCli)
{
    const QVariant v = UserDefaults::ouvrir()->value(QLatin1String(prefixeCle) + idCli);
    if (v.typeId() != QMetaType::QString)
        return {};
    return decouper(v.toString());
}

AgentCLI armer(const AgentCLI &cli, const QStringList &flags)
{
    if (flags.isEmpty())
        return cli;
    AgentCLI arme = cli;
    arme.arguments += flags;
    return arme;
}

AgentCLI armer(const AgentCLI &cli)
{
    QStringList liste = SansGardeFou::drapeauxArmes(cli.id);
    if (cli.id == u"claude" && ModeRegles::actif())
        liste << QLatin1String(optionPrompt) << ModeRegles::texte;
    liste += ModeCaveman::drapeauxArmes(cli.id);
    liste += flags(cli.id);
    return armer(cli, liste);
}

} // namespace FlagsCLI
