#include "intents/VoixADE.h"
#include "aviary/OperationsDocuments.h"

#include "../state/EtatDeTest.h"
#include "../terminals/SurfaceScriptee.h"

#include "background/JobsStore.h"
#include "cards/Palette.h"
#include "door/PorteApplication.h"
#include "integrations/SuiviLinear.h"
#include "kit/agents/SaisieTerminal.h"
#include "memory/MemoireCrew.h"
#include "memory/SkillsStore.h"
#include "orchestrator/Orchestrator.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsRecettes.h"
#include "settings/RosterNoms.h"
#include "settings/ThemeApplique.h"
#include "shell/AgentFeedStore.h"
#include "state/EntreeDemandes.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "voice/FXVocalBus.h"
#include "voice/Interruption.h"
#include "windows/FenetresStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace {

using I = IntentADE;

// The executor over a headless state, its window operations played by a small stand-in of
// the window manager that opens, closes, enlarges and stages windows in the store.
class VoixADETest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &e = construire();
        porte = std::make_unique<PorteApplication>(e);
        brancherFenetres(porte->voix().fenetres);
    }
    void TearDown() override
    {
        porte.reset();
        EtatDeTest::TearDown();
    }

    void brancherFenetres(FenetresVoix &ops)
    {
        FenetresStore &f = etat->fenetres();
        ops.ouvrirFenetre = [&f](AgentKind k, const QString &) {
            if (f.estOuverte(k))
                return;
            auto liste = f.fenetres();
            liste.append(FenetreAgent{.kind = k, .rang = f.prochainRang()});
            f.setFenetres(liste);
        };
        ops.fermerFenetre = [&f](AgentKind k) {
            auto liste = f.fenetres();
            liste.removeIf([k](const FenetreAgent &a) { return a.kind == k; });
            f.setFenetres(liste);
        };
        ops.fermerToutesLesFenetres = [&f] { f.setFenetres({}); };
        ops.basculerAgrandirFenetre = [&f](const QString &id) {
            f.setAgrandieId(f.agrandieId() == id ? std::nullopt : std::optional(id));
        };
        ops.restaurerLesFenetres = [&f] { f.setAgrandieId(std::nullopt); };
        ops.entrerSurLeStage = [&f](const std::optional<QString> &id) {
            const QStringList ids = f.idsOrdonnes();
            const QString choisi = id.value_or(ids.value(0));
            if (!ids.contains(choisi))
                return false;
            f.setStageId(choisi);
            return true;
        };
        ops.sortirDuStage = [&f] {
            const bool etait = f.stageId().has_value();
            f.setStageId(std::nullopt);
            return etait;
        };
    }

    QStringList historique() const
    {
        QStringList lignes;
        for (const HistoryEntry &h : etat->history())
            lignes.prepend(h.glyph + " " + h.text);
        return lignes;
    }

    void skill(bool active)
    {
        wxtest::ecrireFichier(QDir::homePath() + "/brelvo/Skills/revue/SKILL.md",
                              QByteArray("---\nname: Revue\nactive: ") + (active ? "true" : "false") +
                                  "\n---\nrelis");
        SkillsStore &store = etat->memoireCrew().skillsStore();
        store.setSkills(store.dossier().toutes());
    }
    void job(bool actif)
    {
        etat->jobs().setJobs({JobRecurrent{.id = "j1", .titre = "Veille du soir", .actif = actif}});
    }

    // Runs one intent the way the request road does: snapshot, execute, confirm.
    void executer(const IntentADE &intent)
    {
        const InstantaneVocal avant = porte->voix().instantaneVocal();
        porte->voix().executerIntentADEBrut(intent);
        porte->voix().signalerCausalite(intent, avant);
    }

    std::unique_ptr<PorteApplication> porte;
};

// One row per case: the windows open before, the intent, what is said, and the windows after.
TEST_F(VoixADETest, ExecutesTheWindowCasesAndTheirRefusals)
{
    using K = AgentKind;
    struct Cas {
        const char *nom;
        QList<K> ouvertes;
        IntentADE intent;
        QString dit;
        QList<K> apres;
    };
    const QList<Cas> cas{
        {"ouvrir", {}, I::OuvrirFenetre{K::Codeur}, "Fenêtre de Forge ouverte.", {K::Codeur}},
        {"fermer un rôle",
         {K::Codeur, K::Scribe},
         I::FermerFenetre{K::Codeur},
         "Fenêtre de Forge réduite.",
         {K::Scribe}},
        {"fermer un rôle fermé",
         {K::Scribe},
         I::FermerFenetre{K::Chef},
         "La fenêtre de Chef n'est pas ouverte.",
         {K::Scribe}},
        {"fermer tout", {K::Chef, K::Scribe}, I::FermerFenetre{}, "Fenêtres refermées.", {}},
        {"fermer tout sans fenêtre", {}, I::FermerFenetre{}, "Aucune fenêtre ouverte.", {}},
        {"retourner sans rien", {}, I::RetournerFenetres{}, "Aucune fenêtre à retourner.", {}},
        {"restaurer sans agrandie",
         {K::Chef},
         I::RestaurerFenetres{},
         "Aucune fenêtre n'est agrandie.",
         {K::Chef}},
        {"organiser sans fenêtre", {}, I::Organiser{}, "Aucune fenêtre à organiser.", {}},
        {"sortir du stage sans stage",
         {K::Chef},
         I::SortirDuStage{},
         "On n'est pas sur le stage.",
         {K::Chef}},
        {"agrandir sans fenêtre", {}, I::AgrandirFenetre{}, "Aucune fenêtre n'est ouverte.", {}},
        {"agrandir un nom inconnu",
         {},
         I::AgrandirFenetre{"Personne"},
         "Je ne trouve aucune fenêtre nommée Personne.",
         {}},
        {"agrandir un rôle fermé l'ouvre",
         {},
         I::AgrandirFenetre{"le codeur"},
         "Forge prend toute la place.",
         {K::Codeur}},
        {"stage d'un rôle",
         {K::Scribe},
         I::StageLentille{"scribe"},
         "Plume passe sur le stage.",
         {K::Scribe}},
        {"stage sans fenêtre", {}, I::StageLentille{}, "Aucune fenêtre à mettre sur le stage.", {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        etat->fenetres().setFenetres({});
        etat->fenetres().setAgrandieId(std::nullopt);
        etat->fenetres().setStageId(std::nullopt);
        for (K k : c.ouvertes)
            porte->voix().fenetres.ouvrirFenetre(k, "test");
        parole->dites.clear();
        porte->voix().executerIntentADEBrut(c.intent);
        EXPECT_EQ(parole->dites, QStringList{c.dit});
        QList<K> apres;
        for (const FenetreAgent &f : etat->fenetres().fenetres())
            apres << f.kind;
        EXPECT_EQ(apres, c.apres);
    }
}

// Music, themes and ambiances answer for themselves; an ambiance id that names none does
// nothing at all.
TEST_F(VoixADETest, MusicThemeAndAmbianceOrdersSpeakTheirOwnReply)
{
    UserDefaults::ouvrir()->remove("ambianceCourante");
    const struct {
        IntentADE intent;
        QStringList dits;
    } cas[] = {
        {I::Musique{{CommandeMusique::Pause{}}}, {QString::fromUtf8("Aucune musique en cours.")}},
        {I::ChoisirTheme{"plaid"},
         {QString::fromUtf8("Je ne connais pas de thème plaid. Je connais ") + ThemeApplique::nomsLisibles() +
          "."}},
        {I::ChoisirTheme{"aurore"}, {QString::fromUtf8("Thème Aurore.")}},
        {I::ChoisirAmbiance{"inconnue"}, {}},
        {I::EpinglerMusiqueAmbiance{},
         {QString::fromUtf8("Aucune ambiance en cours — posez-en une, puis réessayez.")}},
        {I::ChoisirAmbiance{"nuit"},
         {QString::fromUtf8("Thème Chasse de nuit."),
          QString::fromUtf8("Ambiance Nuit. Je coupe les annonces vocales et la musique.")}},
        {I::QuitterAmbiance{},
         {QString::fromUtf8("Thème Aurore."),
          QString::fromUtf8("Fin de l'ambiance Nuit. La musique reste où elle est.")}},
        {I::QuitterAmbiance{}, {QString::fromUtf8("Aucune ambiance en cours.")}},
    };
    for (const auto &c : cas) {
        parole->dites.clear();
        porte->voix().executerIntentADEBrut(c.intent);
        EXPECT_EQ(parole->dites, c.dits);
    }
    EXPECT_EQ(UserDefaults::ouvrir()->value("themeNomme").toString(), "aurore");
    // The theme repaints the whole process; the next tests start from the default one.
    Palette::setTheme(ThemeCouleurs::nuit());
    for (const char *cle : {"themeNomme", "realtimeTon", "annoncesTaches"})
        UserDefaults::ouvrir()->remove(cle);
}

// The recipe orders answer for themselves: one sentence each, nothing added by the executor.
TEST_F(VoixADETest, RecipeOrdersSpeakTheirOwnOneReply)
{
    QTemporaryDir maison;
    ASSERT_TRUE(maison.isValid());
    OperationsRecettes::installer(*etat, maison.path());
    const struct {
        IntentADE intent;
        QString dit;
    } cas[] = {
        {I::ListerRecettes{},
         "Aucune recette enregistrée. Dites « sauvegarde cette scène comme recette … »."},
        {I::SauverRecette{"Sources"},
         "Recette Sources enregistrée. Elle est vide : cette scène n'a aucune fenêtre."},
        {I::OuvrirRecette{"docs"}, "Je ne connais aucune recette docs. J'ai : Sources."},
        {I::SupprimerRecette{"sources"}, "Je supprime la recette Sources ? Dites « vas-y » pour confirmer."},
        {I::ListerRecettes{}, "Une recette : Sources."},
    };
    for (const auto &c : cas) {
        parole->dites.clear();
        porte->voix().executerIntentADEBrut(c.intent);
        EXPECT_EQ(parole->dites, QStringList{c.dit});
    }
}

// A case whose window operation is not plugged in says the one not-wired sentence, changes
// nothing, and confirms nothing.
TEST_F(VoixADETest, ACaseWithoutItsOperationSaysSoAndChangesNothing)
{
    porte->voix().fenetres.appliquerPlan = nullptr;
    porte->voix().fenetres.basculerVoliere = nullptr;
    for (const IntentADE &intent :
         {IntentADE(I::ChoisirPlan{PlanFenetres::Grille}), IntentADE(I::Voliere{})}) {
        parole->dites.clear();
        const auto lignes = etat->history().size();
        executer(intent);
        EXPECT_EQ(parole->dites, QStringList{VoixADE::phrasePasEncore()});
        EXPECT_EQ(etat->history().size(), lignes);
        EXPECT_FALSE(etat->fxVocal().confirmation().has_value());
        EXPECT_TRUE(etat->fxVocal().traits().isEmpty());
    }
}

// « mes issues » is said from the issues known so far, with the count and a toast.
TEST_F(VoixADETest, TheIssuesAreSaidFromWhatIsKnown)
{
    Integrations::LinearIssueSummary i;
    i.identifier = QStringLiteral("KTR-56");
    i.title = QStringLiteral("Corriger le cache");
    i.stateName = QStringLiteral("En cours");
    etat->orchestrator().linear().linearIssues = {i};
    parole->dites.clear();
    executer(I::MesIssues{});
    EXPECT_EQ(parole->dites, QStringList{QStringLiteral("1 issues. KTR-56 Corriger le cache, en En cours.")});
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("Linear · 1 — KTR-56 Corriger le cache"));
}

// The scene cases speak what was reached, not what was said; a folder that is nowhere is said so.
TEST_F(VoixADETest, ScenesAreReachedByNameAndAFolderThatIsNowhereIsSaidSo)
{
    SceneWorkspace prod;
    prod.id = QStringLiteral("P");
    prod.nom = QStringLiteral("api");
    prod.hote = QStringLiteral("prod");
    etat->geo().setScenes({SceneWorkspace::principale(), prod});
    struct Cas {
        const char *nom;
        IntentADE intent;
        QString dit, active;
    };
    const Cas cas[] = {
        {"by host", I::AllerScene{"PROD"}, "Scène prod · api.", "P"},
        {"already there", I::AllerScene{"api"}, "Scène prod · api.", "P"},
        {"no such scene", I::AllerScene{"atelier"}, "Je ne trouve aucune scène nommée atelier.", "P"},
        {"a terminal in a folder that is nowhere",
         I::OuvrirTerminalDansDossier{AgentCLI::claude(), "zzz-nulle-part"},
         "Je ne trouve pas de dossier zzz-nulle-part ici.", "P"},
        {"a new scene named after a folder that is nowhere", I::NouvelleSceneLocale{"zzz-nulle-part"},
         "Scène zzz-nulle-part.", ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        parole->dites.clear();
        porte->voix().executerIntentADEBrut(c.intent);
        EXPECT_EQ(parole->dites, QStringList{c.dit});
        if (!c.active.isEmpty()) {
            EXPECT_EQ(etat->geo().sceneActive(), c.active);
        }
    }
    EXPECT_EQ(etat->geo().sceneCourante().nom, "zzz-nulle-part");
    EXPECT_EQ(etat->terminaux().sessions().size(), 0);
}

// What the banner and the stroke say after each case, given the state before it.
TEST_F(VoixADETest, ConfirmsOnlyWhatReallyMoved)
{
    using K = AgentKind;
    struct Cas {
        const char *nom;
        QList<K> ouvertes;
        std::function<void()> avant;
        IntentADE intent;
        std::optional<QString> texte;
        std::optional<QString> cible;
        bool annulable;
    };
    FenetresStore &f = etat->fenetres();
    const QList<Cas> cas{
        {"ouvrir une fenêtre absente",
         {},
         {},
         I::OuvrirFenetre{K::Codeur},
         "Fenêtre de Forge ouverte",
         "fen.codeur",
         true},
        {"ouvrir une fenêtre là",
         {K::Verificateur},
         {},
         I::OuvrirFenetre{K::Verificateur},
         "Blitz au regard",
         "fen.verificateur",
         false},
        {"fermer un rôle",
         {K::Scribe},
         {},
         I::FermerFenetre{K::Scribe},
         "Fenêtre de Plume réduite",
         "fen.scribe",
         true},
        {"fermer tout", {K::Scribe}, {}, I::FermerFenetre{}, "Fenêtres refermées", std::nullopt, false},
        {"fermer tout à vide", {}, {}, I::FermerFenetre{}, std::nullopt, std::nullopt, false},
        {"agrandir",
         {K::Chef},
         {},
         I::AgrandirFenetre{"chef"},
         "Chef prend toute la place",
         "fen.chef",
         true},
        {"agrandir l'agrandie",
         {K::Chef},
         [&f] { f.setAgrandieId("fen.chef"); },
         I::AgrandirFenetre{"chef"},
         "Fenêtres remises en place",
         "fen.chef",
         false},
        {"restaurer",
         {K::Chef},
         [&f] { f.setAgrandieId("fen.chef"); },
         I::RestaurerFenetres{},
         "Fenêtres remises en place",
         "fen.chef",
         true},
        {"stage", {K::Chef}, {}, I::StageLentille{"chef"}, "Chef sur le stage", "fen.chef", true},
        {"sortir du stage",
         {K::Chef},
         [&f] { f.setStageId("fen.chef"); },
         I::SortirDuStage{},
         "Stage retiré",
         "fen.chef",
         false},
        {"montrer un agent présent",
         {K::Chef},
         {},
         I::MontrerAgent{K::Chef},
         std::nullopt,
         "fen.chef",
         false},
        {"montrer un agent absent", {}, {}, I::MontrerAgent{K::Chef}, std::nullopt, std::nullopt, false},
        {"refus", {}, {}, I::FermerFenetre{K::Chef}, std::nullopt, std::nullopt, false},
        {"que fait un agent présent",
         {K::Chercheur},
         {},
         I::QueFaitAgent{K::Chercheur},
         std::nullopt,
         "fen.chercheur",
         false},
        {"que fait un agent absent",
         {},
         {},
         I::QueFaitAgent{K::Chercheur},
         std::nullopt,
         std::nullopt,
         false},
        {"changer de cerveau",
         {},
         [] { UserDefaults::ouvrir()->remove("brainChoice"); },
         I::BasculerCerveau{"groq"},
         "Cerveau : groq",
         std::nullopt,
         true},
        {"le cerveau déjà choisi",
         {},
         [] { UserDefaults::ouvrir()->setValue("brainChoice", "groq"); },
         I::BasculerCerveau{"groq"},
         std::nullopt,
         std::nullopt,
         false},
        {"mettre une skill au repos",
         {},
         [this] { skill(true); },
         I::BasculerSkill{"Revue", false},
         "Skill « Revue » au repos",
         std::nullopt,
         true},
        {"une skill déjà au repos",
         {},
         [this] { skill(false); },
         I::BasculerSkill{"Revue", false},
         std::nullopt,
         std::nullopt,
         false},
        {"couper un job",
         {},
         [this] { job(true); },
         I::BasculerJob{"Veille du soir", false},
         "Job « Veille du soir » coupé",
         std::nullopt,
         true},
        {"un job déjà coupé",
         {},
         [this] { job(false); },
         I::BasculerJob{"Veille du soir", false},
         std::nullopt,
         std::nullopt,
         false},
        {"une consigne à un agent",
         {},
         {},
         I::EnvoyerAAgent{K::Codeur, "corrige le test"},
         "Consigne envoyée à Forge",
         "fen.codeur",
         false},
        {"une consigne vide", {}, {}, I::EnvoyerAAgent{K::Codeur, "  "}, std::nullopt, std::nullopt, false},
        // A document refused while another has the focus: nothing made, nothing confirmed.
        {"un document au nom refusé",
         {},
         [this] { OperationsDocuments::creerDocumentNomme(*etat, "Courses"); },
         I::CreerDocument{"???"},
         std::nullopt,
         std::nullopt,
         false},
        {"un document créé",
         {},
         [this] { OperationsDocuments::creerDocumentNomme(*etat, "Courses"); },
         I::CreerDocument{"Notes"},
         "Document Notes créé",
         "doc.2",
         false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        f.setFenetres({});
        f.setAgrandieId(std::nullopt);
        f.setStageId(std::nullopt);
        for (K k : c.ouvertes)
            porte->voix().fenetres.ouvrirFenetre(k, "test");
        if (c.avant)
            c.avant();
        etat->fxVocal().setConfirmation(std::nullopt);
        const auto traits = etat->fxVocal().traits();
        for (const auto &t : traits)
            etat->fxVocal().retirerTrait(t.id.toString());
        executer(c.intent);
        const auto &conf = etat->fxVocal().confirmation();
        EXPECT_EQ(conf ? std::optional(conf->texte) : std::nullopt, c.texte);
        if (conf) {
            EXPECT_EQ(conf->annulable, c.annulable);
            EXPECT_EQ(conf->cible, c.cible);
        }
        const auto &emis = etat->fxVocal().traits();
        EXPECT_EQ(emis.isEmpty() ? std::nullopt : std::optional(emis.last().cible), c.cible);
    }
}

// The brain's undo puts back the choice before it, "auto" when there was none.
TEST_F(VoixADETest, UndoingABrainChoicePutsTheOneBeforeBack)
{
    for (const std::optional<QString> &avant :
         {std::optional<QString>(), std::optional<QString>("cerebras")}) {
        if (avant)
            UserDefaults::ouvrir()->setValue("brainChoice", *avant);
        else
            UserDefaults::ouvrir()->remove("brainChoice");
        executer(I::BasculerCerveau{"groq"});
        EXPECT_EQ(UserDefaults::valeur("brainChoice").toString(), "groq");
        etat->performToastUndo();
        EXPECT_EQ(UserDefaults::valeur("brainChoice").toString(), avant.value_or("auto"));
    }
    UserDefaults::ouvrir()->remove("brainChoice");
}

// « retourne les fenêtres » turns every terminal card: all to the back while one still shows
// its front, all to the front once every one shows its back; the undo turns them again.
TEST_F(VoixADETest, TurningTheWindowsOverTurnsEveryTerminal)
{
    etat->terminaux().setSessions(
        {wxtest::session("term.1", "Orion", true), wxtest::session("term.2", "Véga")});
    etat->fenetres().setRangs({{"term.1", 1}, {"term.2", 2}});
    const auto faces = [&] {
        QList<bool> f;
        for (const SessionTerminal &s : etat->terminaux().sessions())
            f << s.flipped;
        return f;
    };
    etat->submit("retourne les fenêtres", false);
    EXPECT_EQ(faces(), (QList<bool>{true, true}));
    EXPECT_NE(parole->dites.value(0), VoixADE::phrasePasEncore());
    etat->submit("retourne les fenêtres", false);
    EXPECT_EQ(faces(), (QList<bool>{false, false}));
    etat->submit("annule", false);
    EXPECT_EQ(faces(), (QList<bool>{true, true}));
}

// An agent tool that is not installed: the answer is shown as the refusal it is (not with the
// success's mark) and kept in the history, not only spoken, and the install is offered;
// declined, nothing opens.
TEST_F(VoixADETest, AMissingToolIsShownAndItsInstallOffered)
{
    if (AgentCLI::codex().disponible())
        GTEST_SKIP() << "codex is installed here";
    QStringList questions;
    etat->posteTerminaux().crochets.demanderFeuVert =
        [&questions](PosteTerminaux::FeuVert f) -> QCoro::Task<bool> {
        questions << f.message;
        co_return false;
    };
    etat->submit("ouvre un terminal codex", false);
    EXPECT_EQ(etat->hud().toast(), "Codex n'est pas installé sur cette machine.");
    EXPECT_TRUE(etat->hud().toastEchec());
    EXPECT_TRUE(historique().contains("✕ Codex n'est pas installé sur cette machine."))
        << historique().join(" | ").toStdString();
    EXPECT_EQ(parole->dites, QStringList{"Codex n'est pas installé sur cette machine."});
    EXPECT_EQ(questions, QStringList{"Installer Codex ?"});
    EXPECT_TRUE(etat->terminaux().sessions().isEmpty());
}

// « ouvre la fenêtre du codeur », then « annule » within five seconds: the window closes
// again with a reverse stroke; past five seconds nothing is left to undo.
TEST_F(VoixADETest, AnUndoWordReversesTheLastOrderWithinFiveSeconds)
{
    etat->submit("ouvre la fenêtre du codeur", false);
    ASSERT_TRUE(etat->fenetres().estOuverte(AgentKind::Codeur));
    ASSERT_TRUE(etat->fxVocal().confirmation().has_value());
    EXPECT_EQ(etat->fxVocal().confirmation()->texte, "Fenêtre de Forge ouverte");
    EXPECT_EQ(etat->hud().toastUndoLabel(), std::optional<QString>("annuler"));

    horloge->avancer(std::chrono::milliseconds(4900));
    etat->submit("annule", false);
    EXPECT_FALSE(etat->fenetres().estOuverte(AgentKind::Codeur));
    EXPECT_FALSE(etat->fxVocal().confirmation().has_value());
    ASSERT_FALSE(etat->fxVocal().traits().isEmpty());
    EXPECT_TRUE(etat->fxVocal().traits().last().inverse);
    EXPECT_EQ(etat->fxVocal().traits().last().cible, "fen.codeur");
    EXPECT_FALSE(etat->performToastUndo()) << "an undo runs once";

    etat->submit("ouvre la fenêtre du codeur", false);
    horloge->avancer(std::chrono::milliseconds(5001));
    EXPECT_FALSE(etat->fxVocal().confirmation().has_value());
    EXPECT_FALSE(etat->hud().toastUndoLabel().has_value());
    EXPECT_FALSE(etat->performToastUndo());
    EXPECT_TRUE(etat->fenetres().estOuverte(AgentKind::Codeur));
}

// The strokes of one phrase wait 0, 0.08, 0.16 s, then 0.24 s for every further one; a new
// request starts again from 0.
TEST_F(VoixADETest, StrokesOfOnePhraseAreStaggered)
{
    // The stroke layer takes each stroke as it comes, as the console's does.
    QList<double> delais;
    for (AgentKind k : {AgentKind::Chef, AgentKind::Codeur, AgentKind::Chercheur, AgentKind::Verificateur,
                        AgentKind::Scribe}) {
        executer(I::OuvrirFenetre{k});
        ASSERT_EQ(etat->fxVocal().traits().size(), 1);
        delais << etat->fxVocal().traits().first().delai;
        etat->fxVocal().retirerTrait(etat->fxVocal().traits().first().id.toString());
    }
    EXPECT_EQ(delais, (QList<double>{0.0, 0.08, 0.16, 0.24, 0.24}));
    EXPECT_EQ(etat->fxVocal().rangSequence, 3);
    etat->submit("ferme la fenêtre du chef", false);
    EXPECT_EQ(etat->fxVocal().rangSequence, 1);
}

TEST_F(VoixADETest, AnOrderNothingTakesIsNotUnderstood)
{
    etat->submit("fais-moi un café bien serré", false);
    EXPECT_TRUE(historique().contains("✕ Pas compris : « fais-moi un café bien serré »"))
        << historique().join("\n").toStdString();
    EXPECT_FALSE(etat->fxVocal().confirmation().has_value());
}

// The history shows the head of a long text cut between characters: an emoji that straddles
// the limit stays whole or goes whole, never half. The text nothing understands goes first:
// the Forge's question, once it comes, takes a short text typed after it as its answer.
TEST_F(VoixADETest, HistoryLinesCutALongTextBetweenCharacters)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    etat->submit(QString(59, u'b') + emoji + " zz", false);
    EXPECT_TRUE(historique().contains("✕ Pas compris : « " + QString(59, u'b') + emoji + " »"))
        << historique().join("\n").toStdString();
    executer(IntentADE::EnvoyerAAgent{AgentKind::Codeur, QString(79, u'a') + emoji + "fin"});
    EXPECT_TRUE(historique().contains("⟳ → Forge : " + QString(79, u'a') + emoji))
        << historique().join("\n").toStdString();
}

TEST_F(VoixADETest, ACompoundOrderRunsEachOrderInTurn)
{
    etat->submit("ouvre la fenêtre du chef puis ouvre la fenêtre du scribe", false);
    EXPECT_TRUE(etat->fenetres().estOuverte(AgentKind::Chef));
    EXPECT_TRUE(etat->fenetres().estOuverte(AgentKind::Scribe));
    EXPECT_EQ(historique().filter("consignes, dans l'ordre.").size(), 1);
    EXPECT_TRUE(historique().contains("• 2 consignes, dans l'ordre."));
}

// A memory order hands the scribe its own payload, never the rest of a compound request.
TEST_F(VoixADETest, AMemoryOrderSendsItsPayloadToTheScribe)
{
    const struct {
        IntentADE intent;
        const char *attendu;
    } cas[] = {
        {I::Retenir{"le port est 8080"}, "le port est 8080"},
        {I::ChercherMemoire{"le port du serveur"}, "Mémoire consultée"},
    };
    for (const auto &c : cas) {
        etat->derniereDemande = QStringLiteral("retiens que le port est 8080 puis ouvre claude");
        executer(c.intent);
        const auto lignes = [&] {
            QStringList r;
            if (const auto i = etat->agentIndex(AgentKind::Scribe))
                for (const LogLine &l : etat->agentFeed().agents().at(*i).logs)
                    r.append(l.text);
            return r.join(u'\n');
        };
        ASSERT_TRUE(wxtest::attendre([&] { return lignes().contains(QString::fromUtf8(c.attendu)); }, 20000))
            << lignes().toStdString();
        EXPECT_FALSE(lignes().contains(QStringLiteral("ouvre claude"))) << lignes().toStdString();
    }
}

// A request while the cockpit speaks cuts the voice and says why; an idle cockpit still
// silences the engine but writes nothing.
TEST_F(VoixADETest, ANewRequestInterruptsTheSpokenAnswer)
{
    etat->interrompreTour(Interruption::Source::nouvelleDemande);
    EXPECT_EQ(parole->arrets, 1);
    EXPECT_TRUE(etat->history().isEmpty());

    etat->say("Une longue réponse qui se dit encore.");
    etat->submit("ouvre la fenêtre du chef", false);
    EXPECT_TRUE(historique().contains("• nouvelle demande — réponse abandonnée"));
}

// « Merlin, lance les tests »: the order reaches Merlin's prompt as the text itself, pasted,
// then submitted once its echo shows; only file paths are inserted quoted.
TEST_F(VoixADETest, AnOrderForANamedAgentIsPastedAndSubmitted)
{
    SessionTerminal merlin = wxtest::session("term.1", "Merlin");
    merlin.vie = EtatsTerminal::Vivant{};
    merlin.preteA = horloge->maintenant();
    etat->terminaux().setSessions({merlin, wxtest::session("term.2", "Milan")});
    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    surface->ecran = "> ";
    surface->surEcrit = [s = surface.get()](const QString &t) {
        s->ecran += QString(t).remove(SaisieTerminal::debutCollage).remove(SaisieTerminal::finCollage);
    };
    etat->terminaux().monterSurface("term.1", surface);
    parole->dites.clear();
    etat->submit("Merlin, lance les tests", false);
    EXPECT_EQ(surface->ecrits,
              QStringList{SaisieTerminal::debutCollage + "lance les tests" + SaisieTerminal::finCollage});
    EXPECT_EQ(parole->dites.value(0), "C'est parti chez Merlin.");
    horloge->avancer(std::chrono::seconds(2));
    etat->posteTerminaux().pomperLivraisons(horloge->maintenant());
    // The Return waits a moment after the echo.
    horloge->avancer(std::chrono::milliseconds(200));
    EXPECT_EQ(surface->ecrits.value(1), "\r");
    EXPECT_EQ(etat->terminaux().livraisons.value(0).etat, EtatLivraison(EtatsLivraison::Livree{}));
}

// « Merlin, lance les tests » while Merlin sits on a question: nothing is claimed sent, the
// answer says the text waits on its card; once the question is answered and the screen has
// settled, it is typed and submitted once. A refused order says why.
TEST_F(VoixADETest, AnOrderForAnAgentOnAQuestionWaitsAndSaysSo)
{
    SessionTerminal merlin = wxtest::session("term.1", "Merlin");
    merlin.vie = EtatsTerminal::Vivant{};
    merlin.preteA = horloge->maintenant();
    merlin.attendReponse = true;
    SessionTerminal harfang = wxtest::session("term.2", "Harfang");
    harfang.vie = EtatsTerminal::Termine{1};
    etat->terminaux().setSessions({merlin, harfang});
    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    surface->ecran = "Press enter to continue";
    surface->surEcrit = [s = surface.get()](const QString &t) {
        s->ecran += QString(t).remove(SaisieTerminal::debutCollage).remove(SaisieTerminal::finCollage);
    };
    etat->terminaux().monterSurface("term.1", surface);
    etat->terminaux().monterSurface("term.2", std::make_shared<wxtest::SurfaceScriptee>());
    parole->dites.clear();

    etat->submit("Merlin, lance les tests", false);
    EXPECT_TRUE(surface->ecrits.isEmpty());
    EXPECT_EQ(parole->dites,
              QStringList{"Merlin attend une réponse à l'écran — votre texte attend sur sa carte ; je le "
                          "lui tape dès qu'il aura répondu."});
    ASSERT_TRUE(etat->fxVocal().confirmation().has_value());
    EXPECT_EQ(etat->fxVocal().confirmation()->texte, "En attente chez Merlin");

    etat->terminaux().modifier("term.1", [&](SessionTerminal &s) {
        s.attendReponse = false;
        s.derniereActivite = horloge->maintenant();
    });
    surface->ecran = "> ";
    for (int s = 0; s < 8; ++s) {
        horloge->avancer(std::chrono::seconds(1));
        etat->posteTerminaux().pomperLivraisons(horloge->maintenant());
    }
    EXPECT_EQ(
        surface->ecrits,
        (QStringList{SaisieTerminal::debutCollage + "lance les tests" + SaisieTerminal::finCollage, "\r"}));

    parole->dites.clear();
    etat->submit("Harfang, lance les tests", false);
    EXPECT_EQ(parole->dites, QStringList{"Rien n'est parti chez Harfang — la session Harfang est terminée."});
    EXPECT_NE(etat->fxVocal().confirmation().value_or(FXVocalBus::Confirmation{}).texte, "Envoyé à Harfang");
}

TEST_F(VoixADETest, ClosingATerminalByNameAndItsRefusals)
{
    parole->dites.clear();
    porte->voix().fermerTerminalALaVoix(std::nullopt);
    EXPECT_EQ(parole->dites.value(0), "Aucun terminal n'est ouvert.");
    etat->terminaux().setSessions(wxtest::terminauxDeTest());
    parole->dites.clear();
    executer(I::FermerTerminal{"Personne"});
    EXPECT_EQ(parole->dites, QStringList{"Je ne trouve aucune session nommée Personne."});
    EXPECT_EQ(etat->terminaux().sessions().size(), 3);
    EXPECT_FALSE(etat->fxVocal().confirmation().has_value());
}

// A typed close order closes the agent it names, whoever holds the focus; one that names an
// agent nobody knows closes nothing and says so; only an order that names nobody takes the
// focused one.
TEST_F(VoixADETest, ACloseOrderClosesTheAgentItNamesNeverTheFocusedOne)
{
    const QStringList tous{"Orion", "Véga", "Lyre"};
    struct Cas {
        QString ordre;
        QStringList restent;
        QString dit;
    };
    const QList<Cas> cas{
        {"close Lyre's terminal", {"Orion", "Véga"}, "Terminal Lyre fermé."},
        {"close the terminal of Lyre", {"Orion", "Véga"}, "Terminal Lyre fermé."},
        {"close the Lyre terminal", {"Orion", "Véga"}, "Terminal Lyre fermé."},
        {"ferme le terminal de Lyre", {"Orion", "Véga"}, "Terminal Lyre fermé."},
        {"ferme le terminal d'Lyre", {"Orion", "Véga"}, "Terminal Lyre fermé."},
        {"ferme Lyre", {"Orion", "Véga"}, "Terminal Lyre fermé."},
        {"close Lyre", {"Orion", "Véga"}, "Terminal Lyre fermé."},
        {"ferme la fenêtre de Lyre", {"Orion", "Véga"}, "Terminal Lyre fermé."},
        {"close Lyre's window", {"Orion", "Véga"}, "Terminal Lyre fermé."},
        {"close Zorglub's terminal", tous, "Je ne trouve aucune session nommée Zorglub."},
        {"ferme le terminal de Zorglub", tous, "Je ne trouve aucune session nommée Zorglub."},
        {"close the window of Zorglub", tous, "Je ne trouve aucune session nommée Zorglub."},
        {"minimize Lyre's window", tous, ""},
        {"close this terminal", {"Véga", "Lyre"}, "Terminal Orion fermé."},
        {"ferme ce terminal", {"Véga", "Lyre"}, "Terminal Orion fermé."},
    };
    for (const Cas &c : cas) {
        etat->terminaux().setSessions(wxtest::terminauxDeTest());
        etat->fenetres().setFocusId(QStringLiteral("term.1"));
        parole->dites.clear();
        etat->submit(c.ordre, false);
        QStringList restent;
        for (const SessionTerminal &t : etat->terminaux().sessions())
            restent << t.nom;
        EXPECT_EQ(restent, c.restent) << c.ordre.toStdString();
        if (!c.dit.isEmpty()) {
            EXPECT_EQ(parole->dites.value(0), c.dit) << c.ordre.toStdString();
        }
    }
}

} // namespace

namespace {

// Naming the agents by voice sets the roster the next terminals draw from.
TEST_F(VoixADETest, CallSignsAreSetByVoice)
{
    UserDefaults::ouvrir()->remove(RosterNoms::cle);
    parole->dites.clear();
    etat->submit("appelle mes agents : Alpha, Bravo et Charlie", false);
    EXPECT_EQ(RosterNoms::effectif(), (QStringList{"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(parole->dites.value(0), "Les prochains agents s'appelleront Alpha, Bravo, Charlie.");
    UserDefaults::ouvrir()->remove(RosterNoms::cle);
}

} // namespace
