#include "mainwindow/VueRacine.h"
#include "state/AppState.h"
#include "voice/AnnoncesTaches.h"
#include "voice/VoiceEngine.h"

#include "app/voice/RealtimeScripte.h"
#include "support/HorlogeSimulee.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AnnoncesRealtimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VoiceEngine::Dependances d;
        d.horloge = std::make_unique<wxtest::HorlogeSimulee>();
        d.sousTests = [] { return true; };
        wxtest::brancherRealtimeScripte(d, dossier.filePath("voix-usage.jsonl"), transport);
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
    QStringList notesEnvoyees() const { return wxtest::notesEnvoyees(transport); }

    QTemporaryDir dossier;
    VoiceEngine *voix = nullptr;
    std::unique_ptr<AppState> app;
    std::shared_ptr<wxtest::TransportScripte> transport;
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
