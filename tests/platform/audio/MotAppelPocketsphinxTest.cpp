#include "platform/audio/MotAppelPocketsphinx.h"

#include "support/Attente.h"
#include "support/PulsePrive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Real speech from espeak-ng, spotted window by window as the spotter does it.
TEST(MotAppelPocketsphinx, HearsTheWakeWordInBothLanguagesAndNothingElse)
{
    QTemporaryDir dossier;
    MotAppelPocketsphinx backend;
    std::optional<std::optional<QString>> charge;
    backend.load([&](std::optional<QString> e) { charge = e; });
    ASSERT_TRUE(wxtest::attendre([&] { return charge.has_value(); }, 20000));
    ASSERT_EQ(*charge, std::nullopt);
    ASSERT_TRUE(backend.pret());

    struct Cas {
        const char *voix;
        const char *texte;
        bool reveil;
    };
    const Cas cas[] = {
        {"fr", "Harlune, ouvre un terminal", true},
        {"en-us", "harlune open a terminal", true},
        {"en-us", "open a terminal", false},
        {"en-us", "close the window and open a terminal", false},
        {"fr", "ouvre un terminal et ferme tout", false},
        // Its sounds inside other words.
        {"en-us", "The parliament voted on the new law this morning.", false},
        {"en", "Our launch is planned for the end of the month, after the holidays.", false},
        {"en-us", "I had lunch with Carl and we talked about the hard line on the budget.", false},
        {"en", "The server in Harlem went down twice this week.", false},
    };
    int n = 0;
    for (const Cas &c : cas) {
        const QString wav =
            wxtest::phraseWav(dossier.path(), QString::number(++n), c.voix, QString::fromUtf8(c.texte));
        ASSERT_FALSE(wav.isEmpty());
        const std::vector<qint16> pcm = wxtest::echantillonsWav(wav);
        int reveils = 0;
        for (size_t debut = 0; debut == 0 || debut + 12800 < pcm.size(); debut += 12800) {
            std::vector<float> fenetre;
            for (size_t i = debut; i < std::min(pcm.size(), debut + 25600); ++i)
                fenetre.push_back(float(pcm[i]) / 32768.0f);
            std::optional<QStringList> termes;
            backend.spot(fenetre, [&](QStringList t) { termes = t; });
            ASSERT_TRUE(wxtest::attendre([&] { return termes.has_value(); }, 20000));
            reveils += WakeWordDetect::match(*termes) ? 1 : 0;
        }
        EXPECT_EQ(reveils > 0, c.reveil) << c.texte;
    }

    // Silence holds no word.
    std::optional<QStringList> termes;
    backend.spot(std::vector<float>(25600, 0.0f), [&](QStringList t) { termes = t; });
    ASSERT_TRUE(wxtest::attendre([&] { return termes.has_value(); }, 20000));
    EXPECT_TRUE(termes->isEmpty());
}

TEST(MotAppelPocketsphinx, AMissingModelIsAnErrorAndSpotsNothing)
{
    MotAppelPocketsphinx backend(QStringLiteral("/nonexistent/model"));
    std::optional<std::optional<QString>> charge;
    backend.load([&](std::optional<QString> e) { charge = e; });
    ASSERT_TRUE(wxtest::attendre([&] { return charge.has_value(); }, 20000));
    ASSERT_TRUE(charge->has_value());
    EXPECT_TRUE(charge->value().contains("/nonexistent/model"));
    EXPECT_FALSE(backend.pret());
}
