#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"

#include <algorithm>
#include <array>

namespace Intents {

using namespace outils;

namespace {

const QStringList liantsSequence{" et ensuite ", " et apres ca ", " et apres ", " et puis ", " puis ",
                                 " ensuite ",    " apres quoi ",  " and then ", " then "};
const QStringList marqueursRupture{" en fait non ", " en fait ", " non plutot ", " ah non ",   " plutot ",
                                   " attends non ", " attends ", " no wait ",    " actually ", " wait "};
const QStringList marquesDAbord{"d abord", "en premier", "avant", "first"};
const QSet<QString> motsDeRemplissage{"un",    "une",    "le",       "la", "l",  "d",  "de",
                                      "agent", "agents", "terminal", "a",  "an", "the"};

// The entry of `table` that starts earliest in `plie` from `depuis` (the first listed on a tie).
struct Trouve {
    qsizetype debut = -1;
    qsizetype longueur = 0;
};

Trouve plusTot(const QString &plie, const QStringList &table, qsizetype depuis = 0)
{
    Trouve t;
    for (const QString &e : table) {
        const qsizetype i = plie.indexOf(e, depuis);
        if (i >= 0 && (t.debut < 0 || i < t.debut))
            t = {i, e.size()};
    }
    return t;
}

QString rognerPartie(const QString &texte)
{
    qsizetype a = 0, b = texte.size();
    auto bord = [](QChar c) { return c.isSpace() || c == u',' || c == u';' || c == u'.'; };
    while (a < b && bord(texte.at(a)))
        ++a;
    while (b > a && bord(texte.at(b - 1)))
        --b;
    return texte.mid(a, b - a);
}

std::optional<QStringList> autocorrigerPlie(const QString &texte, const QString &unPourUn,
                                            const QStringList &sessions, const QStringList &scenes);

} // namespace

QStringList decouperConsignes(const QString &texte, const QStringList &sessions, const QStringList &scenes)
{
    const QString t = rognerBlancs(texte);
    return decouperConsignes(t, replierUnPourUn(t), sessions, scenes);
}

QStringList decouperConsignes(const QString &texte, const QString &unPourUn, const QStringList &sessions,
                              const QStringList &scenes)
{
    const QString &t = texte;
    const QString &plie = unPourUn;
    if (t.isEmpty() || t.size() > longueurMax)
        return {};
    if (adeNomEnTete(t, sessions))
        return {};
    if (auto corrige = autocorrigerPlie(t, plie, sessions, scenes))
        return *corrige;
    if (auto ouvertures = decouperOuvertures(t))
        return *ouvertures;

    // Each connector's next place is remembered and looked for again only once passed, so a
    // long chain is cut in one walk.
    std::array<qsizetype, 9> prochains;
    prochains.fill(-2);
    qsizetype deuxPoints = -2;
    QStringList parties;
    qsizetype position = 0;
    for (;;) {
        Trouve choisi;
        for (qsizetype k = 0; k < liantsSequence.size(); ++k) {
            qsizetype &p = prochains[size_t(k)];
            if (p != -1 && p < position)
                p = plie.indexOf(liantsSequence[k], position);
            if (p >= 0 && (choisi.debut < 0 || p < choisi.debut))
                choisi = {p, liantsSequence[k].size()};
        }
        if (choisi.debut < 0)
            break;
        // What follows a colon is dictated content: it is never cut.
        if (deuxPoints != -1 && deuxPoints < position)
            deuxPoints = t.indexOf(u':', position);
        if (deuxPoints >= 0 && choisi.debut >= deuxPoints)
            break;
        parties.append(rognerPartie(t.mid(position, choisi.debut - position)));
        position = choisi.debut + choisi.longueur;
        while (position < t.size() && t.at(position).isSpace())
            ++position;
    }
    if (parties.isEmpty())
        return {};
    parties.append(rognerPartie(t.mid(position)));
    for (const QString &partie : parties) {
        if (!estConsigneLocale(partie, sessions, scenes))
            return {};
    }
    return parties;
}

std::optional<QStringList> autocorriger(const QString &texte, const QStringList &sessions,
                                        const QStringList &scenes)
{
    const QString t = rognerBlancs(texte);
    return autocorrigerPlie(t, replierUnPourUn(t), sessions, scenes);
}

namespace {

// `texte` trimmed, with its folding character for character.
std::optional<QStringList> autocorrigerPlie(const QString &texte, const QString &unPourUn,
                                            const QStringList &sessions, const QStringList &scenes)
{
    const QString &t = texte;
    if (t.isEmpty() || adeNomEnTete(t, sessions))
        return std::nullopt;
    const QString entoure = u' ' + t + u' ';
    // Folding character for character, the spaces added fold to themselves.
    const Trouve marqueur = plusTot(u' ' + unPourUn + u' ', marqueursRupture);
    if (marqueur.debut < 0)
        return std::nullopt;
    const qsizetype deuxPoints = entoure.indexOf(u':');
    if (deuxPoints >= 0 && deuxPoints < marqueur.debut)
        return std::nullopt;
    const QString premier = peler(entoure.left(marqueur.debut));
    QString correction = peler(entoure.mid(marqueur.debut + marqueur.longueur));
    if (premier.isEmpty() || correction.isEmpty())
        return std::nullopt;
    if (!estConsigneLocale(premier, sessions, scenes))
        return std::nullopt;

    const QString plie = plier(correction);
    bool marque = false;
    for (const QString &m : marquesDAbord) {
        // A correction that is only "first" carries nothing to put in place of the order.
        if (plie == m)
            return std::nullopt;
        if (plie.endsWith(u' ' + m)) {
            marque = true;
            correction = peler(correction.chopped(m.size()));
            if (correction.isEmpty())
                return std::nullopt;
            break;
        }
    }

    QString corrige;
    if (estConsigneLocale(correction, sessions, scenes)) {
        corrige = correction;
    } else if (const auto verbe = verbeDeTete(premier);
               verbe && estConsigneLocale(*verbe + u' ' + correction, sessions, scenes)) {
        corrige = *verbe + u' ' + correction;
    } else {
        return std::nullopt;
    }
    if (!marque)
        return QStringList{corrige};
    const QStringList suite = decouperConsignes(premier, sessions, scenes);
    return QStringList{corrige} + (suite.isEmpty() ? QStringList{premier} : suite);
}

} // namespace

std::optional<QStringList> decouperOuvertures(const QString &texte)
{
    if (texte.contains(u':'))
        return std::nullopt;
    QStringList parties;
    for (const QString &morceau : texte.split(u',', Qt::SkipEmptyParts)) {
        const QString plie = replierUnPourUn(morceau);
        // A piece is cut at « et » when it holds one, else at "and": one enumeration is said in
        // one language.
        const QString liant = plie.contains(u" et ") ? QStringLiteral(" et ") : QStringLiteral(" and ");
        qsizetype debut = 0;
        for (;;) {
            const qsizetype ou = plie.indexOf(liant, debut);
            const qsizetype longueur = liant.size();
            if (ou < 0)
                break;
            parties.append(morceau.mid(debut, ou - debut));
            debut = ou + longueur;
        }
        parties.append(morceau.mid(debut));
    }
    for (QString &p : parties)
        p = p.trimmed();
    parties.removeIf([](const QString &p) { return p.isEmpty(); });
    if (parties.size() < 2)
        return std::nullopt;

    const Resultat premier = adeTerminaux(plier(parties.first()), parties.first(), {}, {});
    const auto *ouvrir = premier ? premier->si<IntentADE::OuvrirTerminal>() : nullptr;
    if (!ouvrir || !ouvrir->cli)
        return std::nullopt;
    QStringList ordres{QStringLiteral("ouvre un agent ") + ouvrir->cli->id};

    for (qsizetype i = 1; i < parties.size(); ++i) {
        const QString plie = plier(parties[i]);
        const std::optional<AgentCLI> cli = cliNomme(plie);
        if (!cli)
            return std::nullopt;
        QStringList lesMots = mots(plie);
        QStringList alias = cli->alias;
        std::stable_sort(alias.begin(), alias.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
        bool retire = false;
        for (const QString &a : alias) {
            const QStringList motsAlias = mots(a);
            for (qsizetype k = 0; k + motsAlias.size() <= lesMots.size(); ++k) {
                if (lesMots.mid(k, motsAlias.size()) == motsAlias) {
                    lesMots.remove(k, motsAlias.size());
                    retire = true;
                    break;
                }
            }
            if (retire)
                break;
        }
        if (!std::all_of(lesMots.begin(), lesMots.end(),
                         [](const QString &m) { return motsDeRemplissage.contains(m); }))
            return std::nullopt;
        ordres.append(QStringLiteral("ouvre un agent ") + cli->id);
    }
    return ordres;
}

NomTemplate extraireNomTemplate(const QString &texte)
{
    const QString t = rognerBlancs(texte);
    if (t.isEmpty())
        return {};
    for (QStringView separateur : {u":", u" pour ", u" of ", u" for "}) {
        const qsizetype ou = t.indexOf(separateur);
        if (ou < 0)
            continue;
        const QString nom = t.left(ou).trimmed();
        if (!nom.isEmpty())
            return {nom, t.mid(ou + separateur.size()).trimmed()};
    }
    qsizetype ou = 0;
    while (ou < t.size() && t.at(ou) != u' ' && t.at(ou) != u'\t')
        ++ou;
    return {t.left(ou).trimmed(), t.mid(ou).trimmed()};
}

} // namespace Intents
