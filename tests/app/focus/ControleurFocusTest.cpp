#include "app/focus/RadioFactice.h"
#include "app/state/EtatDeTest.h"

#include "focus/ControleurFocus.h"
#include "platform/UserDefaults.h"
#include "scenes/CommandesFocus.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/PulseStore.h"
#include "state/HudStore.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

namespace {

using wxtest::RadioFactice;

class Tuile : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        UserDefaults::ouvrir()->remove("focus.volume");
    }
    void attacher()
    {
        auto r = std::make_unique<RadioFactice>();
        radio = r.get();
        controleur.attacher(*etat, std::move(r));
    }
    FocusPlayer &player() { return *controleur.player(); }
    TuilesStore &tuiles() { return etat->tuiles(); }

    ControleurFocus controleur;
    RadioFactice *radio = nullptr;
};

TEST_F(Tuile, APendingVideoIsTakenOnceWithItsOpeningVolume)
{
    tuiles().volumeMusiqueALOuverture = 30;
    CommandesFocus::playYouTube(*etat, CibleYouTube::playlist("PLx0sYbCqOb8", "dQw4w9WgXcQ"));
    attacher();
    EXPECT_EQ(controleur.mode(), "youtube");
    EXPECT_EQ(controleur.urlField(), "https://www.youtube.com/playlist?list=PLx0sYbCqOb8");
    EXPECT_EQ(tuiles().musiqueEnCours, controleur.urlField());
    EXPECT_EQ(player().cibleYT(), CibleYouTube::playlist("PLx0sYbCqOb8", "dQw4w9WgXcQ"));
    EXPECT_FALSE(tuiles().pendingYouTube());
    EXPECT_FALSE(tuiles().volumeMusiqueALOuverture);
    EXPECT_FLOAT_EQ(player().volumeVoulu(), 0.3f);

    // The next one comes without a volume and leaves it as it is.
    CommandesFocus::playYouTube(*etat, CibleYouTube::video("aBcDeFgHiJ1"));
    EXPECT_EQ(controleur.urlField(), "https://youtu.be/aBcDeFgHiJ1");
    EXPECT_EQ(controleur.cle(), "v:aBcDeFgHiJ1");
    EXPECT_FLOAT_EQ(player().volumeVoulu(), 0.3f);
}

TEST_F(Tuile, OrdersPostedWhileShownAreAppliedEachTimeButNotThoseFoundAtFirstShow)
{
    TuilesUtilitaires::setFocus(*etat, true);
    CommandesFocus::commandeMusique(*etat, {CommandeMusique::Volume{20}});
    attacher();
    EXPECT_FLOAT_EQ(player().volumeVoulu(), 1.0f) << "an order older than the tile is not applied";

    controleur.appuyerStation("groove");
    ASSERT_TRUE(radio->joue);
    CommandesFocus::commandeMusique(*etat, {CommandeMusique::Pause{}});
    EXPECT_FALSE(radio->joue);
    radio->play();
    CommandesFocus::commandeMusique(*etat, {CommandeMusique::Pause{}});
    EXPECT_FALSE(radio->joue) << "the same order twice is applied twice";
    CommandesFocus::commandeMusique(*etat, {CommandeMusique::Reprise{}});
    EXPECT_TRUE(radio->joue);
}

TEST_F(Tuile, TheLinkFieldStationsAndTheVoiceDriveThePlayer)
{
    attacher();
    controleur.appuyerStation("drone");
    EXPECT_EQ(player().currentStationId(), "drone");

    // Speaking lowers it and says so in the header; the watcher reacts to the change.
    etat->voiceStore().setSpeaking(true);
    EXPECT_FLOAT_EQ(radio->niveau, 0.15f);
    EXPECT_EQ(controleur.statut(), QString::fromUtf8("baissé"));
    EXPECT_EQ(controleur.statutSymbole(), "speaker.wave.1.fill");
    etat->voiceStore().setSpeaking(false);
    EXPECT_FLOAT_EQ(radio->niveau, 1.0f);
    EXPECT_EQ(controleur.statut(), QString());

    // Words are not a link: nothing changes but what the tile says it plays.
    controleur.setUrlField("du jazz");
    controleur.charger();
    EXPECT_EQ(player().currentStationId(), "drone");
    EXPECT_EQ(tuiles().musiqueEnCours, "du jazz");

    // A link that names no video keeps the station and says so.
    controleur.setUrlField("https://www.youtube.com/watch?list=WL");
    controleur.charger();
    EXPECT_EQ(player().currentStationId(), "drone");
    EXPECT_EQ(etat->hud().toast(), QString::fromUtf8("Ce lien ne nomme aucune vidéo YouTube — rien ne change."));

    controleur.setUrlField("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    controleur.charger();
    EXPECT_EQ(player().currentStationId(), std::nullopt);
    EXPECT_EQ(player().cibleYT(), CibleYouTube::video("dQw4w9WgXcQ"));
    EXPECT_TRUE(controleur.page().contains("/embed/dQw4w9WgXcQ?autoplay=1"));

    // Another station drops the video; the playing one's row stops it.
    controleur.appuyerStation("lush");
    EXPECT_FALSE(player().cibleYT());
    controleur.appuyerStation("lush");
    EXPECT_EQ(player().currentStationId(), std::nullopt);
    EXPECT_FALSE(radio->joue);
}

TEST_F(Tuile, ADeadStationIsToldAndStopsShowingAsPlaying)
{
    attacher();
    controleur.appuyerStation("space");
    radio->surEchec(QString());
    EXPECT_EQ(etat->hud().toast(), QString::fromUtf8("La station Deep Space One ne répond plus — elle est arrêtée."));
    EXPECT_EQ(historique().value(0), QString::fromUtf8("✕ La station Deep Space One ne répond plus — elle est arrêtée."));
    for (const QVariant &s : controleur.stations())
        EXPECT_FALSE(s.toMap().value("joue").toBool());
}

} // namespace
