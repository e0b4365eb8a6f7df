#include "brains/JSONExtract.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

QString compact(const std::optional<QJsonObject> &o)
{
    return o ? QString::fromUtf8(QJsonDocument(*o).toJson(QJsonDocument::Compact)) : QStringLiteral("<rien>");
}

} // namespace

TEST(JSONExtract, FindsTheFirstObjectAModelWrote)
{
    const std::pair<const char *, const char *> cas[] = {
        {"Voici :\n```json\n{\"a\":1}\n```\nVoilà.", "{\"a\":1}"},
        {"{\"t\":\"a } b\",\"u\":\"q\\\" }\"}", "{\"t\":\"a } b\",\"u\":\"q\\\" }\"}"},
        {"{\"a\":1} {\"b\":2}", "{\"a\":1}"},
        {"[{\"a\":1},2]", "{\"a\":1}"},
        // A malformed outer object still gives the valid one inside it.
        {"{cle: {\"b\":2}, }", "{\"b\":2}"},
        {"{\"a\": 1", "<rien>"},
        // Each brace is tried from where it stands, whatever quotes come before it.
        {"il a dit \"{\"x\":1}", "{\"x\":1}"},
        {"l'objet {\"x\":1}", "{\"x\":1}"},
        {"", "<rien>"},
    };
    for (const auto &[texte, attendu] : cas) {
        SCOPED_TRACE(texte);
        EXPECT_EQ(compact(JSONExtract::firstObject(QString::fromUtf8(texte))), QString::fromUtf8(attendu));
    }
}

TEST(JSONExtract, BalancesFromTheFirstOpenCharacterOutsideAString)
{
    EXPECT_EQ(JSONExtract::firstBalanced(QStringLiteral("a [1, [2]] b"), QStringLiteral("["), QStringLiteral("]")),
              QStringLiteral("[1, [2]]"));
    EXPECT_EQ(JSONExtract::firstBalanced(QStringLiteral("] x [1]"), QStringLiteral("["), QStringLiteral("]")),
              QStringLiteral("[1]"));
    EXPECT_FALSE(JSONExtract::firstBalanced(QStringLiteral("[1, \"]"), QStringLiteral("["), QStringLiteral("]")));
    // A straight quote in the prose hides the braces up to the next one; apostrophes do not.
    EXPECT_FALSE(JSONExtract::firstBalanced(QStringLiteral("il a dit \"{\"x\":1}"), QStringLiteral("{"), QStringLiteral("}")));
    EXPECT_EQ(JSONExtract::firstBalanced(QStringLiteral("l'objet {\"x\":1}"), QStringLiteral("{"), QStringLiteral("}")),
              QStringLiteral("{\"x\":1}"));
    // An emoji before the span does not shift it.
    EXPECT_EQ(JSONExtract::firstBalanced(QStringLiteral("👍🏽 {\"é\":1}"), QStringLiteral("{"), QStringLiteral("}")),
              QStringLiteral("{\"é\":1}"));
    const auto tableau = JSONExtract::firstArray(QStringLiteral("liste : [{\"a\":1}]"));
    ASSERT_TRUE(tableau);
    EXPECT_EQ(tableau->size(), 1);
}

TEST(JSONExtract, ResultFieldReadsTheEnvelopeFirst)
{
    const std::pair<const char *, std::optional<QString>> cas[] = {
        {"{\"type\":\"result\",\"result\":\"Bonjour\"}", QStringLiteral("Bonjour")},
        {"{\"result\":3}", std::nullopt},
        {"{\"autre\":1} {\"result\":\"plus loin\"}", std::nullopt},
        {"En prose : {\"result\":\"trouvé\"}", QStringLiteral("trouvé")},
        {"[{\"result\":\"dans un tableau\"}]", QStringLiteral("dans un tableau")},
        {"", std::nullopt},
    };
    for (const auto &[texte, attendu] : cas) {
        SCOPED_TRACE(texte);
        EXPECT_EQ(JSONExtract::resultField(QString::fromUtf8(texte)), attendu);
    }
}
