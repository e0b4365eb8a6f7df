#include "kit/hermes/FluxSSE.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

TEST(FluxSSE, ClassifiesOneLine)
{
    using namespace FluxSSE;
    const std::pair<const char *, Ligne> cas[] = {
        {"data: {\"a\":1}", Charge{QStringLiteral("{\"a\":1}")}},
        {"data:x", Charge{QStringLiteral("x")}},
        {"data: \t deux  mots \t", Charge{QStringLiteral("deux  mots")}},
        {"data:", Ignorer{}},
        {"data: \t ", Ignorer{}},
        {"data: [DONE]", Fin{}},
        {"data:[DONE] ", Fin{}},
        {"data: [done]", Charge{QStringLiteral("[done]")}},
        {"event: message", Ignorer{}},
        {"id: 4", Ignorer{}},
        {"retry: 100", Ignorer{}},
        {": commentaire", Ignorer{}},
        {"", Ignorer{}},
        {" data: x", Ignorer{}},
        {"DATA: x", Ignorer{}},
    };
    for (const auto &[ligne, attendu] : cas) {
        SCOPED_TRACE(ligne);
        EXPECT_TRUE(lire(QString::fromUtf8(ligne)) == attendu);
    }
}

TEST(FluxSSE, TheSplitterKeepsPartialLinesDropsCRAndWaitsForWholeCharacters)
{
    FluxSSE::Decoupeur d;
    const QByteArray ete = QStringLiteral("été").toUtf8(); // two-byte characters
    EXPECT_TRUE(d.ajouter("data: ab").isEmpty());
    EXPECT_TRUE(d.ajouter("c" + ete.left(1)).isEmpty());
    EXPECT_EQ(d.ajouter(ete.mid(1) + "\r\ndata: x\n\ndata: y"),
              (QList<QString>{QStringLiteral("data: abcété"), QStringLiteral("data: x"), QString()}));
    EXPECT_EQ(d.terminer(), QList<QString>{QStringLiteral("data: y")});
    EXPECT_TRUE(d.terminer().isEmpty());
}

// A server may trickle a long line a byte at a time: each piece costs the splitter its own
// bytes, not the whole line again (two mebibytes took half a minute so).
TEST(FluxSSE, TheSplitterScansALongTrickledLineOnce)
{
    FluxSSE::Decoupeur d;
    const qsizetype longueur = 2 << 20;
    QElapsedTimer chrono;
    chrono.start();
    const QByteArray octet("x");
    for (qsizetype i = 0; i < longueur; ++i)
        ASSERT_TRUE(d.ajouter(octet).isEmpty());
    EXPECT_EQ(d.enAttente(), longueur);
    EXPECT_EQ(d.ajouter("\n"), QList<QString>{QString(longueur, u'x')});
    EXPECT_LT(chrono.elapsed(), 5000);
}
