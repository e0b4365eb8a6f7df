#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"
#include "kit/agents/NommageTerminal.h"

namespace Intents {

using namespace outils;

namespace {

const QStringList phrasesAuto{
    "automatique",  "en auto",      "en automatique",   "mode auto",          "en mode auto",
    "plan auto",    "layout auto",  "auto layout",      "organise auto",      "automatic",
    "auto arrange", "arrange auto", "le meilleur plan", "le meilleur layout", "debrouille toi"};

// What follows the first exception word of a close-all order.
QString exception(const QString &texte)
{
    for (QStringView mot : {u" sauf ", u" excepte ", u" except ", u" but ", u" a part ", u" hormis "}) {
        const qsizetype i = texte.indexOf(mot);
        if (i >= 0)
            return texte.mid(i + mot.size()).trimmed();
    }
    return {};
}

bool ditTout(const QString &texte)
{
    return texte.contains(u" tout") || texte.contains(u" tous ");
}

// "close all", "close everything but Merlin": the whole canvas; "close all windows" is the
// crew's windows, read below.
bool ditToutEnAnglais(const QString &texte)
{
    const QSet<QString> lesMots = ensemble(texte);
    return unMotParmi(lesMots, {u"all", u"everything"}) && !unMotParmi(lesMots, {u"window", u"windows"});
}

// The rest after `verbe`: empty when the text is the verb, none when it does not begin with it.
std::optional<QString> resteApres(const QString &texte, const QString &verbe)
{
    if (texte == verbe)
        return QString();
    if (commencePar(texte, verbe))
        return texte.mid(verbe.size() + 1);
    return std::nullopt;
}

QString couperPremier(const QString &texte, std::initializer_list<QStringView> prefixes)
{
    if (const auto p = premierPrefixe(texte, prefixes))
        return p->reste;
    return texte;
}

// Cuts the first entry that ends the text; none when no entry does.
std::optional<QString> sansFin(const QString &texte, std::initializer_list<QStringView> fins)
{
    for (QStringView f : fins) {
        if (texte.endsWith(f))
            return texte.left(texte.size() - f.size());
    }
    return std::nullopt;
}

// "Harfang's terminal" folds to "harfang s terminal", "the Harfang terminal" to "harfang
// terminal": the window's name is its owner's.
QString sansPossessif(const QString &nom)
{
    QString n = nom.trimmed();
    for (QStringView mot : {u" terminal", u" window", u" fenetre", u" session", u" tuile"}) {
        if (n.endsWith(mot)) {
            n.chop(mot.size());
            break;
        }
    }
    if (n.endsWith(u" s"))
        n.chop(2);
    return n.trimmed();
}

} // namespace

Resultat adeFenetres(const QString &texte, const QString &brut)
{
    for (QStringView verbe : {u"ferme", u"fermer", u"referme", u"close"}) {
        if (commencePar(texte, verbe) && (ditTout(texte) || ditToutEnAnglais(texte)))
            return IntentADE::FermerTout{exception(texte)};
    }
    if (auto r = adeAgrandissement(texte))
        return r;
    if (auto r = adeDocument(texte, brut))
        return r;
    if (auto r = adeDispatchNominatif(texte, brut))
        return r;
    for (QStringView prefixe :
         {u"qu est ce que fait ", u"qu est ce que fabrique ", u"que fait ", u"que fabrique ",
          u"sur quoi travaille ", u"sur quoi bosse ", u"what is ", u"what s "}) {
        if (!texte.startsWith(prefixe))
            continue;
        const QString reste = texte.mid(prefixe.size());
        if (prefixe.startsWith(u"what") && !reste.contains(u"doing") && !reste.contains(u"working"))
            continue;
        if (const auto kind = agentNomme(reste))
            return IntentADE::QueFaitAgent{*kind};
    }
    // "aviary": the English palette shows « show the aviary » as an example.
    if (contientUn(texte, {u"voliere", u"la flotte", u"le fleet", u"aviary"}))
        return IntentADE::Voliere{};
    for (QStringView phrase :
         {u"retourne les", u"retourne tout", u"retourne tout ca", u"flip them", u"flip all"}) {
        if (texte == phrase)
            return IntentADE::RetournerFenetres{agentNomme(texte)};
    }
    if (!texte.contains(u"fenetre") && !texte.contains(u"window"))
        return std::nullopt;
    if (texte.startsWith(u"retourne") || texte.startsWith(u"flip") || texte.contains(u" retourne "))
        return IntentADE::RetournerFenetres{agentNomme(texte)};
    for (QStringView verbe :
         {u"ferme", u"fermer", u"referme", u"reduis", u"reduire", u"range", u"close", u"minimize", u"hide"}) {
        if (!commencePar(texte, verbe) && !entoure(texte, verbe))
            continue;
        if (ditTout(texte))
            return IntentADE::FermerTout{exception(texte)};
        if (const auto kind = agentNomme(texte))
            return IntentADE::FermerFenetre{kind};
        // A window named after someone who is no crew role is that agent's card ("close
        // Harfang's window"): closing it is closing that terminal, never every window. Reducing
        // or hiding it is no order to close it.
        static const QSet<QString> verbes{"ferme",  "fermer", "referme", "reduis", "reduire",
                                          "range",  "close",  "minimize", "hide"};
        if (const auto nom = nomDesigne(brut, {"fenetre", "fenetres", "window", "windows"}, verbes)) {
            if (verbe == u"ferme" || verbe == u"fermer" || verbe == u"referme" || verbe == u"close")
                return IntentADE::FermerTerminal{*nom};
            return std::nullopt;
        }
        return IntentADE::FermerFenetre{std::nullopt};
    }
    if (const auto kind = agentNomme(texte))
        return IntentADE::OuvrirFenetre{*kind};
    return std::nullopt;
}

Resultat adeAgrandissement(const QString &texte)
{
    static const QSet<QString> restesRestaurer{
        "les fenetres",          "les",           "tout",        "tout ca", "la grille", "le plan",
        "les fenetres en place", "les quadrants", "the windows", "windows", "the grid"};
    for (const char *verbe : {"remets", "remet", "remettez", "restaure", "restaurez", "restore"}) {
        const auto reste = resteApres(texte, QLatin1String(verbe));
        if (reste && (reste->isEmpty() || restesRestaurer.contains(*reste)))
            return IntentADE::RestaurerFenetres{};
    }
    if (texte == u"plein ecran" || texte == u"en plein ecran" || texte == u"full screen")
        return IntentADE::AgrandirFenetre{std::nullopt};
    std::optional<QString> reste;
    for (const char *verbe : {"agrandis", "agrandit", "agrandissez", "agrandir", "maximise", "maximisez",
                              "maximiser", "maximize", "enlarge"}) {
        if ((reste = resteApres(texte, QLatin1String(verbe))))
            break;
    }
    if (!reste)
        return std::nullopt;
    QString nom =
        couperPremier(*reste, {u"la ", u"le ", u"les ", u"l ", u"ma ", u"mon ", u"cette ", u"ce ", u"the "});
    nom = couperPremier(nom, {u"fenetre de ", u"fenetre du ", u"fenetre d ", u"fenetre", u"terminal de ",
                              u"terminal du ", u"terminal d ", u"terminal", u"session de ", u"session d ",
                              u"session", u"window of ", u"window", u"tuile"});
    nom = nettoyerLiant(nom);
    nom = sansPossessif(couperPremier(nom, {u"la ", u"le ", u"les ", u"l ", u"the "}));
    if (!nom.isEmpty() && nombreMots(nom) < 4)
        return IntentADE::AgrandirFenetre{nom};
    return IntentADE::AgrandirFenetre{std::nullopt};
}

Resultat adePlans(const QString &texte)
{
    static const QSet<QString> sortir{"sors du stage",   "sort du stage",    "sortez du stage",
                                      "quitte le stage", "quitter le stage", "ferme le stage",
                                      "enleve le stage", "retire le stage",  "plus de stage",
                                      "exit stage",      "leave stage",      "close stage"};
    if (sortir.contains(texte))
        return IntentADE::SortirDuStage{};
    if (stageNomme(texte))
        return IntentADE::StageLentille{std::nullopt};
    for (const char *v : {"mets", "met", "mettez", "passe", "place", "put", "stage"}) {
        const QString verbe = QLatin1String(v);
        if (!commencePar(texte, verbe))
            continue;
        const QString reste = texte.mid(verbe.size() + 1);
        if (stageNomme(reste))
            return IntentADE::StageLentille{std::nullopt};
        QString cible = reste;
        if (verbe != u"stage") {
            const auto sans = sansFin(reste, {u" sur le stage", u" sur stage", u" au stage", u" on stage",
                                              u" on the stage", u" in stage", u" en mode stage"});
            if (!sans)
                continue;
            cible = *sans;
        }
        cible = nettoyerCibleFenetre(cible);
        if (cible.isEmpty() || cible == u"tout" || cible == u"ca" || nombreMots(cible) > 3)
            return IntentADE::StageLentille{std::nullopt};
        return IntentADE::StageLentille{cible};
    }
    return adePlansSuite(texte);
}

Resultat adePlansSuite(const QString &texte)
{
    static const QSet<QString> restesOrganiser{
        "les fenetres", "la fenetre", "les terminaux", "la scene",    "le plan", "la grille",  "tout",
        "tout ca",      "ca",         "l ecran",       "the windows", "windows", "everything", "my windows"};
    for (const char *mot : {"organise", "organises", "organiser", "organisez", "organize", "arrange"}) {
        const auto reste = resteApres(texte, QLatin1String(mot));
        if (!reste)
            continue;
        if (reste->isEmpty() || restesOrganiser.contains(*reste))
            return IntentADE::Organiser{};
        const QString r = reste->trimmed();
        if (r == u"auto" || phrasesAuto.contains(r))
            return IntentADE::PlanAuto{};
        // « organise tout en grille », "arrange everything in a grid": the plan's phrase ends the
        // rest. A one-word phrase names a plan only alone, « organise les fenetres grille » none.
        if (const auto plan = planNomme(*reste))
            return IntentADE::ChoisirPlan{*plan};
        return std::nullopt;
    }
    for (QStringView v : {u"mets", u"met", u"mettez", u"passe", u"place", u"put", u"make"}) {
        if (!commencePar(texte, v))
            continue;
        const auto sans = sansFin(texte.mid(v.size() + 1), {u" sur la scene", u" sur scene", u" en scene",
                                                            u" sur le devant", u" en grand", u" en vedette",
                                                            u" big", u" in the spotlight", u" up front"});
        if (!sans)
            continue;
        const QString cible = nettoyerCibleFenetre(*sans);
        if (cible.isEmpty() || cible == u"tout" || cible == u"ca" || nombreMots(cible) >= 4)
            return IntentADE::ChoisirPlan{PlanFenetres::Scene};
        return IntentADE::MettreEnVedette{cible};
    }
    QString reste = texte;
    for (QStringView v : {u"mets", u"met", u"mettez", u"remets", u"remet", u"remettez", u"passe", u"repasse",
                          u"affiche", u"montre", u"range", u"switch", u"put"}) {
        if (commencePar(reste, v)) {
            reste = reste.mid(v.size() + 1);
            break;
        }
    }
    reste = couperPremier(reste, {u"les fenetres ", u"la fenetre ", u"les terminaux ", u"la grille ",
                                  u"le plan ", u"tout ca ", u"tout ", u"ca ", u"them ", u"everything "})
                .trimmed();
    if (phrasesAuto.contains(reste))
        return IntentADE::PlanAuto{};
    if (const auto plan = planNomme(reste))
        return IntentADE::ChoisirPlan{*plan};
    return std::nullopt;
}

bool stageNomme(const QString &texte)
{
    static const QSet<QString> stage{"stage",    "le stage",   "sur le stage",  "sur stage",
                                     "au stage", "mode stage", "en mode stage", "stage mode",
                                     "on stage", "in stage",   "en stage"};
    const QString t = couperPremier(
        texte.trimmed(), {u"tout ca ", u"tout ", u"ca ", u"l ecran ", u"les fenetres ", u"everything "});
    return stage.contains(t);
}

QString nettoyerCibleFenetre(const QString &texte)
{
    QString t = couperPremier(texte, {u"la ", u"le ", u"les ", u"l ", u"ma ", u"mon ", u"the "});
    t = couperPremier(t, {u"fenetre de ", u"fenetre du ", u"fenetre d ", u"fenetre", u"terminal de ",
                          u"terminal du ", u"terminal d ", u"terminal", u"session de ", u"session d ",
                          u"session", u"tuile de ", u"tuile"});
    return sansPossessif(nettoyerLiant(t));
}

Resultat adeVedetteNommee(const QString &texte, const QStringList &sessions)
{
    if (sessions.isEmpty())
        return std::nullopt;
    const auto prefixe = premierPrefixe(
        texte, {u"montre moi ", u"montres moi ", u"montrez moi ", u"montre nous ", u"montre ", u"montres ",
                u"montrez ", u"affiche moi ", u"affiches moi ", u"affichez moi ", u"affiche ", u"affiches ",
                u"affichez ", u"focus sur ", u"focus on ", u"focus ", u"show me ", u"show "});
    if (!prefixe)
        return std::nullopt;
    const QString cible = nettoyerCibleFenetre(prefixe->reste);
    if (cible.isEmpty() || creuxVedette().contains(cible) || nombreMots(cible) > 3)
        return std::nullopt;
    if (const auto nom = cibleVedetteOuverte(cible, sessions))
        return IntentADE::MettreEnVedette{*nom};
    return std::nullopt;
}

std::optional<QString> cibleVedetteOuverte(const QString &nom, const QStringList &noms)
{
    const QString n = NommageTerminal::replier(nom).toLower();
    if (n.isEmpty())
        return std::nullopt;
    QList<std::pair<QString, QString>> plies;
    for (const QString &candidat : noms)
        plies.append({NommageTerminal::replier(candidat).toLower(), candidat});
    for (const auto &[plie, candidat] : plies) {
        if (plie == n)
            return candidat;
    }
    if (n.size() <= 2)
        return std::nullopt;
    // A unique beginning, else a unique inside: two candidates name nobody.
    for (const auto &garde : {+[](const QString &p, const QString &m) { return p.startsWith(m); },
                              +[](const QString &p, const QString &m) { return p.contains(m); }}) {
        std::optional<QString> trouve;
        int combien = 0;
        for (const auto &[plie, candidat] : plies) {
            if (garde(plie, n)) {
                trouve = candidat;
                ++combien;
            }
        }
        if (combien == 1)
            return trouve;
        if (combien > 1)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<PlanFenetres> planNomme(const QString &texte)
{
    static const QList<std::pair<PlanFenetres, QStringList>> phrases{
        {PlanFenetres::PreviewAgents,
         {"apercu + agents", "apercu et agents", "apercu plus agents", "apercu agents", "en apercu",
          "mode apercu", "en mode apercu", "preview + agents", "preview et agents", "preview agents",
          "preview and agents", "browser big", "browser big terminals beside"}},
        {PlanFenetres::Scene,
         {"sur scene", "sur la scene", "en scene", "mode scene", "en mode scene", "sur le devant",
          "en vedette"}},
        {PlanFenetres::Colonnes,
         {"en colonnes", "en colonne", "colonnes", "cote a cote", "en cote a cote", "columns", "side by side",
          "in columns"}},
        {PlanFenetres::Grille,
         {"en grille", "grille", "en quadrants", "quadrants", "grid", "in grid", "as a grid", "in a grid"}},
    };
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const auto &[plan, liste] : phrases) {
        if (liste.contains(t))
            return plan;
    }
    for (const auto &[plan, liste] : phrases) {
        for (const QString &p : liste) {
            if (p.contains(u' ') && t.endsWith(u' ' + p))
                return plan;
        }
    }
    return std::nullopt;
}

} // namespace Intents
