#include "platform/audio/SondeSortiePulse.h"
#include "voice/AudioSorties.h"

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
