#include "kit/voice/RealtimeClient.h"
#include "kit/voice/RealtimeRequest.h"
#include "kit/voice/TransportRealtime.h"
#include "support/HorlogeSimulee.h"
#include "support/JournalRealtime.h"

#include "support/ImpressionQt.h"
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Keeps what the client sends; the test plays the provider through the stored callbacks.
class TransportEnregistreur final : public TransportRealtime {
public:
    void demarrer(RappelsTransportRealtime r) override { rappels = std::move(r); }
    void envoyer(const QString &texte) override { sorties.append(texte); }
    void fermer() override { ++fermetures; }

    void recevoir(const char *texte) { rappels.surTexte(QString::fromUtf8(texte)); }
    QStringList types() const
    {
        QStringList t;
        for (const QString &s : sorties)
            t.append(QJsonDocument::fromJson(s.toUtf8()).object().value("type").toString());
        return t;
    }
    QString audio(int i) const
    {
        return QJsonDocument::fromJson(sorties.at(i).toUtf8()).object().value("audio").toString();
    }

    RappelsTransportRealtime rappels;
    QStringList sorties;
    int fermetures = 0;
};

struct Session {
    explicit Session(const RealtimeProvider &provider,
                     std::optional<unsigned> cap = RealtimeClient::capSecondes,
                     std::optional<ProfilEcouteVoix> profil = std::nullopt)
        : client(transport, provider, QStringLiteral("marin"), ContratVoix{QStringLiteral("Sois bref."), {}},
                 journal.handlers(), cap, std::move(profil), std::nullopt, std::nullopt, horloge)
    {
    }

    std::shared_ptr<TransportEnregistreur> transport = std::make_shared<TransportEnregistreur>();
    std::shared_ptr<wxtest::HorlogeSimulee> horloge = std::make_shared<wxtest::HorlogeSimulee>();
    wxtest::JournalRealtime journal;
    QStringList &lignes = journal.lignes;
    RealtimeClient client;
};

QString morceau(int octets, char valeur)
{
    return QString::fromLatin1(QByteArray(octets, valeur).toBase64());
}

TEST(RealtimeClient, KeepsTheNewestFiveSecondsGivenBeforeTheSettingsAndTheTurnEndBehindThem)
{
    Session s(RealtimeProvider::openai());
    // Seven seconds of speech in one-second chunks (48,000 bytes each), then the key is released.
    for (char i = 0; i < 7; ++i)
        s.client.appendAudio(morceau(48000, char('a' + i)));
    s.client.commit();
    EXPECT_TRUE(s.transport->sorties.isEmpty());

    s.transport->recevoir(R"({"type":"session.created"})");
    s.transport->recevoir(R"({"type":"session.updated"})");
    EXPECT_EQ(s.transport->types(),
              (QStringList{"session.update", "input_audio_buffer.append", "input_audio_buffer.append",
                           "input_audio_buffer.append", "input_audio_buffer.append",
                           "input_audio_buffer.append", "input_audio_buffer.commit", "response.create"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.transport->audio(1 + i), morceau(48000, char('c' + i))) << i;

    // Once ready, audio goes straight out.
    s.client.appendAudio(morceau(4, 'z'));
    EXPECT_EQ(s.transport->audio(8), morceau(4, 'z'));
    EXPECT_EQ(s.lignes, QStringList{"ready"});
}

TEST(RealtimeClient, CloseForgetsHeldAudioAndSilencesEverything)
{
    Session s(RealtimeProvider::openai());
    s.client.appendAudio(morceau(10, 'a'));
    s.client.close();
    s.client.close();
    EXPECT_EQ(s.transport->fermetures, 1);
    s.transport->recevoir(R"({"type":"session.updated"})");
    s.transport->recevoir(R"({"type":"error","error":"tard"})");
    s.transport->recevoir(R"({"type":"response.audio.delta","delta":"AAAA"})");
    s.transport->rappels.surChute(QStringLiteral("fermé"));
    s.transport->rappels.surErreurEnvoi(QStringLiteral("envoi"));
    // Late frames are still dispatched, errors and drops no longer reported; nothing is sent.
    EXPECT_EQ(s.lignes, (QStringList{"ready", "audio"}));
    s.client.appendAudio(morceau(10, 'b'));
    s.client.commit();
    s.client.sendToolResult(QStringLiteral("c1"), QStringLiteral("x"));
    s.client.envoyer(RealtimeRequest::responseCreate());
    EXPECT_TRUE(s.transport->sorties.isEmpty());
    EXPECT_FALSE(s.client.estPrete());

    // A cap cancelled by the close reports nothing.
    s.horloge->avancer(std::chrono::seconds(RealtimeClient::capSecondes));
    EXPECT_EQ(s.lignes, (QStringList{"ready", "audio"}));
}

TEST(RealtimeClient, ADropIsReportedTwiceAndLeavesTheDecisionToTheOwner)
{
    Session s(RealtimeProvider::openai());
    s.transport->rappels.surErreurEnvoi(QStringLiteral("envoi raté"));
    s.transport->rappels.surChute(QStringLiteral("réseau coupé"));
    EXPECT_EQ(s.lignes, (QStringList{"erreur envoi raté", "erreur réseau coupé", "fermeture réseau coupé"}));
    EXPECT_EQ(s.transport->fermetures, 0);
}

TEST(RealtimeClient, LiveConversationEndsTheAnswerAfterTheVoicesLastWords)
{
    Session s(RealtimeProvider::openaiLive(), std::nullopt, ProfilEcouteVoix::casque());
    ASSERT_EQ(s.transport->types(), QStringList{"session.start"});
    s.transport->recevoir(R"({"type":"session.started"})");
    s.transport->recevoir(
        R"({"type":"session.input_transcript.delta","delta":"Montre ","start_ms":0,"end_ms":300})");
    s.transport->recevoir(
        R"({"type":"session.input_transcript.delta","delta":"Merlin","start_ms":1800,"end_ms":2100})");
    s.transport->recevoir(R"({"type":"session.output_transcript.delta","delta":"Voilà"})");
    s.horloge->avancer(1000ms);
    s.transport->recevoir(R"({"type":"session.output_transcript.delta","delta":" Merlin."})");
    s.horloge->avancer(1499ms);
    EXPECT_FALSE(s.lignes.contains(QStringLiteral("done")));
    s.horloge->avancer(1ms);
    EXPECT_EQ(s.lignes, (QStringList{"ready", "parle", "transcription Montre ", "parle", "se tait",
                                     "transcription Merlin", "done"}));

    // The provider ends the session: said once, unless it was asked for.
    s.transport->recevoir(R"({"type":"session.closed","reason":"idle_timeout"})");
    EXPECT_EQ(s.lignes.last(), QStringLiteral("fermeture idle_timeout"));
}

TEST(RealtimeClient, PushToTalkOnLiveWaitsEightSecondsWhateverTheVoiceSays)
{
    Session s(RealtimeProvider::openaiLive());
    s.transport->recevoir(R"({"type":"session.started"})");
    s.client.commit();
    s.horloge->avancer(5s);
    // Not armable in a push-to-talk turn: the voice's words do not end the turn early.
    s.transport->recevoir(R"({"type":"session.output_transcript.delta","delta":"Oui."})");
    s.horloge->avancer(2999ms);
    EXPECT_FALSE(s.lignes.contains(QStringLiteral("done")));
    s.horloge->avancer(1ms);
    EXPECT_EQ(s.lignes.count(QStringLiteral("done")), 1);
    // A close cancels a pending end of speech.
    s.client.commit();
    s.client.close();
    s.horloge->avancer(10s);
    EXPECT_EQ(s.lignes.count(QStringLiteral("done")), 1);
    EXPECT_EQ(s.transport->types().count(QStringLiteral("session.close")), 1);
}

} // namespace
