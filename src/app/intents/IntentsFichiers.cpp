#include "intents/Intents.h"

#include "files/voix/RechercheFichierFlou.h"
#include "kit/agents/NommageTerminal.h"
#include "kit/texte/Pliage.h"

// Orders about the files an agent touched: show them, say them, open one by a loose name, pin
// the preview. Every table is written folded, as `plier` leaves the order.
namespace Intents {

namespace {

QStringList liste(std::initializer_list<const char *> mots)
{
    QStringList l;
    for (const char *m : mots)
        l << QString::fromUtf8(m);
    return l;
}

const QStringList &motsSujet()
{
    static const QStringList l = liste({"fichier", "files", "touche", "touched", "modifi", "changed"});
    return l;
}

QString sansArticle(const QString &texte, const QStringList &articles)
{
    for (const QString &a : articles) {
        if (texte.startsWith(a))
            return texte.mid(a.size());
    }
    return texte;
}

CibleFichiers resoudreNom(const QString &mot, const QStringList &sessions)
{
    if (creuxFichiers().contains(mot))
        return {};
    const auto nom = NommageTerminal::resoudre(mot, sessions);
    return {nom, !nom.has_value()};
}

} // namespace

const QSet<QString> &formesEpingler()
{
    static const QSet<QString> s = [] {
        const QStringList l = liste({"epingle", "epingle le", "epingle la", "epingle ca", "epingle ce fichier",
                                     "epingle l apercu", "epingle le fichier", "epingle moi ca", "pin it", "pin this",
                                     "pin the file"});
        return QSet<QString>(l.begin(), l.end());
    }();
    return s;
}

const QStringList &interditsFichiers()
{
    static const QStringList l = liste({"document", "markdown", "appele", "appelee", "called", "nomme", "job",
                                        "mission", "recette", "relais", "un fichier", "a file", "nouveau fichier"});
    return l;
}

const QStringList &verbesMontrerFichiers()
{
    static const QStringList l = liste({"montre", "montres", "montrez", "affiche", "affiches", "affichez", "ouvre",
                                        "ouvres", "ouvrez", "regarde", "regardons", "show", "open"});
    return l;
}

const QStringList &tetesQuestionFichiers()
{
    static const QStringList l =
        liste({"qu est ce qu", "qu est ce que", "qu a ", "qu ont ", "quels fichiers", "quel fichier",
               "combien de fichiers", "what has", "what did", "which files"});
    return l;
}

const QSet<QString> &creuxFichiers()
{
    static const QSet<QString> s = [] {
        const QStringList l =
            liste({"agent", "agents", "fichier", "fichiers", "session", "sessions", "terminal", "terminaux",
                   "fenetre", "regard", "chantier", "projet", "files", "window", "il", "elle", "ils", "elles", "on",
                   "ca", "qui", "tu", "quoi", "celui", "celle", "chacun", "he", "she", "they", "it"});
        return QSet<QString>(l.begin(), l.end());
    }();
    return s;
}

CibleFichiers cibleFichiers(const QString &texte, const QStringList &sessions)
{
    for (const QString &nom : sessions) {
        const QString plie = NommageTerminal::replier(nom).toLower();
        if (!plie.isEmpty() && texte.contains(plie))
            return {nom, false};
    }
    static const QStringList formesVerbe = liste({" a touche", " as touche", " ont touche", " a touched", " have touched"});
    for (const QString &forme : formesVerbe) {
        const qsizetype i = texte.indexOf(forme);
        if (i < 0)
            continue;
        const QStringList avant = texte.left(i).split(u' ', Qt::SkipEmptyParts);
        if (!avant.isEmpty())
            return resoudreNom(avant.last(), sessions);
    }
    static const QStringList liens = liste({" de ", " du ", " d ", " des ", " of "});
    static const QStringList articles = liste({"la ", "le ", "les ", "l ", "the "});
    for (const QString &lien : liens) {
        const qsizetype i = texte.lastIndexOf(lien);
        if (i < 0)
            continue;
        const QString reste = sansArticle(Pliage::rognerEspacesTabs(texte.mid(i + lien.size())), articles);
        if (!reste.isEmpty())
            return resoudreNom(reste, sessions);
    }
    return {};
}

Resultat adeFichierNomme(const QString &texte, const QStringList &fichiers)
{
    static const QStringList prefixes =
        liste({"ouvre moi le fichier ", "ouvre le fichier ", "ouvre moi ", "ouvre ", "affiche le fichier ", "affiche ",
               "montre le fichier ", "open the file ", "open "});
    static const QStringList articles = liste({"le ", "la ", "les ", "l ", "the "});
    for (const QString &p : prefixes) {
        if (!texte.startsWith(p))
            continue;
        const QString reste = sansArticle(Pliage::rognerEspacesTabs(texte.mid(p.size())), articles);
        if (reste.isEmpty())
            return std::nullopt;
        if (const auto chemin = RechercheFichierFlou::trouver(reste, fichiers))
            return IntentADE::OuvrirFichierNomme{*chemin};
        return std::nullopt;
    }
    return std::nullopt;
}

Resultat adeFichiers(const QString &texte, const QString &, const QStringList &sessions, const QStringList &fichiers)
{
    if (formesEpingler().contains(texte))
        return IntentADE::EpinglerFichier{};
    if (!fichiers.isEmpty()) {
        if (auto r = adeFichierNomme(texte, fichiers))
            return r;
    }
    for (const QString &interdit : interditsFichiers()) {
        if (texte.contains(interdit))
            return std::nullopt;
    }
    if (std::none_of(motsSujet().begin(), motsSujet().end(), [&](const QString &m) { return texte.contains(m); }))
        return std::nullopt;
    const CibleFichiers cible = cibleFichiers(texte, sessions);
    if (cible.sansCorrespondance)
        return std::nullopt;
    const QStringList mots = texte.split(u' ', Qt::SkipEmptyParts);
    if (verbesMontrerFichiers().contains(mots.isEmpty() ? QString() : mots.first()))
        return IntentADE::OuvrirFichiers{cible.cible};
    for (const QString &tete : tetesQuestionFichiers()) {
        if (texte.startsWith(tete))
            return IntentADE::DireFichiers{cible.cible};
    }
    if (cible.cible)
        return IntentADE::OuvrirFichiers{cible.cible};
    return std::nullopt;
}

} // namespace Intents
