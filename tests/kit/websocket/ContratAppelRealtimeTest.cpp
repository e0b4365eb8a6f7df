#include "kit/companions/AppelVocal.h"
#include "kit/voice/RealtimeClient.h"
#include "kit/voice/RealtimeRequest.h"
#include "kit/websocket/TransportWebSocketRealtime.h"
#include "support/Attente.h"
#include "support/FournisseurRealtimeFactice.h"
#include "support/JournalRealtime.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using wxtest::attendre;

TEST(ContratAppelRealtime, ThePhonesCallContractReachesTheProviderWhole)
{
    wxtest::FournisseurRealtimeFactice srv;
    ASSERT_TRUE(srv.demarrer({
        QJsonObject{{"envoyer", QJsonObject{{"type", "session.created"}, {"session", QJsonObject{{"id", "s1"}}}}}},
        QJsonObject{{"attendre", "session.update"}},
        QJsonObject{{"envoyer", QJsonObject{{"type", "session.updated"}, {"session", QJsonObject{{"id", "s1"}}}}}},
    }));

    PlateauMac mac;
    mac.scene = "Atelier « nuit »";
    mac.autresScenes = {"Revue"};
    mac.agents = {{"Harfang", "travaille"}};
    mac.crew = {"Hermes"};
    const AppelVocal appel("Pousser la branche — l'agent attend", QStringLiteral("harlune-claude-2"), QStringLiteral("banc"),
                           EtatAppeau::besoin);
    const ContratVoix contrat =
        ContratAppel::contrat(appel, SensAppel::entrant, {{"Merlin", "attend"}, {"Milan", ""}}, mac);
    ASSERT_EQ(contrat.outils.size(), 14);

    RealtimeProvider provider = RealtimeProvider::openai();
    provider.endpoint = srv.url();
    wxtest::JournalRealtime j;
    RealtimeClient client(provider, QStringLiteral("gpt-realtime-2.1-mini"), QStringLiteral("sk-test"),
                          QStringLiteral("marin"), contrat, j.handlers());
    ASSERT_TRUE(attendre([&] { return client.estPrete() && !srv.recusDeType("session.update").isEmpty(); }));

    const QJsonObject recu = srv.recusDeType("session.update").first();
    EXPECT_EQ(recu, RealtimeRequest::sessionUpdate(QStringLiteral("marin"), DialecteRealtime::openai, contrat,
                                                   std::nullopt));
    const QJsonObject session = recu.value("session").toObject();
    EXPECT_EQ(session.value("instructions").toString(), contrat.instructions);
    EXPECT_EQ(session.value("tools").toArray(), contrat.outilsJSON());
    QStringList noms;
    for (const QJsonValue &outil : session.value("tools").toArray())
        noms << outil.toObject().value("name").toString();
    EXPECT_EQ(noms, (QStringList{"dicter", "demander_hermes", "regarder_agent", "touche", "lire", "etat", "ouvrir_ici",
                                 "rebrancher", "detacher", "confirm", "aller_scene", "ouvrir_web", "ouvrir_agent",
                                 "focus"}));
}

} // namespace
