#include "settings/SonsEvenements.h"
#include "settings/VolumeMusique.h"

#include "platform/UserDefaults.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace {

using SonsEvenements::Canal;
using SonsEvenements::Evenement;
using SonsSysteme::Son;

struct Niveaux : ::testing::Test {
    QSettings reglages{wxtest::home() + "/sons.json", UserDefaults::format()};
    void SetUp() override { reglages.clear(); }
};

struct Joue {
    Son son;
    float volume;
    bool operator==(const Joue &) const = default;
};

} // namespace

TEST_F(Niveaux, NothingStoredGivesTheDefaults)
{
    EXPECT_EQ(SonsEvenements::volumeMaster(reglages), 1.0f);
    EXPECT_EQ(SonsEvenements::volume(reglages), 0.6f);
    EXPECT_EQ(SonsEvenements::volumeConversation(reglages), 1.0f);
    EXPECT_EQ(SonsEvenements::volumeReponses(reglages), 1.0f);
    EXPECT_TRUE(SonsEvenements::actifs(reglages));
    EXPECT_FLOAT_EQ(SonsEvenements::volume(reglages, Canal::alertes), 0.6f);
    EXPECT_EQ(VolumeMusique::initial(reglages), 1.0f);
}

// Each reader with what may be stored under its key: a level in range is taken as it is,
// anything else (out of range, a text, a Boolean) gives the default, never a clamped value.
TEST_F(Niveaux, EveryLevelKeyFollowsTheSameReadingRule)
{
    struct Lecteur {
        const char *cle;
        float (*lire)(const QSettings &);
        float defaut;
    };
    const Lecteur lecteurs[] = {
        {SonsEvenements::cleMaster, &SonsEvenements::volumeMaster, 1.0f},
        {SonsEvenements::cleEvenements, [](const QSettings &r) { return SonsEvenements::volume(r); }, 0.6f},
        {SonsEvenements::cleConversation, &SonsEvenements::volumeConversation, 1.0f},
        {VolumeMusique::cle, [](const QSettings &r) { return VolumeMusique::initial(r); }, 1.0f},
    };
    struct Valeur {
        QVariant stockee;
        std::optional<float> niveau; // none: the default
    };
    const Valeur valeurs[] = {
        {0.0, 0.0f},  {0.25, 0.25f},   {1.0, 1.0f},  {1, 1.0f},  {0, 0.0f},
        {1.5, {}},    {-0.1, {}},      {2, {}},      {QString("0.5"), {}}, {true, {}},
    };
    for (const Lecteur &l : lecteurs)
        for (const Valeur &v : valeurs) {
            reglages.clear();
            reglages.setValue(l.cle, v.stockee);
            EXPECT_EQ(l.lire(reglages), v.niveau.value_or(l.defaut))
                << l.cle << " = " << v.stockee.toString().toStdString();
        }
}

TEST_F(Niveaux, ReadsBackWhatTheSettingsFileHolds)
{
    // Through the file and back: numbers stay numbers, so the readers see what was written.
    reglages.setValue(SonsEvenements::cleMaster, 0.5);
    reglages.setValue(SonsEvenements::cleActifs, false);
    reglages.sync();
    QSettings relus(reglages.fileName(), UserDefaults::format());
    EXPECT_EQ(SonsEvenements::volumeMaster(relus), 0.5f);
    EXPECT_FALSE(SonsEvenements::actifs(relus));
}

TEST_F(Niveaux, RepliesFallBackOnTheOlderKeyOnlyWhileTheNewOneHoldsNoNumber)
{
    reglages.setValue(SonsEvenements::cleVoix, 0.3);
    EXPECT_EQ(SonsEvenements::volumeReponses(reglages), 0.3f);
    reglages.setValue(SonsEvenements::cleReponses, QString("fort"));
    EXPECT_EQ(SonsEvenements::volumeReponses(reglages), 0.3f) << "a text is no number";
    reglages.setValue(SonsEvenements::cleReponses, 0.8);
    EXPECT_EQ(SonsEvenements::volumeReponses(reglages), 0.8f);
    reglages.setValue(SonsEvenements::cleReponses, 2.0);
    EXPECT_EQ(SonsEvenements::volumeReponses(reglages), 1.0f) << "out of range: the default, not the older key";
    reglages.remove(SonsEvenements::cleReponses);
    reglages.setValue(SonsEvenements::cleVoix, 7);
    EXPECT_EQ(SonsEvenements::volumeReponses(reglages), 1.0f);
}

TEST_F(Niveaux, EffectiveLevelsAreTheChannelTimesTheMaster)
{
    reglages.setValue(SonsEvenements::cleMaster, 0.5);
    reglages.setValue(SonsEvenements::cleEvenements, 0.6);
    reglages.setValue(SonsEvenements::cleConversation, 0.8);
    reglages.setValue(SonsEvenements::cleReponses, 0.2);
    reglages.setValue(VolumeMusique::cle, 0.4);
    EXPECT_FLOAT_EQ(SonsEvenements::volume(reglages, Canal::alertes), 0.3f);
    EXPECT_FLOAT_EQ(SonsEvenements::volume(reglages, Canal::conversation), 0.4f);
    EXPECT_FLOAT_EQ(SonsEvenements::volume(reglages, Canal::reponses), 0.1f);
    EXPECT_FLOAT_EQ(VolumeMusique::initial(reglages), 0.4f) << "the music is not scaled by the master";
}

TEST_F(Niveaux, TheSwitchReadsOnlyABoolean)
{
    for (const auto &[stockee, attendu] : std::initializer_list<std::pair<QVariant, bool>>{
             {false, false}, {true, true}, {0, true}, {QString("false"), true}}) {
        reglages.setValue(SonsEvenements::cleActifs, stockee);
        EXPECT_EQ(SonsEvenements::actifs(reglages), attendu) << stockee.toString().toStdString();
    }
}

TEST_F(Niveaux, PlayingFollowsTheSwitchTheForceAndTheTestRun)
{
    QList<Joue> joues;
    const SonsEvenements::Joueur joueur = [&](Son s, float v) { joues.push_back({s, v}); };
    reglages.setValue(SonsEvenements::cleMaster, 0.5);

    SonsEvenements::jouerSelon(Evenement::attention, false, reglages, false, joueur);
    SonsEvenements::jouerSelon(Evenement::fin, false, reglages, false, joueur);
    SonsEvenements::jouerSelon(Evenement::echec, false, reglages, false, joueur);
    EXPECT_EQ(joues, (QList<Joue>{{Son::tink, 0.3f}, {Son::glass, 0.3f}, {Son::basso, 0.3f}}));

    joues.clear();
    reglages.setValue(SonsEvenements::cleActifs, false);
    SonsEvenements::jouerSelon(Evenement::fin, false, reglages, false, joueur);
    EXPECT_TRUE(joues.isEmpty()) << "event sounds off";
    SonsEvenements::jouerSelon(Evenement::fin, true, reglages, false, joueur);
    EXPECT_EQ(joues, (QList<Joue>{{Son::glass, 0.3f}})) << "a preview forces";

    joues.clear();
    SonsEvenements::jouerSelon(Evenement::fin, true, reglages, true, joueur);
    EXPECT_TRUE(joues.isEmpty()) << "a test run stays silent even when forced";

    reglages.setValue(SonsEvenements::cleMaster, 0.0);
    SonsEvenements::jouerSelon(Evenement::attention, true, reglages, false, joueur);
    EXPECT_EQ(joues, (QList<Joue>{{Son::tink, 0.0f}})) << "master at zero still plays, silently";
}

TEST(SonsEvenements, ThisProcessIsATestRunSoNothingPlays)
{
    QList<Joue> joues;
    for (Evenement e : SonsEvenements::tous())
        SonsEvenements::jouer(e, true, [&](Son s, float v) { joues.push_back({s, v}); });
    EXPECT_TRUE(joues.isEmpty());
}

TEST(SonsEvenements, EventsAndChannelsByName)
{
    const wxtest::EnFrancais francais;
    EXPECT_EQ(SonsEvenements::tous(), (QList<Evenement>{Evenement::attention, Evenement::fin, Evenement::echec}));
    QStringList ids, titres;
    for (Evenement e : SonsEvenements::tous()) {
        ids.push_back(SonsEvenements::id(e));
        titres.push_back(SonsEvenements::titre(e));
        EXPECT_EQ(SonsEvenements::evenementFromRaw(SonsEvenements::toRaw(e)), e);
    }
    EXPECT_EQ(ids, (QStringList{"attention", "fin", "echec"}));
    EXPECT_EQ(titres, (QStringList{"Un agent vous attend", "Session terminée", "Session en échec"}));
    for (Canal c : {Canal::conversation, Canal::reponses, Canal::alertes})
        EXPECT_EQ(SonsEvenements::canalFromRaw(SonsEvenements::toRaw(c)), c);
    EXPECT_EQ(SonsEvenements::toRaw(Canal::reponses), "reponses");
    EXPECT_FALSE(SonsEvenements::canalFromRaw("Alertes"));
    EXPECT_FALSE(SonsEvenements::evenementFromRaw(""));
}
