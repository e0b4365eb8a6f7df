#include "voicesettings/SondeMicro.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

TEST(SondeMicro, withoutASoundServerTheTestSaysSoAndStaysIdle)
{
    // A server that is not there: Qt's sound back-end is first asked in this case.
    qputenv("PULSE_SERVER", "unix:/nonexistent/wexmoor-sans-son");
    const wxtest::EnFrancais francais;
    SondeMicro sonde;
    sonde.demarrer({});
    EXPECT_FALSE(sonde.enCours());
    EXPECT_FALSE(sonde.erreur().isEmpty());
    EXPECT_EQ(sonde.niveau(), 0);
    sonde.demarrer("micro-b");
    EXPECT_EQ(sonde.erreur(), "« micro-b » : périphérique indisponible.");
    sonde.arreter();
    EXPECT_FALSE(sonde.enCours());
}

} // namespace
