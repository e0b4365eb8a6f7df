#include "windows/FluxTerminal.h"
#include "windows/MiniCarteSpatiale.h"

#include <gtest/gtest.h>

namespace {

TEST(FluxTerminal, TheGlyphDecidesThenTheFoldedWording)
{
    struct Cas {
        const char *glyphe;
        const char *texte;
        StyleFlux attendu;
    };
    const Cas cas[] = {
        {"✻", "je réfléchis", StyleFlux::raisonnement},
        {"⟳", "rien de spécial", StyleFlux::outil},
        {"✓", "erreur corrigée", StyleFlux::sortie},
        {"✕", "tout va bien", StyleFlux::erreur},
        {"•", "Lecture de README.md", StyleFlux::outil},
        {"•", "ÉDITION DE main.cpp", StyleFlux::outil},
        {"•", "lancé swift test", StyleFlux::outil},
        {"•", "Échec du build", StyleFlux::erreur},
        {"•", "le test a échoué", StyleFlux::erreur},
        {"•", "une Erreur de syntaxe", StyleFlux::erreur},
        {"•", "github est en panne", StyleFlux::info},
        {"•", "bashful", StyleFlux::info},
        {"•", "", StyleFlux::info},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(FluxTerminal::style(QString::fromUtf8(c.glyphe), QString::fromUtf8(c.texte)), c.attendu)
            << c.texte;
    EXPECT_EQ(StylesFlux::toRaw(StyleFlux::raisonnement), QStringLiteral("raisonnement"));
}

TEST(FluxTerminal, TheLastLinesKeepTheirIdsAndTimes)
{
    const QDateTime matin(QDate(2026, 3, 14), QTime(9, 5, 3));
    QList<LogLine> logs;
    for (int i = 0; i < 3; ++i)
        logs.append(
            {QUuid::createUuid(), QStringLiteral("•"), QStringLiteral("ligne %1").arg(i), matin.addSecs(i)});
    for (const int max : {0, -1, 3, 10})
        EXPECT_EQ(FluxTerminal::lignes(logs, max).size(), 3) << max;
    const QList<LigneFlux> deux = FluxTerminal::lignes(logs, 2);
    ASSERT_EQ(deux.size(), 2);
    EXPECT_EQ(deux[0], (LigneFlux{logs[1].id, QStringLiteral("•"), QStringLiteral("ligne 1"), StyleFlux::info,
                                  QStringLiteral("09:05:04")}));
    EXPECT_EQ(deux[1].id, logs[2].id);
    EXPECT_TRUE(FluxTerminal::lignes({}, 5).isEmpty());
}

TEST(MiniCarteSpatiale, FitsEverythingCentredWithMarginsAndAFloor)
{
    const QSizeF zone(96, 54);
    // The viewport alone, 1000 × 500: the box is 1100 × 550, width limits, centred vertically.
    const auto seul = MiniCarteSpatiale::projeter({}, {}, QRectF(0, 0, 1000, 500), zone);
    const double k = 96.0 / 1100;
    EXPECT_NEAR(seul.viewport.x(), 50 * k, 1e-9);
    EXPECT_NEAR(seul.viewport.width(), 1000 * k, 1e-9);
    EXPECT_NEAR(seul.viewport.y(), (54 - 550 * k) / 2 + 25 * k, 1e-9);
    EXPECT_TRUE(seul.fenetres.isEmpty() && seul.dessins.isEmpty());

    // A small window far away widens the box; every side stays at least 2 points; an empty
    // drawing is projected but does not widen anything.
    const auto loin =
        MiniCarteSpatiale::projeter({QRectF(9000, 4000, 10, 10), QRectF(0, 0, 100, 100)},
                                    {QRectF(50000, 50000, 0, 0)}, QRectF(0, 0, 1000, 500), zone);
    ASSERT_EQ(loin.fenetres.size(), 2);
    ASSERT_EQ(loin.dessins.size(), 1);
    EXPECT_EQ(loin.fenetres[0].size(), QSizeF(2, 2));
    EXPECT_LT(loin.viewport.width(), seul.viewport.width());
    for (const QRectF &r : loin.fenetres + QList<QRectF>{loin.viewport}) {
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.right(), 96 + 1e-9);
        EXPECT_LE(r.bottom(), 54 + 1e-9);
    }
    EXPECT_EQ(MiniCarteSpatiale::projeter({}, {}, QRectF(), zone).viewport.size(), QSizeF(2, 2));
}

} // namespace
