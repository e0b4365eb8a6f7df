#include "kit/guide/Ambiance.h"
#include "mainwindow/Appeaux.h"
#include "mainwindow/SurfaceFusion.h"
#include "shell/AppLanguage.h"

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

// Two agents opened from the palette, then the palette opened again: each shows once, at the
// top, while typing still finds it in its own family.
TEST_F(Catalogue, AtRestARecentEntryShowsOnceAndTypingFindsItInItsFamily)
{
    auto e = entrees();
    e.hotes = {hote("atlas")};
    const QString surAtlas = "Ouvrir un agent Claude Code sur atlas…";
    struct Cas {
        QStringList recents;
        QStringList tete; // the rows under "Récents"
    };
    const QList<Cas> cas{
        {{"Ouvrir un agent Codex", "Ouvrir un agent Claude Code"},
         {"Ouvrir un agent Codex", "Ouvrir un agent Claude Code"}},
        {{"Mode Zen", "Ouvrir un terminal", "Thème · Néon"},
         {"Mode Zen", "Ouvrir un terminal", "Thème · Néon"}},
        // A host entry, secondary where it is built, shows at rest through the recents only.
        {{surAtlas}, {surAtlas}},
    };
    for (const auto &c : cas) {
        e.recents = c.recents;
        const auto catalogue = Appeaux::toutes(e);
        const auto repos = Appeaux::filtrer("", catalogue, false);
        const QStringList rangees = phrases(repos);
        ASSERT_EQ(titres(repos).value(1), QStringLiteral("Récents")) << c.recents.join(", ").toStdString();
        EXPECT_EQ(phrases({repos[1]}), c.tete);
        for (const QString &p : rangees)
            EXPECT_EQ(rangees.count(p), 1) << p.toStdString();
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
