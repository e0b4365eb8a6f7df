#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "hosts/HotesStore.h"

#include "app/state/EtatDeTest.h"
#include "support/Attente.h"

namespace {

const HoteSSH bancInitiatives{QStringLiteral("banc"), QStringLiteral("banc"), {}, HoteSSH::Origine::fichier};
const HoteSSH atelierInitiatives{
    QStringLiteral("atelier"), QStringLiteral("atelier"), {}, HoteSSH::Origine::fichier};

class InitiativesHermes : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        etat->hotes().setHotes({bancInitiatives, atelierInitiatives});
        poste = std::make_unique<PosteChatHermes>(*etat, PosteChatHermes::Crochets{});
    }
    void TearDown() override
    {
        poste.reset();
        EtatDeTest::TearDown();
    }
    CarteChatHermes *ouvrir(const HoteSSH &hote, const char *nom)
    {
        CarteChatHermes *c = poste->ouvrirChatHermes(AgentCLI::hermes(), hote, false, QString::fromUtf8(nom));
        EXPECT_TRUE(wxtest::attendre([&] { return poste->cartes().cartes().contains(c); }));
        return c;
    }
    static MessageNtfy message(const char *id, std::optional<QString> titre, qint64 temps = 1700000000)
    {
        return MessageNtfy{QString::fromUtf8(id), QDateTime::fromSecsSinceEpoch(temps), QStringLiteral("t"), titre,
                           QStringLiteral("Le build est vert.")};
    }
    static int initiatives(const CarteChatHermes *c)
    {
        return int(std::count_if(c->vue().messages.cbegin(), c->vue().messages.cend(),
                                 [](const MessageChat &m) { return m.estProactif(); }));
    }
    int lignes(const QString &texte) const
    {
        int n = 0;
        for (const auto &h : etat->history())
            n += h.text == texte;
        return n;
    }

    std::unique_ptr<PosteChatHermes> poste;
};

TEST_F(InitiativesHermes, AnInitiativeGoesToTheCardOfTheHostItsTitleNamesElseToTheLastCard)
{
    CarteChatHermes *bancAncien = ouvrir(bancInitiatives, "Juno");
    CarteChatHermes *bancRecent = ouvrir(bancInitiatives, "Vega");
    CarteChatHermes *surAtelier = ouvrir(atelierInitiatives, "Lyra");
    struct Cas {
        const char *nom;
        std::optional<QString> titre;
        CarteChatHermes *attendue;
    };
    const Cas cas[] = {
        {"a host's name: its latest card", QStringLiteral(" banc\t"), bancRecent},
        {"another host's name", QStringLiteral("atelier"), surAtelier},
        {"a title that is no host: the last card", QStringLiteral("Rapport"), surAtelier},
        {"no title", std::nullopt, surAtelier},
    };
    int rang = 0;
    for (const Cas &k : cas) {
        const int avant = initiatives(k.attendue);
        EXPECT_TRUE(poste->recevoirInitiativeHermes(message(QByteArray::number(++rang).constData(), k.titre))) << k.nom;
        EXPECT_EQ(initiatives(k.attendue), avant + 1) << k.nom;
    }
    EXPECT_EQ(initiatives(bancAncien), 0);
    EXPECT_EQ(surAtelier->vue().messages.last().initiative->titre, std::nullopt);
    EXPECT_GE(lignes(QStringLiteral("Ridaru a pris l'initiative depuis banc.")), 1);
}

TEST_F(InitiativesHermes, WithNoCardOneOpensOnTheNamedHostAndAnUndatedMessageIsDatedNow)
{
    const QDateTime avant = QDateTime::currentDateTime();
    EXPECT_TRUE(poste->recevoirInitiativeHermes(message("n1", QStringLiteral("atelier"), 0)));
    ASSERT_TRUE(wxtest::attendre([&] { return poste->cartes().cartes().size() == 1; }));
    const CarteChatHermes *c = poste->cartes().cartes().first();
    EXPECT_EQ(c->vue().hote, QStringLiteral("atelier"));
    ASSERT_EQ(initiatives(c), 1);
    EXPECT_GE(c->vue().messages.last().date, avant.addSecs(-1));
    EXPECT_EQ(c->vue().messages.last().initiative->titre, QStringLiteral("atelier"));
    EXPECT_EQ(c->vue().initiativesNonLues, 1);

    EXPECT_TRUE(poste->recevoirInitiativeHermes(message("n1", std::nullopt)))
        << "a repeat is refused by the card, which still counts as delivered";
    EXPECT_EQ(initiatives(c), 1);
}

TEST_F(InitiativesHermes, AnEarThatGivesUpSaysSoInTheHistoryAndOnTheLastCard)
{
    const QString phrase = QStringLiteral("Accès refusé. Ridaru ne pourra plus prendre l'initiative jusqu'au prochain lancement.");
    poste->oreilleHermesSEstTue(QStringLiteral("Accès refusé."));
    EXPECT_EQ(lignes(phrase), 1);
    CarteChatHermes *premiere = ouvrir(bancInitiatives, "Juno");
    CarteChatHermes *derniere = ouvrir(atelierInitiatives, "Lyra");
    poste->oreilleHermesSEstTue(QStringLiteral("Accès refusé."));
    EXPECT_TRUE(premiere->vue().messages.isEmpty());
    ASSERT_EQ(derniere->vue().messages.size(), 1);
    EXPECT_EQ(derniere->vue().messages.first().texte, phrase);
    EXPECT_EQ(derniere->vue().messages.first().role, RoleChat::systeme);
}

} // namespace
