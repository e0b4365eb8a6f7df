#include "hermes/VueCarteChat.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);

class Conversation : public ::testing::Test {
protected:
    wxtest::EnFrancais francais;

    int n = 0;
    QString id() { return QStringLiteral("m%1").arg(++n); }

    VueCarteChat enVolAvec(const QString &demande)
    {
        VueCarteChat v;
        v.envoyer(demande, id(), t0);
        return v;
    }
    static QList<EtatMessage> etats(const VueCarteChat &v)
    {
        QList<EtatMessage> l;
        for (const MessageChat &m : v.messages)
            l.append(m.etat);
        return l;
    }
    static DemandeApprobationHermes demande(const QString &id)
    {
        return DemandeApprobationHermes{id, QStringLiteral("terminal"), QStringLiteral("Lancer rm -rf build"), {}, {}};
    }
};

TEST_F(Conversation, TextPiecesGrowOneStreamingAnswerAndTheEndReceivesBothSides)
{
    VueCarteChat v = enVolAvec(QStringLiteral("bonjour"));
    v.commencerReponse(id(), t0);
    v.accumuler(QStringLiteral("Bon"));
    v.commencerReponse(id(), t0); // a tool event while the answer streams adds nothing
    v.accumuler(QString());
    v.accumuler(QStringLiteral("jour."));
    v.activite = QStringLiteral("terminal");
    ASSERT_EQ(v.messages.size(), 2);
    EXPECT_EQ(v.messages[1].texte, QStringLiteral("Bonjour."));
    EXPECT_EQ(v.fluxOuvert(), 1);

    v.terminerReponse(QStringLiteral("20260101_abc"));
    EXPECT_EQ(etats(v), (QList{EtatMessage::recu, EtatMessage::recu}));
    EXPECT_EQ(v.sessionId, QStringLiteral("20260101_abc"));
    EXPECT_FALSE(v.enVol);
    EXPECT_FALSE(v.activite);
    EXPECT_FALSE(v.fluxOuvert());
    v.accumuler(QStringLiteral("tard")); // nothing streams any more
    EXPECT_EQ(v.messages[1].texte, QStringLiteral("Bonjour."));
}

TEST_F(Conversation, AStreamedAnswerNamesAndDatesItsBubbleOnlyWhenItOpens)
{
    VueCarteChat v = enVolAvec(QStringLiteral("bonjour"));
    int noms = 0;
    int dates = 0;
    const std::function<QString()> nom = [&] { return QStringLiteral("r%1").arg(++noms); };
    const std::function<QDateTime()> date = [&] { return t0.addSecs(++dates); };
    for (int i = 0; i < 3; ++i) {
        v.commencerReponse(nom, date);
        v.accumuler(QStringLiteral("mot "));
    }
    EXPECT_EQ(noms, 1);
    EXPECT_EQ(dates, 1);
    ASSERT_EQ(v.messages.size(), 2);
    EXPECT_EQ(v.messages[1].id, QStringLiteral("r1"));
    EXPECT_EQ(v.messages[1].date, t0.addSecs(1));
    EXPECT_EQ(v.messages[1].texte, QStringLiteral("mot mot mot "));
    v.terminerReponse(std::nullopt);
    v.commencerReponse(nom, date);
    EXPECT_EQ(v.messages.size(), 3) << "the next answer opens its own bubble";
    EXPECT_EQ(v.messages[2].id, QStringLiteral("r2"));
}

TEST_F(Conversation, AnEmptyOrMissingSessionIdKeepsTheThreadAndTheEndClearsTheFlightAnyway)
{
    for (const std::optional<QString> &sid : {std::optional<QString>(), std::optional<QString>(QString())}) {
        VueCarteChat v = enVolAvec(QStringLiteral("x"));
        v.sessionId = QStringLiteral("ancien");
        v.activite = QStringLiteral("lecture");
        v.terminerReponse(sid); // no answer streamed at all
        EXPECT_EQ(v.sessionId, QStringLiteral("ancien"));
        EXPECT_FALSE(v.enVol);
        EXPECT_FALSE(v.activite);
        EXPECT_EQ(v.messages[0].etat, EtatMessage::envoi) << "no answer, the request is not received";
    }
}

TEST_F(Conversation, AbandoningTheStreamRemovesOrKeepsThePartialAnswer)
{
    struct Cas {
        bool retirer;
        bool streame;
        qsizetype messages;
        bool enVol;
        EtatMessage demande;
        QString rendu;
    };
    const Cas cas[] = {
        {true, true, 1, true, EtatMessage::envoi, QStringLiteral("par")},   // replayed: the request stays in flight
        {false, true, 2, false, EtatMessage::recu, QStringLiteral("par")},  // work goes on over there
        {true, false, 1, true, EtatMessage::envoi, QString()},
        {false, false, 1, false, EtatMessage::envoi, QString()},
    };
    for (const Cas &c : cas) {
        VueCarteChat v = enVolAvec(QStringLiteral("range"));
        v.activite = QStringLiteral("terminal");
        if (c.streame) {
            v.commencerReponse(id(), t0);
            v.accumuler(QStringLiteral("par"));
        }
        EXPECT_EQ(v.abandonnerLeFlux(c.retirer), c.rendu);
        EXPECT_EQ(v.messages.size(), c.messages) << c.retirer << c.streame;
        EXPECT_EQ(v.enVol, c.enVol) << c.retirer << c.streame;
        EXPECT_EQ(v.messages[0].etat, c.demande) << c.retirer << c.streame;
        EXPECT_FALSE(v.activite);
        EXPECT_FALSE(v.fluxOuvert());
    }
}

TEST_F(Conversation, AFailureMarksTheNewestPendingRequestOnly)
{
    VueCarteChat v;
    v.envoyer(QStringLiteral("un"), id(), t0);
    v.messages[0].etat = EtatMessage::recu;
    v.envoyer(QStringLiteral("deux"), id(), t0);
    v.systeme(QStringLiteral("note"), id(), t0);
    v.echouer(QStringLiteral("Ridaru a refusé"), id(), t0);
    EXPECT_EQ(etats(v), (QList{EtatMessage::recu, EtatMessage::echec, EtatMessage::recu, EtatMessage::echec}));
    EXPECT_EQ(v.messages.last().role, RoleChat::systeme);
    EXPECT_FALSE(v.enVol);
}

TEST_F(Conversation, ARereadTranscriptGoesFirstAndLocalNotesStayAfterIt)
{
    VueCarteChat v;
    v.systeme(QStringLiteral("Je reprends « x »."), QStringLiteral("note"), t0);
    v.messages.append(MessageChat{QStringLiteral("t2"), RoleChat::lui, QStringLiteral("vieux double"), t0,
                                  EtatMessage::recu, {}, {}, {}});
    const VueCarteChat avant = v;
    v.poserLaRelecture({});
    EXPECT_EQ(v, avant);

    const QList<MessageChat> transcript{
        MessageChat{QStringLiteral("t1"), RoleChat::moi, QStringLiteral("q"), t0, EtatMessage::recu, {}, {}, {}},
        MessageChat{QStringLiteral("t2"), RoleChat::lui, QStringLiteral("r"), t0, EtatMessage::recu, {}, {}, {}},
    };
    v.poserLaRelecture(transcript);
    QStringList ids;
    for (const MessageChat &m : v.messages)
        ids.append(m.id);
    EXPECT_EQ(ids, (QStringList{"t1", "t2", "note"}));
    EXPECT_EQ(v.messages[1].texte, QStringLiteral("r"));
}

TEST_F(Conversation, GreenLightsAreAskedOnceDecidedOnceReopenedAndMadeStale)
{
    VueCarteChat v = enVolAvec(QStringLiteral("nettoie"));
    v.demanderFeuVert(demande(QStringLiteral("a1")), id(), t0);
    v.demanderFeuVert(demande(QStringLiteral("a1")), id(), t0);
    v.demanderFeuVert(demande(QStringLiteral("a2")), id(), t0);
    ASSERT_EQ(v.messages.size(), 3);
    EXPECT_EQ(v.messages[1].texte, QStringLiteral("Lancer rm -rf build"));
    EXPECT_EQ(v.messages[1].demande->id, QStringLiteral("a1"));

    EXPECT_TRUE(v.trancherFeuVert(QStringLiteral("a1"), DecisionApprobation::Approuver));
    EXPECT_FALSE(v.trancherFeuVert(QStringLiteral("a1"), DecisionApprobation::Refuser)) << "already decided";
    EXPECT_FALSE(v.trancherFeuVert(QStringLiteral("zz"), DecisionApprobation::Refuser));
    EXPECT_EQ(v.messages[1].verdict, DecisionApprobation::Approuver);

    // The verdict did not reach the gateway: the buttons come back.
    EXPECT_TRUE(v.rouvrirLeFeuVert(QStringLiteral("a1")));
    EXPECT_FALSE(v.rouvrirLeFeuVert(QStringLiteral("zz")));
    EXPECT_TRUE(v.messages[1].feuVertActionnable());

    EXPECT_TRUE(v.trancherFeuVert(QStringLiteral("a2"), DecisionApprobation::Refuser));
    EXPECT_EQ(v.caduquerLesFeuxVerts(), 1) << "only the undecided one goes stale";
    EXPECT_EQ(etats(v), (QList{EtatMessage::envoi, EtatMessage::echec, EtatMessage::recu}));
    EXPECT_EQ(v.caduquerLesFeuxVerts(), 0);
}

TEST_F(Conversation, TwentyInitiativesInARowShowTheTwentyFirstSaysSoOnceAndARequestStartsAgain)
{
    VueCarteChat v;
    auto initiative = [&](int k) {
        return v.recevoirInitiative(InitiativeHermes{QStringLiteral("n%1").arg(k), {}}, QStringLiteral("i%1").arg(k),
                                    id(), t0);
    };
    for (int k = 1; k <= 20; ++k)
        ASSERT_TRUE(initiative(k)) << k;
    EXPECT_FALSE(initiative(3)) << "a message id already on the card";
    EXPECT_EQ(v.initiativesConsecutives, 20);
    EXPECT_FALSE(initiative(21));
    EXPECT_FALSE(initiative(22));
    EXPECT_FALSE(initiative(23));
    ASSERT_EQ(v.messages.size(), 21);
    EXPECT_EQ(v.messages.last().role, RoleChat::systeme);
    EXPECT_EQ(v.messages.last().texte, QStringLiteral("Ridaru a envoyé 20 messages d'affilée — l'oreille se tait le "
                                                      "temps que vous repreniez la main."));
    EXPECT_EQ(v.initiativesNonLues, 20);
    EXPECT_TRUE(v.messages[0].estProactif());

    v.envoyer(QStringLiteral("je reprends la main"), id(), t0);
    EXPECT_EQ(v.initiativesNonLues, 0);
    EXPECT_EQ(v.initiativesConsecutives, 0);
    EXPECT_TRUE(initiative(24));
}

} // namespace
