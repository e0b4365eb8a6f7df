#include "kit/theme/MarqueEditeur.h"
#include "kit/agents/AgentCLI.h"
#include "kit/theme/FormeMarque.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <thread>
#include <vector>

namespace {

MarqueEditeur marque(const char *trace)
{
    return {{QString::fromLatin1(trace)}, std::nullopt};
}

// Every shipped mark, by the identifier of its agent tool.
const char *const avecMarque[] = {"claude", "gemini", "kimi", "cursor-agent", "opencode"};

} // namespace

TEST(MarqueEditeur, FindsMarksByExactToolIdentifier)
{
    const auto claude = MarqueEditeur::pour(QStringLiteral("claude"));
    ASSERT_TRUE(claude);
    EXPECT_EQ(claude->traces.size(), 1);
    EXPECT_EQ(claude->couleur, QStringLiteral("D97757"));
    EXPECT_EQ(MarqueEditeur::pour(QStringLiteral("gemini"))->couleur, QStringLiteral("4285F4"));
    EXPECT_EQ(MarqueEditeur::pour(QStringLiteral("kimi"))->traces.size(), 2);
    EXPECT_EQ(MarqueEditeur::pour(QStringLiteral("cursor-agent")), MarqueEditeur::cursor());
    EXPECT_EQ(MarqueEditeur::claude(), claude);

    // Marks are keyed by the catalogue's identifiers, so none may drift from it.
    QStringList marquees;
    for (const AgentCLI &agent : AgentCLI::tous())
        if (MarqueEditeur::pour(agent.id))
            marquees << agent.id;
    EXPECT_EQ(marquees, (QStringList{"claude", "gemini", "cursor-agent", "opencode", "kimi"}));

    for (const char *id : {"cursor", "Claude", "kiro-cli", "aider", "crush", "pi", "", "codex", "grok",
                           "hermes", "goose", "amp"})
        EXPECT_FALSE(MarqueEditeur::pour(QString::fromLatin1(id))) << id;
}

TEST(MarqueEditeur, EveryShippedMarkReadsAndStaysNearItsSquare)
{
    for (const char *id : avecMarque) {
        const auto m = MarqueEditeur::pour(QString::fromLatin1(id));
        ASSERT_TRUE(m) << id;
        ASSERT_TRUE(m->segments()) << id;
        const auto cadre = m->cadre();
        ASSERT_TRUE(cadre) << id;
        EXPECT_TRUE(QRectF(-0.3, -0.3, 24.6, 24.6).contains(*cadre)) << id;
        EXPECT_GT(cadre->width(), 12) << id; // drawn at the square's scale, not a speck
        if (m->couleur) {
            EXPECT_TRUE(MarqueEditeur::couleurHex(*m->couleur)) << id;
        }
    }
}

TEST(MarqueEditeur, MeasuresExtentWithControlPoints)
{
    const struct {
        const char *trace;
        QRectF cadre;
    } cas[] = {
        {"M4 2H20V22H4Z", {4, 2, 16, 20}},
        {"M-2 0L26 0L26 24Z", {-2, 0, 28, 24}},
        {"M0 12C0 -4 24 -4 24 12", {0, -4, 24, 16}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(marque(c.trace).cadre(), c.cadre) << c.trace;
    EXPECT_FALSE(marque("").cadre()); // no point at all
    EXPECT_FALSE(marque("M1 1 Q").cadre());
    EXPECT_EQ(marque("M3 4Z").cadre(), QRectF(3, 4, 0, 0)); // a lone move still bounds its point
}

TEST(FormeMarque, FitsMarksByTheSquareOrByTheirOwnExtent)
{
    const struct {
        const char *trace;
        QRectF rect;
        QPointF premierPoint;
        QRectF bornes; // of the fitted path, control points included
    } cas[] = {
        // inside the square: square margins kept, scale 2
        {"M4 2H20V22H4Z", {0, 0, 48, 48}, {8, 4}, {8, 4, 32, 40}},
        // pokes out: fitted by its extent, scale 1, centred vertically
        {"M-2 0L26 0L26 24Z", {0, 0, 28, 28}, {0, 2}, {0, 2, 28, 24}},
        // control points count: the curve's box leaves the square
        {"M0 12C0 -4 24 -4 24 12", {0, 0, 24, 24}, {0, 20}, {0, 4, 24, 16}},
        // wide rectangle: scale 1, centred, from x = 12 to x = 36
        {"M0 0H24V24H0Z", {0, 0, 48, 24}, {12, 0}, {12, 0, 24, 24}},
        // offset rectangle
        {"M0 0H24V24H0Z", {10, 20, 12, 12}, {10, 20}, {10, 20, 12, 12}},
    };
    for (const auto &c : cas) {
        const QPainterPath p = FormeMarque::chemin(marque(c.trace), c.rect);
        ASSERT_GT(p.elementCount(), 0) << c.trace;
        EXPECT_EQ(QPointF(p.elementAt(0)), c.premierPoint) << c.trace;
        EXPECT_EQ(p.controlPointRect(), c.bornes) << c.trace;
        EXPECT_EQ(p.fillRule(), Qt::OddEvenFill);
    }
}

TEST(FormeMarque, OneMalformedTraceSpoilsTheWholeMark)
{
    const MarqueEditeur gatee{{QStringLiteral("M0 0H10V10Z"), QStringLiteral("M0 0 Q5 5 10 0")},
                              std::nullopt};
    for (int fois = 0; fois < 2; ++fois) { // never cached, so the second read fails the same way
        EXPECT_FALSE(gatee.segments());
        EXPECT_FALSE(gatee.cadre());
        EXPECT_TRUE(FormeMarque::chemin(gatee, {0, 0, 24, 24}).isEmpty());
    }
    // Traces are kept apart in the cache: two traces are never served as their concatenation.
    const MarqueEditeur une{{QStringLiteral("M0 0L5 5")}, std::nullopt};
    const MarqueEditeur deux{{QStringLiteral("M0 0"), QStringLiteral("L5 5")}, std::nullopt};
    ASSERT_TRUE(une.segments());
    ASSERT_TRUE(deux.segments());
    EXPECT_EQ(une.segments()->size(), 1);
    EXPECT_EQ(deux.segments()->size(), 2);
}

TEST(MarqueEditeur, ReadsBrandColours)
{
    const struct {
        const char *texte;
        std::optional<QRgb> rgb;
    } cas[] = {
        {"D97757", qRgb(217, 119, 87)},
        {"#4285F4", qRgb(0x42, 0x85, 0xF4)},
        {"4285f4", qRgb(0x42, 0x85, 0xF4)},
        {"+4285F", qRgb(0x04, 0x28, 0x5F)},
        {"-00000", qRgb(0, 0, 0)},
        {"##4285F4", std::nullopt},
        {"4285F", std::nullopt},
        {"GGGGGG", std::nullopt},
        {"-00001", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cas) {
        const std::optional<QColor> couleur = MarqueEditeur::couleurHex(QString::fromLatin1(c.texte));
        EXPECT_EQ(couleur.has_value(), c.rgb.has_value()) << c.texte;
        if (couleur && c.rgb) {
            EXPECT_EQ(couleur->rgba(), *c.rgb) << c.texte;
            EXPECT_EQ(couleur->spec(), QColor::Rgb);
        }
    }
}

// Each mark drawn offscreen as a view would, compared with a small golden picture.
// WX_REGENERATE_GOLDENS=1 rewrites the goldens from what is drawn now (look at them first).
TEST(FormeMarque, DrawsEveryMarkLikeItsGolden)
{
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts/marks");
    const QString goldens = wxtest::fixture(QStringLiteral("theme/marks"));
    QDir().mkpath(artefacts);
    const bool regenerer = qEnvironmentVariable("WX_REGENERATE_GOLDENS") == u"1";
    if (regenerer)
        QDir().mkpath(goldens);

    for (const char *id : avecMarque) {
        const MarqueEditeur m = *MarqueEditeur::pour(QString::fromLatin1(id));
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter peintre(&image);
            peintre.setRenderHint(QPainter::Antialiasing);
            const QColor couleur =
                m.couleur ? MarqueEditeur::couleurHex(*m.couleur).value_or(Qt::black) : Qt::black;
            peintre.fillPath(FormeMarque::chemin(m, QRectF(4, 4, 56, 56)), couleur);
        }
        const QString nom = QString::fromLatin1(id) + QStringLiteral(".png");
        ASSERT_TRUE(image.save(artefacts + u'/' + nom)) << id;
        if (regenerer) {
            ASSERT_TRUE(image.save(goldens + u'/' + nom)) << id;
            continue;
        }

        const QImage golden =
            QImage(goldens + u'/' + nom).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(golden.size(), image.size()) << id << ": golden missing or of another size";
        int ecarts = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = golden.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                if (d > 12) // antialiasing may shift a little between rasterisers
                    ++ecarts;
            }
        EXPECT_EQ(ecarts, 0) << id << ": see " << qPrintable(artefacts + u'/' + nom);
    }
}

TEST(MarqueEditeur, ConcurrentReadersShareOneCache)
{
    // Fresh traces, so every thread races on the first read and store.
    const MarqueEditeur m{{QStringLiteral("M1 2 C3 4 5 6 7 8 S9 10 11 12 A2 2 0 0 1 15 12 Z")}, std::nullopt};
    std::vector<std::optional<QList<QList<SegmentTrace>>>> lus(8);
    std::vector<std::thread> fils;
    for (auto &l : lus)
        fils.emplace_back([&m, &l] { l = m.segments(); });
    for (auto &f : fils)
        f.join();
    for (const auto &l : lus) {
        ASSERT_TRUE(l);
        EXPECT_EQ(*l, *lus.front());
    }
    EXPECT_EQ(m.segments(), lus.front());
}
