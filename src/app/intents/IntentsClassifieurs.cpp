#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"

namespace Intents {

using namespace outils;

bool isMemory(const QString &requete)
{
    return isMemorySansMarques(sansDiacritiques(requete));
}

bool isMemorySansMarques(const QString &f)
{
    if (contientUn(f, {u"en stock", u"en rupture", u"in stock", u"out of stock"}))
        return false;
    return contientUn(f, {u"deja eu", u"deja vu ce", u"deja traite", u"cas semblable", u"cas similaire",
                          u"deja rencontre", u"un precedent", u"dans la memoire", u"cherche en memoire",
                          u"on a deja", u"deja eu ce genre", u"seen this before", u"had this before",
                          u"already seen", u"similar case", u"a precedent", u"in memory", u"search memory",
                          u"have we already"});
}

bool isWeb(const QString &requete)
{
    return isWebSansMarques(sansDiacritiques(requete));
}

bool isWebSansMarques(const QString &sansMarques)
{
    return contientUn(sansMarques,
                      {u"sur internet", u"sur google", u"sur le web", u"cherche sur", u"recherche sur",
                       u"ouvre le site", u"va sur ", u"on the web", u"on google", u"on the internet",
                       u"search for", u"search the web", u"open the site", u"go to "});
}

bool wantsExternalBrowser(const QString &requete)
{
    return contientUn(sansDiacritiques(requete),
                      {u"dans safari", u"dans chrome", u"dans firefox", u"navigateur externe",
                       u"dans le navigateur externe", u" externe", u"in safari", u"in chrome", u"in firefox",
                       u"external browser"});
}

std::optional<QString> assigneeTail(const QString &requete)
{
    for (QStringView separateur : {u" à ", u" a ", u" to "}) {
        const qsizetype ou = requete.indexOf(separateur);
        if (ou < 0)
            continue;
        const QString reste = rogner(requete.mid(ou + separateur.size()), u" \t");
        if (reste.isEmpty())
            return std::nullopt;
        return reste;
    }
    return std::nullopt;
}

bool isCapacites(const QString &requete)
{
    const QString f = sansDiacritiques(requete);
    if (rogner(f, u" \t") == u"?")
        return true;
    QString m;
    for (const QChar c : f) {
        if (QStringView(u"’'-").contains(c))
            m.append(u' ');
        else if (!QStringView(u"?!.,;:").contains(c))
            m.append(c);
    }
    m = m.simplified();
    if (m.isEmpty())
        return false;
    static const QSet<QString> acceptees{"aide",
                                         "menu",
                                         "help",
                                         "que peux tu faire",
                                         "que sais tu faire",
                                         "tu sais faire quoi",
                                         "tu peux faire quoi",
                                         "qu est ce que tu sais faire",
                                         "qu est ce que tu peux faire",
                                         "comment ca marche",
                                         "c est quoi les commandes",
                                         "what can you do",
                                         "what do you know how to do",
                                         "how does this work",
                                         "what are the commands"};
    if (acceptees.contains(m))
        return true;
    for (QStringView fin : {u"exactement", u"pour moi", u"stp", u"s il te plait", u"please"}) {
        const QString suffixe = u' ' + fin.toString();
        if (m.endsWith(suffixe)) {
            const QString candidat = m.chopped(suffixe.size());
            if (!candidat.isEmpty() && acceptees.contains(candidat))
                return true;
        }
    }
    return false;
}

bool isPageRead(const QString &requete)
{
    return isPageReadSansMarques(sansDiacritiques(requete));
}

bool isPageReadSansMarques(const QString &f)
{
    if (!contientUn(f, {u"la page", u"cette page", u"de page", u"the page", u"this page"}))
        return false;
    if (contientUn(
            f, {u"va sur", u"ouvre le site", u"ouvre la page", u"go to", u"open the site", u"open the page"}))
        return false;
    return contientUn(f, {u"lis ",
                          u"lire ",
                          u"que dit",
                          u"qu'est-ce que dit",
                          u"quest-ce que dit",
                          u"sors-moi",
                          u"sors moi",
                          u"extrait",
                          u"extrais",
                          u"resume",
                          u"recap",
                          u"donne-moi",
                          u"donne moi",
                          u"affiche",
                          u"montre-moi",
                          u"montre moi",
                          u"qu'y a-t-il",
                          u"quoi sur",
                          u"read ",
                          u"what does the page say",
                          u"extract",
                          u"summarize",
                          u"sum up",
                          u"give me",
                          u"show me",
                          u"pull out"});
}

} // namespace Intents
