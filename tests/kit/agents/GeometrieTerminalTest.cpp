#include "kit/agents/GeometrieTerminal.h"

#include <gtest/gtest.h>

#include <limits>

TEST(GeometrieTerminal, GridThatFitsAView)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        QSizeF taille;
        QSizeF cellule;
        GrilleTerminal attendu;
    } cas[] = {
        {{800, 600}, {8, 16}, {100, 37}},
        {{807.9, 607.9}, {8, 16}, {100, 37}}, // partial cells do not count
        {{100, 30}, {8, 16}, {20, 4}},
        {{160, 64}, {8, 16}, {20, 4}},
        {{4000, 3200}, {8, 16}, {500, 200}},
        {{4008, 3216}, {8, 16}, {500, 200}},
        {{1e300, 1e300}, {8, 16}, {500, 200}},
        {{-100, -50}, {8, 16}, {20, 4}},
        // An unusable cell size gives the classic terminal, whatever the view.
        {{800, 600}, {0, 16}, {80, 24}},
        {{800, 600}, {8, -1}, {80, 24}},
        {{800, 600}, {nan, 16}, {80, 24}},
        {{800, 600}, {8, nan}, {80, 24}},
        // Non-finite views stay within the bounds.
        {{inf, inf}, {8, 16}, {500, 200}},
        {{-inf, nan}, {8, 16}, {20, 4}},
        {{800, 600}, {inf, inf}, {20, 4}},
    };
    for (const auto &c : cas) {
        const GrilleTerminal g = GeometrieTerminal::grille(c.taille, c.cellule);
        EXPECT_EQ(g, c.attendu) << c.taille.width() << "x" << c.taille.height() << " / " << c.cellule.width()
                                << "x" << c.cellule.height() << " gave " << g.cols << "x" << g.rows;
    }
}

TEST(GeometrieTerminal, ResizesOnlyWhenTheGridChanges)
{
    EXPECT_FALSE(GeometrieTerminal::doitRedimensionner({100, 37}, {100, 37}));
    EXPECT_TRUE(GeometrieTerminal::doitRedimensionner({100, 37}, {101, 37}));
    EXPECT_TRUE(GeometrieTerminal::doitRedimensionner({100, 37}, {100, 36}));
}
