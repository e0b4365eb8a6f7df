// The remote assistant's chat cards as the cockpit's own chat post makes them: listed by the
// Files window under their thread's name, and taking a review as their next message. Only the
// road to the host is the test's.
#include "app/state/EtatDeTest.h"

#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "review/RevueDiff.h"
#include "support/Attente.h"

namespace {

const HoteSSH banc{QStringLiteral("banc"), QStringLiteral("moi@127.0.0.1"), {}, HoteSSH::Origine::fichier};

class EnvoiRevueChat : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        PosteChatHermes::Crochets &c = poste().crochets();
        c.sonde = {};
        c.rafraichirFils = {};
        c.demander = [this](HoteSSH, QString texte, std::optional<QString>, std::optional<QString>,
                            PosteChatHermes::SurEvenement,
                            PosteChatHermes::SurBascule) -> QCoro::Task<IssueTourChat> {
            recus.append(texte);
            co_return IssueTourChat{
                .texte = QStringLiteral("Noté."), .sid = QStringLiteral("s-1"), .echec = {}};
        };
    }
    PosteChatHermes &poste() { return PosteChatHermes::de(*etat); }
    CarteChatHermes *ouvrir(const std::optional<HoteSSH> &hote)
    {
        CarteChatHermes *c =
            poste().ouvrirChatHermes(AgentCLI::hermes(), hote, false, QStringLiteral("Juno"));
        EXPECT_TRUE(wxtest::attendre([&] { return poste().cartes().cartes().contains(c); }));
        return c;
    }
    // One comment in the basket of the agent the Files window shows.
    void commenter(const QString &agent)
    {
        PanierRevue p;
        p.commentaires = {{.id = QStringLiteral("1"),
                           .fichier = QStringLiteral("README.md"),
                           .ligne = 3,
                           .cote = CoteLigne::nouvelle,
                           .citation = QStringLiteral("Installation"),
                           .texte = QStringLiteral("Ajouter la commande de test."),
                           .etat = EtatCommentaire::pose,
                           .pose = horloge->maintenant()}};
        etat->revueDiff().store().setPanier(agent, p);
    }
    EtatCommentaire etatDu(const QString &agent) const
    {
        return etat->revueDiff().store().panier(agent).commentaires.value(0).etat;
    }
    QStringList recus;
};

TEST_F(EnvoiRevueChat, AChatCardIsAFilesAgentUnderItsThreadsName)
{
    CarteChatHermes *carte = ouvrir(banc);
    std::optional<AgentFichiers> trouve;
    for (const AgentFichiers &a : FenetreFichiers::agentsFichiers(*etat))
        if (a.id == carte->id())
            trouve = a;
    ASSERT_TRUE(trouve.has_value());
    EXPECT_EQ(trouve->nom, carte->nomDuFil());
    EXPECT_EQ(trouve->nature, NatureSourceFichiers::hermes);
    EXPECT_TRUE(trouve->racine.isEmpty());
    FenetreFichiers::ouvrirFenetreFichiers(*etat, carte->id(), QStringLiteral("appeaux-fichiers"));
    ASSERT_TRUE(FenetreFichiers::agentFichiers(*etat).has_value());
    EXPECT_EQ(FenetreFichiers::agentFichiers(*etat)->id, carte->id());
}

TEST_F(EnvoiRevueChat, TheReviewLeavesAsTheCardsNextMessage)
{
    CarteChatHermes *carte = ouvrir(banc);
    FenetreFichiers::ouvrirFenetreFichiers(*etat, carte->id(), QStringLiteral("appeaux-fichiers"));
    commenter(carte->id());
    etat->revueDiff().envoyerRevue();
    ASSERT_TRUE(wxtest::attendre([&] { return !recus.isEmpty(); }));
    EXPECT_TRUE(recus.first().contains(QStringLiteral("Ajouter la commande de test.")))
        << recus.first().toStdString();
    EXPECT_TRUE(recus.first().contains(QStringLiteral("README.md"))) << recus.first().toStdString();
    EXPECT_EQ(etatDu(carte->id()), EtatCommentaire::envoye);
    EXPECT_TRUE(carte->champ().isEmpty());
    EXPECT_EQ(historique().value(0).left(9), QStringLiteral("✓ Revue →"));
}

TEST_F(EnvoiRevueChat, ACardWithoutAHostRefusesAndTheCommentStays)
{
    CarteChatHermes *carte = ouvrir(std::nullopt);
    FenetreFichiers::ouvrirFenetreFichiers(*etat, carte->id(), QStringLiteral("appeaux-fichiers"));
    commenter(carte->id());
    etat->revueDiff().envoyerRevue();
    EXPECT_TRUE(recus.isEmpty());
    EXPECT_EQ(etatDu(carte->id()), EtatCommentaire::pose);
    EXPECT_TRUE(historique().value(0).startsWith(QStringLiteral("✕ Revue refusée")))
        << historique().value(0).toStdString();
}

} // namespace
