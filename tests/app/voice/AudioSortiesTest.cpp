#include "platform/audio/SondeSortiePulse.h"
#include "voice/AudioSorties.h"

#include "support/Attente.h"

#include <atomic>
#include <future>

#include <gtest/gtest.h>

TEST(AudioSorties, TellsPrivateOutputsFromLoudspeakers)
{
    const struct {
        std::optional<SortieParDefaut> sortie;
        bool privee;
    } cas[] = {
        {std::nullopt, false},
        {SortieParDefaut{"Audio interne Stéréo analogique", "internal", "pci", "sound"}, false},
        {SortieParDefaut{"Casque", "", "pci", "sound"}, true},
        {SortieParDefaut{"AirPods de Léa", "", "", "sound"}, true},
        {SortieParDefaut{"Écouteurs", "", "", "sound"}, true},
        {SortieParDefaut{"Speaker", "headphone", "pci", "sound"}, true},
        {SortieParDefaut{"Enceinte", "speaker", "usb", "sound"}, true},
        {SortieParDefaut{"JBL", "", "bluetooth", "sound"}, true},
        {SortieParDefaut{"Null Output", "", "", ""}, true},
        {SortieParDefaut{"Monitor", "", "", "monitor"}, true},
    };
    for (const auto &c : cas)
        EXPECT_EQ(AudioSorties::estPrivee(c.sortie), c.privee) << (c.sortie ? c.sortie->description.toStdString() : "none");
}

TEST(AudioSorties, TheHeadsetQuestionNeverHoldsTheCaller)
{
    std::promise<void> serveurRepond;
    const std::shared_future<void> reponse = serveurRepond.get_future().share();
    std::atomic<int> questions{0};
    std::atomic<bool> casque{true};
    AudioSorties::VeilleCasque veille([&] {
        ++questions;
        reponse.wait(); // a hung sound server
        return casque.load();
    });
    ASSERT_TRUE(wxtest::attendre([&] { return questions == 1; }));
    // While the server hangs the caller gets loudspeakers at once, and one question is enough.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(veille.casquePrive());
    EXPECT_EQ(questions, 1);
    serveurRepond.set_value();
    EXPECT_TRUE(wxtest::attendre([&] { return veille.casquePrive(); }));
    // Headphones unplugged: the next answers follow.
    casque = false;
    EXPECT_TRUE(wxtest::attendre([&] { return !veille.casquePrive(); }));
}
