#include "kit/agents/NommageTerminal.h"

#include "kit/agents/AgentCLI.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QSet>

namespace NommageTerminal {

namespace {

QString cleNommage(const QString &nom)
{
    return replier(nom).toLower();
}

QSet<QString> enMinuscules(const QStringList &noms)
{
    QSet<QString> cles;
    for (const QString &n : noms)
        cles.insert(n.toLower());
    return cles;
}

// The only name of `parmi` that `retient` keeps, when there is exactly one.
template <typename Critere>
std::optional<QString> seul(const QStringList &parmi, const QStringList &plies, Critere retient)
{
    std::optional<QString> trouve;
    for (qsizetype i = 0; i < parmi.size(); ++i) {
        if (!retient(plies[i]))
            continue;
        if (trouve)
            return std::nullopt;
        trouve = parmi[i];
    }
    return trouve;
}

} // namespace

const QStringList &pool()
{
    static const QStringList noms{
        QStringLiteral("Merlin"),     QStringLiteral("Milan"),   QStringLiteral("Harfang"),
        QStringLiteral("Gerfaut"),    QStringLiteral("Aiglon"),  QStringLiteral("Lanier"),
        QStringLiteral("Balbuzard"),  QStringLiteral("Sacre"),   QStringLiteral("Tiercelet"),
        QStringLiteral("Crécerelle"), QStringLiteral("Effraie"), QStringLiteral("Vautour"),
    };
    return noms;
}

std::optional<QString> valider(const QString &nom, const QStringList &existants)
{
    const QString propose = nom.trimmed();
    if (propose.isEmpty() || Graphemes::compter(propose) > nomMax)
        return std::nullopt;
    const QString cle = cleNommage(propose);
    for (const QString &existant : existants) {
        if (cleNommage(existant) == cle)
            return std::nullopt;
    }
    return propose;
}

QString replier(const QString &nom)
{
    return Pliage::rognerEspaces(Pliage::plier(nom));
}

QString nom(const AgentCLI &cli, const QStringList &existants, const QStringList &surnoms)
{
    const QSet<QString> pris = enMinuscules(existants);
    for (const QString &surnom : surnoms) {
        if (!pris.contains(surnom.toLower()))
            return surnom;
    }
    if (!pris.contains(cli.prefixeSession.toLower()))
        return cli.prefixeSession;
    // Ends: there are fewer names in use than numbers to try.
    for (qsizetype n = 2;; ++n) {
        const QString candidat = cli.prefixeSession + u' ' + QString::number(n);
        if (!pris.contains(candidat.toLower()))
            return candidat;
    }
}

std::optional<QString> resoudre(const QString &requete, const QStringList &parmi)
{
    const QString demande = replier(requete);
    if (demande.isEmpty())
        return std::nullopt;
    QStringList plies;
    for (const QString &n : parmi)
        plies.append(replier(n));

    for (qsizetype i = 0; i < parmi.size(); ++i) {
        if (plies[i] == demande)
            return parmi[i];
    }
    // A blank name would be the start of, and inside, every request: it designates nothing.
    if (auto parPrefixe = seul(parmi, plies, [&](const QString &p) {
            return !p.isEmpty() && (p.startsWith(demande) || demande.startsWith(p));
        }))
        return parPrefixe;
    return seul(parmi, plies, [&](const QString &p) {
        return !p.isEmpty() && (p.contains(demande) || demande.contains(p));
    });
}

} // namespace NommageTerminal
