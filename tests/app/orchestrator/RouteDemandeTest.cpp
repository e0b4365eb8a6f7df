// The request road step by step: each step run alone on a table of phrases, in the state it
// serves, and the order of the steps.
#include "orchestrator/RouteDemande.h"

#include "../state/EtatDeTest.h"

#include "browser/ActionsPage.h"
#include "hold/CargoIntent.h"
#include "integrations/EnvFile.h"
#include "integrations/Integrations.h"
#include "intents/OutilsGrammaire.h"
#include "kit/texte/Pliage.h"
#include "orchestrator/Agents.h"
#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/TerminauxStore.h"
#include "voice/MainsLibres.h"
#include "voice/VoiceEngine.h"
#include "door/PorteApplication.h"
#include "mcp/CockpitMCP.h"
#include "intents/Intents.h"
#include "missions/FileApprobations.h"
#include "missions/Mission.h"
#include "missions/MissionStore.h"
#include "orchestrator/Orchestrator.h"
#include "orchestrator/WebPilot.h"
#include "platform/UserDefaults.h"
#include "scenes/TuilesStore.h"
#include "shell/AgentFeedStore.h"
#include "shell/PulseStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "state/EntreeDemandes.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"

#include <QCoroTask>

namespace {

class RouteDemandeTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);
        construire();
        porte = std::make_unique<PorteApplication>(*etat);
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("moteurIntentionsActif");
        porte.reset();
        EtatDeTest::TearDown();
    }

    // The step named `nom` alone, on `phrase` made a request: whether it took it.
    bool etape(const char *nom, const QString &phrase)
    {
        for (const EtapeDemande &e : RouteDemande::etapes()) {
            if (QByteArrayView(e.nom) != QByteArrayView(nom))
                continue;
            const Demande d = Demande::depuis(phrase);
            if (const auto *simple = std::get_if<EtapeSimple>(&e.faire))
                return (*simple)(etat->orchestrator(), d);
            return QCoro::waitFor(std::get<EtapeAttendue>(e.faire)(etat->orchestrator(), d));
        }
        ADD_FAILURE() << "no step " << nom;
        return false;
    }
    bool dans(const QString &ligne) const { return historique().contains(ligne); }
    Orchestrator &o() { return etat->orchestrator(); }

    std::unique_ptr<PorteApplication> porte;
};

struct Phrase {
    const char *texte;
    bool prise;
};

TEST_F(RouteDemandeTest, TheStepsGoInTheirOrder)
{
    QStringList noms;
    for (const EtapeDemande &e : RouteDemande::etapes())
        noms << QString::fromLatin1(e.nom);
    EXPECT_EQ(noms, (QStringList{"feuVertOutil",     "feuVertPage",    "reponseRevue",   "regleApprobation",
                                 "questionExpiree",  "question",       "annulerToast",   "recitDeLaNuit",
                                 "veille",           "mainsLibres",    "planPropose",    "formulaireDePage",
                                 "consignes",        "grammaire",      "cibleCanevas",   "focus",
                                 "carteNavigateur",  "lectureEcran",   "nommageZone",    "lecturePage",
                                 "memoire",          "soute",          "actionDePage",   "lienVideo",
                                 "rechercheVideo",   "clesConnexion",  "rechercheNotion", "appelDirect",
                                 "note",             "cartesGenerees", "moteurIntentions", "routage"}));
}

// The request is cleaned and folded once: every form a step reads comes from the cleaned text.
TEST_F(RouteDemandeTest, ARequestIsCleanedAndFoldedOnce)
{
    const Demande d = Demande::depuis("  Euh, Ouvre   l’ÉCRAN  ");
    EXPECT_EQ(d.brut, "  Euh, Ouvre   l’ÉCRAN  ");
    EXPECT_FALSE(d.texte.startsWith(u' '));
    EXPECT_EQ(d.normal, d.plie.trimmed());
    EXPECT_EQ(d.lower, d.texte.toLower());
    EXPECT_EQ(d.mots, int(d.texte.split(u' ', Qt::SkipEmptyParts).size()));
    EXPECT_EQ(Demande::depuis("").mots, 0);
    // The grammar's folding made from the kit's, even where the grammar keeps a character.
    for (const char *texte : {"  Euh, Ouvre   l’ÉCRAN  ", "attends… non", "le ½ litre", "Ｏｕｖｒｅ ça", "", "!?"}) {
        const Demande e = Demande::depuis(QString::fromUtf8(texte));
        EXPECT_EQ(e.phrase, Intents::plier(e.texte)) << texte;
    }
}

// The request folded word by word is the whole text folded, even where folding changes a
// length or drops a mark that a space stands beside.
TEST_F(RouteDemandeTest, TheWordsFoldingsMakeTheWholeTextsFolding)
{
    QStringList textes{"Ouvre\u00A0l’ÉCRAN\u2003de  Merlin", "ﬁn\tdu\nﬁlm", "a \u0301b", "한국어 말", "😀 puis lance",
                       "ß İstanbul ﬀ", "\u00A8 x\u00A0\u0327", "Ｏｕｖｒｅ ça"};
    // Every white space and every mark, each beside a space and inside a word.
    for (char32_t c = 0x80; c < 0x30000; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString u = QString::fromUcs4(&c, 1);
        if (QChar::isSpace(c))
            textes << QStringLiteral("é") + u + QStringLiteral("\u0301x") + u + QStringLiteral("ﬁ");
        else if (QChar::isMark(c))
            textes << QStringLiteral("a") + u + QStringLiteral(" ") + u + QStringLiteral("b\u00A0") + u + u;
    }
    for (const QString &t : textes) {
        const Demande d = Demande::depuis(t);
        ASSERT_EQ(d.plie, Pliage::plier(d.texte)) << t.toStdString();
        // The words are the runs between white space, each with its own folding.
        qsizetype fin = 0;
        for (const MotDemande &m : d.morceaux) {
            EXPECT_EQ(m.texte, d.texte.mid(m.debut, m.fin - m.debut));
            EXPECT_EQ(m.plie, Pliage::plier(m.texte));
            EXPECT_FALSE(std::any_of(m.texte.begin(), m.texte.end(), [](QChar c) { return c.isSpace(); }));
            const QString entre = d.texte.mid(fin, m.debut - fin);
            EXPECT_TRUE(std::all_of(entre.begin(), entre.end(), [](QChar c) { return c.isSpace(); }));
            EXPECT_EQ(m.debut > fin, fin > 0);
            fin = m.fin;
        }
        EXPECT_EQ(fin, d.texte.size()) << t.toStdString();
        EXPECT_EQ(d.sansMarques, Intents::outils::sansDiacritiques(d.lower));
        EXPECT_EQ(d.unPourUn, Intents::outils::replierUnPourUn(d.texte));
    }
}

// Each recogniser a step calls answers on the request's forms exactly as it does folding the
// text itself, as the door's verbs and the other callers still call it.
TEST_F(RouteDemandeTest, TheRecognisersReadTheFoldedFormsAsTheirOwnFolding)
{
    const QStringList sessions{"Merlin", "Milan"};
    const QStringList scenes{"Atelier"};
    const char *const phrases[] = {
        "ouvre le terminal puis lance claude", "Corrige le test. Lance la build", "range et ensuite lance",
        "ouvre la fenêtre du chef puis ouvre la fenêtre du scribe", "ouvre claude en fait non ouvre codex",
        "ouvre la fene\u0302tre du chef puis ouvre la ｆｅｎêtre du scribe",
        "ouvre claude, codex et gemini", "Merlin, lance les tests puis ouvre codex",
        "retiens que le serveur est à Lyon", "Retiens\u00A0que le café est prêt", "RETIENS QUE ﬁn",
        "note : acheter du pain", "note\u00A0: acheter du pain", "prends note que demain il pleut",
        "ajoute une note de rappel", "Note\u2003que ça", "montre le classeur des ventes",
        "montre ventes.xlsx", "ouvre la soute", "prix du café", "qu'a payé Dupont ?", "la commande 4512",
        "je n'écoute plus", "je n＇écoute plus", "Écoute !", "e\u0301coute", "arrête d’écouter",
        "Stop listening.", "fais-moi un tableau de bord des ventes", "mets la carte en pause",
        "préviens-moi si la carte passe sous 12", "exporte la carte en png", "enlève la courbe de la carte",
        "on a déjà eu ce genre de cas ?", "cherche sur le web la météo", "résume cette page",
        "l'article est en stock", "  ", "½ ﬁ ß İ 😀", "a \u0301b puis lance ça",
    };
    for (const char *phrase : phrases) {
        const Demande d = Demande::depuis(QString::fromUtf8(phrase));
        const QString &t = d.texte;
        SCOPED_TRACE(phrase);
        EXPECT_EQ(Intents::decouperConsignes(t, d.unPourUn, sessions, scenes),
                  Intents::decouperConsignes(t, sessions, scenes));
        EXPECT_EQ(CargoIntent::classify(t, d.plie), CargoIntent::classify(t));
        EXPECT_EQ(CargoIntent::fileToken(t, d.plie), CargoIntent::fileToken(t));
        EXPECT_EQ(Agents::faitARetenir(t, d.plie), Agents::faitARetenir(t));
        EXPECT_EQ(Intents::isMemorySansMarques(d.sansMarques), Intents::isMemory(d.lower));
        EXPECT_EQ(Intents::isWebSansMarques(d.sansMarques), Intents::isWeb(d.lower));
        EXPECT_EQ(Intents::isPageReadSansMarques(d.sansMarques), Intents::isPageRead(d.lower));
        EXPECT_EQ(Orchestrator::parseNote(d), Orchestrator::parseNote(t));
        EXPECT_EQ(Orchestrator::splitFirstFollowup(d), Orchestrator::splitFirstFollowup(t));
        EXPECT_EQ(Orchestrator::hasActionVerb(d), Orchestrator::hasActionVerb(t));
        EXPECT_EQ(HandsFreeCommands::detect(t, d.plie), HandsFreeCommands::detect(t));
    }
    // What the table holds that the recognisers take, so that it compares answers, not refusals;
    // and the full-width apostrophe, which folding makes plain after the swap made it no space.
    EXPECT_EQ(Intents::decouperConsignes(
                  QString::fromUtf8("ouvre la fene\u0302tre du chef puis ouvre la ｆｅｎêtre du scribe"), sessions, scenes)
                  .size(),
              2);
    EXPECT_EQ(HandsFreeCommands::detect("je n'écoute plus"), HandsFreeCommand::couperEcoute);
    EXPECT_EQ(HandsFreeCommands::detect("je n＇écoute plus"), std::nullopt);
    EXPECT_EQ(Orchestrator::parseNote(Demande::depuis("note\u00A0: acheter du pain")), "acheter du pain");
    EXPECT_EQ(Orchestrator::splitFirstFollowup(Demande::depuis("a \u0301b puis lance ça")),
              (Orchestrator::Coupe{"a \u0301b", "lance ça"}));
}

TEST_F(RouteDemandeTest, AHeldToolCallTakesAYesOrANo)
{
    EXPECT_FALSE(etape("feuVertOutil", "non")) << "nothing held";
    PendingToolCall appel;
    appel.id = QUuid::createUuid();
    appel.tool = {"everything", "echo", "Echoes", "{}", MCPToolPolicy::guarded};
    appel.requestText = "dis bonjour";
    etat->mcpCockpit().requestGreenLight(appel);
    for (const Phrase &p : {Phrase{"bonjour", false}, {"cherche sur google", false}, {"relance", false},
                            {"le rendre anonyme", true}}) {
        EXPECT_EQ(etape("feuVertOutil", p.texte), p.prise) << p.texte;
        EXPECT_EQ(etat->mcpCockpit().pendingTool().has_value(), !p.prise) << p.texte;
    }
}

TEST_F(RouteDemandeTest, AHeldPageActionTakesAYesOrANo)
{
    using S = WebPilot::PageActionSpec;
    EXPECT_FALSE(etape("feuVertPage", "non")) << "nothing held";
    ActionsPage::de(*etat).requestPageAction(PendingPageAction::from(S{S::Cas::click, "Envoyer", {}}, "exemple.fr"));
    for (const Phrase &p : {Phrase{"bonjour", false}, {"clique ailleurs", false}, {"non merci", true}}) {
        EXPECT_EQ(etape("feuVertPage", p.texte), p.prise) << p.texte;
        EXPECT_EQ(ActionsPage::de(*etat).pendingPageAction().has_value(), !p.prise) << p.texte;
    }
}

TEST_F(RouteDemandeTest, TheReviewOfferTakesItsAnswer)
{
    EXPECT_FALSE(etape("reponseRevue", "non")) << "nothing offered";
    for (const Phrase &p : {Phrase{"bonjour", false}, {"non", true}}) {
        etat->revueSujet = QStringLiteral("lecons");
        etat->revueProposeeA = horloge->maintenant();
        EXPECT_EQ(etape("reponseRevue", p.texte), p.prise) << p.texte;
    }
    EXPECT_TRUE(dans("• Lecture passée."));
}

TEST_F(RouteDemandeTest, ASpokenRuleSettlesTheHeldApprovalsUnlessItAnswersThePlan)
{
    EXPECT_FALSE(etape("regleApprobation", "approuve tout")) << "nothing waiting";
    etat->approbations().empiler(ActionEnAttente{.id = QStringLiteral("a1"), .titre = QStringLiteral("?")}, nullptr);
    EXPECT_FALSE(etape("regleApprobation", "bonjour"));
    EXPECT_EQ(etat->approbations().attentes().size(), 1);
    // With a plan waiting, its own words go to the plan.
    Mission plan = Mission::nouvelle("Plan", "fais le plan", {});
    plan.attenteValidation = true;
    etat->missionStore().ajouter(plan);
    EXPECT_FALSE(etape("regleApprobation", "valide"));
    EXPECT_EQ(etat->approbations().attentes().size(), 1);
    EXPECT_TRUE(etape("regleApprobation", "approuve tout"));
    EXPECT_TRUE(etat->approbations().attentes().isEmpty());
}

TEST_F(RouteDemandeTest, AnOpenQuestionIsGivenUpAfterThreeMinutes)
{
    const QString abandon = "• Question restée sans réponse — abandonnée.";
    const struct {
        qint64 ms;
        bool ouverte;
        bool abandonnee;
    } cas[] = {{180'000, true, false}, {180'400, true, true}, {600'000, false, false}};
    for (const auto &c : cas) {
        PendingClarification q;
        q.prompt = "Sur quoi ?";
        q.openEnded = c.ouverte;
        q.askedAt = horloge->maintenant().addMSecs(-c.ms);
        o().setPendingClarification(q);
        const qsizetype avant = historique().count(abandon);
        EXPECT_FALSE(etape("questionExpiree", "bonjour"));
        EXPECT_EQ(historique().count(abandon) - avant, c.abandonnee ? 1 : 0) << c.ms;
        EXPECT_EQ(o().pendingClarification().has_value(), !c.abandonnee) << c.ms;
    }
}

TEST_F(RouteDemandeTest, TheQuestionTakesAShortAnswerACancelOrLetsALongRequestGo)
{
    EXPECT_FALSE(etape("question", "annule")) << "no question";
    QStringList reponses;
    auto poser = [&](bool ouverte, bool humainSeulement = false) {
        PendingClarification q;
        q.prompt = "Quelle issue ?";
        q.openEnded = ouverte;
        q.humainSeulement = humainSeulement;
        q.askedAt = horloge->maintenant();
        q.resume = [&](QString r) -> QCoro::Task<void> {
            reponses << r;
            co_return;
        };
        o().setPendingClarification(q);
    };
    const struct {
        const char *texte;
        bool ouverte;
        bool prise;
        bool reste;
        QStringList reponses;
    } cas[] = {
        {"demain matin", false, true, false, {"demain matin"}},
        {"ouvre donc un terminal claude pour moi maintenant", false, false, false, {}},
        {"Annule", false, true, false, {}},
        {"demain matin", true, false, true, {}},
        {"laisse tomber", true, true, false, {}},
    };
    for (const auto &c : cas) {
        reponses.clear();
        poser(c.ouverte);
        EXPECT_EQ(etape("question", c.texte), c.prise) << c.texte;
        EXPECT_EQ(o().pendingClarification().has_value(), c.reste) << c.texte;
        EXPECT_EQ(reponses, c.reponses) << c.texte;
    }

    // The door's turn never answers a question that is the user's alone; a long request goes on.
    etat->entree().submit("bonjour", false, true);
    ASSERT_TRUE(etat->entree().tourDeLaPorte());
    for (const Phrase &p : {Phrase{"oui", true}, {"ouvre donc un terminal claude pour moi maintenant", false}}) {
        poser(false, true);
        EXPECT_EQ(etape("question", p.texte), p.prise) << p.texte;
        EXPECT_TRUE(o().pendingClarification().has_value()) << p.texte;
    }
    EXPECT_TRUE(reponses.isEmpty());
    EXPECT_TRUE(dans("✕ La porte de commande ne répond pas à cette question : réponds au micro ou dans la barre."));
}

TEST_F(RouteDemandeTest, AnUndoWordUndoesWhileTheToastShows)
{
    EXPECT_FALSE(etape("annulerToast", "annule")) << "no toast";
    int annulations = 0;
    for (const Phrase &p : {Phrase{"annule tout", false}, {"bonjour", false}, {"Annule ça", true}, {"reviens", true}}) {
        etat->confirmerDansLaBarre("Fait", std::nullopt, [&] { ++annulations; }, 4);
        ASSERT_TRUE(etat->hud().toastUndoLabel());
        EXPECT_EQ(etape("annulerToast", p.texte), p.prise) << p.texte;
    }
    EXPECT_EQ(annulations, 2);
}

TEST_F(RouteDemandeTest, TheNightsReportIsToldAgain)
{
    for (const Phrase &p : {Phrase{"Raconte-moi la nuit", true}, {"le bilan de cette nuit", true},
                            {"bonne nuit", false}, {"raconte une histoire", false}})
        EXPECT_EQ(etape("recitDeLaNuit", p.texte), p.prise) << p.texte;
}

TEST_F(RouteDemandeTest, AnOrderToSleepIsTaken)
{
    for (const Phrase &p : {Phrase{"bonne nuit les petits", false}, {"ouvre claude", false}, {"Bonne nuit.", true}})
        EXPECT_EQ(etape("veille", p.texte), p.prise) << p.texte;
}

// Only the cockpit's voice engine listens for the wake word: with another speech output, even its
// own orders go on down the road.
TEST_F(RouteDemandeTest, HandsFreeOrdersNeedTheVoiceEngine)
{
    for (const char *texte : {"écoute claude", "ouvre un terminal", "je n'écoute plus", "Écoute !"})
        EXPECT_FALSE(etape("mainsLibres", texte)) << texte;
}

// With the cockpit's own voice engine as its speech, the step takes the orders that switch
// wake-word listening, and only those.
TEST_F(RouteDemandeTest, HandsFreeOrdersAreTakenWithTheVoiceEngine)
{
    UserDefaults::ouvrir()->remove("handsFreeEnabled");
    porte.reset();
    VoiceEngine::Dependances dependances;
    dependances.horloge = std::make_unique<wxtest::HorlogeSimulee>();
    auto moteur = std::make_unique<VoiceEngine>(std::move(dependances)); // no wake-word models
    VoiceEngine *voix = moteur.get();
    etat.reset();
    etat = std::make_unique<AppState>(AppState::Options{
        .headless = true,
        .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
        .parole = std::move(moteur),
        .dossierEtat = [chemin = repertoire] { return chemin; },
    });
    porte = std::make_unique<PorteApplication>(*etat);
    const struct {
        const char *texte;
        bool prise;
        bool ecoute;
    } cas[] = {
        {"écoute claude", false, false},     {"Écoute !", true, true},          {"ouvre un terminal", false, true},
        {"je n＇écoute plus", false, true},  {"je n'écoute plus", true, false}, {"mets-toi à l’écoute", true, true},
        {"Stop listening.", true, false},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(etape("mainsLibres", c.texte), c.prise) << c.texte;
        EXPECT_EQ(voix->handsFreeEnabled(), c.ecoute) << c.texte;
    }
    porte.reset();
    etat.reset();
    UserDefaults::ouvrir()->remove("handsFreeEnabled");
}

TEST_F(RouteDemandeTest, TheWaitingPlanTakesItsWords)
{
    EXPECT_FALSE(etape("planPropose", "annule le plan")) << "no plan";
    Mission plan = Mission::nouvelle("Plan", "fais le plan", {});
    plan.attenteValidation = true;
    etat->missionStore().ajouter(plan);
    for (const Phrase &p : {Phrase{"bonjour", false}, {"quelle heure est-il", false}, {"Annule le plan !", true}})
        EXPECT_EQ(etape("planPropose", p.texte), p.prise) << p.texte;
}

TEST_F(RouteDemandeTest, TheOpenPagesFormIsSubmittedBeforeTheGrammar)
{
    EXPECT_FALSE(etape("formulaireDePage", "valide le formulaire")) << "no browser";
    TuilesUtilitaires::setBrowser(*etat, true);
    for (const Phrase &p : {Phrase{"valide", false}, {"clique sur Envoyer", false}, {"valide le formulaire", true}})
        EXPECT_EQ(etape("formulaireDePage", p.texte), p.prise) << p.texte;
    EXPECT_TRUE(ActionsPage::de(*etat).pendingPageAction().has_value());
    EXPECT_FALSE(etape("formulaireDePage", "valide le formulaire")) << "one held already";
}

TEST_F(RouteDemandeTest, ACompoundOrderRunsEachOrderInTurn)
{
    for (const Phrase &p : {Phrase{"bonjour tout le monde", false}, {"ouvre la fenêtre du chef", false},
                            {"ouvre la fenêtre du chef puis ouvre la fenêtre du scribe", true}})
        EXPECT_EQ(etape("consignes", p.texte), p.prise) << p.texte;
    EXPECT_TRUE(etat->fenetres().estOuverte(AgentKind::Scribe));
    EXPECT_TRUE(dans("• 2 consignes, dans l'ordre."));
    EXPECT_FALSE(o().dansUnePhrase);
}

TEST_F(RouteDemandeTest, TheGrammarCarriesItsOrderOut)
{
    for (const Phrase &p : {Phrase{"bonjour tout le monde", false}, {"ouvre la fenêtre du chef", true}})
        EXPECT_EQ(etape("grammaire", p.texte), p.prise) << p.texte;
    EXPECT_TRUE(etat->fenetres().estOuverte(AgentKind::Chef));
}

TEST_F(RouteDemandeTest, TheCanvasFocusAndBrowserCardAreBroughtUp)
{
    const struct {
        const char *etape;
        const char *texte;
        bool prise;
    } cas[] = {
        {"cibleCanevas", "va au poste", true},        {"cibleCanevas", "montre la tendance des ventes", false},
        {"cibleCanevas", "note le poste", false},     {"focus", "mets de la musique", true},
        {"focus", "parle-moi du focus", false},       {"carteNavigateur", "ouvre le navigateur", true},
        {"carteNavigateur", "ouvre le navigateur sur exemple.fr", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(etape(c.etape, c.texte), c.prise) << c.etape << " " << c.texte;
    EXPECT_TRUE(etat->tuiles().focusVisible());
    EXPECT_TRUE(etat->tuiles().browserVisible());
}

TEST_F(RouteDemandeTest, TheDoorsVerbsAskedInWords)
{
    // No terminal is open: a screen asked for is nobody's, and the request goes on.
    for (const Phrase &p : {Phrase{"lis l'écran de Merlin", false}, {"bonjour", false}})
        EXPECT_EQ(etape("lectureEcran", p.texte), p.prise) << p.texte;
    for (const Phrase &p : {Phrase{"bonjour", false}, {"appelle cette fenêtre le tunnel de paiement", true}})
        EXPECT_EQ(etape("nommageZone", p.texte), p.prise) << p.texte;
    // Without the door, neither step reads the request.
    porte.reset();
    EXPECT_FALSE(etape("nommageZone", "appelle cette fenêtre le tunnel de paiement"));
}

// An open terminal's screen asked for in words is read, as the door's `lire` reads it.
TEST_F(RouteDemandeTest, AnOpenTerminalsScreenIsReadWhenAskedInWords)
{
    etat->terminaux().setSessions({wxtest::session("term.1", "Merlin")});
    for (const Phrase &p : {Phrase{"lis l'écran de Milan", false}, {"lis l’écran de MERLIN", true},
                            {"qu'est-ce que Merlin a répondu ?", true}, {"read Merlin's screen", true},
                            {"lis l'écran", false}})
        EXPECT_EQ(etape("lectureEcran", p.texte), p.prise) << p.texte;
}

// Memory, the hold and a role called by name queue a work on their role; what shows of it at
// once is the role's own mark: its queue, its log, the spoken go.
TEST_F(RouteDemandeTest, MemoryTheHoldAndACalledRoleQueueTheirWork)
{
    auto journal = [&](AgentKind k) { return int(etat->agentFeed().panel(k).logs.size()); };
    const struct {
        const char *etape;
        const char *texte;
        bool prise;
        std::function<int()> marque;
    } cas[] = {
        {"memoire", "bonjour", false, [&] { return o().enFile(AgentKind::Scribe); }},
        {"memoire", "retiens que le serveur est à Lyon", true, [&] { return o().enFile(AgentKind::Scribe); }},
        {"soute", "montre la soute puis note le total", false, [&] { return journal(AgentKind::Chercheur); }},
        {"soute", "montre la soute", true, [&] { return journal(AgentKind::Chercheur); }},
        {"appelDirect", "bonjour", false, [&] { return int(parole->dites.count("Chef sur le coup")); }},
        {"appelDirect", "Chef, prépare la démo", true, [&] { return int(parole->dites.count("Chef sur le coup")); }},
    };
    for (const auto &c : cas) {
        const int avant = c.marque();
        EXPECT_EQ(etape(c.etape, c.texte), c.prise) << c.etape << " " << c.texte;
        EXPECT_EQ(c.marque() > avant, c.prise) << c.etape << " " << c.texte;
    }
    EXPECT_TRUE(dans("⟳ Appel direct : Chef (Mission)"));
    for (AgentKind k : {AgentKind::Scribe, AgentKind::Chercheur, AgentKind::Chef})
        o().stopAgent(k);
}

TEST_F(RouteDemandeTest, ThePageIsReadOrGivenAnOrder)
{
    EXPECT_FALSE(etape("actionDePage", "clique sur Envoyer")) << "no browser";
    TuilesUtilitaires::setBrowser(*etat, true);
    for (const Phrase &p : {Phrase{"bonjour", false}, {"cherche la météo sur google", false},
                            {"clique sur Envoyer", true}, {"clique sur Annuler", false}})
        EXPECT_EQ(etape("actionDePage", p.texte), p.prise) << p.texte;
    for (const Phrase &p : {Phrase{"bonjour", false}, {"résume cette page", true}})
        EXPECT_EQ(etape("lecturePage", p.texte), p.prise) << p.texte;
}

// What would reach an outside service (a video look-up, Notion) is only read here, never taken.
TEST_F(RouteDemandeTest, VideosKeysAndNotionAreRecognised)
{
    const struct {
        const char *etape;
        const char *texte;
        bool prise;
    } cas[] = {
        {"lienVideo", "joue https://youtu.be/dQw4w9WgXcQ", true}, {"lienVideo", "joue du youtube", false},
        {"lienVideo", "ouvre exemple.fr", false},                {"rechercheVideo", "bonjour", false},
        {"rechercheVideo", "joue de la musique", false},         {"clesConnexion", "cache les connexions", true},
        {"clesConnexion", "les connexions", false},              {"rechercheNotion", "bonjour", false},
        {"rechercheNotion", "cherche notion", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(etape(c.etape, c.texte), c.prise) << c.etape << " " << c.texte;
    EXPECT_EQ(etat->hud().toast(), std::optional<QString>("Les clés vivent dans Réglages ▸ Voix (Ctrl+,)."));
}

// A video look-up and a Notion one are taken, and reach only this machine: the video site and
// Notion are a local server.
TEST_F(RouteDemandeTest, AVideoAndANotionLookUpAreTaken)
{
    wxtest::ServeurOpenAIFactice serveur;
    serveur.selon = [](const wxtest::RequeteOpenAI &r) {
        if (r.chemin == "/v1/search")
            return wxtest::ServeurOpenAIFactice::statut(200, R"({"results":[]})");
        return wxtest::ServeurOpenAIFactice::statut(200, "<html></html>", {{"Content-Type", "text/html"}});
    };
    etat->tuiles().siteVideo = QUrl(serveur.racine());
    for (const Phrase &p : {Phrase{"joue Daft Punk sur youtube", true}, {"mets du jazz sur youtube", true},
                            {"joue", false}})
        EXPECT_EQ(etape("rechercheVideo", p.texte), p.prise) << p.texte;
    EXPECT_TRUE(wxtest::attendre([&] { return historique().filter("YouTube").size() == 2; }))
        << historique().join('\n').toStdString();

    Integrations::oublierEtats();
    qputenv("WX_NOTION_URL", serveur.racine().toUtf8());
    wxtest::ecrireFichier(EnvFile::chemin(), "NOTION_TOKEN=secret_n\n");
    for (const Phrase &p : {Phrase{"cherche dans notion la feuille de route", true}, {"cherche notion", false}})
        EXPECT_EQ(etape("rechercheNotion", p.texte), p.prise) << p.texte;
    EXPECT_TRUE(wxtest::attendre([&] { return !historique().filter("Notion —").isEmpty(); }));
    EXPECT_EQ(historique().filter("Notion —"),
              QStringList{"✕ Notion — rien trouvé pour « la feuille de route » (page partagée à l'intégration ?)"});
    qunsetenv("WX_NOTION_URL");
    QFile::remove(EnvFile::chemin());
}

TEST_F(RouteDemandeTest, ANoteIsPinned)
{
    for (const Phrase &p : {Phrase{"bonjour", false}, {"note", false}, {"note : acheter du pain", true}})
        EXPECT_EQ(etape("note", p.texte), p.prise) << p.texte;
    EXPECT_TRUE(dans("✓ Note épinglée : « acheter du pain »"));
}

TEST_F(RouteDemandeTest, TheIntentModelOffLetsEveryRequestGoOn)
{
    for (const char *texte : {"bonjour", "ouvre la fenêtre du chef", "annule"})
        EXPECT_FALSE(etape("moteurIntentions", texte)) << texte;
    for (const char *texte : {"bonjour", "quelle belle journée"})
        EXPECT_FALSE(etape("cartesGenerees", texte)) << texte;
}

TEST_F(RouteDemandeTest, RoutingEndsEveryRequest)
{
    // No brain: the rule-based router does not understand, unless an open question takes it.
    EXPECT_TRUE(etape("routage", "les pommes sont rouges"));
    EXPECT_TRUE(dans("✕ Pas compris : « les pommes sont rouges »"));
    QStringList reponses;
    PendingClarification q;
    q.prompt = "Sur quoi ?";
    q.openEnded = true;
    q.askedAt = horloge->maintenant();
    q.resume = [&](QString r) -> QCoro::Task<void> {
        reponses << r;
        co_return;
    };
    o().setPendingClarification(q);
    EXPECT_TRUE(etape("routage", "les poires vertes"));
    EXPECT_EQ(reponses, QStringList{"les poires vertes"});
    EXPECT_TRUE(dans("• Précision reçue : « les poires vertes »"));
    EXPECT_EQ(etat->pulse().activeRequests(), 0);
}

} // namespace
