#include "kit/ssh/CommandeSSH.h"

#include "kit/hermes/CommandeHermes.h"
#include "kit/ssh/EnveloppeTmux.h"
#include "kit/ssh/HotesSSH.h"

#include <QSet>

namespace CommandeSSH {

namespace {

Arguments versHote(QStringList avant, const HoteSSH &hote, const QString &commande)
{
    if (!HotesSSH::destinationSure(hote.destination))
        return std::unexpected(HotesSSH::refusDestination(hote.destination));
    avant << hote.options << hote.destination << QStringLiteral("--") << commande;
    return avant;
}

bool estRangDecimal(const QString &morceau, int &valeur)
{
    const QString chiffres = morceau.startsWith(u'+') ? morceau.mid(1) : morceau;
    if (chiffres.isEmpty())
        return false;
    for (const QChar c : chiffres) {
        if (c < u'0' || c > u'9')
            return false;
    }
    bool ok = false;
    valeur = chiffres.toInt(&ok);
    return ok;
}

} // namespace

QString guillemeter(const QString &texte)
{
    QString copie = texte;
    copie.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + copie + u'\'';
}

QStringList reglagesSession(const QString &tmux)
{
    // No status line either: the card shows the agent alone.
    return {QStringLiteral("';'"),   QStringLiteral("set"), QStringLiteral("-t"),     guillemeter(tmux),
            QStringLiteral("mouse"), QStringLiteral("on"),  QStringLiteral("';'"),    QStringLiteral("set"),
            QStringLiteral("-t"),    guillemeter(tmux),     QStringLiteral("status"), QStringLiteral("off")};
}

QString echapperFinDeCommande(const QString &mot)
{
    return mot.endsWith(u';') ? mot.chopped(1) + QStringLiteral("\\;") : mot;
}

QStringList reglageIndicatif(const QString &tmux, const QString &indicatif)
{
    return {QStringLiteral("';'"),
            QStringLiteral("'set'"),
            QStringLiteral("'-t'"),
            guillemeter(tmux),
            guillemeter(QLatin1String(optionIndicatif)),
            guillemeter(echapperFinDeCommande(indicatif))};
}

QString commandeIndicatif(const QString &tmux, const QString &indicatif)
{
    return QStringLiteral("'tmux' ") + reglageIndicatif(tmux, indicatif).mid(1).join(u' ');
}

QString listageAvecIndicatifs()
{
    return QStringLiteral("'tmux' 'ls' '-F' ") +
           guillemeter(QStringLiteral("#S:#{") + QLatin1String(optionIndicatif) + u'}') +
           QStringLiteral(" 2>/dev/null || true");
}

QList<SessionListee> lireListage(const QString &sortie)
{
    QList<SessionListee> sessions;
    for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype deuxPoints = ligne.indexOf(u':');
        if (deuxPoints < 0)
            sessions.append({ligne.trimmed(), {}});
        else
            sessions.append({ligne.left(deuxPoints).trimmed(), ligne.mid(deuxPoints + 1).trimmed()});
    }
    return sessions;
}

QString lancementTmux(const QString &tmux, const QStringList &motsProgramme, const QString &indicatif)
{
    QStringList mots{QStringLiteral("tmux"),      QStringLiteral("new"),
                     QStringLiteral("-A"),        QStringLiteral("-s"),
                     guillemeter(tmux),           QStringLiteral("'/bin/sh'"),
                     QStringLiteral("'-c'"),      guillemeter(EnveloppeTmux::script()),
                     QStringLiteral("'wexmoor'"), QStringLiteral("'tmux'"),
                     QStringLiteral("''")};
    mots << motsProgramme << reglagesSession(tmux);
    if (!indicatif.isEmpty())
        mots << reglageIndicatif(tmux, indicatif);
    for (const QString &mot : EnveloppeTmux::siDejaFinie(tmux, {QStringLiteral("tmux")}))
        mots << guillemeter(mot);
    return mots.join(u' ');
}

QString commandeDistante(const AgentCLI &cli, const QString &tmux, const QStringList &extra,
                         const QString &indicatif)
{
    QStringList programme{guillemeter(cli.id)};
    for (const QString &argument : cli.arguments)
        programme.append(guillemeter(argument));
    for (const QString &argument : extra)
        programme.append(guillemeter(argument));
    return lancementTmux(tmux, programme, indicatif);
}

QString nomTmux(const AgentCLI &cli, int rang)
{
    QString nom = prefixeTmux + cli.id;
    if (rang > 1)
        nom += u'-' + QString::number(rang);
    return nom;
}

std::optional<SessionTmux> decomposerTmux(const QString &nom)
{
    if (!nom.startsWith(prefixeTmux))
        return std::nullopt;
    const QString reste = nom.mid(prefixeTmux.size());
    if (reste.isEmpty())
        return std::nullopt;
    QStringList morceaux = reste.split(u'-', Qt::SkipEmptyParts);
    int rang = 0;
    if (morceaux.size() >= 2 && estRangDecimal(morceaux.last(), rang) && rang > 0) {
        morceaux.removeLast();
        return SessionTmux{morceaux.join(u'-'), rang};
    }
    return SessionTmux{reste, 1};
}

int rangLibre(const AgentCLI &cli, const QString &hote, const QStringList &tmuxOuverts)
{
    const QSet<QString> ouverts(tmuxOuverts.cbegin(), tmuxOuverts.cend());
    int rang = 1;
    while (ouverts.contains(hote + u':' + nomTmux(cli, rang)))
        ++rang;
    return rang;
}

QString nomTmuxLibre(const AgentCLI &cli, const QString &hote, const QStringList &ouvertsIci,
                     const QStringList &vivantsLaBas)
{
    QStringList tous = ouvertsIci;
    for (const QString &nom : vivantsLaBas)
        tous.append(hote + u':' + nom);
    return nomTmux(cli, rangLibre(cli, hote, tous));
}

Arguments arguments(const HoteSSH &hote, const AgentCLI &cli, const QString &tmux, const QString &indicatif)
{
    return versHote({QStringLiteral("-t")}, hote, commandeDistante(cli, tmux, {}, indicatif));
}

Arguments argumentsSonde(const HoteSSH &hote, int timeout)
{
    return sansSurveillance(hote, QStringLiteral("true"), timeout);
}

QStringList optionsHermes(int connectTimeout)
{
    return {QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
            QStringLiteral("-o"), QStringLiteral("ConnectTimeout=") + QString::number(connectTimeout),
            QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=accept-new")};
}

Arguments argumentsHermes(const HoteSSH &hote, const QString &texte, const QString &conversation,
                          int connectTimeout)
{
    return sansSurveillance(hote, CommandeHermes::distanteAvecMeta(texte, conversation), connectTimeout);
}

Arguments argumentsBaptemeHermes(const HoteSSH &hote, const QString &texte, const QString &conversation,
                                 int connectTimeout)
{
    return sansSurveillance(hote, CommandeHermes::creerEtBaptiser(texte, conversation), connectTimeout);
}

Arguments argumentsCorpsHermes(const HoteSSH &hote, const QString &corps, int connectTimeout)
{
    return sansSurveillance(hote, corps, connectTimeout);
}

Arguments sansSurveillance(const HoteSSH &hote, const QString &commande, int connectTimeout)
{
    return versHote(optionsHermes(connectTimeout), hote, commande);
}

} // namespace CommandeSSH
