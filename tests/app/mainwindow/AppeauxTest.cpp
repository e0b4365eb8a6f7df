#include "kit/guide/Ambiance.h"
#include "mainwindow/Appeaux.h"
#include "mainwindow/SurfaceFusion.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "kit/theme/ThemesNommes.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using namespace ActionsAppeau;

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }

    // Claude and codex installed, nothing else; no host unless given.
    static Appeaux::Entrees entrees()
    {
        Appeaux::Entrees e;
        e.disponible = [](const AgentCLI &o) { return o.id == "claude" || o.id == "codex"; };
        e.joignable = [](const QString &) { return std::optional<bool>(); };
        return e;
    }
    static QStringList titres(const QList<AppeauFamille> &familles)
    {
        QStringList l;
        for (const auto &f : familles)
            l.append(f.name);
        return l;
    }
    static QStringList phrases(const QList<AppeauFamille> &familles)
    {
        QStringList l;
        for (const auto &a : SurfaceFusion::rangees(familles))
            l.append(a.phrase);
        return l;
    }
    static const Appeau *chercher(const QList<AppeauFamille> &familles, const QString &phrase)
    {
        for (const auto &f : familles)
            for (const auto &a : f.items)
                if (a.phrase == phrase)
                    return &a;
        return nullptr;
    }
    static HoteSSH hote(const QString &nom, HoteSSH::Origine origine = HoteSSH::Origine::fichier)
    {
        HoteSSH h;
        h.nom = nom;
        h.destination = "moi@" + nom;
        h.origine = origine;
        return h;
    }
};

TEST_F(Catalogue, FamiliesInOrderWithRecentsSecond)
{
    auto e = entrees();
    EXPECT_EQ(titres(Appeaux::toutes(e)),
              (QStringList{"L'aide", "Les agents de terminal", "Les ambiances", "Les thèmes", "La vue", "Le canvas",
                           "Les fichiers", "Les scènes"}));

    e.hotes = {hote("atlas")};
    // A recent phrase that names nothing, an inactive entry and a known one.
    e.recents = {"Ouvrir un agent Gemini CLI", "Mode Zen", "disparu", "Ouvrir un agent Claude Code"};
    const auto familles = Appeaux::toutes(e);
    EXPECT_EQ(titres(familles).mid(0, 5), (QStringList{"L'aide", "Récents", "Les agents de terminal",
                                                       "Les agents distants — par SSH", "Les scènes distantes"}));
    EXPECT_TRUE(familles[1].reposSeul);
    EXPECT_EQ(phrases({familles[1]}), (QStringList{"Mode Zen", "Ouvrir un agent Claude Code"}));
}

TEST_F(Catalogue, TerminalEntriesFollowWhatIsInstalled)
{
    auto e = entrees();
    e.dossier = "site";
    const auto familles = Appeaux::toutes(e);
    const Appeau *shell = chercher(familles, "Ouvrir un terminal");
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->detail, QStringLiteral("Un shell nu — votre invite dans site, sans agent."));
    const Appeau *claude = chercher(familles, "Ouvrir un agent Claude Code");
    ASSERT_TRUE(claude);
    EXPECT_TRUE(claude->actif);
    EXPECT_FALSE(claude->secondaire);
    EXPECT_EQ(claude->detail, QStringLiteral("Terminal · Anthropic — dans site"));
    EXPECT_EQ(claude->action, AppeauAction(OuvrirTerminal{AgentCLI::claude()}));
    // Headless right after claude's terminal entry; the chat agent's entry needs a host.
    const auto &items = familles[1].items;
    const auto i = std::find(items.begin(), items.end(), *claude) - items.begin();
    EXPECT_EQ(items[i + 1].action, AppeauAction(OuvrirHeadless{AgentCLI::claude()}));
    const Appeau *gemini = chercher(familles, "Ouvrir un agent Gemini CLI");
    ASSERT_TRUE(gemini);
    EXPECT_FALSE(gemini->actif);
    EXPECT_TRUE(gemini->secondaire);
    EXPECT_TRUE(gemini->detail.endsWith(QStringLiteral(" — CLI non installé")));
    EXPECT_FALSE(gemini->detail.contains(QStringLiteral("site")));
    const Appeau *chat = chercher(familles, "Parler à " + AgentCLI::hermes().titre);
    ASSERT_TRUE(chat);
    EXPECT_FALSE(chat->actif);
}

TEST_F(Catalogue, HostsAndUnreachableHosts)
{
    auto e = entrees();
    e.hotes = {hote("atlas", HoteSSH::Origine::sshConfig), hote("borée")};
    e.joignable = [](const QString &n) { return n == "borée" ? std::optional<bool>(false) : std::nullopt; };
    const auto familles = Appeaux::toutes(e);
    const Appeau *jamaisSonde = chercher(familles, "Ouvrir un agent Claude Code sur atlas…");
    ASSERT_TRUE(jamaisSonde);
    EXPECT_TRUE(jamaisSonde->actif);
    EXPECT_TRUE(jamaisSonde->secondaire);
    EXPECT_EQ(jamaisSonde->detail, QStringLiteral("SSH · moi@atlas · ~/.ssh/config"));
    const Appeau *muet = chercher(familles, "Ouvrir un agent Claude Code sur borée…");
    ASSERT_TRUE(muet);
    EXPECT_FALSE(muet->actif);
    EXPECT_EQ(muet->detail, QStringLiteral("SSH · moi@borée — l'hôte ne répond pas"));
    const Appeau *scene = chercher(familles, "Nouvelle scène sur borée");
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->actif);
    EXPECT_FALSE(scene->secondaire);
    EXPECT_EQ(familles[2].items.size(), 2 * AgentCLI::tous().size());

    // Where ssh takes an alias of ~/.ssh/config is shown in its place.
    e.destination = [](const HoteSSH &h) {
        return h.nom == "atlas" ? QStringLiteral("ada@10.0.0.5:2222") : h.destination;
    };
    e.joignable = [](const QString &) { return std::optional<bool>(false); };
    const auto resolus = Appeaux::toutes(e);
    EXPECT_EQ(chercher(resolus, "Ouvrir un agent Claude Code sur atlas…")->detail,
              QStringLiteral("SSH · ada@10.0.0.5:2222 — l'hôte ne répond pas"));
    EXPECT_EQ(chercher(resolus, "Nouvelle scène sur atlas")->detail,
              QStringLiteral("SSH · ada@10.0.0.5:2222 — l'hôte ne répond pas"));
    EXPECT_EQ(chercher(resolus, "Nouvelle scène sur borée")->detail,
              QStringLiteral("SSH · moi@borée — l'hôte ne répond pas"));
}

TEST_F(Catalogue, ScenesAmbiancesAndView)
{
    auto e = entrees();
    e.scenes = {{"principale", "Principale"}, {"S2", "Sources"}};
    e.sceneActive = "principale";
    e.aimant = true;
    const auto familles = Appeaux::toutes(e);
    EXPECT_EQ(phrases({familles.last()}), (QStringList{"Toutes les scènes", "Nouvelle scène…", "Aller à la scène Sources"}));
    EXPECT_TRUE(chercher(familles, "Aimant de grille · désarmer"));
    const Appeau *quitter = chercher(familles, "Ambiance · quitter");
    ASSERT_TRUE(quitter);
    EXPECT_FALSE(quitter->actif);
    EXPECT_EQ(quitter->detail, QStringLiteral("Aucune ambiance en cours."));
    // The aviary's key is the one that opens it, not the grid's.
    EXPECT_TRUE(chercher(familles, "Ouvrir la Volière")->detail.contains(QStringLiteral("(⌘⇧L)")));

    e.ambianceCourante = Ambiance::nuit().id;
    e.musiqueEnCours = "radio";
    const auto avec = Appeaux::toutes(e);
    EXPECT_TRUE(chercher(avec, "Ambiance · garder cette musique")->actif);
    EXPECT_EQ(chercher(avec, "Ambiance · quitter")->detail,
              QStringLiteral("Remet ce qui était là avant %1.").arg(Ambiance::nuit().titre));
}

// In English an ambiance's row reads in English as a whole, what it switches off included, and
// typing its English words finds it.
TEST_F(Catalogue, AnAmbiancesRowReadsInTheInterfaceLanguage)
{
    struct Cas {
        AppLanguage langue;
        QString phrase;
        QString detail;
        const char *tape;
    };
    const QList<Cas> cas{
        {AppLanguage::En, "Ambiance · Night",
         "Dark theme, complete silence, music off. · turns off spoken announcements and the music", "complete silence"},
        {AppLanguage::En, "Ambiance · Demo", "One large window on stage, signature theme, a voice that comments.",
         "signature"},
        {AppLanguage::Fr, "Ambiance · Nuit",
         "Thème sombre, silence complet, musique coupée. · coupe les annonces vocales et la musique", "silence complet"},
    };
    for (const Cas &c : cas) {
        Langue::setOverride(c.langue);
        const auto catalogue = Appeaux::toutes(entrees());
        const Appeau *a = chercher(catalogue, c.phrase);
        ASSERT_TRUE(a) << c.phrase.toStdString();
        EXPECT_EQ(a->detail, c.detail);
        EXPECT_TRUE(chercher(Appeaux::filtrer(c.tape, catalogue, false), c.phrase)) << c.tape;
    }
}

TEST_F(Catalogue, FilterMatchesEveryWordFoldedKeepingOrder)
{
    auto e = entrees();
    e.hotes = {hote("atlas")};
    e.scenes = {{"principale", "Principale"}, {"S2", "Sources"}};
    e.recents = {"Mode Zen"};
    const auto catalogue = Appeaux::toutes(e);

    struct Cas {
        const char *texte;
        bool toutMontrer;
        QStringList familles;
    };
    const QList<Cas> cas{
        // No accent typed: every family whose title holds "scènes", plus entries mentioning it.
        {"SCENES", false, {"Les scènes distantes", "Le canvas", "Les scènes"}},
        // A word only in a family title brings the whole family, inactive entries included.
        {"ambiances", false, {"Les ambiances"}},
        {"zen mode", false, {"La vue"}},
        {"introuvable", false, {}},
        // The guide families are searched only when everything is shown.
        {"pars", false, {}},
        {"pars", true, {"Les missions", "Le web"}}, // "swift-argument-parser"
    };
    for (const auto &c : cas)
        EXPECT_EQ(titres(Appeaux::filtrer(c.texte, catalogue, c.toutMontrer)), c.familles) << c.texte;

    const auto ambiances = Appeaux::filtrer("ambiances", catalogue, false);
    const auto entiere = std::find_if(catalogue.begin(), catalogue.end(),
                                      [](const AppeauFamille &f) { return f.name == "Les ambiances"; });
    EXPECT_EQ(ambiances.first().items, entiere->items);
    const auto zen = Appeaux::filtrer("zen mode", catalogue, false);
    EXPECT_EQ(phrases(zen), (QStringList{"Mode Zen"}));
    EXPECT_FALSE(zen.first().reposSeul);
    // Two words: the second found only in the title is enough.
    EXPECT_EQ(phrases(Appeaux::filtrer("vue recadrer", catalogue, false)), (QStringList{"Recadrer le canvas"}));
}

TEST_F(Catalogue, AtRestSecondaryEntriesHideAndShowAllListsTheGuide)
{
    auto e = entrees();
    e.hotes = {hote("atlas")};
    e.recents = {"Mode Zen"};
    const auto catalogue = Appeaux::toutes(e);

    const auto repos = Appeaux::filtrer("", catalogue, false);
    EXPECT_EQ(titres(repos).mid(0, 3), (QStringList{"L'aide", "Récents", "Les agents de terminal"}));
    // Host entries are all secondary: their family is dropped at rest.
    EXPECT_FALSE(titres(repos).contains("Les agents distants — par SSH"));
    for (const auto &a : SurfaceFusion::rangees(repos))
        EXPECT_FALSE(a.secondaire) << a.phrase.toStdString();

    const auto tout = Appeaux::filtrer("", catalogue, true);
    EXPECT_FALSE(titres(tout).contains("Récents"));
    EXPECT_FALSE(titres(tout).contains("L'aide")); // its only entry asked for everything
    EXPECT_EQ(titres(tout).mid(titres(tout).size() - 12), titres(Appeaux::familles()));
    // Appended once only.
    EXPECT_EQ(titres(Appeaux::filtrer("", catalogue + Appeaux::familles(), true)).count("Les missions"), 1);
}

// A row is found by the words it shows: in English by its English words as well as by the
// French text it is kept under; in French, English words find nothing.
TEST_F(Catalogue, TypingFindsTheWordsARowShowsInEitherLanguage)
{
    const auto En = AppLanguage::En, Fr = AppLanguage::Fr;
    const QString aide = "Que puis-je dire ? — les consignes que je comprends";
    struct Cas {
        AppLanguage langue;
        const char *texte;
        bool toutMontrer;
        QString phrase;
        bool trouvee;
    };
    const QList<Cas> cas{
        {En, "browser", false, "Ouvrir le navigateur", true},
        {En, "what can i say", false, aide, true},
        {En, "reframe", false, "Recadrer le canvas", true},
        {En, "gallery", false, "Toutes les scènes", true},
        {En, "files window", false, "Fenêtre Fichiers", true},
        {En, "magnet turn on", false, "Aimant de grille · armer", true},
        {En, "navigateur", false, "Ouvrir le navigateur", true},
        // A guide example by its English detail, only when everything is shown.
        {En, "autonomous", true, "pars", true},
        {En, "autonomous", false, "pars", false},
        {Fr, "browser", false, "Ouvrir le navigateur", false},
        {Fr, "what can i say", false, aide, false},
        {Fr, "autonomous", true, "pars", false},
        {Fr, "autonome", true, "pars", true},
        {Fr, "navigateur", false, "Ouvrir le navigateur", true},
    };
    for (const Cas &c : cas) {
        Langue::setOverride(c.langue);
        const auto catalogue = Appeaux::toutes(entrees());
        EXPECT_EQ(chercher(Appeaux::filtrer(c.texte, catalogue, c.toutMontrer), c.phrase) != nullptr, c.trouvee)
            << toRaw(c.langue).toStdString() << " « " << c.texte << " » " << c.phrase.toStdString();
    }
}

// Two agents opened from the palette, then the palette opened again: each leads under "Récents"
// and is still listed in its own family, the other rows of which stay; typing finds it in its
// family alone.
TEST_F(Catalogue, AtRestTheRecentsLeadAndStayInTheirFamiliesTypingFindsThemInTheirFamily)
{
    auto e = entrees();
    e.hotes = {hote("atlas")};
    const QString surAtlas = "Ouvrir un agent Claude Code sur atlas…";
    struct Cas {
        QStringList recents;
        QStringList aussiEnFamille; // the recents that are not secondary where they are built
    };
    const QList<Cas> cas{
        {{"Ouvrir un agent Codex", "Ouvrir un agent Claude Code"},
         {"Ouvrir un agent Codex", "Ouvrir un agent Claude Code"}},
        {{"Mode Zen", "Ouvrir un terminal", "Thème · Néon"}, {"Mode Zen", "Ouvrir un terminal", "Thème · Néon"}},
        // A host entry, secondary where it is built, shows at rest through the recents only.
        {{surAtlas}, {}},
    };
    for (const auto &c : cas) {
        e.recents = c.recents;
        const auto catalogue = Appeaux::toutes(e);
        const auto repos = Appeaux::filtrer("", catalogue, false);
        const QStringList rangees = phrases(repos);
        ASSERT_EQ(titres(repos).value(1), QStringLiteral("Récents")) << c.recents.join(", ").toStdString();
        EXPECT_EQ(phrases({repos[1]}), c.recents);
        const QStringList familles = phrases(repos.mid(2));
        for (const QString &p : c.recents)
            EXPECT_EQ(familles.count(p), c.aussiEnFamille.contains(p) ? 1 : 0) << p.toStdString();
        for (const QString &p : rangees)
            EXPECT_EQ(rangees.count(p), c.aussiEnFamille.contains(p) ? 2 : 1) << p.toStdString();
        // The family of a recent keeps its other rows.
        EXPECT_TRUE(rangees.contains("Ouvrir un agent Claude Code — headless"));
        for (const QString &p : c.recents) {
            const auto tape = Appeaux::filtrer(p, catalogue, false);
            EXPECT_TRUE(chercher(tape, p)) << p.toStdString();
            EXPECT_FALSE(titres(tape).contains("Récents"));
        }
    }
}

// The palette caps the filter's positions directly; it must show exactly what capping the
// filtered families would.
TEST_F(Catalogue, CappingPositionsMatchesCappingFamilies)
{
    auto e = entrees();
    e.hotes = {hote("atlas"), hote("borée")};
    e.recents = {"Mode Zen"};
    const auto catalogue = Appeaux::toutes(e);
    const auto index = Appeaux::indexer(catalogue);
    for (const char *texte : {"", "o", "ouvrir un agent", "ambiances", "zen", "introuvable", "scenes"})
        for (bool tout : {false, true})
            for (int budget : {0, 3, 8, 20, 1000})
                EXPECT_EQ(SurfaceFusion::plafonner(Appeaux::correspondances(texte, index, tout), budget),
                          SurfaceFusion::plafonner(Appeaux::filtrer(texte, catalogue, tout), budget))
                    << texte << " " << tout << " " << budget;
}

// Every family in its place with its glyph, and each entry with the action, state and category
// its family gives, read from a cockpit with an empty folder, claude alone installed, three hosts
// (never probed, silent, answering), a Hermes host with one thread, two scenes, an agent's files
// and the night ambiance on with nothing playing.
TEST_F(Catalogue, EachEntryCarriesTheActionStateAndCategoryOfItsFamily)
{
    Appeaux::Entrees e;
    e.disponible = [](const AgentCLI &o) { return o.id == "claude"; };
    const HoteSSH atlas = hote("atlas", HoteSSH::Origine::sshConfig), boree = hote("borée"), cime = hote("cime");
    e.hotes = {atlas, boree, cime};
    e.joignable = [](const QString &n) {
        return n == "borée" ? std::optional<bool>(false) : n == "cime" ? std::optional<bool>(true) : std::nullopt;
    };
    e.scenes = {{"principale", "Principale"}, {"S2", "Sources"}};
    e.sceneActive = "principale";
    e.hoteChat = atlas;
    e.hoteFils = atlas;
    e.filsHermes = {{"sid-1", QString("Rangement"), {}, "il y a 2 h"}};
    e.agentsFichiers = {{"a1", "Merlin"}};
    e.ambianceCourante = Ambiance::nuit().id;
    e.recents = {"Mode Zen"};
    const auto catalogue = Appeaux::toutes(e);

    const QList<QStringList> familles{
        {"L'aide", "questionmark.bubble.fill"},
        {"Récents", "clock.arrow.circlepath"},
        {"Les agents de terminal", "terminal.fill"},
        {"Les agents distants — par SSH", "network"},
        {"Les scènes distantes", "rectangle.connected.to.line.below"},
        {"Les ambiances", "slider.horizontal.below.sun.max"},
        {"Les thèmes", "paintpalette.fill"},
        {"La vue", "rectangle.3.group.fill"},
        {"Le canvas", "square.grid.3x1.below.line.grid.1x2"},
        {"Les fichiers", "folder.badge.gearshape"},
        {"Les scènes", "square.stack.3d.up"},
    };
    ASSERT_EQ(catalogue.size(), familles.size());
    for (int i = 0; i < familles.size(); ++i) {
        EXPECT_EQ(catalogue[i].name, familles[i][0]);
        EXPECT_EQ(catalogue[i].glyph, familles[i][1]) << familles[i][0].toStdString();
        EXPECT_EQ(catalogue[i].reposSeul, i == 1) << familles[i][0].toStdString();
    }

    using C = CategorieAppeau;
    using S = Simple;
    const auto hermes = AgentCLI::hermes(), claude = AgentCLI::claude(), codex = AgentCLI::codex();
    struct Cas {
        QString phrase, detail;
        AppeauAction action;
        bool actif, secondaire;
        C categorie;
    };
    const QList<Cas> cas{
        {"Que puis-je dire ? — les consignes que je comprends",
         "Le catalogue complet des exemples de consignes vocales, ici même.", S::montrerConsignes, true, false, C::app},
        {"Ouvrir un terminal", "Un shell nu — votre invite, sans agent.", S::ouvrirShellNu, true, false, C::agent},
        // No folder: the details end with the publisher.
        {"Ouvrir un agent Claude Code", "Terminal · Anthropic", OuvrirTerminal{claude}, true, false, C::agent},
        {"Ouvrir un agent Claude Code — headless", "sans terminal — une carte de statut, répondez en une ligne",
         OuvrirHeadless{claude}, true, false, C::agent},
        {"Ouvrir un agent Codex", "Terminal · OpenAI — CLI non installé", OuvrirTerminal{codex}, false, true, C::agent},
        {"Ouvrir un agent Hermes Agent", "Terminal · Nous Research — CLI non installé", OuvrirTerminal{hermes}, false,
         true, C::agent},
        {"Parler à Hermes Agent", "une conversation NEUVE — sur atlas ; Hermes Agent la nommera",
         OuvrirChatHermes{hermes, atlas}, true, false, C::agent},
        {"Reprendre « Rangement »", "il y a 2 h · sur atlas", ReprendreFilHermes{hermes, atlas, "sid-1", "Rangement"},
         true, true, C::agent},
        {"Ouvrir un agent Codex sur atlas…", "SSH · moi@atlas · ~/.ssh/config", OuvrirTerminalHote{codex, atlas}, true,
         true, C::agent},
        {"Ouvrir un agent Codex sur borée…", "SSH · moi@borée — l'hôte ne répond pas",
         OuvrirTerminalHote{codex, boree}, false, true, C::agent},
        {"Ouvrir un agent Codex sur cime…", "SSH · moi@cime · hôte déclaré", OuvrirTerminalHote{codex, cime}, true,
         true, C::agent},
        {"Nouvelle scène sur atlas",
         "Tout terminal ouvert dans cette scène naîtra sur atlas — dites « … dans ~/site » pour le dossier.",
         NouvelleSceneDistante{atlas}, true, false, C::scene},
        {"Nouvelle scène sur borée", "SSH · moi@borée — l'hôte ne répond pas", NouvelleSceneDistante{boree}, false,
         false, C::scene},
        {"Ambiance · garder cette musique", "Rien ne joue.", S::epinglerMusiqueAmbiance, false, false, C::ambiance},
        {"Ambiance · quitter", "Remet ce qui était là avant Nuit.", ChoisirAmbiance{std::nullopt}, true, false,
         C::ambiance},
        {"Organise — le sélecteur de plan", "Les vignettes grille / colonnes / scène. (Échap referme.)",
         S::ouvrirSelecteurPlan, true, false, C::vue},
        {"Plan · Auto",
         "Le meilleur layout pour le nombre de fenêtres — deux côte à côte, trois en grande + rail, quatre en grille.",
         S::planAuto, true, false, C::vue},
        {"Plan · Grille", "Les quadrants réguliers — le plan par défaut.", ChoisirPlan{PlanFenetres::Grille}, true,
         false, C::vue},
        {"Plan · Colonnes", "Toutes les fenêtres côte à côte, pleine hauteur.", ChoisirPlan{PlanFenetres::Colonnes},
         true, false, C::vue},
        {"Plan · Scène", "Une grande fenêtre en haut, les autres en tuiles dessous.", ChoisirPlan{PlanFenetres::Scene},
         true, false, C::vue},
        {"Aperçu + agents", "Le navigateur en grand, les agents en rail à côté — je code, je vois le résultat.",
         S::apercuAgents, true, false, C::vue},
        {"Stage — un nœud plein cadre",
         "Le regardé en grand, les autres en rail vivant. Le canvas ne bouge pas. (Échap ou ⌘⇧K pour sortir.)",
         S::basculerStage, true, false, C::vue},
        {"Tout voir", "La caméra s'écarte juste assez pour que toutes les cartes entrent.", S::toutVoir, true, false,
         C::vue},
        {"Recadrer le canvas", "Zoom 100 %, retour au centre.", S::recadrerCanvas, true, false, C::vue},
        {"Aimant de grille · armer", "Les formes et les cartes se posent sur la trame de points.", S::basculerAimant,
         true, false, C::vue},
        {"Mode Zen",
         "Clair et sobre, les agents masqués. Le mode n'a plus de touche depuis le 12/08 — c'est ici qu'on l'allume "
         "et qu'on l'éteint.",
         S::basculerZen, true, false, C::vue},
        {"Ouvrir le navigateur", "Le navigateur intégré prend son slot dans la grille.", S::ouvrirNavigateur, true,
         false, C::canvas},
        {"Ouvrir un document", "Un markdown posé sur le canvas — il se recharge quand un agent l'écrit.",
         S::ouvrirDocument, true, false, C::canvas},
        {"Ouvrir la musique", "La tuile Focus — stations, YouTube, volume à la voix.", S::ouvrirMusique, true, false,
         C::canvas},
        // The key that opens the aviary (⌘L arranges the windows).
        {"Ouvrir la Volière", "Le panneau des agents actifs, toutes scènes confondues (⌘⇧L).", S::ouvrirVoliere, true,
         false, C::canvas},
        {"Fenêtre Fichiers", "Ce que l'agent regardé a touché — elle suit la sélection.", OuvrirFichiers{std::nullopt},
         true, false, C::canvas},
        {"Fichiers de Merlin", "L'arbre de cet agent, verrouillé sur lui.", OuvrirFichiers{"a1"}, true, false,
         C::canvas},
        {"Toutes les scènes", "La galerie — chaque scène avec son plan réel, la courante cerclée.",
         S::ouvrirGalerieScenes, true, false, C::scene},
        {"Nouvelle scène…", "Choisir le dossier du projet. Une scène par dossier ; s'il en a déjà une, on y va.",
         S::nouvelleSceneDossier, true, false, C::scene},
        {"Aller à la scène Sources",
         "Bascule d'espace de travail — les terminaux des autres scènes restent vivants, masqués.", AllerScene{"S2"},
         true, false, C::scene},
    };
    QList<Cas> tous = cas;
    for (const Ambiance &a : Ambiance::toutes())
        tous.append({"Ambiance · " + a.titre,
                     a.detail + (a.eteint.isEmpty() ? QString() : " · coupe " + a.eteint.join(" et ")),
                     ChoisirAmbiance{a.id}, true, false, C::ambiance});
    for (const ThemeNomme &t : ThemesNommes::tous())
        tous.append({"Thème · " + t.nom, t.tagline + (t.couleurs.sombre ? " · sombre" : " · clair"),
                     ChoisirTheme{t.id}, true, false, C::theme});
    for (const Cas &c : tous) {
        const Appeau *a = nullptr;
        for (int i = 0; i < catalogue.size() && !a; ++i)
            if (i != 1) // the recents' copies are not where an entry is built
                a = chercher({catalogue[i]}, c.phrase);
        ASSERT_TRUE(a) << c.phrase.toStdString();
        EXPECT_EQ(*a, (Appeau{c.phrase, c.detail, c.action, c.actif, c.secondaire, c.categorie}))
            << c.phrase.toStdString();
    }
    // No family builds a settings entry; the view has exactly its eleven rows, the canvas its four.
    for (const auto &a : SurfaceFusion::rangees(catalogue))
        EXPECT_FALSE(std::holds_alternative<OuvrirReglages>(a.action)) << a.phrase.toStdString();
    EXPECT_EQ(catalogue[7].items.size(), 11);
    EXPECT_EQ(catalogue[8].items.size(), 4);
    EXPECT_EQ(catalogue[5].items.size(), Ambiance::toutes().size() + 2);
    EXPECT_EQ(catalogue[6].items.size(), ThemesNommes::tous().size());
    // Per host, every tool in catalogue order; the terminal family: the shell, then each tool
    // with claude's headless entry and Hermes's chat and threads right after their own.
    EXPECT_EQ(catalogue[3].items.size(), 3 * AgentCLI::tous().size());
    EXPECT_EQ(catalogue[3].items[AgentCLI::tous().size()].action, AppeauAction(OuvrirTerminalHote{AgentCLI::tous().first(), boree}));
    QStringList attendues{"Ouvrir un terminal"};
    for (const AgentCLI &o : AgentCLI::tous()) {
        attendues << "Ouvrir un agent " + o.titre;
        if (o.id == "claude")
            attendues << "Ouvrir un agent Claude Code — headless";
        if (o.id == "hermes")
            attendues << "Parler à Hermes Agent" << "Reprendre « Rangement »";
    }
    EXPECT_EQ(phrases({catalogue[2]}), attendues);
}

// What the two ambiance entries say and whether they run, for each current ambiance and music.
TEST_F(Catalogue, KeepingTheMusicAndLeavingFollowTheAmbianceAndWhatPlays)
{
    const QString nuit = Ambiance::nuit().titre;
    const QString aucune = "Aucune ambiance en cours.";
    struct Cas {
        std::optional<QString> courante, musique;
        QString garder;
        bool garderActif;
        QString quitter;
        bool quitterActif;
    };
    const QList<Cas> cas{
        {std::nullopt, std::nullopt, aucune, false, aucune, false},
        {std::nullopt, "radio", aucune, false, aucune, false},
        {Ambiance::nuit().id, std::nullopt, "Rien ne joue.", false, "Remet ce qui était là avant " + nuit + ".", true},
        {Ambiance::nuit().id, "", "Rien ne joue.", false, "Remet ce qui était là avant " + nuit + ".", true},
        {Ambiance::nuit().id, "radio", "Cette musique repartira avec " + nuit + ".", true,
         "Remet ce qui était là avant " + nuit + ".", true},
        // An ambiance that no longer exists is still one in force.
        {"disparue", "radio", aucune, true, aucune, true},
    };
    for (const Cas &c : cas) {
        const auto f = Appeaux::familleAmbiances(c.courante, c.musique);
        const Appeau *garder = chercher({f}, "Ambiance · garder cette musique");
        const Appeau *quitter = chercher({f}, "Ambiance · quitter");
        ASSERT_TRUE(garder && quitter);
        const std::string quoi = c.courante.value_or("∅").toStdString() + " / " + c.musique.value_or("∅").toStdString();
        EXPECT_EQ(garder->detail, c.garder) << quoi;
        EXPECT_EQ(garder->actif, c.garderActif) << quoi;
        EXPECT_EQ(quitter->detail, c.quitter) << quoi;
        EXPECT_EQ(quitter->actif, c.quitterActif) << quoi;
        EXPECT_EQ(f.items.mid(f.items.size() - 2), (QList<Appeau>{*garder, *quitter})) << quoi;
    }
}

TEST(CategorieAppeau, NineRawValuesInOrderAndTheirChips)
{
    const QStringList bruts{"app", "agent", "scene", "voix", "reglages", "theme", "ambiance", "vue", "canvas"};
    const QStringList chips{"APP", "AGENT", "SCÈNE", "VOIX", "RÉGLAGES", "THÈME", "AMBIANCE", "VUE", "CANVAS"};
    Langue::setOverride(AppLanguage::Fr);
    ASSERT_EQ(toutesLesCategories().size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(toRaw(toutesLesCategories()[i]), bruts[i]);
        EXPECT_EQ(categorieAppeauFromRaw(bruts[i]), toutesLesCategories()[i]);
        EXPECT_EQ(libelle(toutesLesCategories()[i]), chips[i]);
    }
    for (const char *autre : {"", "App", " app", "scène", "réglages", "apps"})
        EXPECT_FALSE(categorieAppeauFromRaw(autre)) << autre;
    Langue::setOverride(std::nullopt);
}

// The English interface reads every row of the whole catalogue, examples included, and every key
// of the shortcut table in English: no row is left in French.
TEST_F(Catalogue, EveryRowAndKeyReadsInEnglish)
{
    const auto rangees = [this] {
        auto e = entrees();
        e.dossier = "site";
        e.hotes = {hote("atlas", HoteSSH::Origine::sshConfig), hote("borée"), hote("cime")};
        e.joignable = [](const QString &n) {
            return n == "borée" ? std::optional<bool>(false) : n == "cime" ? std::optional<bool>(true) : std::nullopt;
        };
        e.scenes = {{"principale", "Principale"}, {"S2", "Sources"}};
        e.sceneActive = "principale";
        e.hoteChat = hote("atlas");
        e.hoteFils = e.hoteChat;
        e.filsHermes = {{"sid-1", QString("Rangement"), {}, "2 h"}};
        e.agentsFichiers = {{"a1", "Merlin"}};
        e.ambianceCourante = Ambiance::nuit().id;
        e.musiqueEnCours = "radio";
        e.recents = {"Mode Zen"};
        // The view shows each phrase and detail through the catalogue.
        QList<QPair<QString, QString>> l;
        for (const Appeau &a : SurfaceFusion::rangees(Appeaux::toutes(e) + Appeaux::familles()))
            l.append({L(a.phrase), L(a.detail)});
        return l;
    };
    const auto fr = rangees();
    Langue::setOverride(AppLanguage::En);
    const auto en = rangees();
    ASSERT_EQ(en.size(), fr.size());
    // Rows made only of names: an ambiance called the same in both languages, a host's address.
    const auto neutre = [](const QString &t) {
        return t == QStringLiteral("Ambiance · Sprint") || t.startsWith(QStringLiteral("SSH · moi@atlas · "));
    };
    for (int i = 0; i < fr.size(); ++i) {
        if (!neutre(fr[i].first)) {
            EXPECT_NE(en[i].first, fr[i].first) << "row " << i;
        }
        if (!neutre(fr[i].second)) {
            EXPECT_NE(en[i].second, fr[i].second) << fr[i].first.toStdString();
        }
    }
    for (const auto &r : Appeaux::raccourcis()) {
        EXPECT_NE(L(r.action), r.action) << r.action.toStdString();
        EXPECT_FALSE(L(r.touche).contains(QStringLiteral("Échap"))) << r.touche.toStdString();
    }
}

// The filter on hand-made families: a family is found by its title even when it has no entry,
// and at rest a family left without entries is dropped.
TEST(FiltreAppeaux, AFamilyWithoutEntriesIsFoundByItsTitleAndDroppedAtRest)
{
    const AppeauFamille vide{"Les agents distants — par SSH", "network", {}, false};
    const AppeauFamille secondaires{
        "Les thèmes", "paintpalette.fill", {Appeau{"Thème · Néon", "rose", Simple::consigne, true, true, CategorieAppeau::theme}},
        false};
    const QList<AppeauFamille> familles{vide, secondaires};
    struct Cas {
        const char *texte;
        bool toutMontrer;
        QStringList titres;
        int entrees;
    };
    const QList<Cas> cas{
        {"distants", false, {"Les agents distants — par SSH"}, 0},
        {"DISTANTS   ssh", false, {"Les agents distants — par SSH"}, 0},
        {"", false, {}, 0},
        {"", true, {"Les thèmes"}, 1}, // everything shown: secondary entries too
        {"neon", false, {"Les thèmes"}, 1},
        {"themes", false, {"Les thèmes"}, 1},
    };
    for (const Cas &c : cas) {
        auto r = Appeaux::filtrer(c.texte, familles, c.toutMontrer);
        // The guide families join the whole catalogue; only these two are looked at here.
        r.erase(std::remove_if(r.begin(), r.end(), [](const AppeauFamille &f) {
                    return f.name != "Les agents distants — par SSH" && f.name != "Les thèmes";
                }),
                r.end());
        QStringList t;
        int n = 0;
        for (const auto &f : r) {
            t << f.name;
            n += int(f.items.size());
            EXPECT_FALSE(f.reposSeul);
        }
        EXPECT_EQ(t, c.titres) << c.texte << " " << c.toutMontrer;
        EXPECT_EQ(n, c.entrees) << c.texte << " " << c.toutMontrer;
    }
}

TEST(RecentsAppeaux, CleaningAndAdding)
{
    EXPECT_EQ(RecentsAppeaux::assainir({" a ", "", "\t", "a", "b\n", "c", "d"}), (QStringList{"a", "b\n", "c"}));
    EXPECT_EQ(RecentsAppeaux::ajouter("  pars ", {"a", "b", "c"}), (QStringList{"pars", "a", "b"}));
    EXPECT_EQ(RecentsAppeaux::ajouter("b", {"a", "b", "c"}), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(RecentsAppeaux::ajouter(" \t", {"a"}), (QStringList{"a"}));
}

TEST(Raccourcis, ThirtyTwoRowsInSixGroups)
{
    EXPECT_EQ(Appeaux::raccourcis().size(), 32);
    EXPECT_EQ(Appeaux::groupesRaccourcis(),
              (QStringList{"LES NŒUDS", "CIRCULER", "REGARDER", "ÉDITER", "LES PANNEAUX", "AVANCÉ"}));
}

} // namespace
