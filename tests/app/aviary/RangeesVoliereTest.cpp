#include "app/canvas/CanvasDeTest.h"

#include "aviary/EtatVoliere.h"
#include "aviary/ModeleVoliere.h"
#include "door/LedgerPorte.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "hosts/HotesStore.h"
#include "intents/SourcesMonde.h"
#include "missions/FileApprobations.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include "support/Attente.h"
#include "support/ImpressionQt.h"

#include <QCoroSignal>
#include <QSignalSpy>

namespace {

TEST(RangeesVoliere, terminalLineShowsHostSceneAndFolderOnlyWhereTheyApply)
{
    SceneWorkspace locale;
    locale.nom = QStringLiteral("Site");
    SceneWorkspace distante = locale;
    distante.hote = QStringLiteral("atelier");

    struct Cas {
        const char *nom;
        std::optional<QString> hoteTerminal;
        std::optional<SceneWorkspace> scene;
        const char *titre;
        const char *cwd;
        LigneTerminalVoliere attendu;
    };
    const Cas cas[] = {
        {"ssh", QStringLiteral("gpu"), std::nullopt, "", "/srv/app", {"gpu", "", "APP"}},
        {"local in remote scene", std::nullopt, distante, "", "/srv/app/", {"atelier", "SITE", "APP"}},
        {"local scene", std::nullopt, locale, "build", "/srv/app", {"", "SITE", "BUILD"}},
        {"no scene", std::nullopt, std::nullopt, "", "/srv/app", {"", "", "APP"}},
        // The folder that only repeats the host is left to the badge.
        {"folder named like host", QStringLiteral("gpu"), std::nullopt, "", "/home/gpu", {"gpu", "", ""}},
    };
    for (const Cas &c : cas) {
        SessionTerminal s;
        if (c.hoteTerminal)
            s.hote = HoteSSH{.nom = *c.hoteTerminal, .destination = {}, .options = {}};
        s.titre = QString::fromUtf8(c.titre);
        s.cwd = QString::fromUtf8(c.cwd);
        EXPECT_EQ(RangeesVoliere::ligneTerminal(s, c.scene), c.attendu) << c.nom;
    }
}

TEST(RangeesVoliere, conversationStateStreamingBeatsUnreadInitiatives)
{
    struct Cas {
        bool enVol;
        int nonLues;
        FenetreEtat attendu;
    };
    const Cas cas[] = {
        {true, 2, FenetreEtat::travaille},
        {true, 0, FenetreEtat::travaille},
        {false, 1, FenetreEtat::besoinDeVous},
        {false, 0, FenetreEtat::idle},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RangeesVoliere::etatConversation(c.enVol, c.nonLues), c.attendu) << c.enVol << c.nonLues;
}

class ModeleVoliereTest : public wxtest::CanvasDeTest {
protected:
    void SetUp() override
    {
        CanvasDeTest::SetUp();
        preparer();
    }
    ModeleVoliere &modele() { return ModeleVoliere::de(*etat); }
};

TEST_F(ModeleVoliereTest, listsVisibleTerminalsAndRedrawsOnTheApprovalQueueAlone)
{
    etat->terminaux().setSessions({wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada")),
                                   wxtest::session(QStringLiteral("term.2"), QStringLiteral("Grace"))});
    fenetres().setMasquees({QStringLiteral("term.2")});
    ASSERT_EQ(modele().terminaux().size(), 1);
    EXPECT_EQ(modele().terminaux().front().toMap().value("nom"), "Ada");

    QSignalSpy change(&modele(), &ModeleVoliere::change);
    etat->approbations().empiler(ActionEnAttente{.id = QStringLiteral("a1"), .titre = QStringLiteral("?")},
                                 [](bool) -> QCoro::Task<> { co_return; });
    EXPECT_GE(change.size(), 1);
}

// The remote agent's road as a test holds it: each turn names its thread, streams its pieces,
// then waits for the test's word before it ends.
struct TourRetenu {
    QString sid;
    QStringList morceaux;
    std::unique_ptr<QObject> porte = std::make_unique<QObject>();
    void liberer() { porte->setObjectName(QStringLiteral("ouverte")); }
};

QCoro::Task<IssueTourChat> jouerTour(TourRetenu *tour, PosteChatHermes::SurEvenement ev)
{
    ev(EvenementGateway::Session{tour->sid});
    for (const QString &m : tour->morceaux)
        ev(EvenementGateway::Texte{m});
    co_await qCoro(tour->porte.get(), &QObject::objectNameChanged);
    IssueTourChat issue;
    issue.texte = tour->morceaux.join(QString());
    issue.sid = tour->sid;
    co_return issue;
}

// The aviary over the cockpit's own chat cards, opened and fed as the product does.
class ConversationsVoliere : public ModeleVoliereTest {
protected:
    void SetUp() override
    {
        ModeleVoliereTest::SetUp();
        PosteChatHermes::Crochets &c = PosteChatHermes::de(*etat).crochets();
        c = {};
        c.demander = [this](HoteSSH, QString, std::optional<QString>, std::optional<QString>,
                            PosteChatHermes::SurEvenement ev, PosteChatHermes::SurBascule) {
            return jouerTour(&tour, std::move(ev));
        };
        c.nommerLeFil = [](HoteSSH, QString) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("Factures de mars");
        };
        c.sonde = [](HoteSSH) -> QCoro::Task<bool> { co_return false; };
    }
    PosteChatHermes &poste() { return PosteChatHermes::de(*etat); }
    CarteChatHermes *ouvrirChat(const std::optional<HoteSSH> &hote, const QString &nom)
    {
        CarteChatHermes *c = poste().ouvrirChatHermes(AgentCLI::hermes(), hote, false, nom);
        EXPECT_TRUE(wxtest::attendre([&] { return poste().cartes().cartes().contains(c); }));
        return c;
    }
    QVariantMap rangee(const QString &id)
    {
        for (const QVariant &r : modele().conversations())
            if (r.toMap().value("id") == id)
                return r.toMap();
        return {};
    }
    // The ids of the aviary search's hits for `texte`.
    QStringList trouves(const QString &texte)
    {
        EtatVoliere &recherche = EtatVoliere::de(*etat);
        recherche.setRecherche(texte);
        QStringList ids;
        for (const GroupeVoliere &g : recherche.groupes())
            for (const EntreeVoliere &e : g.items)
                ids << RechercheVoliere::toRaw(g.nature) + u':' + e.id;
        return ids;
    }

    static inline const HoteSSH atelier{QStringLiteral("atelier"), QStringLiteral("moi@127.0.0.1"), {},
                                        HoteSSH::Origine::fichier};
    TourRetenu tour;
};

// A row names its thread and the host it runs on; its dot follows the stream and the unread
// initiatives, and the panel hears of each change without being told.
TEST_F(ConversationsVoliere, aRowNamesItsThreadAndFollowsTheStreamAndTheUnreadInitiatives)
{
    CarteChatHermes *distante = ouvrirChat(atelier, QStringLiteral("Juno"));
    CarteChatHermes *locale = ouvrirChat(std::nullopt, QStringLiteral("Vega"));
    ASSERT_TRUE(distante && locale);
    const QString outil = AgentCLI::hermes().titre;
    EXPECT_EQ(rangee(distante->id()).value("hote"), "atelier");
    EXPECT_EQ(rangee(locale->id()).value("hote"), "");
    EXPECT_EQ(rangee(distante->id()).value("nom"), "fil neuf") << "the thread's name, not the call sign";
    EXPECT_EQ(rangee(distante->id()).value("acces"), QStringLiteral("fil neuf — conversation avec ") + outil);
    // The remote assistant's own symbol and tint (it has no publisher's mark).
    EXPECT_EQ(rangee(distante->id()).value("symbole"), AgentCLI::hermes().symbole);
    EXPECT_EQ(rangee(distante->id()).value("teinte"), "alerte");
    EXPECT_EQ(rangee(distante->id()).value("marque"), "");

    QSignalSpy change(&modele(), &ModeleVoliere::change);
    tour.sid = QStringLiteral("sid-factures-042");
    tour.morceaux = {QStringLiteral("Je range "), QStringLiteral("les factures.")};
    distante->setChamp(QStringLiteral("range les factures de mars"));
    poste().envoyerAHermes(distante);
    ASSERT_TRUE(distante->vue().enVol);
    EXPECT_GE(change.size(), 1) << "the panel did not hear the reply start";
    EXPECT_EQ(rangee(distante->id()).value("etat"), "travaille");
    // Before its title comes, a thread is known by the end of its session id.
    EXPECT_EQ(rangee(distante->id()).value("nom"), "es-042");

    // Pieces of the answer that change nothing a row shows do not redraw the panel.
    change.clear();
    distante->modifierVue([](VueCarteChat &v) { v.accumuler(QStringLiteral(" Encore.")); });
    EXPECT_EQ(change.size(), 0);

    // An initiative while the reply streams: still at work.
    MessageNtfy initiative{.id = QStringLiteral("n1"), .titre = QStringLiteral("atelier"),
                           .texte = QStringLiteral("Le build de nuit est vert.")};
    etat->hotes().setHotes({atelier});
    ASSERT_TRUE(poste().recevoirInitiativeHermes(initiative));
    ASSERT_EQ(distante->vue().initiativesNonLues, 1);
    EXPECT_EQ(rangee(distante->id()).value("etat"), "travaille");

    tour.liberer();
    ASSERT_TRUE(wxtest::attendre([&] { return !distante->vue().enVol && distante->titre(); }));
    EXPECT_GE(change.size(), 2);
    EXPECT_EQ(rangee(distante->id()).value("etat"), "besoinDeVous");
    EXPECT_EQ(rangee(distante->id()).value("nom"), "Factures de mars");
    EXPECT_EQ(rangee(distante->id()).value("acces"), QStringLiteral("Factures de mars — conversation avec ") + outil);
    EXPECT_EQ(rangee(locale->id()).value("etat"), "idle");

    // Read: back to rest.
    change.clear();
    distante->modifierVue([](VueCarteChat &v) { v.initiativesNonLues = 0; });
    EXPECT_EQ(change.size(), 1);
    EXPECT_EQ(rangee(distante->id()).value("etat"), "idle");
}

TEST_F(ConversationsVoliere, theSearchFindsAConversationByItsHostItsSessionOrWhatWasSaid)
{
    CarteChatHermes *distante = ouvrirChat(atelier, QStringLiteral("Juno"));
    CarteChatHermes *locale = ouvrirChat(std::nullopt, QStringLiteral("Vega"));
    ASSERT_TRUE(distante && locale);
    tour.sid = QStringLiteral("sid-factures-042");
    tour.morceaux = {QStringLiteral("Les relevés sont "), QStringLiteral("dans le tiroir.")};
    distante->setChamp(QStringLiteral("où sont les relevés de mars ?"));
    poste().envoyerAHermes(distante);
    tour.liberer();
    ASSERT_TRUE(wxtest::attendre([&] { return !distante->vue().enVol && distante->titre(); }));

    const QString d = QStringLiteral("conversation:") + distante->id();
    const QString l = QStringLiteral("conversation:") + locale->id();
    struct Cas {
        const char *requete;
        QStringList attendu;
    };
    const Cas cas[] = {
        {"atelier", {d}},              // the host
        {"SID-FACTURES", {d}},         // the session, any case
        {"releves mars", {d}},         // what the user said, accents aside
        {"tiroir", {d}},               // what the agent answered
        {"factures de mars", {d}},     // the thread's name
        {"tiroir atelier", {d}},       // words from two places
        {"tiroir vega", {}},           // every word must be found in the one entry
        {"fil neuf", {l}},             // the other card, not yet named
    };
    for (const Cas &c : cas)
        EXPECT_EQ(trouves(QString::fromUtf8(c.requete)), c.attendu) << c.requete;

    ASSERT_EQ(trouves(QStringLiteral("tiroir")).size(), 1);
    const std::optional<EntreeVoliere> e = RechercheVoliere::premier(EtatVoliere::de(*etat).groupes());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->titre, "Factures de mars");
    EXPECT_EQ(e->detail, QStringLiteral("atelier · ") + AgentCLI::hermes().titre);
}

TEST_F(ModeleVoliereTest, aChangeOfTheTaskLedgerAloneRedrawsThePanel)
{
    QSignalSpy change(&modele(), &ModeleVoliere::change);
    TacheLedger tache;
    tache.id = QStringLiteral("headless.1");
    tache.nom = QStringLiteral("Ada");
    etat->ledgerPorte().ajouter(tache);
    EXPECT_EQ(change.size(), 1);
}

TEST_F(ModeleVoliereTest, closedAgentRowOpensItsWindowAndTheButtonEntersAndLeavesTheStage)
{
    modele().cliquerAgent(QStringLiteral("codeur"), false);
    EXPECT_TRUE(fenetres().estOuverte(AgentKind::Codeur));

    EXPECT_FALSE(modele().stage());
    modele().basculerStage();
    EXPECT_TRUE(modele().stage());
    EXPECT_TRUE(fenetres().voliereVisible()) << "the stage shows the list beside it";
    modele().basculerStage();
    EXPECT_FALSE(modele().stage());
}

TEST_F(ModeleVoliereTest, theButtonWithNoWindowChangesNothing)
{
    modele().basculerStage();
    EXPECT_FALSE(modele().stage());
}

// A click on an open window's row brings it into view, wherever the user left the camera.
TEST_F(ModeleVoliereTest, anOpenWindowsRowBringsItIntoView)
{
    modele().cliquerAgent(QStringLiteral("codeur"), false);
    ASSERT_TRUE(fenetres().estOuverte(AgentKind::Codeur));
    choreo().choreograph("test");
    ASSERT_TRUE(geo().position(QStringLiteral("fen.codeur")));
    choreo().cameraPanneeParLHumain = true;
    geo().setCamera({-4000, 0}, 1);

    modele().cliquerAgent(QStringLiteral("codeur"), true);
    const QRectF r = cadre(QStringLiteral("fen.codeur"));
    const QRectF ecran(geo().canvasOffset() + r.topLeft() * geo().canvasScale(),
                       r.size() * geo().canvasScale());
    EXPECT_TRUE(QRectF(0, 0, 1440, 900).contains(ecran)) << ecran.x() << ", " << ecran.y();
    EXPECT_EQ(fenetres().focusId(), QStringLiteral("fen.codeur"));
}

} // namespace
