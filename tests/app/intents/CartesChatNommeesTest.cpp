#include "intents/PiloteVoixHarlune.h"
#include "intents/VoixADE.h"

#include "../state/EtatDeTest.h"
#include "../terminals/SurfaceScriptee.h"

#include "door/PorteApplication.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "support/Attente.h"
#include "support/ImpressionQt.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QCoroSignal>

namespace {

const HoteSSH banc{QStringLiteral("banc"), QStringLiteral("moi@127.0.0.1"), {}, HoteSSH::Origine::fichier};

// The road to Hermes held open: each request is noted and waits for the end of the test, so
// that a card that took one stays busy.
struct RouteRetenue {
    QStringList demandes;
    QObject fin;

    PosteChatHermes::Crochets crochets()
    {
        PosteChatHermes::Crochets c;
        c.demander = [this](HoteSSH, QString texte, std::optional<QString>, std::optional<QString>,
                            PosteChatHermes::SurEvenement, PosteChatHermes::SurBascule) {
            demandes.append(texte);
            return attendre(&fin);
        };
        c.nommerLeFil = [](HoteSSH, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        return c;
    }
    static QCoro::Task<IssueTourChat> attendre(QObject *fin)
    {
        co_await qCoro(fin, &QObject::objectNameChanged);
        co_return IssueTourChat{};
    }
};

// Two chat cards, Juno on banc and Vesta without a host, beside the terminals Juno and
// Merlin: a name both a card and a terminal carry is the card's for the texts sent to it.
class CartesChatNommees : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &e = construire();
        porte = std::make_unique<PorteApplication>(e);
        e.terminaux().setSessions({wxtest::session("term.1", "Juno"), wxtest::session("term.2", "Merlin")});
        e.terminaux().monterSurface("term.1", surfaceJuno);
        PosteChatHermes &p = PosteChatHermes::de(e);
        p.crochets() = route.crochets();
        juno = p.ouvrirChatHermes(AgentCLI::hermes(), banc, false, QStringLiteral("Juno"));
        vesta = p.ouvrirChatHermes(AgentCLI::hermes(), banc, false, QStringLiteral("Vesta"));
        ASSERT_TRUE(wxtest::attendre([&] { return p.cartes().cartes().size() == 2; }));
        vesta->setHote(std::nullopt);
    }
    void TearDown() override
    {
        route.fin.setObjectName(QStringLiteral("fin"));
        porte.reset();
        EtatDeTest::TearDown();
    }

    // What the card was asked, as its thread shows it.
    static QStringList demandesDe(const CarteChatHermes *c)
    {
        QStringList l;
        for (const MessageChat &m : c->vue().messages)
            if (m.role == RoleChat::moi)
                l.append(m.texte);
        return l;
    }
    const CarteChatHermes *carte(const QString &nom) const { return nom == "Juno" ? juno : vesta; }

    RouteRetenue route;
    std::unique_ptr<PorteApplication> porte;
    std::shared_ptr<wxtest::SurfaceScriptee> surfaceJuno = std::make_shared<wxtest::SurfaceScriptee>();
    CarteChatHermes *juno = nullptr;
    CarteChatHermes *vesta = nullptr;
};

// A typed order for a name goes to the chat card of that name, and says by its outcome where
// it went; a name no card carries is left to the terminals.
TEST_F(CartesChatNommees, AnOrderForANamedChatCardGoesToItsConversation)
{
    struct Cas {
        QString phrase;
        QString carte; // the card that should have been asked, or empty
        QStringList dits;
    };
    const Cas cas[] = {
        {"envoie à Juno : range le dossier", "Juno", {"C'est parti chez Juno, sur banc."}},
        {"juno, et ensuite ?", "", {"Juno est déjà en train de répondre."}},
        {"dis à vesta : bonjour", "", {"Vesta n'a aucun hôte : rien ne peut partir."}},
        {"envoie à Personne : bonjour", "", {"Je ne trouve aucune session nommée personne."}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.phrase.toStdString());
        parole->dites.clear();
        route.demandes.clear();
        etat->submit(c.phrase, false);
        EXPECT_EQ(parole->dites, c.dits);
        EXPECT_EQ(route.demandes, c.carte.isEmpty() ? QStringList{} : QStringList{"range le dossier"});
    }
    EXPECT_EQ(demandesDe(juno), QStringList{"range le dossier"});
    EXPECT_TRUE(demandesDe(vesta).isEmpty());
    EXPECT_TRUE(surfaceJuno->ecrits.isEmpty()) << "the terminal of the same name received nothing";
    EXPECT_TRUE(etat->terminaux().livraisons.isEmpty());

    // The stroke points at the card that took the text, not at the terminal of its name.
    const TraceVocale trace =
        porte->voix().traceVocale(IntentADE::EnvoyerANomme{"juno", "x"}, porte->voix().instantaneVocal());
    EXPECT_EQ(trace.cible, juno->id());
    EXPECT_EQ(trace.texte, QStringLiteral("Envoyé à Juno"));
}

// A dictation for a name goes to the chat card of that name before any terminal is aimed; a
// name that no card and no terminal carries is answered with every name known.
TEST_F(CartesChatNommees, ADictationForANamedChatCardGoesToItsConversation)
{
    using I = IntentionHarlune;
    struct Cas {
        I::Dicter dictee;
        QString reponse;
    };
    const Cas cas[] = {
        {{"juno", "lance les tests", true}, "C'est parti chez Juno, sur banc. La réponse s'affichera sur sa carte."},
        {{"Juno", "encore", true}, "Juno est déjà en train de répondre."},
        {{"VESTA", "bonjour", false}, "Vesta n'a aucun hôte : rien ne peut partir."},
        {{"Personne", "bonjour", true}, "Je ne vois pas d'agent « Personne ». Il y a Juno, Merlin, Juno, Vesta."},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.dictee.agent.toStdString());
        const auto reponse = PiloteVoixHarlune(*etat, *porte, porte->voix(), false).executer(I{c.dictee});
        EXPECT_EQ(reponse.value_or("(rien)"), c.reponse);
    }
    EXPECT_EQ(demandesDe(juno), QStringList{"lance les tests"});
    EXPECT_EQ(route.demandes, QStringList{"lance les tests"});
    EXPECT_TRUE(surfaceJuno->ecrits.isEmpty());
    EXPECT_TRUE(etat->terminaux().livraisons.isEmpty());
}

// A window is found by a chat card's name when no terminal carries it; the terminal of a
// shared name keeps its window.
TEST_F(CartesChatNommees, AWindowIsFoundByTheNameOfItsChatCard)
{
    std::optional<QString> agrandie, stage;
    porte->voix().fenetres.basculerAgrandirFenetre = [&](const QString &id) { agrandie = id; };
    porte->voix().fenetres.entrerSurLeStage = [&](const std::optional<QString> &id) {
        stage = id;
        return true;
    };
    struct Cas {
        QString nom;
        std::optional<std::pair<QString, QString>> fenetre;
    };
    const Cas cas[] = {
        {"vesta", std::pair{vesta->id(), QStringLiteral("Vesta")}},
        {"Vés", std::pair{vesta->id(), QStringLiteral("Vesta")}},
        {"Juno", std::pair{QStringLiteral("term.1"), QStringLiteral("Juno")}},
        {"Personne", std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        EXPECT_EQ(porte->voix().fenetreNommee(c.nom, "test"), c.fenetre);
        const auto parPorte = porte->fenetreNommee(c.nom, "test");
        EXPECT_EQ(parPorte ? std::optional(std::pair{parPorte->id, parPorte->libelle}) : std::nullopt, c.fenetre);

        agrandie.reset();
        stage.reset();
        parole->dites.clear();
        porte->voix().agrandirALaVoix(c.nom, true);
        porte->voix().mettreSurLeStageALaVoix(c.nom, true);
        const QString introuvable = "Je ne trouve aucune fenêtre nommée " + c.nom + ".";
        const QStringList dits = c.fenetre ? QStringList{c.fenetre->second + " prend toute la place.",
                                                         c.fenetre->second + " passe sur le stage."}
                                           : QStringList{introuvable, introuvable};
        EXPECT_EQ(parole->dites, dits);
        EXPECT_EQ(agrandie, c.fenetre ? std::optional(c.fenetre->first) : std::nullopt);
        EXPECT_EQ(stage, c.fenetre ? std::optional(c.fenetre->first) : std::nullopt);
    }
}

} // namespace
