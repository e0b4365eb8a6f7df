// The springs as easing curves: they start at rest, overshoot when under-damped, and end
// exactly on their target.
#include "workshop/Ressorts.h"

#include <gtest/gtest.h>

using Ressorts::Ressort;

TEST(Ressorts, ASpringStartsAtRestOvershootsByItsDampingAndEndsOnItsTarget)
{
    struct Cas {
        Ressort r;
        bool depasse;
    };
    for (const Cas &c : {Cas{{400, 82}, true}, Cas{{280, 50}, true}, Cas{{800, 80}, true}, Cas{{400, 100}, false}}) {
        const QEasingCurve courbe = Ressorts::courbe(c.r);
        EXPECT_DOUBLE_EQ(courbe.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(courbe.valueForProgress(1), 1);
        double pic = 0;
        for (int i = 0; i <= 200; ++i)
            pic = std::max(pic, Ressorts::position(c.r, i * Ressorts::duree(c.r) / 200000.0));
        EXPECT_EQ(pic > 1.0005, c.depasse) << c.r.reponseMs << "/" << c.r.amortissementCentiemes;
        EXPECT_NEAR(Ressorts::position(c.r, Ressorts::duree(c.r) / 1000.0), 1, 1e-3);
    }
    // A lighter damping swings further.
    const auto pic = [](Ressort r) {
        double p = 0;
        for (int i = 0; i <= 400; ++i)
            p = std::max(p, Ressorts::position(r, i * Ressorts::duree(r) / 400000.0));
        return p;
    };
    EXPECT_GT(pic({280, 50}), pic({400, 82}));
    EXPECT_GT(Ressorts::duree({800, 80}), Ressorts::duree({400, 82})) << "a slower spring settles later";
}
