#include "app/drawing/FormesDeTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using wxtest::forme;

void attendreRect(const QRectF &r, double x, double y, double w, double h, const char *quoi)
{
    EXPECT_NEAR(r.x(), x, 1e-9) << quoi;
    EXPECT_NEAR(r.y(), y, 1e-9) << quoi;
    EXPECT_NEAR(r.width(), w, 1e-9) << quoi;
    EXPECT_NEAR(r.height(), h, 1e-9) << quoi;
}

TEST(FormeDessin, FramesOfStrokesAndTexts)
{
    struct Cas {
        const char *quoi;
        FormeDessin f;
        QRectF attendu;
    };
    const Cas cas[] = {
        {"rectangle, thin stroke: grown by 8", forme(OutilDessin::rectangle, {{10, 10}, {110, 60}}), {2, 2, 116, 66}},
        {"rectangle, 12 wide: grown by 12", forme(OutilDessin::rectangle, {{10, 10}, {110, 60}}, 12), {-2, -2, 124, 74}},
        {"a lone point: a 16 square around it", forme(OutilDessin::crayon, {{5, 5}}), {-3, -3, 16, 16}},
        {"no points: the zero rectangle", forme(OutilDessin::ellipse, {}), {0, 0, 0, 0}},
        // 11.02 × 7 = 77.14 wide, 1.35 × 19 high, grown by 8.
        {"seven characters at 19", forme(OutilDessin::texte, {{0, 0}}, 2.5, QStringLiteral("abcdéfg")),
         {-8, -8, 77.14 + 16, 25.65 + 16}},
        {"an empty text: one line at the minimum width", forme(OutilDessin::texte, {{0, 0}}, 2.5, {}),
         {-8, -8, 42 + 16, 25.65 + 16}},
        {"100 characters wrap at 29 into 4 lines", forme(OutilDessin::texte, {{0, 0}}, 2.5, QString(100, QLatin1Char('x'))),
         {-8, -8, 29 * 11.02 + 16, 4 * 25.65 + 16}},
        {"an empty line between two line feeds counts", forme(OutilDessin::texte, {{0, 0}}, 2.5, QStringLiteral("a\n\nb")),
         {-8, -8, 42 + 16, 3 * 25.65 + 16}},
        {"a letter and its combining accent are one character",
         forme(OutilDessin::texte, {{0, 0}}, 2.5, QStringLiteral("e\u0301").repeated(30)),
         {-8, -8, 29 * 11.02 + 16, 2 * 25.65 + 16}},
    };
    for (const Cas &c : cas)
        attendreRect(c.f.cadre(), c.attendu.x(), c.attendu.y(), c.attendu.width(), c.attendu.height(), c.quoi);

    FormeDessin grand = forme(OutilDessin::texte, {{0, 0}}, 2.5, QStringLiteral("abc"));
    grand.tailleTexte = 40;
    // 0.58 × 40 = 23.2 a character; grown by 10.
    attendreRect(grand.cadre(), -10, -10, 3 * 23.2 + 20, 54 + 20, "size 40 widens the margin");
}

TEST(FormeDessin, HitTests)
{
    struct Cas {
        const char *quoi;
        FormeDessin f;
        PointDessin p;
        bool touche;
    };
    const Cas cas[] = {
        {"thick line, 11 from it", forme(OutilDessin::ligne, {{0, 0}, {100, 0}}, 30), {50, 11}, true},
        {"thick line, 13 from it although on the paint", forme(OutilDessin::ligne, {{0, 0}, {100, 0}}, 30), {50, 13}, false},
        {"arrow, just past its tip", forme(OutilDessin::fleche, {{0, 0}, {100, 0}}), {105, 3}, true},
        {"arrow, past its frame", forme(OutilDessin::fleche, {{0, 0}, {100, 0}}), {109, 0}, false},
        {"diagonal pencil, 10.6 away", forme(OutilDessin::crayon, {{0, 0}, {100, 100}}, 8), {60, 45}, true},
        {"flat pencil, 15 away: outside its frame", forme(OutilDessin::crayon, {{0, 0}, {100, 0}}, 8), {50, 15}, false},
        {"a pencil dot, 13 away", forme(OutilDessin::crayon, {{0, 0}}, 20), {13, 0}, true},
        {"ellipse, in a corner of its frame", forme(OutilDessin::ellipse, {{0, 0}, {100, 100}}), {-7, -7}, true},
        {"rectangle, on the frame's left edge", forme(OutilDessin::rectangle, {{0, 0}, {100, 100}}), {-8, 50}, true},
        {"rectangle, on the frame's right edge", forme(OutilDessin::rectangle, {{0, 0}, {100, 100}}), {108, 50}, false},
        {"an eraser shape from a file, anywhere inside", forme(OutilDessin::gomme, {{0, 0}, {10, 10}}), {5, 5}, true},
        {"no points, never", forme(OutilDessin::rectangle, {}), {0, 0}, false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(c.f.touche(c.p), c.touche) << c.quoi;
    EXPECT_DOUBLE_EQ(FormeDessin::distanceSegment({5, 5}, {1, 1}, {1, 1}), std::hypot(4, 4));
}

QByteArray objet(const QByteArray &retire, const QByteArray &ajout = {})
{
    QByteArray o = R"({"id":"A","outil":"rectangle","points":[{"x":0,"y":0},{"x":30,"y":20}],"couleur":"#d8b45a",)"
                   R"("epaisseur":2.5,"opacite":1,"texte":"","rang":1)";
    if (!retire.isEmpty()) {
        const qsizetype i = o.indexOf(retire);
        o.remove(i, retire.size());
    }
    return "[" + o + ajout + "}]";
}

TEST(FormeDessin, ReadingTheFile)
{
    struct Cas {
        const char *quoi;
        QByteArray octets;
        bool lisible;
    };
    const Cas cas[] = {
        {"every optional key missing", objet({}), true},
        {"optional keys present", objet({}, R"(,"etiquette":"x","tailleTexte":28,"policeTexte":"monospace","alignementTexte":"centre","styleTrait":"tiret","rugosite":"esquisse")"), true},
        {"optional keys null", objet({}, R"(,"etiquette":null,"styleTrait":null)"), true},
        {"unknown keys ignored", objet({}, R"(,"autre":[1,2])"), true},
        {"the eraser is a tool name", objet(R"("outil":"rectangle",)", R"(,"outil":"gomme")"), true},
        {"no rang", objet(R"(,"rang":1)"), false},
        {"no texte", objet(R"("texte":"",)"), false},
        {"epaisseur as a text", objet(R"("epaisseur":2.5,)", R"(,"epaisseur":"2.5")"), false},
        {"a point without y", objet(R"(,"y":20)"), false},
        {"an unknown tool", objet(R"("outil":"rectangle",)", R"(,"outil":"pinceau")"), false},
        {"an unknown stroke style", objet({}, R"(,"styleTrait":"zigzag")"), false},
        {"a label that is a number", objet({}, R"(,"etiquette":3)"), false},
        {"not JSON", "[{", false},
        {"an object, not an array", "{}", false},
        {"an empty array", "[]", true},
    };
    for (const Cas &c : cas) {
        const auto lu = CodecDessins::lire(c.octets);
        EXPECT_EQ(lu.has_value(), c.lisible) << c.quoi << (lu ? "" : qPrintable(lu.error()));
        if (!lu) {
            EXPECT_FALSE(lu.error().isEmpty()) << c.quoi;
        }
    }
    // One bad shape among good ones refuses the whole file.
    QByteArray deux = objet({});
    deux.chop(1);
    deux += "," + objet(R"(,"rang":1)").mid(1);
    EXPECT_FALSE(CodecDessins::lire(deux).has_value());
}

TEST(FormeDessin, WritingLeavesAbsentKeysOutAndRefusesNonFiniteNumbers)
{
    FormeDessin f = forme(OutilDessin::rectangle, {{300, 300}, {400, 360}});
    const auto octets = CodecDessins::ecrire({f});
    ASSERT_TRUE(octets);
    EXPECT_FALSE(octets->contains(' ')) << octets->constData();
    for (const char *cle : {"etiquette", "tailleTexte", "policeTexte", "alignementTexte", "styleTrait", "rugosite", "null"})
        EXPECT_FALSE(octets->contains(cle)) << cle;
    for (const char *present : {R"("outil":"rectangle")", R"("epaisseur":2.5)", R"("rang":1)", R"("couleur":"#d8b45a")"})
        EXPECT_TRUE(octets->contains(present)) << present;

    f.etiquette = QStringLiteral("chemin / critique \"ici\"");
    f.tailleTexte = 33.5;
    f.policeTexte = PoliceDessin::sansSerif;
    f.alignementTexte = AlignementDessin::droite;
    f.styleTrait = StyleTraitDessin::point;
    f.rugosite = RugositeDessin::manuscrite;
    f.rang = -0.25;
    const auto relu = CodecDessins::lire(*CodecDessins::ecrire({f, forme(OutilDessin::texte, {{1, 2}}, 1.5, "a\nb")}));
    ASSERT_TRUE(relu);
    EXPECT_EQ(relu->size(), 2);
    EXPECT_EQ(relu->first(), f);

    for (double mauvais : {std::nan(""), double(INFINITY)}) {
        FormeDessin g = forme(OutilDessin::ligne, {{0, 0}, {mauvais, 1}});
        EXPECT_FALSE(CodecDessins::ecrire({g}));
        g = forme(OutilDessin::ligne, {{0, 0}, {1, 1}});
        g.opacite = mauvais;
        EXPECT_FALSE(CodecDessins::ecrire({g}));
    }
}

TEST(FormeDessin, AHundredThousandPointStrokeKeepsEveryPoint)
{
    FormeDessin f = forme(OutilDessin::crayon, {});
    for (int i = 0; i < 100000; ++i)
        f.points.append({i * 0.5, std::sin(i / 50.0) * 40});
    const auto relu = CodecDessins::lire(*CodecDessins::ecrire({f}));
    ASSERT_TRUE(relu);
    ASSERT_EQ(relu->first().points.size(), 100000);
    EXPECT_EQ(relu->first(), f);
    EXPECT_TRUE(f.touche(f.points[77777]));
    EXPECT_NEAR(f.cadre().right(), 49999.5 + 8, 1e-9);
}

} // namespace
