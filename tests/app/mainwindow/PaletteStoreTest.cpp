#include "app/state/EtatDeTest.h"

#include "kit/theme/ThemesNommes.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/SurfaceStore.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/CascadeEchap.h"
#include "windows/FenetresStore.h"

#include <QSignalSpy>

namespace {

using namespace ActionsAppeau;

// A palette over a state whose openings are recorded instead of run.
class Palette : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->remove(QStringLiteral("appeaux.recents"));
        AppState &app = construire();
        s = &SurfaceStore::de(app);
        s->sources.disponible = [this](const AgentCLI &o) { return installes.contains(o.id); };
        s->operations.ouvrirTerminal = [this](const AgentCLI &o, const QString &raison) {
            faits.append("terminal " + o.id + " " + raison);
        };
        s->operations.ouvrirHeadless = [this](const AgentCLI &o) { faits.append("headless " + o.id); };
        s->operations.ouvrirShellNu = [this](const QString &raison) { faits.append("shell " + raison); };
        s->operations.toutVoir = [this] { faits.append("toutVoir"); };
        s->operations.recadrerCanvas = [this] { faits.append("recadrer"); };
        s->operations.basculerZen = [this] { faits.append("zen"); };
        s->operations.choisirPlan = [this](PlanFenetres p) { faits.append("plan " + toRaw(p)); };
        s->operations.planAuto = [this] { faits.append("planAuto"); };
        s->operations.ouvrirSelecteurPlan = [this] { faits.append("selecteur"); };
        s->operations.basculerStage = [this] { faits.append("stage"); };
        s->operations.ouvrirVoliere = [this] { faits.append("voliere"); };
        s->operations.ouvrirMusique = [this] { faits.append("musique"); };
        s->operations.choisirAmbiance = [this](const std::optional<QString> &id) {
            faits.append("ambiance " + id.value_or(QStringLiteral("∅")));
        };
        s->operations.submit = [this](const QString &t) { faits.append("submit " + t); };
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("appeaux.recents"));
        EtatDeTest::TearDown();
    }
    static QStringList recents() { return UserDefaults::ouvrir()->value("appeaux.recents").toStringList(); }
    std::optional<Appeau> entree(const QString &phrase)
    {
        for (const auto &a : SurfaceFusion::rangees(s->catalogueSurface()))
            if (a.phrase == phrase)
                return a;
        return std::nullopt;
    }
    void taper(const QString &texte) { s->editer(texte); }

    QSet<QString> installes{"claude"};
    QStringList faits;
    SurfaceStore *s = nullptr;
};

class EtatDePalette : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->remove(QStringLiteral("appeaux.recents"));
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("appeaux.recents"));
        EtatDeTest::TearDown();
    }
};

TEST_F(Palette, CatalogueAndFilterAreBuiltOnlyWhenTheirInputsChange)
{
    s->plafonneSurface();
    s->plafonneSurface();
    s->catalogueSurface();
    EXPECT_EQ(s->cacheCatalogue().nbConstructions, 1);
    EXPECT_EQ(s->cacheFiltre().nbFiltrages, 1);

    taper("ouvrir");
    s->plafonneSurface();
    EXPECT_EQ(s->cacheCatalogue().nbConstructions, 1);
    EXPECT_EQ(s->cacheFiltre().nbFiltrages, 2);

    EtatSurface e = s->etat();
    e.toutMontrer = true;
    s->setEtat(e);
    s->plafonneSurface();
    EXPECT_EQ(s->cacheFiltre().nbFiltrages, 3);

    // A tool installed meanwhile, then a recent entry, each change the signature.
    installes.insert("codex");
    s->plafonneSurface();
    EXPECT_EQ(s->cacheCatalogue().nbConstructions, 2);
    UserDefaults::ouvrir()->setValue("appeaux.recents", QStringList{"Mode Zen"});
    EXPECT_EQ(s->catalogueSurface()[1].name, QStringLiteral("Récents"));
    EXPECT_EQ(s->cacheCatalogue().nbConstructions, 3);
}

// The hosts are loaded and probed each time suggestions come into view, not at each key.
TEST_F(Palette, SuggestionsThatComeIntoViewProbeTheHosts)
{
    int sondages = 0;
    s->operations.sonderHotes = [&] { ++sondages; };
    s->sources.hotes = [] {
        return QList<HoteSSH>{
            {QStringLiteral("banc"), QStringLiteral("banc"), {}, HoteSSH::Origine::fichier}};
    };
    const struct {
        const char *texte;
        int sondages;
    } frappes[] = {
        {"Nouvelle scene sur", 1},
        {"Nouvelle scene sur b", 1},
        {"", 1},
        {"Nouvelle scene", 2},
    };
    for (const auto &f : frappes) {
        taper(QString::fromUtf8(f.texte));
        EXPECT_EQ(sondages, f.sondages) << f.texte << (s->montre() ? " (shown)" : " (hidden)");
    }
}

// Every family is offered, in its order; the host families only once a host is known. The
// entries whose action needs the host, the theme or the browser run what they say.
TEST_F(Palette, OffersTheWholeCatalogueInItsOrder)
{
    const auto familles = [this] {
        QStringList noms;
        for (const auto &f : s->catalogueSurface())
            noms.append(f.name);
        return noms;
    };
    EXPECT_EQ(familles(), (QStringList{"L'aide", "Les agents de terminal", "Les ambiances", "Les thèmes",
                                       "La vue", "Le canvas", "Les fichiers", "Les scènes"}));
    const HoteSSH banc{QStringLiteral("banc"), QStringLiteral("banc.example"), {}, HoteSSH::Origine::fichier};
    s->sources.hotes = [&] { return QList<HoteSSH>{banc}; };
    EXPECT_EQ(familles(), (QStringList{"L'aide", "Les agents de terminal", "Les agents distants — par SSH",
                                       "Les scènes distantes", "Les ambiances", "Les thèmes", "La vue",
                                       "Le canvas", "Les fichiers", "Les scènes"}));
    EXPECT_EQ(SurfaceFusion::rangees(s->catalogueSurface()).last().phrase, QStringLiteral("Nouvelle scène…"));

    s->operations.ouvrirTerminalSurHote = [this](const AgentCLI &o, const HoteSSH &h, const QString &raison) {
        faits.append("distant " + o.id + " " + h.nom + " " + raison);
    };
    s->operations.choisirTheme = [this](const QString &id) { faits.append("theme " + id); };
    s->operations.apercuAgents = [this] { faits.append("apercu"); };
    const ThemeNomme theme = ThemesNommes::tous().last();
    const struct {
        QString phrase, fait;
    } cas[] = {
        {"Ouvrir un agent Claude Code sur banc…", "distant claude banc appeaux-distant"},
        {"Thème · " + theme.nom, "theme " + theme.id},
        {"Aperçu + agents", "apercu"},
    };
    for (const auto &c : cas) {
        const auto a = entree(c.phrase);
        ASSERT_TRUE(a) << c.phrase.toStdString();
        EXPECT_TRUE(a->actif) << c.phrase.toStdString();
        s->ouvrirSurface();
        faits.clear();
        s->launchAppeau(*a);
        EXPECT_EQ(faits, QStringList{c.fait});
        EXPECT_FALSE(s->etat().deplie) << c.phrase.toStdString();
        EXPECT_EQ(recents().value(0), c.phrase);
    }
}

// The pin entry follows the ambiance and the music as they change, never a stale catalogue;
// leaving runs through the same choose action without an id.
TEST_F(Palette, TheAmbianceEntriesFollowTheAmbianceAndTheMusic)
{
    std::optional<QString> musique;
    s->sources.musiqueEnCours = [&] { return musique; };
    s->operations.epinglerMusiqueAmbiance = [this] { faits.append("epingler"); };
    s->operations.choisirAmbiance = [this](const std::optional<QString> &id) {
        faits.append("ambiance " + id.value_or(QStringLiteral("∅")));
    };
    const QString garder = QString::fromUtf8("Ambiance · garder cette musique");
    const QString quitter = QString::fromUtf8("Ambiance · quitter");
    struct Cas {
        std::optional<QString> ambiance, musique;
        bool garderActif, quitterActif;
    };
    const Cas cas[] = {
        {std::nullopt, std::nullopt, false, false},
        {std::nullopt, QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), false, false},
        {QStringLiteral("nuit"), std::nullopt, false, true},
        {QStringLiteral("nuit"), QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), true, true},
    };
    for (const Cas &c : cas) {
        if (c.ambiance)
            UserDefaults::ouvrir()->setValue("ambianceCourante", *c.ambiance);
        else
            UserDefaults::ouvrir()->remove("ambianceCourante");
        musique = c.musique;
        ASSERT_TRUE(entree(garder));
        EXPECT_EQ(entree(garder)->actif, c.garderActif) << c.musique.value_or("∅").toStdString();
        EXPECT_EQ(entree(quitter)->actif, c.quitterActif);
    }
    s->launchAppeau(*entree(garder));
    s->launchAppeau(*entree(quitter));
    EXPECT_EQ(faits, (QStringList{"epingler", QString::fromUtf8("ambiance ∅")}));
    UserDefaults::ouvrir()->remove("ambianceCourante");
}

TEST_F(Palette, RowBudgetsAtRestAndWhileTyping)
{
    installes = {};
    for (const auto &o : AgentCLI::tous())
        installes.insert(o.id);
    UserDefaults::ouvrir()->setValue("appeaux.recents",
                                     QStringList{"Mode Zen", "Tout voir", "Ouvrir un terminal"});
    s->ouvrirSurface();
    // Help 1, recents 3, the shell, every tool and claude headless, a chat with Hermes, four
    // ambiances with their pin and leave entries, every theme, eleven view entries (the grid
    // magnet and the preview beside the agents among them), the aviary, the browser, a
    // document, the music, the Files window, the gallery and a new scene: the three recents
    // lead and are listed again in their families.
    const auto repos = s->plafonneSurface();
    const int total = 1 + 3 + 1 + int(AgentCLI::tous().size()) + 1 + 1 + 6 +
                      int(ThemesNommes::tous().size()) + 11 + 1 + 1 + 1 + 1 + 1 + 2;
    EXPECT_EQ(SurfaceFusion::rangees(repos.familles).size(), 20);
    EXPECT_EQ(repos.masquees, total - 20);
    EXPECT_TRUE(s->montre());

    taper("ouvrir un agent");
    const auto tape = s->plafonneSurface();
    EXPECT_EQ(SurfaceFusion::rangees(tape.familles).size(), 8);
    // The shell's entry matches too: "agent" is in its family's title; so does « Ouvrir un
    // document », by its first word.
    EXPECT_EQ(tape.masquees, 1 + int(AgentCLI::tous().size()) + 1 + 1 - 8);
}

// The interface language changed while the cockpit runs: the open palette's rows read in the
// new language at once, the entries built from a format among them.
TEST_F(Palette, TheRowsFollowTheLanguageChangedWhileRunning)
{
    // A scene named after its folder: no scene name follows the language.
    s->sources.scenes = [] { return QList<Appeaux::IdNom>{{"s1", "Sources"}}; };
    s->sources.sceneActive = [] { return QStringLiteral("s1"); };
    const auto titres = [this] {
        QStringList l;
        for (const QVariant &v : s->rangeesVue())
            l.append(v.toMap().value("titre").toString());
        return l;
    };
    s->ouvrirSurface();
    ASSERT_TRUE(titres().contains("Ouvrir un agent Claude Code"));
    struct Cas {
        AppLanguage langue;
        QStringList rangees;
    };
    const Cas cas[] = {
        {AppLanguage::En, {"Open a Claude Code agent", "Open a terminal"}},
        {AppLanguage::Fr, {"Ouvrir un agent Claude Code", "Ouvrir un terminal"}},
    };
    for (const Cas &c : cas) {
        QSignalSpy redessin(s, &SurfaceStore::etatChanged);
        Langue::setOverride(c.langue);
        BusWx::instance().poster(NomsWx::appLanguageChanged);
        EXPECT_GE(redessin.count(), 1) << toRaw(c.langue).toStdString();
        const QStringList l = titres();
        for (const QString &r : c.rangees)
            EXPECT_TRUE(l.contains(r)) << r.toStdString() << " in " << l.join(" | ").toStdString();
    }
}

// A key a row's detail names reads as this keyboard's key, the one the menus give.
TEST_F(Palette, ARowsDetailNamesTheKeysOfThisKeyboard)
{
    const auto detail = [this](const QString &titre) {
        for (const QVariant &v : s->rangeesVue())
            if (v.toMap().value("titre").toString() == titre)
                return v.toMap().value("detail").toString();
        return QString("(no row)");
    };
    struct Cas {
        AppLanguage langue;
        const char *texte;
        QString titre, touche;
    };
    const Cas cas[] = {
        {AppLanguage::Fr, "stage", "Stage — un nœud plein cadre", "(Échap ou Ctrl+Shift+S pour sortir.)"},
        {AppLanguage::Fr, "voliere", "Ouvrir la Volière", "(Ctrl+Shift+L)"},
        {AppLanguage::En, "stage", "Stage — one node full frame", "Ctrl+Shift+S"},
        {AppLanguage::En, "aviary", "Open the Aviary", "(Ctrl+Shift+L)"},
    };
    for (const Cas &c : cas) {
        Langue::setOverride(c.langue);
        s->ouvrirSurface();
        taper(c.texte);
        const QString d = detail(c.titre);
        EXPECT_TRUE(d.contains(c.touche)) << c.texte << ": " << d.toStdString();
        EXPECT_FALSE(d.contains(QStringLiteral("⌘"))) << c.texte << ": " << d.toStdString();
        taper("");
    }
}

TEST_F(Palette, HermesEntriesOpenAChatOrResumeAThreadOnTheHostItWasListedOn)
{
    const HoteSSH banc{"banc", "banc", {}, HoteSSH::Origine::fichier};
    const HoteSSH atelier{"atelier", "atelier", {}, HoteSSH::Origine::fichier};
    s->sources.hoteChat = [&] { return std::optional<HoteSSH>(banc); };
    // The threads were listed on another host than the one a new chat would open on.
    s->sources.filsHermes = [&] {
        return qMakePair(std::optional<HoteSSH>(atelier),
                         QList<FilHermesDistant>{{"sid-1", QString("Rangement"), {}, "2h ago"}});
    };
    s->operations.ouvrirChatHermes = [this](const AgentCLI &o, const std::optional<HoteSSH> &h) {
        faits.append("chat " + o.id + " " + (h ? h->nom : QString("∅")));
    };
    s->operations.reprendreFilHermes = [this](const AgentCLI &o, const std::optional<HoteSSH> &h,
                                              const QString &sid, const std::optional<QString> &titre) {
        faits.append("fil " + o.id + " " + (h ? h->nom : QString("∅")) + " " + sid + " " +
                     titre.value_or("∅"));
    };
    const struct {
        QString phrase, fait;
    } cas[] = {
        {"Parler à Hermes Agent", "chat hermes banc"},
        {"Reprendre « Rangement »", "fil hermes atelier sid-1 Rangement"},
    };
    for (const auto &c : cas) {
        faits.clear();
        const auto a = entree(c.phrase);
        ASSERT_TRUE(a) << c.phrase.toStdString();
        s->launchAppeau(*a);
        EXPECT_EQ(faits, QStringList{c.fait}) << c.phrase.toStdString();
    }
}

TEST_F(Palette, RunningEntriesRecordsClosesAndCalls)
{
    struct Cas {
        QString phrase;
        QString fait;
    };
    const QList<Cas> cas{
        {"Plan · Colonnes", "plan colonnes"},
        {"Plan · Scène", "plan scene"},
        {"Plan · Auto", "planAuto"},
        {"Organise — le sélecteur de plan", "selecteur"},
        {"Stage — un nœud plein cadre", "stage"},
        {"Ouvrir la Volière", "voliere"},
        {"Ouvrir un terminal", "shell appeaux-shell"},
        {"Ouvrir un agent Claude Code", "terminal claude appeaux"},
        {"Ouvrir un agent Claude Code — headless", "headless claude"},
        {"Tout voir", "toutVoir"},
        {"Recadrer le canvas", "recadrer"},
        {"Mode Zen", "zen"},
        {"Ouvrir la musique", "musique"},
        {"Ambiance · Nuit", "ambiance nuit"},
    };
    for (const auto &c : cas) {
        faits.clear();
        s->ouvrirSurface();
        taper("x");
        const auto a = entree(c.phrase);
        ASSERT_TRUE(a) << c.phrase.toStdString();
        s->launchAppeau(*a);
        EXPECT_EQ(faits, QStringList{c.fait}) << c.phrase.toStdString();
        EXPECT_EQ(recents().value(0), c.phrase);
        EXPECT_EQ(s->etat(), EtatSurface{});
    }
    EXPECT_EQ(recents(), (QStringList{"Ambiance · Nuit", "Ouvrir la musique", "Mode Zen"}));

    // A guide example is submitted as typed.
    faits.clear();
    s->launchAppeau(Appeau{"pars", "", Simple::consigne, true, false, CategorieAppeau::voix});
    EXPECT_EQ(faits, QStringList{"submit pars"});
    EXPECT_EQ(recents().first(), QStringLiteral("pars"));

    // An inactive entry changes nothing.
    faits.clear();
    installes = {};
    taper("gem");
    const EtatSurface avant = s->etat();
    s->launchAppeau(*entree("Ouvrir un agent Gemini CLI"));
    EXPECT_TRUE(faits.isEmpty());
    EXPECT_EQ(s->etat(), avant);
    EXPECT_EQ(recents().first(), QStringLiteral("pars"));
}

// The view family's plan rows, run on a real state: the window store takes the plan.
TEST_F(EtatDePalette, PlanRowsChooseThePlanAndOpenTheSelector)
{
    AppState &app = construire();
    SurfaceStore &palette = SurfaceStore::de(app);
    const auto lancer = [&](const QString &phrase) {
        for (const auto &a : SurfaceFusion::rangees(palette.catalogueSurface()))
            if (a.phrase == phrase)
                return palette.launchAppeau(a), true;
        return false;
    };
    ASSERT_TRUE(lancer("Plan · Colonnes"));
    EXPECT_EQ(app.fenetres().plan(), PlanFenetres::Colonnes);
    EXPECT_FALSE(app.fenetres().planAuto());
    ASSERT_TRUE(lancer("Plan · Auto"));
    EXPECT_TRUE(app.fenetres().planAuto());
    EXPECT_EQ(app.fenetres().plan(), PlanFenetres::Colonnes);
    ASSERT_TRUE(lancer("Organise — le sélecteur de plan"));
    EXPECT_TRUE(app.fenetres().selecteurPlanVisible());
    // No window to put on the stage: nothing is staged.
    ASSERT_TRUE(lancer("Stage — un nœud plein cadre"));
    EXPECT_FALSE(app.fenetres().stageActif());
}

TEST_F(Palette, WhatCanISayListsTheGuideAndKeepsTheFieldFocused)
{
    const int focus = s->demandeFocus();
    s->launchAppeau(*entree("Que puis-je dire ? — les consignes que je comprends"));
    EXPECT_TRUE(s->etat().toutMontrer);
    EXPECT_TRUE(s->etat().deplie);
    EXPECT_TRUE(s->etat().texte.isEmpty());
    EXPECT_EQ(s->demandeFocus(), focus + 1);
    EXPECT_TRUE(recents().isEmpty());
    // The guide's families follow the whole catalogue, every row of it shown: none is cut, the
    // last example among them; typing leaves everything and the rows at rest are capped again.
    const auto tout = s->plafonneSurface();
    QStringList familles, phrases;
    for (const auto &f : tout.familles)
        familles.append(f.name);
    for (const auto &a : SurfaceFusion::rangees(tout.familles))
        phrases.append(a.phrase);
    EXPECT_EQ(familles.mid(familles.size() - 12), (QStringList{"Les missions", "Le crew — vos agents",
                                                              "Les fenêtres agents", "Les scènes — un projet, un plan",
                                                              "Les terminaux — les vrais TUIs", "Le document partagé",
                                                              "Les approbations", "La mémoire", "Les quotas",
                                                              "La veille & les jobs", "L'atelier — cartes qui vivent",
                                                              "Le web"}));
    EXPECT_EQ(tout.masquees, 0);
    EXPECT_TRUE(phrases.contains(QStringLiteral("pars")));
    EXPECT_EQ(phrases.last(), QStringLiteral("ouvre la doc de swift-argument-parser"));
    EXPECT_EQ(s->rangeesVue().size(), phrases.size());
    taper("pars");
    EXPECT_FALSE(s->etat().toutMontrer);
    EXPECT_LE(SurfaceFusion::rangees(s->plafonneSurface().familles).size(), 8);
    taper("");
    EXPECT_EQ(SurfaceFusion::rangees(s->plafonneSurface().familles).size(), 20);
}

TEST_F(Palette, TheFieldKeys)
{
    taper("  lance les tests \n");
    EXPECT_TRUE(s->toucheEntree());
    EXPECT_EQ(faits, QStringList{"submit lance les tests"});
    EXPECT_EQ(s->etat(), EtatSurface{});
    EXPECT_FALSE(s->toucheEntree());

    // The arrows then Return run the highlighted row: down from the field is not taken and
    // highlights nothing; up from the field reaches the last one (claude headless), once more
    // the claude terminal.
    faits.clear();
    taper("claude");
    const EtatSurface avantBas = s->etat();
    EXPECT_FALSE(s->toucheBas());
    EXPECT_EQ(s->etat(), avantBas);
    EXPECT_TRUE(s->toucheHaut());
    EXPECT_TRUE(s->toucheHaut());
    EXPECT_TRUE(s->toucheEntree());
    EXPECT_EQ(faits, QStringList{"terminal claude appeaux"});

    // Tab from the field takes the first row: Return opens the agent, never sends the typed
    // word as a request.
    faits.clear();
    taper("claude");
    EXPECT_TRUE(s->toucheTab());
    EXPECT_TRUE(s->toucheEntree());
    EXPECT_EQ(faits, QStringList{"terminal claude appeaux"});

    // Escape three times on an open palette with text.
    s->ouvrirSurface();
    taper("zen");
    EXPECT_TRUE(s->toucheEchap());
    EXPECT_TRUE(s->etat().replie);
    EXPECT_EQ(s->etat().texte, QStringLiteral("zen"));
    EXPECT_TRUE(s->toucheEchap());
    EXPECT_TRUE(s->etat().texte.isEmpty());
    EXPECT_FALSE(s->toucheEchap());
}

TEST_F(Palette, PointerHoverAndTheConsoleButton)
{
    s->ouvrirSurface();
    taper("ouvrir");
    s->survolerRangee(1, -1);
    ASSERT_TRUE(s->etat().survole);
    // Row 1 was entered before row 0's leave arrived: the hover stays on row 1.
    s->survolerRangee(-1, 0);
    EXPECT_TRUE(s->etat().survole);
    s->survolerRangee(-1, 1);
    EXPECT_FALSE(s->etat().survole);

    s->basculerDepuisBouton();
    EXPECT_FALSE(s->montreSurToutLeCatalogue());
    s->basculerDepuisBouton();
    EXPECT_TRUE(s->montreSurToutLeCatalogue());
    EXPECT_EQ(s->etat().texte, QStringLiteral("ouvrir"));
}

// A recent entry shows twice at rest, under "Récents" and in its family. The keyboard's
// highlight, the pointer's and what a reader is told is selected each fall on the one row they
// are on; Return, a click and a reader's Press on either row run the entry once.
TEST_F(Palette, BothRowsOfARecentEntryAreEachTheirOwnRow)
{
    UserDefaults::ouvrir()->setValue("appeaux.recents", QStringList{"Ouvrir un terminal"});
    s->ouvrirSurface();
    const auto rangees = SurfaceFusion::rangees(s->plafonneSurface().familles);
    QList<int> shell;
    for (int i = 0; i < rangees.size(); ++i)
        if (rangees[i].phrase == QStringLiteral("Ouvrir un terminal"))
            shell.append(i);
    ASSERT_EQ(shell.size(), 2);
    EXPECT_EQ(shell.first(), 1);
    // The rows marked as the one Return runs, and as the one under the pointer.
    const auto marquees = [this](const char *cle) {
        QList<int> l;
        const QVariantList v = s->rangeesVue();
        for (int i = 0; i < v.size(); ++i)
            if (v[i].toMap().value(cle).toBool())
                l.append(i);
        return l;
    };
    // Up enters at the last row Return can run and walks up through those rows only.
    const int nb = int(SurfaceFusion::suggestions(s->plafonneSurface().familles).size());
    for (const int rang : shell) {
        const int avant = int(std::count_if(rangees.begin(), rangees.begin() + rang,
                                            [](const Appeau &a) { return a.actif; }));
        s->ouvrirSurface();
        for (int i = 0; i < nb - avant; ++i)
            s->toucheHaut();
        ASSERT_EQ(s->surligne(), avant);
        EXPECT_EQ(marquees("retenue"), QList<int>{rang});
        faits.clear();
        EXPECT_TRUE(s->toucheEntree());
        EXPECT_EQ(faits, QStringList{"shell appeaux-shell"}) << rang;

        s->ouvrirSurface();
        s->survolerRangee(rang, -1);
        EXPECT_EQ(marquees("survolee"), QList<int>{rang});
        EXPECT_EQ(marquees("retenue"), QList<int>{rang});
        // From the other row straight onto this one, its leave coming after.
        const int autre = shell.first() + shell.last() - rang;
        s->survolerRangee(autre, -1);
        EXPECT_EQ(marquees("survolee"), QList<int>{autre});
        QSignalSpy redessin(s, &SurfaceStore::etatChanged);
        s->survolerRangee(rang, -1);
        EXPECT_GE(redessin.count(), 1);
        s->survolerRangee(-1, autre);
        EXPECT_EQ(marquees("survolee"), QList<int>{rang});
        EXPECT_EQ(marquees("retenue"), QList<int>{rang});
        faits.clear();
        s->lancerRangee(rang);
        EXPECT_EQ(faits, QStringList{"shell appeaux-shell"}) << rang;
        EXPECT_EQ(recents(), QStringList{"Ouvrir un terminal"});
    }
}

TEST_F(Palette, EscapeCascadeAndTheMenuNotice)
{
    BusWx::instance().poster(NomsWx::wxToggleAppeaux);
    EXPECT_TRUE(s->montreSurToutLeCatalogue());
    GuideStore::de(*etat).ouvrirGuide(EntreeGuide::boutonOutils);
    // The guide closes first, the list folds next, then nothing of theirs is left.
    EXPECT_TRUE(etat->cancelCurrent());
    EXPECT_FALSE(GuideStore::de(*etat).etat().ouvert);
    EXPECT_TRUE(s->montreSurToutLeCatalogue());
    EXPECT_TRUE(etat->cancelCurrent());
    EXPECT_FALSE(s->montreSurToutLeCatalogue());
    EXPECT_FALSE(etat->cancelCurrent());
}

TEST(ToucheAffichee, MacKeyCapsReadAsThisKeyboard)
{
    EXPECT_EQ(ToucheAffichee::texte("⌘⇧L"), QStringLiteral("Ctrl+Shift+L"));
    EXPECT_EQ(ToucheAffichee::texte("⌘K"), QStringLiteral("Ctrl+K"));
    EXPECT_EQ(ToucheAffichee::texte("⌥Tab"), QStringLiteral("Alt+Tab"));
    EXPECT_EQ(ToucheAffichee::texte("Échap"), QStringLiteral("Échap"));
}

} // namespace
