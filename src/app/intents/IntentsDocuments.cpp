#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"

namespace Intents {

using namespace outils;

namespace {

bool commenceParUn(const QString &texte, std::initializer_list<QStringView> verbes)
{
    for (QStringView v : verbes) {
        if (commencePar(texte, v))
            return true;
    }
    return false;
}

} // namespace

Resultat adeDocumentNomme(const QString &texte, const QString &brut)
{
    if (!commenceParUn(texte, {u"cree", u"creer", u"crees", u"fais", u"ouvre", u"monte", u"ajoute",
                               u"nouveau", u"nouvelle", u"create", u"make", u"new", u"open", u"start"}))
        return std::nullopt;
    if (!ensemble(texte).intersects(motsSupportDoc()) || parleDeJob(texte) ||
        contientUn(texte, {u"mission", u"skill", u"recette", u"scene"}))
        return std::nullopt;
    for (QStringView tournure :
         {u"appele ", u"appelee ", u"appelle ", u"appellee ", u"nomme ", u"nommee ", u"intitule ",
          u"intitulee ", u"qui s appelle ", u"du nom de ", u"called ", u"named ", u"titled "}) {
        if (!texte.contains(tournure))
            continue;
        const QString dernier = mots(tournure.toString()).last();
        const QString nom = corpsApresMots(brut, {dernier});
        if (nom.isEmpty())
            return std::nullopt;
        return IntentADE::CreerDocument{nom};
    }
    // « crée un document Courses »: a creation verb and the name right after the word. What
    // follows a linking word (« pour la réunion de lundi ») says what the document is for, not
    // its name; a linking word or a naming word alone (« pour », « appelé ??? ») names nothing.
    if (commenceParUn(texte,
                      {u"cree", u"creer", u"crees", u"nouveau", u"nouvelle", u"create", u"make", u"new"})) {
        const QString nom = corpsApresMots(brut, {"document", "markdown", "doc"});
        static const QSet<QString> liaisons{"pour", "sur",  "de",   "du", "des", "d",      "a",   "au",
                                            "aux",  "avec", "dans", "en", "par", "contre", "for", "about",
                                            "on",   "with", "in",   "to", "of",  "from"};
        static const QSet<QString> nommages{"appele",   "appelee",   "appelle", "appellee", "nomme", "nommee",
                                            "intitule", "intitulee", "called",  "named",    "titled"};
        const QStringList premiers = mots(plier(nom));
        if (!premiers.isEmpty() && !liaisons.contains(premiers.first()) &&
            !nommages.contains(premiers.first()))
            return IntentADE::CreerDocument{nom};
    }
    return std::nullopt;
}

Resultat adeTaches(const QString &texte, const QString &brut)
{
    if (!commenceParUn(texte, {u"ajoute", u"ajoutes", u"ajouter", u"note", u"notes", u"inscris", u"add",
                               u"write", u"append", u"put"}))
        return std::nullopt;
    if (!ensemble(texte).intersects(motsTache()) || parleDeJob(texte) || texte.contains(u"mission") ||
        texte.contains(u"etape"))
        return std::nullopt;
    const QStringList taches = enumerationDictee(brut);
    if (!brut.contains(u':') || taches.isEmpty())
        return std::nullopt;
    return IntentADE::AjouterTaches{taches};
}

Resultat adeDocument(const QString &texte, const QString &brut)
{
    if (!texte.contains(u"document") && !texte.contains(u"markdown"))
        return std::nullopt;
    if (commenceParUn(texte, {u"note", u"notes", u"ecris", u"ecrire", u"ajoute", u"inscris", u"write", u"add",
                              u"append"})) {
        const QString contenu = corpsApresMots(brut, {"document", "documents", "markdown", "doc"});
        if (contenu.isEmpty())
            return std::nullopt;
        return IntentADE::EcrireDocument{contenu};
    }
    if (contientUn(texte, {u"lis ", u"relis", u"dis moi le document", u"read "}))
        return IntentADE::LireDocument{};
    for (QStringView verbe : {u"ferme", u"referme", u"close", u"range"}) {
        if (commencePar(texte, verbe) || entoure(texte, verbe))
            return IntentADE::FermerDocument{};
    }
    return IntentADE::OuvrirDocument{};
}

Resultat adeDispatchNominatif(const QString &texte, const QString &brut)
{
    QString reste;
    bool verbe = false;
    for (QStringView v : {u"envoie", u"envoyer", u"envoies", u"transmets", u"passe", u"demande", u"dis",
                          u"send", u"tell", u"ask"}) {
        if (commencePar(texte, v)) {
            reste = texte.mid(v.size() + 1);
            verbe = true;
            break;
        }
    }
    if (!verbe)
        return std::nullopt;
    if (const auto p = premierPrefixe(reste, {u"au ", u"a la ", u"a l ", u"aux ", u"a ", u"to "}))
        reste = p->reste;
    const auto kind = agentNomme(reste);
    if (!kind)
        return std::nullopt;
    const QString ordre = corpsApresAgent(brut, *kind);
    if (ordre.isEmpty())
        return std::nullopt;
    return IntentADE::EnvoyerAAgent{*kind, ordre};
}

QString corpsApresAgent(const QString &brut, AgentKind kind)
{
    QSet<QString> marqueurs;
    for (const auto &[role, noms] : nomsAgents()) {
        if (role != kind)
            continue;
        for (const QString &nom : noms)
            marqueurs.unite(ensemble(nom));
    }
    return corpsApresMots(brut, marqueurs);
}

} // namespace Intents
