#include "mcp/CartesOutils.h"

#include <gtest/gtest.h>

namespace {

TEST(CartesOutils, JSONResultsComeOutIndentedAndSortedOtherTextAsItCame)
{
    for (const char *tel : {"Une phrase.", "", "42", "{\"a\":", "\"texte\""})
        EXPECT_EQ(ToolResultCardModel::prettify(QString::fromUtf8(tel)), QString::fromUtf8(tel)) << tel;
    EXPECT_EQ(ToolResultCardModel::prettify(QStringLiteral(R"({"b":1,"a":{"d":[1,2],"c":"x : y"}})")),
              QStringLiteral("{\n  \"a\" : {\n    \"c\" : \"x : y\",\n    \"d\" : [\n      1,\n      2\n    ]\n  },\n  \"b\" : 1\n}"));
}

TEST(CartesOutils, HeldArgumentsAreListedInKeyOrder)
{
    PendingToolCall appel;
    appel.argsJSON = QStringLiteral(R"({"zeta":"z","alpha":2,"flag":true,"list":[1,"x"],"obj":{"k":"v"},"rien":null})");
    const QList<QPair<QString, QString>> attendu{{"alpha", "2"},        {"flag", "1"}, {"list", R"([1,"x"])"},
                                                 {"obj", R"({"k":"v"})"}, {"rien", "null"}, {"zeta", "z"}};
    EXPECT_EQ(appel.argsPretty(), attendu);
    for (const char *rien : {"[1,2]", "", "{pas du json", "{}"}) {
        appel.argsJSON = QString::fromUtf8(rien);
        EXPECT_TRUE(appel.argsPretty().isEmpty()) << rien;
    }
}

TEST(CartesOutils, CardsDifferingOnlyInTheirSummaryAreNotEqual)
{
    ToolResultCardModel a{QUuid::createUuid(), "s.t", std::nullopt, "x", std::nullopt, QDateTime::currentDateTimeUtc()};
    ToolResultCardModel b = a;
    EXPECT_EQ(a, b);
    b.summary = QStringLiteral("résumé");
    EXPECT_NE(a, b);
}

} // namespace
