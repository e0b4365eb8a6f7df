#include "shell/ContexteLancement.h"

#include <gtest/gtest.h>

TEST(ContexteLancement, flagsNeedExactlyOne)
{
    struct Cas
    {
        const char *nom;
        const char *valeur;
        bool demo;
        bool muet;
    };
    const Cas cas[] = {
        {"WX_DEMO_SEED", "1", true, false}, {"WX_HERO", "1", true, false},
        {"WX_DEMO_SEED", "true", false, false}, {"WX_DEMO_SEED", "1 ", false, false},
        {"WX_HERO", "01", false, false},     {"WX_TROUSSEAU_OFF", "1", false, true},
        {"WX_TROUSSEAU_OFF", "yes", false, false},
    };
    for (const Cas &c : cas) {
        QProcessEnvironment env;
        env.insert(QString::fromUtf8(c.nom), QString::fromUtf8(c.valeur));
        EXPECT_EQ(ContexteLancement::demoModePour(env), c.demo) << c.nom << "=" << c.valeur;
        EXPECT_EQ(ContexteLancement::trousseauMuetPour(env), c.muet) << c.nom << "=" << c.valeur;
    }
    EXPECT_TRUE(ContexteLancement::runningUnderTests());
}
