// The door's verbs on scripted terminals and a simulated clock: every refusal, every
// outcome of a delivery, the waits' verdicts and limits, labels, notes and pictures.
#include "../state/EtatDeTest.h"
#include "../terminals/SurfaceScriptee.h"

#include "app/door/EcritureCapture.h"
#include "app/door/PorteApplication.h"
#include "canvas/KindNoeud.h"
#include "cardspec/GenerativeCardModel.h"
#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "headless/CarteHeadless.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "hold/ClasseurCardsModel.h"
#include "hold/SouteCockpit.h"
#include "intents/VoixADE.h"
#include "kit/agents/AgentCLI.h"
#include "kit/voice/ComptesRendusHarlune.h"
#include "mcp/CockpitMCP.h"
#include "mcp/ToolResultsModel.h"
#include "memory/MemoireCardsModel.h"
#include "memory/MemoireCrew.h"
#include "missions/Mission.h"
#include "missions/MissionStore.h"
#include "scenes/LayoutStore.h"
#include "scenes/NotesCanvas.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/AppLanguage.h"
#include "shell/BrevetStore.h"
#include "shell/Traduction.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/AutreCompte.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetreAgent.h"
#include "windows/FenetresStore.h"
#include "workshop/AtelierStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using wxtest::SurfaceScriptee;

using wxtest::u8;

// Merlin is alive and ready, Milan is still starting, Harfang's child has ended. All three
// show on the canvas.
class VerbesPorte : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        porte = std::make_unique<PorteApplication>(app);
        for (int i = 0; i < 3; ++i)
            app.terminaux().nouvelIdSession(); // term.1 to term.3 are taken below
        SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        merlin.vie = EtatsTerminal::Vivant{};
        merlin.preteA = horloge->maintenant();
        SessionTerminal milan = wxtest::session(QStringLiteral("term.2"), QStringLiteral("Milan"));
        SessionTerminal harfang = wxtest::session(QStringLiteral("term.3"), QStringLiteral("Harfang"));
        harfang.vie = EtatsTerminal::Termine{0};
        app.terminaux().setSessions({merlin, milan, harfang});
        for (auto [id, s] : {std::pair{QStringLiteral("term.1"), &un}, {QStringLiteral("term.2"), &deux},
                             {QStringLiteral("term.3"), &trois}}) {
            *s = std::make_shared<SurfaceScriptee>();
            (*s)->ecran = QStringLiteral("> ");
            app.terminaux().monterSurface(id, *s);
        }
        app.fenetres().poser(KindNoeud::terminal, {{QStringLiteral("term.1"), 1},
                                                   {QStringLiteral("term.2"), 2},
                                                   {QStringLiteral("term.3"), 3}});
    }
    void TearDown() override
    {
        porte.reset();
        EtatDeTest::TearDown();
    }

    // The reply to a verb answered later, once it has come.
    ReponsePorte attendre(const QString &agent, const QString &jusquA = {}, const QString &motif = {},
                          qint64 timeoutS = 0)
    {
        // A pattern is looked for off the GUI thread: its answer comes through the event loop.
        auto r = std::make_shared<std::optional<ReponsePorte>>();
        porte->attendrePorte({agent, jusquA, motif, timeoutS}, horloge->maintenant(), [r](ReponsePorte x) { *r = x; });
        EXPECT_TRUE(wxtest::attendre([&] { return r->has_value(); }));
        return r->value_or(ReponsePorte::pasCable());
    }
    void activite(const QString &id, int ilYaMs)
    {
        etat->terminaux().modifier(id, [&](SessionTerminal &s) { s.derniereActivite = horloge->maintenant().addMSecs(-ilYaMs); });
    }
    void tick(int ms)
    {
        horloge->avancer(std::chrono::milliseconds(ms));
        porte->evaluerAttentes(horloge->maintenant());
    }
    static QString texte(const ReponsePorte &r) { return r.ok ? r.spoken_text.value_or(QString()) : r.error.value_or(QString()); }
    static PorteJSON champ(const ReponsePorte &r, const char *cle)
    {
        const auto *objet = r.data ? std::get_if<PorteJSON::Objet>(&r.data->valeur) : nullptr;
        return objet && objet->contains(QString::fromLatin1(cle)) ? objet->at(QString::fromLatin1(cle)) : PorteJSON::nul();
    }

    std::unique_ptr<PorteApplication> porte;
    std::shared_ptr<SurfaceScriptee> un, deux, trois;
};

} // namespace

TEST_F(VerbesPorte, WhispersAreRefusedOrDeliveredAsTypedTextWithReturn)
{
    const struct {
        const char *agent, *texte, *reponse;
        bool ok;
    } cas[] = {
        {"Merlin", " \x01\n ", "Rien à souffler.", false},
        {"  ", "bonjour", "À qui souffler ? Nommez l'agent.", false},
        {" Zorro ", "bonjour", "Aucun agent ouvert ne répond au nom « Zorro ».", false},
        {"Harfang", "bonjour", "La session Harfang est terminée.", false},
        {"Milan", "bonjour",
         "Milan n'est pas encore prêt — je lui donne dès qu'il l'est.", true},
        {"merlin", "lance les tests", "Soufflé à Merlin.", true},
    };
    for (const auto &c : cas) {
        const ReponsePorte r = porte->soufflerPorte(u8(c.agent), u8(c.texte));
        EXPECT_EQ(r.ok, c.ok) << c.agent;
        EXPECT_EQ(texte(r), u8(c.reponse)) << c.agent;
    }
    EXPECT_EQ(champ(porte->soufflerPorte(QStringLiteral("Milan"), QStringLiteral("x")), "etat"),
              PorteJSON::texte(QStringLiteral("en_file")));
    // Typed as it is (a path would be quoted), the Return follows once it shows.
    ASSERT_FALSE(un->ecrits.isEmpty());
    EXPECT_EQ(un->ecrits.first(), QStringLiteral("\x1b[200~lance les tests\x1b[201~"));
    EXPECT_TRUE(trois->ecrits.isEmpty());
}

TEST_F(VerbesPorte, BroadcastsSayWhoGotWhat)
{
    ReponsePorte r = porte->diffuserPorte(QStringLiteral("stop"), false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(texte(r), u8("Diffusé à 1 agent(s) : Merlin. En attente de démarrage : Milan. Manqué : Harfang."));
    EXPECT_EQ(champ(r, "manques"), PorteJSON::tableau({PorteJSON::texte(QStringLiteral("Harfang"))}));
    EXPECT_EQ(etat->history().first().text, u8("Porte — diffusé à 1 agent(s)"));

    EXPECT_EQ(texte(porte->diffuserPorte(QStringLiteral("\n "), false)), u8("Rien à diffuser."));
    etat->fenetres().setMasquees({QStringLiteral("term.1"), QStringLiteral("term.2"), QStringLiteral("term.3")});
    EXPECT_EQ(texte(porte->diffuserPorte(QStringLiteral("stop"), true)),
              u8("Aucun agent ouvert sur la scène visible à qui diffuser."));
    etat->fenetres().setMasquees({QStringLiteral("term.1"), QStringLiteral("term.2")});
    r = porte->diffuserPorte(QStringLiteral("stop"), true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(texte(r), u8("Rien n'est parti : Harfang."));
    etat->terminaux().setSessions({});
    EXPECT_EQ(texte(porte->diffuserPorte(QStringLiteral("stop"), false)), u8("Aucun agent ouvert à qui diffuser."));
}

// An English interface gets the door's answers in English, the sentences the voice shares
// with it too; the names stay as they are.
TEST_F(VerbesPorte, TheAnswersSpeakTheInterfaceLanguage)
{
    Langue::setOverride(AppLanguage::En);
    deux->ecran = QStringLiteral("  \n ");
    const struct {
        const char *quoi;
        std::function<QString()> reponse;
        const char *attendu;
    } cas[] = {
        {"a broadcast", [&] { return texte(porte->diffuserPorte(QStringLiteral("stop"), false)); },
         "Broadcast to 1 agent(s): Merlin. Waiting to start: Milan. Missed: Harfang."},
        {"an unknown agent", [&] { return texte(porte->soufflerPorte(QStringLiteral("Zorro"), QStringLiteral("x"))); },
         "No open agent answers to the name “Zorro”."},
        {"an ended session", [&] { return texte(porte->soufflerPorte(QStringLiteral("Harfang"), QStringLiteral("x"))); },
         "The Harfang session has ended."},
        {"a wait on nobody", [&] { return texte(attendre(QString())); }, "Which agent should I wait for? Name it."},
        {"an empty screen", [&] { return texte(porte->lireTerminalPorte(QStringLiteral("Milan"), false)); },
         "Milan's screen is empty."},
        {"a dictation", [] { return ComptesRendusHarlune::dicte(QStringLiteral("Merlin"), false); },
         "Typed into Merlin, not sent yet."},
        {"the board",
         [] {
             return ComptesRendusHarlune::etat({.sceneActive = QStringLiteral("Prod"),
                                                .agentsEnScene = {{QStringLiteral("Merlin"), QStringLiteral("idle")}},
                                                .agentsAilleurs = {{QStringLiteral("Milan"), QStringLiteral("API")}}});
         },
         "Scene Prod — Merlin idle — elsewhere: Milan on API."},
    };
    for (const auto &c : cas)
        EXPECT_EQ(c.reponse(), u8(c.attendu)) << c.quoi;
    Langue::setOverride(AppLanguage::Fr);
    EXPECT_EQ(ComptesRendusHarlune::dicte(QStringLiteral("Merlin"), true), u8("Envoyé à Merlin."));
}

TEST_F(VerbesPorte, KeysAreAllTypedInOneWriteOrNotAtAll)
{
    ReponsePorte r = porte->envoyerTouchesPorte(QStringLiteral("Merlin"), QStringLiteral("esc nimporte"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(texte(r).startsWith(u8("Touche inconnue : « nimporte ». Connues : esc, "))) << texte(r).toStdString();
    EXPECT_EQ(texte(porte->envoyerTouchesPorte(QStringLiteral("Merlin"), QStringLiteral("  "))),
              u8("Aucune touche à envoyer."));
    EXPECT_EQ(texte(porte->envoyerTouchesPorte(QStringLiteral("Harfang"), QStringLiteral("esc"))),
              u8("La session Harfang est terminée."));
    EXPECT_EQ(texte(porte->envoyerTouchesPorte(QString(), QStringLiteral("esc"))),
              u8("À qui envoyer ces touches ? Nommez l'agent."));
    EXPECT_TRUE(un->ecrits.isEmpty());
    EXPECT_TRUE(trois->ecrits.isEmpty());

    etat->terminaux().oublierSurface(QStringLiteral("term.2"));
    EXPECT_EQ(texte(porte->envoyerTouchesPorte(QStringLiteral("Milan"), QStringLiteral("esc"))),
              u8("Je n'ai pas d'écran pour Milan."));

    r = porte->envoyerTouchesPorte(QStringLiteral("Merlin"), QStringLiteral(" bas entree y "));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(texte(r), u8("Touches envoyées à Merlin : bas entree y."));
    EXPECT_EQ(un->ecrits, QStringList{QStringLiteral("\x1b[B\ry")});
    EXPECT_EQ(champ(r, "octets"), PorteJSON::entier(5));
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("term.1"));
    EXPECT_EQ(etat->terminaux().dernierRegarde(), QStringLiteral("term.1"));
    EXPECT_EQ(etat->history().first().text, u8("⌨ Merlin · bas entree y"));
}

TEST_F(VerbesPorte, TheScreenReadsBackItsBottom)
{
    un->ecran = QStringLiteral("ligne 1\n\n\n12 tests passed\n> ");
    ReponsePorte r = porte->lireTerminalPorte(QStringLiteral("Merlin"), true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(texte(r), QStringLiteral("ligne 1\n\n12 tests passed\n>"));
    EXPECT_EQ(champ(r, "depuis_prompt_demande"), PorteJSON::booleen(true));
    EXPECT_EQ(champ(r, "depuis_prompt_supporte"), PorteJSON::booleen(false));
    EXPECT_EQ(etat->terminaux().dernierRegarde(), QStringLiteral("term.1"));
    deux->ecran = QStringLiteral("  \n ");
    r = porte->lireTerminalPorte(QStringLiteral("Milan"), false);
    EXPECT_EQ(texte(r), u8("L'écran de Milan est vide."));
    EXPECT_EQ(champ(r, "texte"), PorteJSON::texte(QString()));
    EXPECT_EQ(texte(porte->lireTerminalPorte(QString(), false)), u8("Quel agent lire ? Nommez-le."));
}

TEST_F(VerbesPorte, WaitsAnswerAtOnceOrOnTheTickThatDecides)
{
    // Refusals.
    EXPECT_EQ(texte(attendre(QStringLiteral(" "))), u8("Quel agent attendre ? Nommez-le."));
    EXPECT_EQ(texte(attendre(QStringLiteral("Zorro"))), u8("Aucun agent ouvert ne répond au nom « Zorro »."));
    EXPECT_EQ(texte(attendre(QStringLiteral("Merlin"), QStringLiteral("Calme"))),
              u8("Condition d'attente inconnue : « Calme ». Connues : idle, besoin, fini, mort, motif."));
    EXPECT_EQ(texte(attendre(QStringLiteral("Merlin"), {}, QStringLiteral("(a)\\1"))),
              u8("Motif illisible (expression régulière invalide) : « (a)\\1 »."));

    // Already quiet: at once, nothing parked.
    activite(QStringLiteral("term.1"), 10000);
    ReponsePorte r = attendre(QStringLiteral("Merlin"));
    EXPECT_EQ(texte(r), u8("Merlin s'est calmé."));
    EXPECT_EQ(r.data, (ResultatAttente{true, RaisonAttente::idle, 0, QStringLiteral("idle")}.data()));
    // A pattern already on screen counts.
    un->ecran = QStringLiteral("12 Tests Passed\n> ");
    EXPECT_EQ(texte(attendre(QStringLiteral("Merlin"), {}, QStringLiteral("tests? passed"))),
              u8("Le motif est apparu chez Merlin."));
    EXPECT_TRUE(porte->attentesPorte().vide());

    // A busy agent: parked, then the time limit (60 s for 0) answers.
    std::optional<ReponsePorte> tard;
    activite(QStringLiteral("term.1"), 0);
    porte->attendrePorte({QStringLiteral("Merlin"), QString(), QString(), 0}, horloge->maintenant(),
                         [&](ReponsePorte x) { tard = x; });
    EXPECT_FALSE(tard);
    for (int i = 0; i < 29; ++i) {
        activite(QStringLiteral("term.1"), 0);
        tick(2000);
    }
    EXPECT_FALSE(tard);
    activite(QStringLiteral("term.1"), 0);
    tick(2000);
    ASSERT_TRUE(tard);
    EXPECT_EQ(texte(*tard), u8("Rien de neuf chez Merlin — il travaille encore."));
    EXPECT_EQ(champ(*tard, "raison"), PorteJSON::texte(QStringLiteral("timeout")));
    EXPECT_EQ(champ(*tard, "duree_s"), PorteJSON::reel(60));
    EXPECT_TRUE(porte->attentesPorte().vide());

    // A question appears: the "besoin" wait ends on the next tick.
    tard.reset();
    porte->attendrePorte({QStringLiteral("Merlin"), QStringLiteral("besoin"), QString(), 1000}, horloge->maintenant(),
                         [&](ReponsePorte x) { tard = x; });
    tick(2000);
    EXPECT_FALSE(tard);
    un->ecran = QStringLiteral("Do you want to proceed? (y/n)\n> ");
    tick(2000);
    ASSERT_TRUE(tard);
    EXPECT_EQ(texte(*tard), u8("Merlin attend une réponse."));
}

// An agent found again after a restart whose screen has not changed since: the cockpit reads
// its prompt at rest, and the wait says what `etat` says instead of waiting for a change.
TEST_F(VerbesPorte, AWaitReadsTheScreenAsTheStateDoes)
{
    for (const EtatEcran lu : {EtatEcran::repos, EtatEcran::inconnu}) {
        etat->terminaux().modifier(QStringLiteral("term.1"), [lu](SessionTerminal &s) {
            s.rebranchee = true;
            s.derniereActivite.reset();
            s.etatEcran = lu;
        });
        EXPECT_EQ(etat->terminaux().etatTerminal(QStringLiteral("term.1"), horloge->maintenant()), FenetreEtat::idle);
        const ReponsePorte r = attendre(QStringLiteral("Merlin"), QStringLiteral("idle"), QString(), 3);
        EXPECT_EQ(texte(r), u8("Merlin s'est calmé.")) << int(lu);
        EXPECT_EQ(champ(r, "etat_final"), PorteJSON::texte(QStringLiteral("idle"))) << int(lu);
    }

    // Work on its screen, however quiet: both say it works.
    etat->terminaux().modifier(QStringLiteral("term.1"), [](SessionTerminal &s) { s.afficheTravail = true; });
    activite(QStringLiteral("term.1"), 10000);
    EXPECT_EQ(etat->terminaux().etatTerminal(QStringLiteral("term.1"), horloge->maintenant()), FenetreEtat::travaille);
    std::optional<ReponsePorte> tard;
    porte->attendrePorte({QStringLiteral("Merlin"), QStringLiteral("idle"), QString(), 1}, horloge->maintenant(),
                         [&](ReponsePorte x) { tard = x; });
    tick(2000);
    ASSERT_TRUE(tard);
    EXPECT_EQ(texte(*tard), u8("Rien de neuf chez Merlin — il travaille encore."));
}

TEST_F(VerbesPorte, AnAgentStillWithoutAScreenIsStartingNotDead)
{
    // Its child is launched, and its screen made, a moment after the terminal opens.
    QList<SessionTerminal> sessions = etat->terminaux().sessions();
    sessions.append(wxtest::session(QStringLiteral("term.4"), QStringLiteral("Ours")));
    SessionTerminal fini = wxtest::session(QStringLiteral("term.5"), QStringLiteral("Loup"));
    fini.vie = EtatsTerminal::Echec{QStringLiteral("introuvable")};
    sessions.append(fini);
    etat->terminaux().setSessions(sessions);

    EXPECT_EQ(texte(attendre(QStringLiteral("Loup"))), u8("Loup n'est plus là."));
    std::optional<ReponsePorte> r;
    porte->attendrePorte({QStringLiteral("Ours"), QString(), QString(), 0}, horloge->maintenant(),
                         [&](ReponsePorte x) { r = x; });
    tick(2000);
    EXPECT_FALSE(r) << texte(*r).toStdString();

    auto surface = std::make_shared<SurfaceScriptee>();
    surface->ecran = QStringLiteral("> ");
    etat->terminaux().monterSurface(QStringLiteral("term.4"), surface);
    etat->terminaux().modifier(QStringLiteral("term.4"), [&](SessionTerminal &s) { s.vie = EtatsTerminal::Vivant{}; });
    activite(QStringLiteral("term.4"), 10000);
    tick(2000);
    ASSERT_TRUE(r);
    EXPECT_EQ(texte(*r), u8("Ours s'est calmé."));
}

TEST_F(VerbesPorte, ClosingATerminalEndsTheWaitsOnIt)
{
    activite(QStringLiteral("term.1"), 0);
    std::optional<ReponsePorte> calme, mort, autre;
    porte->attendrePorte({QStringLiteral("Merlin"), QString(), QString(), 0}, horloge->maintenant(),
                         [&](ReponsePorte x) { calme = x; });
    porte->attendrePorte({QStringLiteral("Merlin"), QStringLiteral("mort"), QString(), 0}, horloge->maintenant(),
                         [&](ReponsePorte x) { mort = x; });
    porte->attendrePorte({QStringLiteral("Milan"), QStringLiteral("mort"), QString(), 0}, horloge->maintenant(),
                         [&](ReponsePorte x) { autre = x; });
    EXPECT_EQ(porte->attentesPorte().pour(QStringLiteral("term.1")).size(), 2);
    horloge->avancer(std::chrono::milliseconds(1500));
    etat->posteTerminaux().fermerTerminal(QStringLiteral("term.1"));
    ASSERT_TRUE(calme && mort);
    EXPECT_EQ(texte(*calme), u8("Merlin n'est plus là."));
    EXPECT_EQ(calme->data, (ResultatAttente{false, RaisonAttente::mort, 1.5, QStringLiteral("mort")}.data()));
    EXPECT_EQ(champ(*mort, "atteint"), PorteJSON::booleen(true));
    EXPECT_FALSE(autre);
    EXPECT_EQ(porte->attentesPorte().attentes().size(), 1);
}

TEST_F(VerbesPorte, ClosingByNameByGazeOrAll)
{
    // Closed, or refused with the reason: a closing that closed nothing is no success.
    const auto ferme = [&](const QString &cible, bool parle) {
        const auto r = porte->fermerALaPorte(cible, parle);
        return r ? std::optional(std::pair(r->ok, texte(*r))) : std::nullopt;
    };
    etat->fenetres().setFocusId(std::nullopt);
    EXPECT_EQ(ferme(QString(), false), std::pair(false, u8("Aucune fenêtre au regard — dites laquelle fermer.")));
    EXPECT_EQ(ferme(QStringLiteral("Zorro"), true), std::pair(false, u8("Je ne trouve aucune fenêtre nommée Zorro.")));
    EXPECT_EQ(parole->dites.last(), u8("Je ne trouve aucune fenêtre nommée Zorro."));
    EXPECT_EQ(etat->terminaux().sessions().size(), 3);

    etat->hud().setFocusedCardId(QStringLiteral("term.2"));
    EXPECT_EQ(ferme(QString(), false), std::pair(true, u8("J'ai fermé Milan.")));
    EXPECT_EQ(etat->hud().toast(), u8("Fermé — Milan"));
    // A card with no × on its header, as the jobs card, stays.
    etat->hud().setFocusedCardId(QStringLiteral("card.jobs"));
    EXPECT_EQ(ferme(QString(), false).value_or(std::pair(true, QString())).first, false);

    EXPECT_EQ(porte->fermerToutALaPorte(QStringLiteral("Merlin; Zorro"), false),
              u8("1 fenêtre(s) fermée(s), le reste est intact."));
    EXPECT_EQ(etat->terminaux().noms(), QStringList{QStringLiteral("Merlin")});
    EXPECT_EQ(porte->fermerToutALaPorte(QStringLiteral("Zorro\nPersonne"), false), u8("1 fenêtre(s) fermée(s)."));
    EXPECT_EQ(porte->fermerToutALaPorte(QString(), false), u8("Il n'y avait rien à fermer."));
}

// Every kind of window the canvas shows with a close button closes at the door too; one
// that is already gone closes nothing.
TEST_F(VerbesPorte, ChatHeadlessCrewAndFileCardsClose)
{
    PosteChatHermes &chats = PosteChatHermes::de(*etat);
    CarteChatHermes *chat = chats.ouvrirChatHermes(AgentCLI::hermes(), std::nullopt, false, QStringLiteral("Mal"));
    ASSERT_TRUE(wxtest::attendre([&] { return chats.cartes().cartes().contains(chat); }));
    const QString idChat = chat->id();
    const QString idHeadless = etat->cartesHeadless().ouvrir(AgentCLI::claude(), QDir::tempPath())->id();
    etat->fenetres().setFenetres({FenetreAgent{.kind = AgentKind::Codeur}});
    etat->fichiers().setCartes({{QStringLiteral("fichiers.aaaa1111"), QDir::tempPath() + QStringLiteral("/x.md"),
                                 QStringLiteral("Ada"), TeinteLanceur::alerte, ContenuApercuCas::Markdown{QStringLiteral("# x\n")}}});
    const struct {
        QString id;
        std::function<bool()> ouverte;
    } cas[] = {
        {idChat, [&] { return chats.cartes().carte(idChat) != nullptr; }},
        {idHeadless, [&] { return etat->cartesHeadless().carte(idHeadless) != nullptr; }},
        {QStringLiteral("fen.codeur"), [&] { return etat->fenetres().estOuverte(AgentKind::Codeur); }},
        {QStringLiteral("fichiers.aaaa1111"), [&] { return !etat->fichiers().cartes().isEmpty(); }},
    };
    for (const auto &c : cas) {
        EXPECT_TRUE(porte->fermerNoeud(c.id)) << c.id.toStdString();
        EXPECT_FALSE(c.ouverte()) << c.id.toStdString();
        EXPECT_FALSE(porte->fermerNoeud(c.id)) << c.id.toStdString();
    }
    EXPECT_FALSE(porte->fermerNoeud(QStringLiteral("fen.inconnu")));

    // A crew window by its crew name and a mission by its title, as their × closes them; a
    // crew window already closed is not opened again only to be closed.
    etat->fenetres().setFenetres({FenetreAgent{.kind = AgentKind::Chercheur}});
    Mission mission;
    mission.id = QStringLiteral("m1");
    mission.titre = u8("Mission témoin");
    etat->missionStore().ajouter(mission);
    const struct {
        QString nom;
        bool ferme;
        QString phrase;
    } parNom[] = {
        {QStringLiteral("Longue-Vue"), true, u8("J'ai fermé Longue-Vue.")},
        {QStringLiteral("longue-vue"), false, u8("Je ne trouve aucune fenêtre nommée longue-vue.")},
        {u8("mission TÉMOIN"), true, u8("J'ai fermé Mission témoin.")},
        {u8("Mission témoin"), false, u8("Je ne trouve aucune fenêtre nommée Mission témoin.")},
    };
    for (const auto &c : parNom) {
        const auto r = porte->fermerALaPorte(c.nom, false);
        ASSERT_TRUE(r) << c.nom.toStdString();
        EXPECT_EQ(std::pair(r->ok, texte(*r)), std::pair(c.ferme, c.phrase)) << c.nom.toStdString();
    }
    EXPECT_FALSE(etat->fenetres().estOuverte(AgentKind::Chercheur));
    EXPECT_TRUE(etat->missionStore().missions().isEmpty());

    // By its name, as harlunectl fermer Mal asks it.
    chat = chats.ouvrirChatHermes(AgentCLI::hermes(), std::nullopt, false, QStringLiteral("Mal"));
    ASSERT_TRUE(wxtest::attendre([&] { return chats.cartes().cartes().contains(chat); }));
    const auto r = porte->fermerALaPorte(QStringLiteral("Mal"), false);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(texte(*r), u8("J'ai fermé Mal."));
    EXPECT_TRUE(chats.cartes().cartes().isEmpty());
}

// The cards are named as their headers show them; each answers by its kind: the Files window
// and the browser close, every other card stays as it is (a note keeps its text, the hold stays
// shown), and closing all closes only what closes.
TEST_F(VerbesPorte, TheCardsAnswerToTheNamesTheyShowAndCloseByTheirKind)
{
    AppState &app = *etat;
    app.soute().setSouteVisible(true);
    ClasseurCardModel classeur;
    classeur.id = QUuid::createUuid();
    classeur.title = QStringLiteral("Ventes 2024.xlsx");
    app.soute().classeurCards().ajouter(classeur);
    NotesCanvas::addNote(app, QStringLiteral("acheter du pain"));
    GenerativeCardModel generee;
    generee.request = QStringLiteral("un tableau des agents");
    AtelierStore::de(app).setGenerativeCards({generee});
    app.mcpCockpit().addToolResult(
        {QUuid::createUuid(), QStringLiteral("s.t"), std::nullopt, QStringLiteral("42"), std::nullopt, {}});
    app.memoireCrew().memoireCards().ajouter({QUuid::createUuid(), QStringLiteral("tests"), {}, {}});
    TuilesUtilitaires::setFocus(app, true);
    FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, QStringLiteral("essai"));
    app.choreograph(QStringLiteral("essai"));
    app.fenetres().poser(KindNoeud::jobs, {{QStringLiteral("card.jobs"), 50}});
    app.fenetres().poser(KindNoeud::agent, {{QStringLiteral("agent.codeur"), 51}});
    app.fenetres().poser(KindNoeud::pageLue, {{QStringLiteral("card.pagereading"), 52}});
    ASSERT_TRUE(app.fichiers().ouverte());

    // What each card holds, as it must still be after every closing below.
    const auto intactes = [&] {
        EXPECT_EQ(app.notes().size(), 1);
        EXPECT_EQ(app.notes().value(0).text, QStringLiteral("acheter du pain"));
        EXPECT_TRUE(app.soute().souteVisible());
        EXPECT_EQ(app.soute().classeurCards().cartes().size(), 1);
        EXPECT_EQ(AtelierStore::de(app).generativeCards().size(), 1);
        EXPECT_EQ(app.mcpCockpit().toolResults().cartes().size(), 1);
        EXPECT_EQ(app.memoireCrew().memoireCards().cartes().size(), 1);
        EXPECT_TRUE(app.tuiles().focusVisible());
    };

    // Every node of a kind that stays, by its id: none closes.
    QStringList restent;
    for (const QString &id : app.fenetres().idsOrdonnes()) {
        const auto kind = KindsNoeud::pour(id);
        if (kind != KindNoeud::terminal && kind != KindNoeud::fichiers)
            restent << id;
    }
    QStringList kinds;
    for (const QString &id : restent)
        kinds << KindsNoeud::toRaw(*KindsNoeud::pour(id));
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"agent", "carteGeneree", "classeur", "jobs", "memoire", "note", "pageLue",
                                  "resultatOutil", "soute", "utilitaire"}));
    for (const QString &id : restent)
        EXPECT_FALSE(porte->fermerNoeud(id)) << id.toStdString();
    intactes();
    // The browser, hidden, is closed as asked.
    ASSERT_FALSE(app.tuiles().browserVisible());
    EXPECT_TRUE(porte->fermerNoeud(QStringLiteral("card.browser")));

    const struct {
        QString nom;
        bool ferme;
        QString phrase;
    } cas[] = {
        {QStringLiteral("soute"), false, u8("Soute ne se ferme pas.")},
        {u8("  VENTES 2024 "), false, u8("Ventes 2024.xlsx ne se ferme pas.")},
        {QStringLiteral("Ventes 2024.xlsx"), false, u8("Ventes 2024.xlsx ne se ferme pas.")},
        {QStringLiteral("note"), false, u8("Note ne se ferme pas.")},
        {QStringLiteral("Lecture de page"), false, u8("Lecture de page ne se ferme pas.")},
        {QStringLiteral("Fichiers"), true, u8("J'ai fermé Fichiers.")},
        {QStringLiteral("Fichiers"), false, u8("Je ne trouve aucune fenêtre nommée Fichiers.")},
    };
    for (const auto &c : cas) {
        const auto r = porte->fermerALaPorte(c.nom, false);
        ASSERT_TRUE(r) << c.nom.toStdString();
        EXPECT_EQ(r->ok, c.ferme) << c.nom.toStdString();
        EXPECT_EQ(texte(*r), c.phrase) << c.nom.toStdString();
    }
    EXPECT_FALSE(app.fichiers().ouverte());
    // By the gaze too.
    app.hud().setFocusedCardId(restent.first());
    EXPECT_EQ(porte->fermerALaPorte(QString(), false).value_or(ReponsePorte::succes({})).ok, false);
    intactes();

    // Closing all counts what really closed: the Files window and the terminals.
    FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, QStringLiteral("essai"));
    app.choreograph(QStringLiteral("essai"));
    const qsizetype terminaux = app.terminaux().sessions().size();
    EXPECT_EQ(porte->fermerToutALaPorte(QString(), false),
              Lf(QStringLiteral("%d fenêtre(s) fermée(s)."), int(terminaux + 1)));
    EXPECT_FALSE(app.fichiers().ouverte());
    EXPECT_TRUE(app.terminaux().sessions().isEmpty());
    intactes();
    EXPECT_EQ(porte->fermerToutALaPorte(QString(), false), u8("Il n'y avait rien à fermer."));
    intactes();
}

// The tutorial learns of an order typed to a named agent, of the crew's state asked for and
// of a close-all that closed something, whoever asked for it; a blank order or a close-all
// that found nothing teaches it nothing.
TEST_F(VerbesPorte, TheTutorialSeesOrdersStateRequestsAndCloseAlls)
{
    BrevetStore &brevet = BrevetStore::de(*etat);
    brevet.ouvrir(true);
    const auto faite = [&](GesteBrevet g) {
        const auto &missions = CatalogueBrevet::missions();
        for (qsizetype i = 0; i < missions.size(); ++i)
            if (missions[i].attendu == g)
                return brevet.etat().statuts[i] == StatutMission::faite;
        return false;
    };
    porte->voix().executerIntentADEBrut(IntentADE::EnvoyerANomme{QStringLiteral("Merlin"), QStringLiteral("  ")});
    EXPECT_FALSE(faite(GesteBrevet::consigneDonnee));
    porte->voix().executerIntentADEBrut(IntentADE::EnvoyerANomme{QStringLiteral("Merlin"), QStringLiteral("relance les tests")});
    EXPECT_TRUE(faite(GesteBrevet::consigneDonnee));
    porte->voix().executerIntentADEBrut(IntentADE::EtatCrew{});
    EXPECT_TRUE(faite(GesteBrevet::etatDemande));

    porte->fermerToutALaPorte(QStringLiteral("Merlin, Milan, Harfang"), false);
    EXPECT_FALSE(faite(GesteBrevet::plateauVide));
    porte->fermerToutALaPorte(QString(), false);
    EXPECT_TRUE(faite(GesteBrevet::plateauVide));
    EXPECT_EQ(brevet.plumes(), 3);
}

TEST_F(VerbesPorte, LabelsNameWindowsUntilTheyClose)
{
    ReponsePorte r = porte->nommerZonePorte(QStringLiteral(" Tunnel de Paiement "), QStringLiteral("Merlin"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(texte(r), u8("« Tunnel de Paiement » désigne maintenant Merlin. Dites focus Tunnel de Paiement."));
    EXPECT_EQ(porte->etiquetteVivante(QStringLiteral("TUNNEL DE PAIEMENT")), QStringLiteral("term.1"));
    EXPECT_EQ(porte->fenetreNommee(QStringLiteral("tunnel de paiement"), {}), (FenetrePorte{QStringLiteral("term.1"), QStringLiteral("Merlin")}));

    // Without a target: the enlarged window before the focused one.
    etat->fenetres().setFocusId(QStringLiteral("term.3"));
    etat->fenetres().setAgrandieId(QStringLiteral("term.2"));
    EXPECT_EQ(champ(porte->nommerZonePorte(QStringLiteral("tunnel de paiement"), {}), "cible"),
              PorteJSON::texte(QStringLiteral("term.2")));
    etat->fenetres().setAgrandieId(std::nullopt);
    EXPECT_EQ(champ(porte->nommerZonePorte(QStringLiteral("fin"), {}), "fenetre"), PorteJSON::texte(QStringLiteral("Harfang")));

    // A closed window's label stops resolving, then goes at the next labelling; a target
    // naming that label still reaches the closed window's id.
    etat->posteTerminaux().fermerTerminal(QStringLiteral("term.3"));
    EXPECT_FALSE(porte->etiquetteVivante(QStringLiteral("fin")));
    const auto fin = porte->fermerALaPorte(QStringLiteral("fin"), false);
    ASSERT_TRUE(fin);
    EXPECT_FALSE(fin->ok);
    EXPECT_EQ(texte(*fin), u8("Je ne trouve aucune fenêtre nommée fin."));
    EXPECT_EQ(porte->cibleNommable(QStringLiteral("fin")), QStringLiteral("term.3"));
    EXPECT_TRUE(etat->etiquettes().contains(QStringLiteral("fin")));
    porte->nommerZonePorte(QStringLiteral("autre"), QStringLiteral("Merlin"));
    EXPECT_FALSE(etat->etiquettes().contains(QStringLiteral("fin")));

    // A crew role names its window only while that window is open.
    EXPECT_EQ(porte->cibleNommable(QStringLiteral("Forge")), std::nullopt);
    etat->fenetres().setFenetres({FenetreAgent{.kind = AgentKind::Codeur}});
    EXPECT_EQ(porte->cibleNommable(QStringLiteral("Forge")), QStringLiteral("fen.codeur"));
    etat->fenetres().setFenetres({});

    const auto avant = etat->etiquettes();
    EXPECT_EQ(texte(porte->nommerZonePorte(QStringLiteral(" "), QStringLiteral("Merlin"))),
              u8("Quel nom donner ? L'étiquette est obligatoire."));
    EXPECT_EQ(texte(porte->nommerZonePorte(QStringLiteral("x"), QStringLiteral("Zorro"))),
              u8("Aucune fenêtre ne répond au nom « Zorro »."));
    EXPECT_EQ(etat->etiquettes(), avant);
    etat->terminaux().setSessions({});
    etat->fenetres().poser(KindNoeud::terminal, {});
    etat->fenetres().setFocusId(std::nullopt);
    EXPECT_EQ(texte(porte->nommerZonePorte(QStringLiteral("x"), {})),
              u8("Aucune fenêtre à nommer : ouvrez-en une, ou nommez la cible."));
}

TEST_F(VerbesPorte, PostItsAreCutAndPinnedFirst)
{
    EXPECT_EQ(texte(porte->postitPorte(QStringLiteral("   \n"))), u8("Rien à écrire sur le post-it."));
    EXPECT_TRUE(etat->notes().isEmpty());
    porte->postitPorte(QStringLiteral("premier"));
    const ReponsePorte r = porte->postitPorte(QString(600, u'x'));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(etat->notes().size(), 2);
    const NoteItem note = etat->notes().first();
    EXPECT_EQ(note.text, QString(500, u'x') + u8("…"));
    EXPECT_EQ(texte(r), u8("Post-it posé : ") + note.text);
    EXPECT_EQ(champ(r, "carte"), PorteJSON::texte(QStringLiteral("note.") + note.id));
    // Its card leads the canvas's cards, before the earlier note's.
    const auto &ordre = etat->geo().cardOrder;
    ASSERT_TRUE(ordre.contains(QStringLiteral("note.") + note.id));
    EXPECT_LT(ordre.value(QStringLiteral("note.") + note.id), ordre.value(QStringLiteral("note.") + etat->notes().at(1).id));
    EXPECT_EQ(etat->history().first().text, u8("Porte — post-it : ") + QString(70, u'x'));
    // The history's 70 are characters as seen: the emoji across the limit stays whole.
    const QString renard = QStringLiteral("\U0001F98A");
    ASSERT_TRUE(porte->postitPorte(u'a' + renard.repeated(80)).ok);
    EXPECT_EQ(etat->history().first().text, u8("Porte — post-it : a") + renard.repeated(69));
}

TEST_F(VerbesPorte, RelaunchesRefusedBeforeAnythingIsTouched)
{
    etat->terminaux().modifier(QStringLiteral("term.2"), [](SessionTerminal &s) {
        HoteSSH atelier;
        atelier.nom = QStringLiteral("atelier");
        atelier.destination = QStringLiteral("moi@atelier");
        s.hote = atelier;
    });
    const struct {
        const char *agent, *erreur;
    } cas[] = {
        {" ", "Quel agent relancer ? Nommez-le (--agent) — on ne relance pas au hasard la fenêtre au regard."},
        {"Zorro", "Aucun agent ouvert ne répond au nom « Zorro »."},
        {"Milan", "Milan tourne sur atelier : la relance d'un agent distant n'est pas câblée."},
        // No claude in this home: the running one stays.
        {"term.1", "Claude Code n'est pas installé sur cette machine."},
    };
    etat->fenetres().setFocusId(QStringLiteral("term.1"));
    for (const auto &c : cas) {
        std::optional<ReponsePorte> r;
        porte->relancerAgentPorte(u8(c.agent), [&](ReponsePorte x) { r = x; });
        ASSERT_TRUE(r) << c.agent;
        EXPECT_EQ(texte(*r), u8(c.erreur));
    }
    EXPECT_EQ(etat->terminaux().sessions().size(), 3);
    EXPECT_EQ(porte->sessionARelancer(QStringLiteral("TERM.1")), std::nullopt); // an id is exact
    EXPECT_EQ(porte->sessionARelancer(QStringLiteral("term.2"))->nom, QStringLiteral("Milan"));
}

TEST_F(VerbesPorte, ScriptsNeedAKnownKindAFolderAndAManifest)
{
    QTemporaryDir d;
    const QString projet = d.path() + QStringLiteral("/mon projet's");
    ASSERT_TRUE(QDir().mkpath(projet));
    {
        QFile f(projet + QStringLiteral("/Makefile"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(texte(porte->scriptPorte(QStringLiteral("Build"), projet)), u8("Genre inconnu « Build » : c'est test ou install."));
    EXPECT_EQ(texte(porte->scriptPorte(QStringLiteral("test"), projet + QStringLiteral("/Makefile"))),
              u8("Le dossier ") + projet + u8("/Makefile n'existe pas."));
    EXPECT_EQ(texte(porte->scriptPorte(QStringLiteral("dépendances"), projet + QStringLiteral("/sous/.."))),
              u8("Je ne sais pas faire « install » dans mon projet's : aucun manifeste connu (Package.swift, package.json, Makefile)."));
    EXPECT_EQ(texte(porte->shellPorte(QStringLiteral(" \x07 "), {})), u8("Aucune commande à lancer."));
    EXPECT_EQ(texte(porte->shellPorte(QStringLiteral("ls"), QStringLiteral("Zorro"))), u8("Aucun terminal ne répond au nom « Zorro »."));
    EXPECT_EQ(texte(porte->shellPorte(QStringLiteral("ls"), QStringLiteral("Harfang"))), u8("La commande n'est pas partie chez Harfang."));
    EXPECT_EQ(texte(porte->shellPorte(QStringLiteral("ls"), QStringLiteral("Merlin"))), u8("Lancé chez Merlin."));

    // The dedicated terminal runs the line in a login shell; the folder is one quoted word.
    etat->terminaux().fabrique = [] { return std::make_shared<SurfaceScriptee>(); };
    const ReponsePorte r = porte->scriptPorte(QStringLiteral("Tests"), projet);
    ASSERT_TRUE(r.ok) << texte(r).toStdString();
    const QString ligne = QStringLiteral("cd '") + d.path() + QStringLiteral("/mon projet'\\''s' && make test");
    EXPECT_EQ(champ(r, "commande"), PorteJSON::texte(ligne));
    std::optional<SessionTerminal> dediee;
    for (const SessionTerminal &t : etat->terminaux().sessions())
        if (PorteJSON::texte(t.nom) == champ(r, "node"))
            dediee = t;
    ASSERT_TRUE(dediee) << texte(r).toStdString();
    EXPECT_EQ(dediee->cli.id, QStringLiteral("shell"));
    EXPECT_FALSE(dediee->tmux);
    const auto surface = std::static_pointer_cast<SurfaceScriptee>(etat->terminaux().surface(dediee->sessionId));
    ASSERT_TRUE(surface && surface->lance);
    EXPECT_EQ(surface->lance->arguments, (QStringList{QStringLiteral("-lc"), ligne}));
    EXPECT_EQ(etat->history().first().text, u8("Porte — shell : ") + ligne.left(70));

    // The history's 70 are characters as seen: the emoji across the limit stays whole.
    const QString renard = QStringLiteral("\U0001F98A");
    const QString echo = QStringLiteral("echo ") + QString(64, u'a') + renard.repeated(4);
    ASSERT_TRUE(porte->shellPorte(echo, {}).ok);
    EXPECT_EQ(etat->history().first().text, u8("Porte — shell : echo ") + QString(64, u'a') + renard);
}

TEST_F(VerbesPorte, PicturesGoInlineWithinTheLimitOrUnderHome)
{
    EXPECT_EQ(texte(porte->capturePorte({}, {}, true)),
              u8("Aucune fenêtre Harlune à photographier (l'app tourne-t-elle avec son écran ?)."));
    EXPECT_EQ(texte(porte->capturePorte(QStringLiteral("Merlin"), {}, true)),
              u8("Aucune fenêtre Harlune à photographier (l'app tourne-t-elle avec son écran ?)."));

    const QByteArray limite(4 * 1024 * 1024, 'p');
    ReponsePorte r = porte->livrerPNG(limite, {}, {}, true, QStringLiteral("capture"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(texte(r), u8("Capture rendue en base64 (4,0 Mo)."));
    EXPECT_EQ(texte(porte->livrerPNG(limite + 'p', {}, {}, true, QStringLiteral("capture"))),
              u8("Capture de 4,0 Mo — trop grande pour inline. Relancez sans inline, avec un chemin."));

    // A folder gets the default name inside it; the extension's case does not matter.
    const QString bureau = QDir::homePath() + QStringLiteral("/Bureau");
    ASSERT_TRUE(QDir().mkpath(bureau));
    r = porte->livrerPNG(QByteArray(700, 'p'), QStringLiteral("Le banc"), QStringLiteral("~/Bureau"), false,
                         QStringLiteral("capture"));
    ASSERT_TRUE(r.ok) << texte(r).toStdString();
    const QString chemin = std::get<QString>(champ(r, "chemin").valeur);
    EXPECT_TRUE(chemin.startsWith(bureau + QStringLiteral("/capture-le-banc-"))) << chemin.toStdString();
    EXPECT_EQ(texte(r), u8("Capture écrite : ") + chemin + u8(" (1 Ko)."));
    EXPECT_EQ(QFile(chemin).size(), 700);
    r = porte->livrerPNG(QByteArray(10, 'p'), {}, bureau + QStringLiteral("/X.PNG"), false, QStringLiteral("capture"));
    EXPECT_TRUE(QFile::exists(bureau + QStringLiteral("/X.PNG")));
    EXPECT_EQ(etat->history().first().text, u8("Porte — capture : X.PNG"));

    EXPECT_EQ(texte(porte->livrerPNG(QByteArray(10, 'p'), {}, QStringLiteral("/usr/../etc/dehors.png"), false,
                                     QStringLiteral("capture"))),
              u8("Chemin refusé : /etc/dehors.png. Écrivez sous votre dossier personnel."));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/etc/dehors.png")));
}

// What a capture may land on: never through a link, never over a file that is not a picture,
// never into a folder it made of a file's name; the cockpit's own temporary folder, not /tmp.
TEST_F(VerbesPorte, ACaptureNeverWritesThroughALinkNorOverAnotherFile)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QByteArray avantRuntime = qgetenv("XDG_RUNTIME_DIR"), avantTmp = qgetenv("TMPDIR");
    const auto remettre = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", avantRuntime);
        qputenv("TMPDIR", avantTmp);
    });
    // A shared temporary folder, sticky and open to all as /tmp is, and the process's TMPDIR.
    const QString partage = racine.path() + QStringLiteral("/partage");
    ASSERT_TRUE(QDir().mkpath(partage));
    ASSERT_EQ(::chmod(QFile::encodeName(partage).constData(), 01777), 0);
    qputenv("TMPDIR", QFile::encodeName(partage));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(racine.path() + QStringLiteral("/run")));
    ASSERT_TRUE(QDir().mkpath(racine.path() + QStringLiteral("/run")));

    const QString maison = QDir::homePath();
    const QByteArray precieux = "export PATH=$HOME/bin:$PATH\n";
    const auto poser = [](const QString &chemin, const QByteArray &octets) {
        QFile f(chemin);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
    };
    ASSERT_TRUE(poser(maison + QStringLiteral("/.bashrc"), precieux));
    ASSERT_TRUE(poser(maison + QStringLiteral("/precieux.txt"), precieux));
    ASSERT_TRUE(QDir().mkpath(maison + QStringLiteral("/.ssh")));
    // Another account's link in the shared folder, and the user's own link in home.
    const QString piege = partage + QStringLiteral("/canvas.png");
    ASSERT_TRUE(QFile::link(maison + QStringLiteral("/.bashrc"), piege));
    ASSERT_EQ(::lchown(QFile::encodeName(piege).constData(), 65534, 65534), 0);
    ASSERT_TRUE(QFile::link(maison + QStringLiteral("/precieux.txt"), maison + QStringLiteral("/x.png")));
    ASSERT_TRUE(poser(maison + QStringLiteral("/notes.png"), "pas une image"));
    ASSERT_TRUE(QDir().mkpath(maison + QStringLiteral("/dossier.png")));

    const QByteArray image = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'i');
    const auto livrer = [&](const QString &chemin, const QByteArray &octets) {
        return porte->livrerPNG(octets, {}, chemin, false, QStringLiteral("capture"));
    };
    const struct {
        QString chemin, refus;
    } refus[] = {
        {piege, u8("Chemin refusé : ") + piege + u8(" est un lien. Nommez le fichier lui-même.")},
        {QStringLiteral("~/x.png"),
         u8("Chemin refusé : ") + maison + u8("/x.png est un lien. Nommez le fichier lui-même.")},
        {QStringLiteral("~/.ssh/authorized_keys"),
         u8("Aucun dossier ") + maison +
             u8("/.ssh/authorized_keys : donnez un dossier qui existe, ou un fichier .png.")},
        {QStringLiteral("~/.bashrc"),
         maison + u8("/.bashrc n'est pas un dossier : donnez un dossier, ou un fichier .png.")},
        {QStringLiteral("~/notes.png"),
         maison + u8("/notes.png existe déjà et n'est pas une image PNG : je ne l'écrase pas.")},
        {QStringLiteral("~/dossier.png"),
         u8("Chemin refusé : ") + maison + u8("/dossier.png n'est pas un fichier ordinaire.")},
        // The process's TMPDIR is shared: only the cockpit's own folder is accepted.
        {partage + QStringLiteral("/neuf.png"),
         u8("Chemin refusé : ") + partage + u8("/neuf.png. Écrivez sous votre dossier personnel.")},
    };
    for (const auto &c : refus) {
        const ReponsePorte r = livrer(c.chemin, image);
        EXPECT_FALSE(r.ok) << c.chemin.toStdString();
        EXPECT_EQ(texte(r), c.refus) << c.chemin.toStdString();
    }
    const auto lire = [](const QString &chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(lire(maison + QStringLiteral("/.bashrc")), precieux);
    EXPECT_EQ(lire(maison + QStringLiteral("/precieux.txt")), precieux);
    EXPECT_EQ(lire(maison + QStringLiteral("/notes.png")), QByteArray("pas une image"));
    EXPECT_FALSE(QFileInfo::exists(maison + QStringLiteral("/.ssh/authorized_keys")));
    EXPECT_FALSE(QFileInfo::exists(partage + QStringLiteral("/neuf.png")));
    EXPECT_TRUE(QFileInfo(piege).isSymLink());

    // The cockpit's own temporary folder, made owner-only; a second picture replaces the first
    // and says so; nothing temporary is left beside it.
    const QString propre = racine.path() + QStringLiteral("/run/wexmoor-tmp");
    ReponsePorte r = livrer(propre + QStringLiteral("/canvas.png"), image);
    ASSERT_TRUE(r.ok) << texte(r).toStdString();
    EXPECT_EQ(texte(r), u8("Capture écrite : ") + propre + u8("/canvas.png (1 Ko)."));
    EXPECT_EQ(QFileInfo(propre).permissions() & 0x0077, 0) << Qt::hex << int(QFileInfo(propre).permissions());
    r = livrer(propre + QStringLiteral("/canvas.png"), image + "deux");
    ASSERT_TRUE(r.ok) << texte(r).toStdString();
    EXPECT_EQ(texte(r),
              u8("Capture écrite : ") + propre + u8("/canvas.png (1 Ko), à la place de l'ancienne."));
    EXPECT_EQ(lire(propre + QStringLiteral("/canvas.png")), image + "deux");
    EXPECT_EQ(QDir(propre).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("canvas.png")});
    // A folder named with its trailing "/" is made.
    r = livrer(QStringLiteral("~/captures-neuves/"), image);
    ASSERT_TRUE(r.ok) << texte(r).toStdString();
    EXPECT_TRUE(std::get<QString>(champ(r, "chemin").valeur)
                    .startsWith(maison + QStringLiteral("/captures-neuves/capture-")));
}

// Another user of the machine with a folder open to all in the user's home: a folder of the
// capture's path that they made a link to ~/Images, then a folder of theirs swapped for a link
// to a folder outside home between the new copy and its rename. The user's picture stays, and
// nothing lands outside home.
TEST_F(VerbesPorte, ACaptureThroughAnotherUsersFolderLinkReachesNothingOfTheUser)
{
    QString pourquoi;
    auto compte = wxtest::AutreCompte::creer(&pourquoi);
    if (!compte)
        GTEST_SKIP() << pourquoi.toStdString();
    QTemporaryDir lieu;
    ASSERT_TRUE(lieu.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(lieu.path()).constData(), 0755), 0);
    const QString maison = lieu.filePath("maison"), dehors = lieu.filePath("dehors");
    for (const QString &d : {maison + "/partage", maison + "/Images", dehors})
        ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_EQ(::chmod(QFile::encodeName(maison).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(maison + "/partage").constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dehors).constData(), 0777), 0);
    const QByteArray avantHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(maison));
    const auto remettre = qScopeGuard([&] { qputenv("HOME", avantHome); });
    const QByteArray image = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'i');
    const QByteArray photo = QByteArray("\x89PNG\r\n\x1a\n", 8) + "la photo de l'utilisateur";
    {
        QFile f(maison + "/Images/photo.png");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(photo);
    }
    const auto lire = [](const QString &chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // Planted before.
    ASSERT_TRUE(compte->lier(maison + "/Images", maison + "/partage/d"));
    ReponsePorte r = porte->livrerPNG(image, {}, QStringLiteral("~/partage/d/photo.png"), false,
                                      QStringLiteral("capture"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(texte(r), u8("Chemin refusé : un dossier de ") + maison +
                            u8("/partage/d/photo.png est un lien. Nommez le dossier lui-même."));
    EXPECT_EQ(lire(maison + "/Images/photo.png"), photo);

    // Swapped for a link outside home after the home check: the write itself refuses it.
    ASSERT_TRUE(compte->lier(dehors, maison + "/partage/f"));
    EXPECT_EQ(EcritureCapture::ecrire(maison + "/partage/f/x.png", image, maison),
              EcritureCapture::Issue::dossierLien);

    // A folder of theirs, swapped after it was opened, while the picture is written.
    ASSERT_TRUE(compte->faire(
        [d = QFile::encodeName(maison + "/partage/e")] { return ::mkdir(d.constData(), 0777) == 0; }));
    {
        const QByteArray e = QFile::encodeName(maison + "/partage/e"), h = QFile::encodeName(dehors);
        const wxtest::AvantRenommage pendant([&] {
            compte->faire([&] {
                return ::rename(e.constData(), (e + "-vieux").constData()) == 0 &&
                       ::symlink(h.constData(), e.constData()) == 0;
            });
        });
        r = porte->livrerPNG(image, {}, QStringLiteral("~/partage/e/x.png"), false, QStringLiteral("capture"));
    }
    EXPECT_TRUE(QFileInfo(maison + "/partage/e").isSymLink()) << "the swap took place";
    EXPECT_EQ(QDir(dehors).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << "nothing outside home";
    EXPECT_EQ(lire(maison + "/partage/e-vieux/x.png"), image)
        << texte(r).toStdString() << ": the picture is in the folder that was opened";
}

TEST_F(VerbesPorte, TheOpeningVerbNamesToolsAndSaysWhatIsMissing)
{
    const struct {
        const char *dit, *id;
    } noms[] = {{"claude", "claude"}, {"Claude Code", "claude"}, {"CODEX", "codex"}, {"", nullptr}, {"zzz", nullptr}};
    for (const auto &n : noms) {
        const auto cli = PorteApplication::cliNomme(u8(n.dit));
        EXPECT_EQ(cli ? cli->id : QString(), n.id ? u8(n.id) : QString()) << n.dit;
    }
    using I = IntentionHarlune;
    EXPECT_EQ(porte->piloter({I::OuvrirAgent{QStringLiteral("claude"), {}, {}}}),
              u8("Claude Code n'est pas installé sur cette machine."));
    // In a folder: a folder that is nowhere is said so before any tool is looked for.
    EXPECT_EQ(porte->piloter({I::OuvrirAgent{QStringLiteral("claude"), QStringLiteral("zzz-nulle-part"), {}}}),
              u8("Je ne trouve pas de dossier zzz-nulle-part ici."));
    // The door's refusal says the same; on a host the tool is looked for there, once the host
    // is known.
    EXPECT_EQ(porte->outilIntrouvable(QStringLiteral("claude"), {}),
              u8("Claude Code n'est pas installé sur cette machine."));
    EXPECT_EQ(porte->outilIntrouvable(QStringLiteral("claude"), QStringLiteral("nulle-part")),
              u8("Je ne connais pas d'hôte nulle-part. Ajoutez-le à hotes.json ou à votre ssh config."));
    // A name that is no agent tool opens nothing in its stead, here or on a host.
    QStringList connus;
    for (const AgentCLI &c : AgentCLI::tous())
        connus.append(c.id);
    for (const char *dit : {"python3", "sh", "-c", "claude;touch /tmp/x", "claude && id", "$(claude)"}) {
        const QString refus =
            u8("« ") + u8(dit) + u8(" » ne nomme aucun CLI. Connus : ") + connus.join(u8(", "));
        EXPECT_EQ(porte->outilIntrouvable(u8(dit), {}), refus) << dit;
        EXPECT_EQ(porte->outilIntrouvable(u8(dit), QStringLiteral("nulle-part")), refus) << dit;
    }
    // Focus features the named window in the preview plan.
    EXPECT_EQ(porte->piloter({I::Focus{QStringLiteral("Merlin")}}), u8("Merlin passe en focus."));
    EXPECT_EQ(porte->piloter({I::Focus{QStringLiteral("Personne")}}), u8("Je ne trouve aucune fenêtre nommée Personne."));
    EXPECT_EQ(porte->piloter({I::OuvrirAgent{{}, {}, QStringLiteral("nulle-part")}}),
              u8("Je ne connais pas d'hôte nulle-part. Ajoutez-le à hotes.json ou à votre ssh config."));
    // With a host, the folder is one there: never left to this machine's folder scenes.
    EXPECT_EQ(porte->piloter({I::OuvrirAgent{{}, QStringLiteral("projet"), QStringLiteral("nulle-part")}}),
              u8("Je ne connais pas d'hôte nulle-part. Ajoutez-le à hotes.json ou à votre ssh config."));
}
