#include "app/state/EtatDeTest.h"
#include "support/Attente.h"

#include "browser/BrancherNavigateur.h"
#include "canvas/Choregraphe.h"
#include "door/PorteApplication.h"
#include "mainwindow/Appeaux.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/SurfaceStore.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/AppLanguage.h"
#include "shell/BrevetStore.h"
#include "shell/BusWx.h"
#include "shell/I18nCatalog.h"
#include "shell/NomsWx.h"
#include "shell/PremierVol.h"
#include "state/CascadeEchap.h"
#include "state/EntreeDemandes.h"
#include "state/HudStore.h"
#include "terminals/PosteTerminaux.h"
#include "voice/ToucheGeste.h"
#include "windows/OperationsFenetres.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using enum GesteBrevet;

// The interface language forced for one test, the one before given back.
struct LangueForcee {
    std::optional<AppLanguage> avant = Langue::override();
    explicit LangueForcee(AppLanguage langue) { Langue::setOverride(langue); }
    ~LangueForcee() { Langue::setOverride(avant); }
};

// A store on a clock the test moves, counting what it records as done.
struct Banc {
    wxtest::HorlogeSimulee horloge;
    int faits = 0;
    BrevetStore store{horloge, [this] { ++faits; }};

    void toutFaireSauf(int restantes)
    {
        const auto &missions = CatalogueBrevet::missions();
        for (qsizetype i = 0; i < missions.size() - restantes; ++i)
            store.observer(missions[i].attendu);
    }
};

TEST(BrevetStore, GesturesCountOnlyWhileTheTourIsOpenAndItsDiplomaDown)
{
    Banc b;
    b.store.observer(agentOuvert); // closed: ignored
    EXPECT_EQ(b.store.tic(), 0);
    EXPECT_EQ(b.store.etat(), EtatBrevet());

    b.store.ouvrir(true);
    b.store.observer(agentOuvert);
    b.store.observer(agentOuvert);
    EXPECT_EQ(b.store.tic(), 2);
    EXPECT_EQ(b.store.plumes(), 2);
    b.store.observer(agentOuvert); // both agent missions are done: nothing moves
    EXPECT_EQ(b.store.tic(), 2);
    EXPECT_EQ(b.faits, 0);

    // The last mission left raises the diploma, records the tour once and bumps the count.
    b.toutFaireSauf(1);
    EXPECT_FALSE(b.store.diplome());
    const int avant = b.store.tic();
    b.store.observer(CatalogueBrevet::missions().last().attendu);
    EXPECT_TRUE(b.store.diplome());
    EXPECT_TRUE(b.store.ouvert());
    EXPECT_EQ(b.store.tic(), avant + 1);
    EXPECT_EQ(b.faits, 1);
    EXPECT_EQ(b.store.grade(), QStringLiteral("Grand harlune"));

    // Reopened on the finished run: the diploma is down and no gesture is left to count.
    b.store.ouvrir(false);
    EXPECT_FALSE(b.store.diplome());
    EXPECT_TRUE(b.store.ouvert());
    const EtatBrevet fini = b.store.etat();
    b.store.observer(plateauVide);
    EXPECT_EQ(b.store.etat(), fini);
    EXPECT_EQ(b.faits, 1);
}

TEST(BrevetStore, SkippingAndQuittingWorkOpenOrClosed)
{
    const LangueForcee francais(AppLanguage::Fr);
    struct Cas {
        const char *nom;
        bool ouvert;
        std::function<void(Banc &)> faire;
        bool diplome;
        int faits;
        int plumes;
        int tic; // a skip never bumps it
    };
    const Cas cas[] = {
        {"quit on the first mission", true, [](Banc &b) { b.store.quitter(); }, true, 1, 0, 0},
        {"quit while closed", false, [](Banc &b) { b.store.quitter(); }, true, 1, 0, 0},
        {"skip one of fourteen", true, [](Banc &b) { b.store.sauter(); }, false, 0, 0, 0},
        {"skip the last mission left", true,
         [](Banc &b) {
             b.toutFaireSauf(1);
             b.store.sauter();
         },
         true, 1, 13, 13},
        {"skip with nothing left", true,
         [](Banc &b) {
             b.store.quitter();
             b.store.fermer();
             b.store.sauter();
         },
         false, 1, 0, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        if (c.ouvert)
            b.store.ouvrir(true);
        c.faire(b);
        EXPECT_EQ(b.store.diplome(), c.diplome);
        EXPECT_EQ(b.faits, c.faits);
        EXPECT_EQ(b.store.plumes(), c.plumes);
        EXPECT_EQ(b.store.serie(), 0);
        EXPECT_EQ(b.store.tic(), c.tic);
    }

    // Quitting on the first mission: nothing earned, the sentence for no feather, the tour over.
    Banc b;
    b.store.ouvrir(true);
    b.store.quitter();
    EXPECT_TRUE(b.store.etat().termine());
    EXPECT_TRUE(b.store.ouvert());
    EXPECT_EQ(b.store.grade(), QStringLiteral("Apprenti"));
    EXPECT_EQ(b.store.mot(), BrevetTransitions::mot(EtatBrevet()));
    EXPECT_EQ(b.store.duree(), QStringLiteral("0:00"));
}

TEST(BrevetStore, TheDiplomasCloseTakesThePanelWithIt)
{
    Banc b;
    QSignalSpy bascules(&b.store, &BrevetStore::ouvertChanged);
    b.store.ouvrir(true);
    b.store.quitter();
    b.store.fermer();
    EXPECT_FALSE(b.store.diplome());
    EXPECT_FALSE(b.store.ouvert());
    EXPECT_EQ(bascules.count(), 2);
    b.store.observer(agentOuvert);
    EXPECT_EQ(b.store.plumes(), 0);
}

TEST(BrevetStore, TheFlightClockRunsFromTheFirstFeatherAndOnlyWhileOpen)
{
    Banc b;
    b.store.ouvrir(true);
    b.horloge.avancer(40s);
    b.store.observer(agentOuvert);
    b.horloge.avancer(187s);
    EXPECT_EQ(b.store.duree(), QStringLiteral("0:00")); // not yet ticked
    b.store.tiquer();
    EXPECT_EQ(b.store.duree(), QStringLiteral("3:07"));

    // Nothing left to do: the clock stopped at the last feather.
    b.store.observer(agentOuvert);
    b.horloge.avancer(60s);
    b.store.quitter();
    b.store.tiquer();
    EXPECT_EQ(b.store.duree(), QStringLiteral("3:07"));
    b.store.fermer();
    QSignalSpy temps(&b.store, &BrevetStore::dureeChanged);
    b.store.tiquer();
    EXPECT_EQ(temps.count(), 0); // a closed tour is never redrawn
}

// « passer » typed or said skips the current mission, only while a run is in flight.
TEST(BrevetStore, TheWordPasserSkipsTheCurrentMission)
{
    struct Cas {
        const char *texte;
        bool pris;
    };
    const Cas cas[] = {
        {"passer", true},          {"  Passer !", true}, {"PASSER LA MISSION", true},
        {"passer le test", false}, {"passe", false},     {"Merlin, passer", false},
    };
    for (const Cas &c : cas) {
        Banc b;
        b.store.ouvrir(true);
        EXPECT_EQ(b.store.commande(QString::fromUtf8(c.texte)), c.pris) << c.texte;
        EXPECT_EQ(b.store.etat().indexCourant(), c.pris ? 1 : 0) << c.texte;
    }
    {
        // In English the link says « skip », and so can the user.
        const LangueForcee anglais(AppLanguage::En);
        for (const Cas &c :
             {Cas{"skip", true}, Cas{"Skip.", true}, Cas{"passer", true}, Cas{"skip it all", false}}) {
            Banc b;
            b.store.ouvrir(true);
            EXPECT_EQ(b.store.commande(QString::fromUtf8(c.texte)), c.pris) << c.texte;
        }
    }
    Banc b;
    EXPECT_FALSE(b.store.commande(QStringLiteral("passer"))) << "no tour open";
    b.store.ouvrir(true);
    b.store.quitter();
    EXPECT_FALSE(b.store.commande(QStringLiteral("passer"))) << "the diploma is up";
}

TEST(BrevetStore, TheMissionAsThePanelDrawsIt)
{
    const LangueForcee francais(AppLanguage::Fr);
    Banc b;
    b.store.ouvrir(true);
    QVariantMap m = b.store.missionVue();
    EXPECT_EQ(m.value("numero").toInt(), 1);
    EXPECT_EQ(m.value("vol").toString(), QStringLiteral("VOL 1 · LE LANCER"));
    EXPECT_EQ(m.value("phrase").toString(), QString());
    b.store.observer(agentOuvert);
    m = b.store.missionVue();
    EXPECT_EQ(m.value("phrase").toString(), QStringLiteral("ouvre un codex"));
    b.store.quitter();
    EXPECT_TRUE(b.store.missionVue().isEmpty());

    // Keys and words are pieces of their own, escaped for rich text; an unclosed mark stays text.
    const QVariantList pieces = BrevetStore::morceaux(QStringLiteral("Tape ⟨a<b⟩ puis ⟦↩⟧ ⟦x"));
    QStringList genres;
    for (const QVariant &p : pieces)
        genres << p.toMap().value("genre").toString();
    EXPECT_EQ(genres, (QStringList{"texte", "code", "texte", "touche", "texte"}));
    EXPECT_EQ(pieces[1].toMap().value("texte").toString(), QStringLiteral("a&lt;b"));
    EXPECT_EQ(pieces[4].toMap().value("texte").toString(), QStringLiteral(" ⟦x"));
    EXPECT_EQ(BrevetStore::morceaux(QStringLiteral(" ⟦x")).size(), 1);
}

// The voice's mission says which key to hold: the one that talks on this keyboard (Menu where
// right Alt is AltGr, which would type « @ »), in the interface language.
TEST(BrevetStore, TheVoiceMissionNamesTheKeyThatTalks)
{
    UserDefaults::ouvrir()->remove(QStringLiteral("toucheVoix.commande"));
    const struct {
        AppLanguage langue;
        bool altGr;
        const char *touche;
        const char *debut;
    } cas[] = {
        {AppLanguage::Fr, false, "Alt droit", "Essaie le micro : maintiens "},
        {AppLanguage::Fr, true, "Menu", "Essaie le micro : maintiens "},
        {AppLanguage::En, true, "Menu", "Try the microphone: hold "},
        {AppLanguage::En, false, "Right Alt", "Try the microphone: hold "},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.touche) + (c.langue == AppLanguage::En ? " in English" : " in French"));
        const LangueForcee langue(c.langue);
        ToucheGeste::poserAltGr(c.altGr);
        Banc b;
        b.store.ouvrir(true);
        b.store.observer(agentOuvert);
        const QVariantMap m = b.store.missionVue();
        ASSERT_EQ(m.value("numero").toInt(), 2);
        EXPECT_TRUE(m.value("geste").toString().startsWith(QString::fromUtf8(c.debut)))
            << m.value("geste").toString().toStdString();
        QStringList touches;
        for (const QVariant &p : m.value("consigne").toList())
            if (p.toMap().value("genre").toString() == u"touche")
                touches << p.toMap().value("texte").toString();
        EXPECT_EQ(touches, QStringList{QString::fromUtf8(c.touche)});
        EXPECT_FALSE(
            m.value("geste").toString().contains(c.altGr ? QStringLiteral("Alt") : QStringLiteral("Menu")));
    }
    ToucheGeste::poserAltGr(false);
}

// The tour is written in French in its catalogue; an English interface shows every text of it
// in English, with the same keys and words marked for the panel.
TEST(BrevetStore, EveryTextOfTheTourHasItsEnglish)
{
    QStringList textes;
    for (const MissionBrevet &m : CatalogueBrevet::missions()) {
        textes << m.titre << m.geste << m.pourquoi;
        if (m.phrase)
            textes << *m.phrase;
    }
    for (VolBrevet v : {VolBrevet::lancer, VolBrevet::conduite, VolBrevet::nuit})
        textes << VolsBrevet::titre(v);
    for (GradeBrevet g : {GradeBrevet::apprenti, GradeBrevet::harlune, GradeBrevet::grandHarlune})
        textes << GradesBrevet::nom(g);
    EtatBrevet tout;
    tout.statuts.fill(StatutMission::faite);
    textes << BrevetTransitions::mot(EtatBrevet()) << BrevetTransitions::mot(tout);
    const auto marques = [](const QString &t) {
        return QList<qsizetype>{t.count(u'⟦'), t.count(u'⟧'), t.count(u'⟨'), t.count(u'⟩')};
    };
    for (const QString &t : textes) {
        const auto en = I18nCatalog::value(t, QStringLiteral("en"));
        EXPECT_TRUE(en && !en->isEmpty()) << "no English for: " << t.toStdString();
        if (en) {
            EXPECT_EQ(marques(*en), marques(t)) << t.toStdString();
        }
    }
}

TEST(BrevetStore, ThePanelShowsTheTourInTheInterfaceLanguage)
{
    LangueForcee langue(AppLanguage::Fr);
    Banc b;
    b.store.ouvrir(true);
    b.toutFaireSauf(int(CatalogueBrevet::missions().size()) - 3);
    struct Cas {
        AppLanguage langue;
        const char *vol, *titre, *phrase, *pourquoi, *grade, *mot;
    };
    const Cas cas[] = {
        {AppLanguage::En, "FLIGHT 1 · THE LAUNCH", "Go and look", "show me Merlin",
         "The camera moves as little as it can: it brings the window into view without undoing the layout.",
         "Apprentice", "3 gestures out of 14. The others are waiting in the guide — Ctrl+/, first card."},
        {AppLanguage::Fr, "VOL 1 · LE LANCER", "Va le voir", "montre-moi Merlin",
         "La caméra se déplace au minimum : elle amène la fenêtre au regard sans défaire le rangement.",
         "Apprenti", "3 gestes sur 14. Les autres t'attendent dans le guide — Ctrl+/, première fiche."},
    };
    for (const Cas &c : cas) {
        Langue::setOverride(c.langue);
        const QVariantMap m = b.store.missionVue();
        EXPECT_EQ(m.value("vol").toString(), QString::fromUtf8(c.vol));
        EXPECT_EQ(m.value("titre").toString(), QString::fromUtf8(c.titre));
        EXPECT_EQ(m.value("phrase").toString(), QString::fromUtf8(c.phrase));
        EXPECT_EQ(m.value("pourquoi").toString(), QString::fromUtf8(c.pourquoi));
        EXPECT_EQ(b.store.grade(), QString::fromUtf8(c.grade));
        EXPECT_EQ(b.store.mot(), QString::fromUtf8(c.mot));
    }
    // The French sentence is the tour's own.
    EXPECT_EQ(b.store.mot(), BrevetTransitions::mot(b.store.etat()));

    // The instruction's pieces are cut from the English: its words and keys marked the same.
    Langue::setOverride(AppLanguage::En);
    Banc premier;
    premier.store.ouvrir(true);
    QStringList pieces;
    for (const QVariant &p : premier.store.missionVue().value("consigne").toList())
        pieces << p.toMap().value("genre").toString() + ":" + p.toMap().value("texte").toString();
    EXPECT_EQ(pieces, (QStringList{"texte:Type ", "code:open a claude", "texte: in the bottom bar, then ",
                                   "touche:↩", "texte:."}));

    // A reason's words to type are marked as the instruction's are, in each mission: no mark is
    // left for the screen to show as a bracket.
    for (const AppLanguage langue : {AppLanguage::Fr, AppLanguage::En}) {
        Langue::setOverride(langue);
        Banc tour;
        tour.store.ouvrir(true);
        QStringList codes;
        for (int i = 0; i < tour.store.total(); ++i, tour.store.sauter())
            for (const QVariant &p : tour.store.missionVue().value("pourquoiMorceaux").toList()) {
                const QVariantMap m = p.toMap();
                EXPECT_FALSE(
                    m.value("texte").toString().contains(QRegularExpression(QStringLiteral(u"[⟦⟧⟨⟩]"))))
                    << i << ": " << m.value("texte").toString().toStdString();
                if (m.value("genre").toString() == u"code")
                    codes << m.value("texte").toString();
            }
        EXPECT_TRUE(codes.contains(QStringLiteral("harlunectl"))) << codes.join(u'|').toStdString();
    }
}

// ---- In the application.

class PremierVolTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        oublier();
    }
    void TearDown() override
    {
        oublier();
        EtatDeTest::TearDown();
    }
    static void oublier()
    {
        const auto reglages = UserDefaults::ouvrir();
        reglages->remove(QLatin1String(BrevetStore::cleFait));
    }
    static QStringList nomsScenes(const AppState &app)
    {
        QStringList l;
        for (const SceneWorkspace &s : app.geo().scenes())
            l << s.nom;
        return l;
    }
    static QString nomActive(const AppState &app)
    {
        for (const SceneWorkspace &s : app.geo().scenes())
            if (s.id == app.geo().sceneActive())
                return s.nom;
        return {};
    }
};

TEST_F(PremierVolTest, TheTourOpensAtLaunchUntilItHasOnceEnded)
{
    struct Cas {
        const char *nom;
        bool headless;
        bool demo;
        std::optional<bool> drapeau;
        bool fait;
        bool ouvre;
    };
    const Cas cas[] = {
        {"first launch", false, false, std::nullopt, false, true},
        {"after an ended tour", false, false, std::nullopt, true, false},
        {"forced open after an ended tour", false, false, true, true, true},
        {"kept closed at first launch", false, false, false, false, false},
        {"headless", true, false, true, false, false},
        {"demonstration seed", false, true, true, false, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        oublier();
        UserDefaults::ouvrir()->setValue(QLatin1String(BrevetStore::cleFait), c.fait);
        AppState &app = construire({}, c.headless);
        app.demoSeed = c.demo;
        PremierVol::ouvrirLeBrevetSiCEstLHeure(app, c.drapeau);
        const BrevetStore &brevet = BrevetStore::de(app);
        EXPECT_EQ(brevet.ouvert(), c.ouvre);
        EXPECT_EQ(nomsScenes(app).contains(QStringLiteral("Premier vol")), c.ouvre);
        if (c.ouvre) {
            EXPECT_EQ(nomActive(app), QStringLiteral("Premier vol"));
            EXPECT_FALSE(app.accueilVisible());
            EXPECT_EQ(brevet.etat(), EtatBrevet());
        }
    }
}

// A restart in the middle of the tour: the next launch opens a fresh tour, from its first
// mission, until one tour has ended.
TEST_F(PremierVolTest, ARestartMidFlightOpensAFreshTour)
{
    AppState &app = construire({}, false);
    PremierVol::ouvrirLeBrevetSiCEstLHeure(app, std::nullopt);
    BrevetStore::de(app).observer(agentOuvert);
    BrevetStore::de(app).observer(agentOuvert);
    ASSERT_EQ(BrevetStore::de(app).etat().indexCourant(), 2);

    AppState &suivante = redemarrer({}, false);
    PremierVol::ouvrirLeBrevetSiCEstLHeure(suivante, std::nullopt);
    BrevetStore &brevet = BrevetStore::de(suivante);
    EXPECT_TRUE(brevet.ouvert());
    EXPECT_EQ(brevet.etat(), EtatBrevet());
    EXPECT_EQ(nomActive(suivante), QStringLiteral("Premier vol"));
}

// « passer » in the console reaches the tour before anything else reads the request.
TEST_F(PremierVolTest, PasserInTheConsoleSkipsAndStartsNoTurn)
{
    AppState &app = construire({}, false);
    PremierVol::ouvrirLeBrevetSiCEstLHeure(app, std::nullopt);
    QStringList tours;
    app.entree().traiterDemande = [&tours](const QString &texte, std::function<void()> fin) {
        tours << texte;
        fin();
    };
    app.submit(QStringLiteral("passer"), false);
    EXPECT_EQ(BrevetStore::de(app).etat().statuts[0], StatutMission::sautee);
    EXPECT_EQ(app.hud().toast(), QStringLiteral("Mission passée"));
    EXPECT_TRUE(tours.isEmpty());

    // Once the tour is over the word is an ordinary request again.
    BrevetStore::de(app).quitter();
    app.submit(QStringLiteral("passer"), false);
    EXPECT_EQ(tours, QStringList{QStringLiteral("passer")});
}

TEST_F(PremierVolTest, TheFirstSceneOfThatNameIsTakenAndAnEndedTourIsRecorded)
{
    AppState &app = construire({}, false);
    const QString premier = OperationsScenes::nouvelleScene(app, QStringLiteral("Premier vol"), std::nullopt);
    OperationsScenes::nouvelleScene(app, QStringLiteral("Premier vol"), std::nullopt);
    OperationsScenes::nouvelleScene(app, QStringLiteral("Ailleurs"), std::nullopt);
    PremierVol::ouvrirLeBrevetSiCEstLHeure(app, std::nullopt);
    EXPECT_EQ(app.geo().sceneActive(), premier);
    EXPECT_EQ(nomsScenes(app).count(QStringLiteral("Premier vol")), 2);

    BrevetStore::de(app).quitter();
    EXPECT_TRUE(UserDefaults::ouvrir()->value(QLatin1String(BrevetStore::cleFait)).toBool());
    AppState &suivante = redemarrer({}, false);
    PremierVol::ouvrirLeBrevetSiCEstLHeure(suivante, std::nullopt);
    EXPECT_FALSE(BrevetStore::de(suivante).ouvert());
}

// The tour's scene is named in the interface language, and the one a French run made is
// still the tour's when the cockpit speaks English.
TEST_F(PremierVolTest, TheToursSceneIsNamedInTheInterfaceLanguage)
{
    Langue::setOverride(AppLanguage::En);
    AppState &app = construire({}, false);
    PremierVol::demarrerTutoriel(app);
    EXPECT_EQ(nomActive(app), QStringLiteral("First flight"));
    // A change of language renames it, and only it.
    OperationsScenes::nouvelleScene(app, QStringLiteral("Atelier"), std::nullopt);
    Langue::setOverride(AppLanguage::Fr);
    BusWx::instance().poster(NomsWx::appLanguageChanged);
    EXPECT_TRUE(wxtest::attendre([&] { return nomsScenes(app).contains(QStringLiteral("Premier vol")); }))
        << nomsScenes(app).join(", ").toStdString();
    EXPECT_TRUE(nomsScenes(app).contains(QStringLiteral("Atelier")));
    Langue::setOverride(AppLanguage::En);

    AppState &francaise = redemarrer({}, false);
    const QString premier =
        OperationsScenes::nouvelleScene(francaise, QStringLiteral("Premier vol"), std::nullopt);
    OperationsScenes::nouvelleScene(francaise, QStringLiteral("Ailleurs"), std::nullopt);
    PremierVol::demarrerTutoriel(francaise);
    EXPECT_EQ(francaise.geo().sceneActive(), premier);
    EXPECT_FALSE(nomsScenes(francaise).contains(QStringLiteral("First flight")));
}

TEST_F(PremierVolTest, TheTourSurvivesItsSceneClosedMidFlight)
{
    AppState &app = construire({}, false);
    PremierVol::ouvrirLeBrevetSiCEstLHeure(app, true);
    BrevetStore &brevet = BrevetStore::de(app);
    brevet.observer(agentOuvert);
    const QString vol = app.geo().sceneActive();
    if (app.geo().scenes().size() < 2)
        OperationsScenes::nouvelleScene(app, QStringLiteral("Ailleurs"), std::nullopt);
    OperationsScenes::fermerScene(app, vol);
    EXPECT_FALSE(nomsScenes(app).contains(QStringLiteral("Premier vol")));
    EXPECT_TRUE(brevet.ouvert());
    EXPECT_EQ(brevet.plumes(), 1);
    brevet.observer(agentOuvert);
    EXPECT_EQ(brevet.plumes(), 2);
    // The guide's replay brings the scene back and starts afresh.
    GuideStore::de(app).ouvrirGuide(EntreeGuide::boutonOutils);
    GuideStore::de(app).executerActionGuide(ActionsGuide::DemarrerTutoriel{});
    EXPECT_FALSE(GuideStore::de(app).etat().ouvert);
    EXPECT_EQ(nomActive(app), QStringLiteral("Premier vol"));
    EXPECT_EQ(brevet.etat(), EtatBrevet());
    EXPECT_TRUE(brevet.ouvert());
    EXPECT_TRUE(GuideStore::actionDisponible(ActionsGuide::DemarrerTutoriel{}));
}

TEST_F(PremierVolTest, ALanguageChangeRedrawsThePanel)
{
    AppState &app = construire();
    BrevetStore &brevet = BrevetStore::de(app);
    brevet.ouvrir(true);
    QSignalSpy redessins(&brevet, &BrevetStore::changed);
    BusWx::instance().poster(NomsWx::appLanguageChanged);
    EXPECT_TRUE(wxtest::attendre([&] { return redessins.count() > 0; })) << "the panel kept the old language";
}

TEST_F(PremierVolTest, ThePhraseGoesIntoTheBarWithNothingHighlighted)
{
    AppState &app = construire();
    SurfaceStore &surface = SurfaceStore::de(app);
    EtatSurface e;
    e.texte = QStringLiteral("ouv");
    e.deplie = true;
    e.surligne = 2;
    e.replie = true;
    e.toutMontrer = true;
    surface.setEtat(e);
    const int focus = surface.demandeFocus();
    PremierVol::poserDansLaBarre(app, QStringLiteral("Merlin, relance les tests"));
    EXPECT_EQ(surface.etat().texte, QStringLiteral("Merlin, relance les tests"));
    EXPECT_EQ(surface.etat().surligne, std::nullopt);
    EXPECT_FALSE(surface.etat().replie);
    EXPECT_FALSE(surface.etat().toutMontrer);
    EXPECT_TRUE(surface.etat().deplie);
    EXPECT_EQ(surface.demandeFocus(), focus + 1);
}

TEST_F(PremierVolTest, TheCockpitsGesturesReachTheTour)
{
    AppState &app = construire();
    BrevetStore &brevet = BrevetStore::de(app);
    const SourcesCanvas &sources = app.choregraphe().sources;
    ASSERT_TRUE(sources.brevetOuvert);
    EXPECT_FALSE(sources.brevetOuvert());
    brevet.ouvrir(true);
    EXPECT_TRUE(sources.brevetOuvert());

    app.posteTerminaux().crochets.agentOuvert();
    EXPECT_EQ(brevet.plumes(), 1);
    // The palette completes its own mission while the second agent stays current.
    SurfaceStore::de(app).ouvrirSurface();
    EXPECT_EQ(brevet.plumes(), 2);
    EXPECT_EQ(brevet.etat().indexCourant(), 1);
    EXPECT_EQ(brevet.etat().statuts[5], StatutMission::faite);
    sources.observerBrevet(etatDemande);
    EXPECT_EQ(brevet.etat().statuts[4], StatutMission::faite);

    // Escape takes the diploma down, and only while it shows.
    EXPECT_FALSE(app.cascadeEchap().applique(CascadeEchap::Etape::diplome));
    brevet.quitter();
    EXPECT_EQ(app.cascadeEchap().derouler(), CascadeEchap::Etape::diplome);
    EXPECT_FALSE(brevet.diplome());
    EXPECT_FALSE(brevet.ouvert());
}

// At the browser's mission, each way the cockpit offers to open the browser ticks that mission
// alone: the tidying and the featuring wait for their own gestures.
TEST_F(PremierVolTest, OpeningTheBrowserTicksItsMissionAlone)
{
    // The orders are read by the grammar and the request road, with no brain to ask.
    UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);
    const auto entree = [](AppState &app, ActionsAppeau::Simple cas) {
        for (const AppeauFamille &f : SurfaceStore::de(app).catalogueSurface())
            for (const Appeau &a : f.items)
                if (est(a.action, cas))
                    return a;
        ADD_FAILURE() << "no palette entry";
        return Appeau{};
    };
    const QList<std::pair<const char *, std::function<void(AppState &)>>> voies{
        {"« ouvre le navigateur » in the palette",
         [](AppState &app) {
             SurfaceStore &s = SurfaceStore::de(app);
             s.ouvrirSurface();
             s.editer(QStringLiteral("ouvre le navigateur"));
             s.toucheEntree();
         }},
        {"« ouvre le navigateur » in the console",
         [](AppState &app) { app.submit(QStringLiteral("ouvre le navigateur"), false); }},
        {"the palette's « Ouvrir le navigateur »",
         [&](AppState &app) {
             SurfaceStore::de(app).launchAppeau(entree(app, ActionsAppeau::Simple::ouvrirNavigateur));
         }},
        {"the palette's « Aperçu + agents »",
         [&](AppState &app) {
             SurfaceStore::de(app).launchAppeau(entree(app, ActionsAppeau::Simple::apercuAgents));
         }},
        {"a page opened in the app",
         [](AppState &app) { BrancherNavigateur::ouvrirWeb(app, QStringLiteral("example.org"), false); }},
    };
    for (const auto &[nom, ouvrir] : voies) {
        AppState &app = construire();
        // The whole cockpit, its door and request road included.
        PorteApplication porte(app);
        BrevetStore &brevet = BrevetStore::de(app);
        brevet.ouvrir(true);
        for (GesteBrevet g :
             {agentOuvert, agentOuvert, consigneDonnee, regardPorte, etatDemande, paletteOuverte})
            app.choregraphe().sources.observerBrevet(g);
        ASSERT_EQ(brevet.etat().indexCourant(), 6) << nom;
        ouvrir(app);
        EXPECT_TRUE(wxtest::attendre([&] { return app.tuiles().browserVisible(); }, 3000)) << nom;
        EXPECT_EQ(brevet.etat().statuts[6], StatutMission::faite) << nom;
        EXPECT_EQ(brevet.etat().statuts[7], StatutMission::aFaire) << nom << ": the tidying ticked";
        EXPECT_EQ(brevet.etat().statuts[8], StatutMission::aFaire) << nom << ": the featuring ticked";
    }

    // The browser then featured: the featuring's mission, not the tidying's.
    AppState &app = construire();
    BrevetStore &brevet = BrevetStore::de(app);
    brevet.ouvrir(true);
    for (GesteBrevet g : {agentOuvert, agentOuvert, consigneDonnee, regardPorte, etatDemande, paletteOuverte})
        app.choregraphe().sources.observerBrevet(g);
    TuilesUtilitaires::setBrowser(app, true);
    OperationsFenetres::appliquerPlan(app, PlanFenetres::PreviewAgents,
                                      SurfacesUtilitaires::cardId(SurfaceUtilitaire::navigateur));
    EXPECT_EQ(brevet.etat().statuts[7], StatutMission::aFaire) << "the tidying ticked by a featured window";
    EXPECT_EQ(brevet.etat().statuts[8], StatutMission::faite);
    UserDefaults::ouvrir()->remove("moteurIntentionsActif");
}

} // namespace
