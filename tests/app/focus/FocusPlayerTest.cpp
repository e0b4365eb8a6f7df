#include "focus/FocusPlayer.h"
#include "app/focus/RadioFactice.h"

#include "platform/UserDefaults.h"

#include "support/ImpressionQt.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using wxtest::RadioFactice;

class Lecteur : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::ouvrir()->remove("focus.volume");
        creer();
    }
    void TearDown() override { UserDefaults::ouvrir()->remove("focus.volume"); }
    void creer()
    {
        auto r = std::make_unique<RadioFactice>();
        radio = r.get();
        player = std::make_unique<FocusPlayer>(FocusCard::Hotes{}, std::move(r));
        spy = std::make_unique<QSignalSpy>(player.get(), &FocusPlayer::script);
    }
    // The player's commands to the frame, as "func args".
    QStringList commandes()
    {
        static const QRegularExpression motif("func:'(\\w+)',args:(\\[[^\\]]*\\])");
        QStringList l;
        for (const QVariantList &s : *spy) {
            const auto m = motif.match(s.first().toString());
            l << m.captured(1) + u' ' + m.captured(2);
        }
        spy->clear();
        return l;
    }
    void video()
    {
        player->setCibleYT(CibleYouTube::video("dQw4w9WgXcQ"));
        player->setWebView(&vue);
    }
    FocusStation groove() const { return FocusStation::all().first(); }

    QObject vue;
    RadioFactice *radio = nullptr;
    std::unique_ptr<FocusPlayer> player;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(Lecteur, TheStationDucksWhileTheCockpitSpeaksAndPausesWhileTheUserDictates)
{
    player->appliquer({CommandeMusique::Volume{40}});
    player->playStation(groove());
    EXPECT_EQ(radio->source, groove().url);
    EXPECT_TRUE(radio->joue);

    player->applyDucking(true, false);
    EXPECT_FLOAT_EQ(radio->niveau, 0.06f);
    player->applyDucking(false, false);
    EXPECT_FLOAT_EQ(radio->niveau, 0.4f);

    player->applyDucking(false, true);
    EXPECT_FALSE(radio->joue);
    EXPECT_TRUE(player->radioWasPlaying());
    player->applyDucking(false, false);
    EXPECT_TRUE(radio->joue);
    EXPECT_FALSE(player->radioWasPlaying());
}

TEST_F(Lecteur, AVoicePauseOutlastsDictationUntilTheVoiceResumes)
{
    player->playStation(groove());
    player->applyDucking(false, true);
    player->appliquer({CommandeMusique::Pause{}});
    player->applyDucking(false, false);
    EXPECT_FALSE(radio->joue) << "paused by voice, dictation's end does not resume it";
    player->appliquer({CommandeMusique::Reprise{}});
    EXPECT_TRUE(radio->joue);
}

TEST_F(Lecteur, DictationResumesOnlyWhatItPaused)
{
    // A station already paused is not started when dictation ends.
    player->playStation(groove());
    radio->pause();
    player->applyDucking(false, true);
    player->applyDucking(false, false);
    EXPECT_FALSE(radio->joue);

    // A video: speaking mutes it, dictation pauses it and plays it again after; calls made
    // while nothing was paused by dictation never play it (the user may have paused it).
    video();
    player->applyDucking(true, false);
    player->applyDucking(false, false);
    EXPECT_EQ(commandes(), (QStringList{"mute []", "unMute []"}));
    player->applyDucking(false, true);
    player->applyDucking(true, true);
    player->applyDucking(false, false);
    EXPECT_EQ(commandes(), (QStringList{"pauseVideo []", "unMute []", "mute []", "playVideo []", "unMute []"}));

    // Paused by voice: dictation neither pauses nor plays it.
    player->appliquer({CommandeMusique::Pause{}});
    player->applyDucking(false, true);
    player->applyDucking(false, false);
    EXPECT_EQ(commandes(), (QStringList{"pauseVideo []", "unMute []", "unMute []"}));
}

TEST_F(Lecteur, VoiceCommandsClampStoreAndReachTheFrame)
{
    video();
    struct Cas {
        CommandeMusique commande;
        float voulu;
        const char *message;
    };
    const Cas cas[] = {
        {{CommandeMusique::Volume{150}}, 1.0f, "setVolume [100]"},
        {{CommandeMusique::Volume{-5}}, 0.0f, "setVolume [0]"},
        {{CommandeMusique::Volume{40}}, 0.4f, "setVolume [40]"},
        {{CommandeMusique::Pause{}}, 0.4f, "pauseVideo []"},
        {{CommandeMusique::Reprise{}}, 0.4f, "playVideo []"},
    };
    for (const Cas &c : cas) {
        player->appliquer(c.commande);
        EXPECT_FLOAT_EQ(player->volumeVoulu(), c.voulu);
        EXPECT_EQ(commandes(), QStringList{QString::fromLatin1(c.message)});
    }
    EXPECT_DOUBLE_EQ(UserDefaults::ouvrir()->value("focus.volume").toDouble(), 0.4);

    // The web view gone, nothing is posted.
    player->setWebView(nullptr);
    player->appliquer({CommandeMusique::Pause{}});
    EXPECT_TRUE(commandes().isEmpty());
}

TEST_F(Lecteur, AStationDropsTheVideoAndBlanksItsPage)
{
    video();
    QSignalSpy blanc(player.get(), &FocusPlayer::vider);
    player->playStation(groove());
    EXPECT_FALSE(player->cibleYT());
    EXPECT_EQ(blanc.size(), 1);
    EXPECT_EQ(player->currentStationId(), "groove");
}

TEST_F(Lecteur, AFailedStationNoLongerShowsAsPlaying)
{
    QSignalSpy echecs(player.get(), &FocusPlayer::stationEnEchec);
    player->playStation(groove());
    radio->surEchec("connexion coupée");
    EXPECT_EQ(player->currentStationId(), std::nullopt);
    EXPECT_FALSE(radio->joue);
    ASSERT_EQ(echecs.size(), 1);
    EXPECT_EQ(echecs.first().first().toString(), "Groove Salad");
    // Dictation ending after the failure does not try the dead stream again.
    player->applyDucking(false, true);
    player->applyDucking(false, false);
    EXPECT_EQ(radio->lectures, 1);
}

TEST_F(Lecteur, TheStoredVolumeIsTakenOnlyWhenItIsALevel)
{
    struct Cas {
        QVariant stocke;
        float voulu;
    };
    const Cas cas[] = {{0.25, 0.25f}, {1.7, 1.0f}, {QStringLiteral("fort"), 1.0f}, {-0.1, 1.0f}};
    for (const Cas &c : cas) {
        UserDefaults::ouvrir()->setValue("focus.volume", c.stocke);
        creer();
        EXPECT_FLOAT_EQ(player->volumeVoulu(), c.voulu) << c.stocke.toString().toStdString();
    }
}

} // namespace
