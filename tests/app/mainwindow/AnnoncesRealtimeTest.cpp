#include "kit/voice/RealtimeProvider.h"
#include "kit/voice/TonVoix.h"
#include "kit/voice/TransportRealtime.h"
#include "mainwindow/VueRacine.h"
#include "state/AppState.h"
#include "voice/AnnoncesTaches.h"
#include "voice/VoiceEngine.h"

#include "support/HorlogeSimulee.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A realtime transport the test speaks for: it keeps what the client sends.
struct TransportScripte final : TransportRealtime {
    void demarrer(RappelsTransportRealtime r) override { *rappels = std::move(r); }
    void envoyer(const QString &texte) override { envoyes->append(texte); }
    void fermer() override {}
    std::shared_ptr<RappelsTransportRealtime> rappels = std::make_shared<RappelsTransportRealtime>();
    std::shared_ptr<QStringList> envoyes = std::make_shared<QStringList>();
};

class AnnoncesRealtimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VoiceEngine::Dependances d;
        d.horloge = std::make_unique<wxtest::HorlogeSimulee>();
        d.sousTests = [] { return true; };
        d.releve = [](const TonVoix &) {
            return std::optional<RealtimeConfig::Releve>({RealtimeProvider::openai(), "k", "m", "v"});
        };
        d.ton = [] { return TonVoix::sobre(); };
        d.environnement = [this] {
            QProcessEnvironment env;
            env.insert("WX_VOIX_USAGE", dossier.filePath("voix-usage.jsonl"));
            return env;
        };
        d.casquePrive = [] { return false; };
        d.clientRealtime = [this](const RealtimeConfig::Releve &r, const ContratVoix &c,
                                  const RealtimeClient::Handlers &h, std::optional<unsigned> cap,
                                  std::optional<ProfilEcouteVoix> p, std::optional<QString> e) {
            auto t = std::make_shared<TransportScripte>();
            transport = t;
            return std::make_unique<RealtimeClient>(t, r.provider, r.voice, c, h, cap, p, e, r.model);
        };
        auto moteur = std::make_unique<VoiceEngine>(std::move(d));
        voix = moteur.get();
        app = std::make_unique<AppState>(
            AppState::Options{.parole = std::move(moteur), .dossierEtat = [this] { return dossier.path(); }});
    }

    QList<EvenementAnnonce> lot() const
    {
        EvenementAnnonce e;
        e.agent = "Merlin";
        e.genre = EvenementAnnonce::Genre::fini;
        return {e};
    }
    QStringList notesEnvoyees() const
    {
        QStringList notes;
        for (const QString &t : *transport->envoyes) {
            const QJsonObject o = QJsonDocument::fromJson(t.toUtf8()).object();
            if (o.value("type") == "conversation.item.create")
                notes << o.value("item").toObject().value("content").toArray()[0].toObject().value("text").toString();
        }
        return notes;
    }

    QTemporaryDir dossier;
    VoiceEngine *voix = nullptr;
    std::unique_ptr<AppState> app;
    std::shared_ptr<TransportScripte> transport;
    QList<QList<EvenementAnnonce>> repli;
    std::function<void(const QList<EvenementAnnonce> &)> autreVoix = [this](const QList<EvenementAnnonce> &l) {
        repli << l;
    };
};

} // namespace

TEST_F(AnnoncesRealtimeTest, NewsGoIntoTheOpenConversationOnlyAndOtherwiseToTheOtherSpeaker)
{
    VueRacine::annoncerLotRealtime(*app, voix, {}, autreVoix);
    EXPECT_TRUE(repli.isEmpty());
    VueRacine::annoncerLotRealtime(*app, voix, lot(), autreVoix);
    EXPECT_EQ(repli.size(), 1);

    // A push-to-talk turn is not the conversation: the news still goes to the other speaker.
    ASSERT_TRUE(voix->beginRealtimeSession(false));
    VueRacine::annoncerLotRealtime(*app, voix, lot(), autreVoix);
    EXPECT_EQ(repli.size(), 2);
    voix->closeRealtimeSession("fermé");

    voix->demarrerConversation();
    ASSERT_TRUE(voix->enConversation());
    transport->rappels->surTexte(R"({"type":"session.created","session":{}})");
    transport->rappels->surTexte(R"({"type":"session.updated","session":{}})");
    QCoreApplication::processEvents();
    VueRacine::annoncerLotRealtime(*app, voix, lot(), autreVoix);
    EXPECT_EQ(repli.size(), 2);
    EXPECT_EQ(notesEnvoyees(), QStringList{"(Événement : Merlin a fini.)"});
    voix->terminerConversation("raccroché");
}
