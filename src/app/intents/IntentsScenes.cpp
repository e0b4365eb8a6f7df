#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"
#include "kit/agents/NommageTerminal.h"
#include "kit/ssh/HotesSSH.h"
#include "voice/ParoleReelle.h"

namespace Intents {

using namespace outils;

namespace {

const QStringList articlesDossier{"le dossier ",    "la dossier ", "le répertoire ",
                                  "le repertoire ", "le projet ",  "mon dossier ",
                                  "mon projet ",    "the folder ", "the project ",
                                  "the directory ", "le ",         "la ",
                                  "les ",           "l'",          "the "};

// The recipe's name with the user's capitals and accents, when the raw order shows it.
QString formeBrute(const QString &nom, const QString &brut)
{
    const qsizetype ou = chercher(brut, nom);
    if (ou < 0)
        return nom;
    return brut.mid(ou, nom.size()).trimmed();
}

Resultat recette(const QString &nom, const QString &brut, auto fabrique)
{
    if (nom.isEmpty())
        return std::nullopt;
    return fabrique(formeBrute(nom, brut));
}

} // namespace

Resultat adeResume(const QString &texte, const QStringList &sessions)
{
    if (contientUn(texte, {u"nuit", u"veille", u"mission", u"document", u"la page", u"job", u"memoire",
                           u"night", u"page"}))
        return std::nullopt;
    if (formesResume().contains(texte))
        return IntentADE::ResumerTerminal{std::nullopt};
    if (sessions.isEmpty())
        return std::nullopt;
    for (QStringView prefixe :
         {u"resume les resultats de ", u"resume le resultat de ", u"resume ce que fait ",
          u"resume ce qu a fait ", u"resume ", u"summarize ", u"sum up "}) {
        if (!texte.startsWith(prefixe))
            continue;
        const QString nom = nettoyerLiant(texte.mid(prefixe.size())).trimmed();
        if (!nom.isEmpty() && NommageTerminal::resoudre(nom, sessions))
            return IntentADE::ResumerTerminal{nom};
    }
    // « où en est Merlin ? », "how is Merlin doing?": the summary of that terminal's work.
    for (QStringView prefixe : {u"ou en est ", u"how is ", u"how s "}) {
        if (!texte.startsWith(prefixe))
            continue;
        QString nom = texte.mid(prefixe.size()).trimmed();
        for (QStringView fin : {u" doing", u" getting on"})
            if (nom.endsWith(fin))
                nom.chop(fin.size());
        nom = nom.trimmed();
        if (!nom.isEmpty() && NommageTerminal::resoudre(nom, sessions))
            return IntentADE::ResumerTerminal{nom};
    }
    return std::nullopt;
}

Resultat adeRevueNavigateur(const QString &texte, const QString &brut)
{
    if (!contientUn(texte, {u"revue navigateur", u"mode revue", u"selection navigateur",
                            u"selection dans le navigateur"}))
        return std::nullopt;
    if (contientUn(texte, {u"envoie", u"envoyer", u"transmets"})) {
        qsizetype ou = brut.indexOf(u" a ");
        if (ou < 0)
            ou = brut.indexOf(u" à ");
        if (ou < 0)
            return std::nullopt;
        const QString nom = rognerBlancs(brut.mid(ou + 3));
        if (nom.isEmpty())
            return std::nullopt;
        return IntentADE::EnvoyerRevueNavigateur{nom};
    }
    if (contientUn(texte, {u"commente", u"commenter", u"note"})) {
        QString commentaire;
        for (QStringView marque : {u":", u" que ", u" ainsi "}) {
            const qsizetype ou = brut.indexOf(marque);
            if (ou < 0)
                continue;
            const QString apres = rognerBlancs(brut.mid(ou + marque.size()));
            if (!apres.isEmpty()) {
                commentaire = apres;
                break;
            }
        }
        return IntentADE::CommenterRevueNavigateur{commentaire};
    }
    return IntentADE::ActiverRevueNavigateur{};
}

Resultat adeRecettes(const QString &texte, const QString &brut)
{
    if (!texte.contains(u"recette") && !texte.contains(u"recipe"))
        return std::nullopt;
    if (formesListerRecettes().contains(texte))
        return IntentADE::ListerRecettes{};
    for (QStringView ancre : {u"comme recette ", u"en recette ", u"comme la recette ",
                              u"sous le nom de recette ", u"as recipe ", u"as a recipe "}) {
        const qsizetype ou = texte.indexOf(ancre);
        if (ou < 0)
            continue;
        if (!contientUn(texte.left(ou), {u"sauvegarde", u"sauve", u"enregistre", u"garde", u"retiens",
                                         u"memorise", u"save", u"store"}))
            continue;
        return recette(nomDeRecette(texte.mid(ou + ancre.size())), brut,
                       [](const QString &n) { return IntentADE::SauverRecette{n}; });
    }
    if (const auto p =
            premierPrefixe(texte, {u"sauvegarde la recette ", u"sauvegarde cette recette ",
                                   u"enregistre la recette ", u"sauve la recette ", u"save the recipe "}))
        return recette(nomDeRecette(p->reste), brut,
                       [](const QString &n) { return IntentADE::SauverRecette{n}; });
    if (const auto p =
            premierPrefixe(texte, {u"supprime la recette ", u"supprimer la recette ", u"efface la recette ",
                                   u"oublie la recette ", u"retire la recette ", u"jette la recette ",
                                   u"supprime le recette ", u"delete the recipe ", u"remove the recipe "}))
        return recette(nomDeRecette(p->reste), brut,
                       [](const QString &n) { return IntentADE::SupprimerRecette{n}; });
    if (const auto p = premierPrefixe(
            texte,
            {u"nouvelle scene depuis la recette ", u"nouvelle scene depuis recette ",
             u"scene depuis la recette ", u"ouvre la recette ", u"ouvre recette ", u"ouvrir la recette ",
             u"rejoue la recette ", u"rejouer la recette ", u"lance la recette ", u"demarre la recette ",
             u"monte la recette ", u"applique la recette ", u"charge la recette ", u"utilise la recette ",
             u"new scene from recipe ", u"open the recipe ", u"open recipe ", u"run the recipe "}))
        return recette(nomDeRecette(p->reste), brut,
                       [](const QString &n) { return IntentADE::OuvrirRecette{n}; });
    return std::nullopt;
}

QString nomDeRecette(const QString &texte)
{
    QString t = texte.trimmed();
    if (const auto p = premierPrefixe(
            t, {u"la recette ", u"une recette ", u"recette ", u"de la recette ", u"the recipe ", u"recipe "}))
        t = p->reste.trimmed();
    return nettoyerLiant(t);
}

Resultat adeSceneNeuve(const QString &texte, const QString &brut, const QStringList &hotes)
{
    static const QStringList amorces{"nouvelle scene",
                                     "nouvelle scene de travail",
                                     "nouvel espace de travail",
                                     "nouveau canvas",
                                     "cree une scene",
                                     "cree une nouvelle scene",
                                     "creer une scene",
                                     "ouvre une nouvelle scene",
                                     "ouvre une scene neuve",
                                     "new scene",
                                     "new canvas",
                                     "create a scene",
                                     "create a new scene"};
    const QString *amorce = nullptr;
    for (const QString &a : amorces) {
        if (estOuCommencePar(texte, a) && (!amorce || a.size() > amorce->size()))
            amorce = &a;
    }
    if (!amorce)
        return std::nullopt;
    const QStringList motsBruts = ParoleReelle::motsDe(brut);
    const qsizetype n = nombreMots(*amorce);
    if (motsBruts.size() <= n)
        return IntentADE::NouvelleSceneLocale{std::nullopt};
    const QStringList reste = motsBruts.mid(n);

    std::optional<QString> dossier;
    QStringList tete = reste;
    for (qsizetype i = 0; i < reste.size(); ++i) {
        const QString p = plier(reste[i]);
        if (p == u"dans" || p == u"in" || p == u"sous") {
            const QString d = pelerArticles(reste.mid(i + 1).join(u' '), articlesDossier);
            if (!d.isEmpty())
                dossier = d;
            tete = reste.mid(0, i);
            break;
        }
    }
    if (!tete.isEmpty()) {
        const QString premier = plier(tete.first());
        if (premier == u"sur" || premier == u"chez" || premier == u"on") {
            static const QStringList articlesHote =
                QStringList{"la machine ", "le serveur ",  "l'hôte ",    "l'hote ",
                            "the host ",   "the machine ", "the server "} +
                articlesDossier;
            const QString phrase = pelerArticles(tete.mid(1).join(u' '), articlesHote);
            if (nombreMots(phrase) <= 2) {
                if (const auto hote = HotesSSH::resoudre(phrase, hotes))
                    return IntentADE::NouvelleSceneDistante{*hote, dossier};
            }
            if (!phrase.isEmpty())
                return IntentADE::NouvelleSceneLocale{dossier ? dossier : phrase};
            return IntentADE::NouvelleSceneLocale{dossier};
        }
    }
    if (dossier)
        return IntentADE::NouvelleSceneLocale{dossier};
    const QString nom = pelerArticles(tete.join(u' '), articlesDossier);
    return IntentADE::NouvelleSceneLocale{nom.isEmpty() ? std::nullopt : std::optional<QString>(nom)};
}

QString pelerArticles(const QString &texte, const QStringList &mots)
{
    QString t = texte.trimmed();
    const QString minuscule = t.toLower();
    for (const QString &m : mots) {
        if (minuscule.startsWith(m)) {
            t = t.mid(m.size());
            break;
        }
    }
    return rogner(t, u" .,;:!?");
}

Resultat adeScenes(const QString &texte, const QStringList &scenes)
{
    if (scenes.isEmpty())
        return std::nullopt;
    QStringList normalisees;
    for (const QString &s : scenes)
        normalisees.append(plier(s));
    for (QStringView prefixe :
         {u"va sur ", u"vas sur ", u"va a ", u"va au ", u"va dans ", u"va vers ", u"passe sur ", u"passe a ",
          u"passe au ", u"passe dans ", u"bascule sur ", u"bascule vers ", u"retourne sur ",
          u"montre la scene ", u"ouvre la scene ", u"affiche la scene ", u"go to ", u"switch to "}) {
        if (!texte.startsWith(prefixe))
            continue;
        const QString reste = texte.mid(prefixe.size()).trimmed();
        QStringList candidats{reste};
        for (QStringView article : {u"la scene ", u"le projet ", u"le dossier ", u"le repertoire ", u"la ",
                                    u"le ", u"les ", u"l ", u"the "}) {
            if (reste.startsWith(article))
                candidats.append(reste.mid(article.size()).trimmed());
        }
        for (const QString &c : candidats) {
            if (!c.isEmpty() && normalisees.contains(c))
                return IntentADE::AllerScene{c};
        }
    }
    return std::nullopt;
}

} // namespace Intents
