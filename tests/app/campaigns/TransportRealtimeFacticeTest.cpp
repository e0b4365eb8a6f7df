#include "campaigns/TransportRealtimeFactice.h"

#include <gtest/gtest.h>

namespace {

// What is not a JSON object counts neither as a payload nor as a type.
TEST(TransportRealtimeFactice, KeepsOnlyObjectsAsPayloads)
{
    TransportRealtimeFactice t;
    for (const char *texte : {R"({"type":"session.update"})", "[1,2]", "pas du json", R"({"type":3})", "",
                              R"("response.create")", R"({"item":{}})", R"({"type":"response.create"})"})
        t.envoyer(QString::fromUtf8(texte));
    EXPECT_EQ(t.payloads().size(), 4);
    EXPECT_EQ(t.types(), QStringList({"session.update", "?", "?", "response.create"}));
}

// The script hands a frame to the client, which answers from inside the callback.
TEST(TransportRealtimeFactice, TheReceivingCallbackMaySendAndCloses)
{
    TransportRealtimeFactice t;
    t.surTexte()(QStringLiteral("avant le départ"));
    EXPECT_TRUE(t.types().isEmpty());

    RappelsTransportRealtime r;
    r.surTexte = [&t](const QString &trame) { t.envoyer(R"({"type":"recu:)" + trame + R"("})"); };
    t.demarrer(r);
    t.surTexte()(QStringLiteral("session.created"));
    EXPECT_EQ(t.types(), QStringList({"recu:session.created"}));
    EXPECT_FALSE(t.ferme());
    t.fermer();
    EXPECT_TRUE(t.ferme());
}

} // namespace
