#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>

#include <cmath>

namespace {

struct CasNombre {
    const char *texte;
    QCborValue::Type type;
    double valeur;
};

TEST(LecteurJSON, KeepsIntegersApartFromReals)
{
    const CasNombre cas[] = {
        {"3", QCborValue::Integer, 3},
        {"-0", QCborValue::Integer, 0},
        {"3.0", QCborValue::Double, 3},
        {"1e2", QCborValue::Double, 100},
        {"-2.5E-1", QCborValue::Double, -0.25},
        {"9223372036854775807", QCborValue::Integer, 9223372036854775807.0},
        {"-9223372036854775808", QCborValue::Integer, -9223372036854775808.0},
        {"9223372036854775808", QCborValue::Double, 9223372036854775808.0},
        {"99999999999999999999", QCborValue::Double, 1e20},
        {"1e-400", QCborValue::Double, 0},
    };
    for (const CasNombre &c : cas) {
        SCOPED_TRACE(c.texte);
        const auto lu = LecteurJSON::lire(c.texte);
        ASSERT_TRUE(lu.has_value()) << qPrintable(lu.error());
        EXPECT_EQ(lu->type(), c.type);
        if (c.type == QCborValue::Integer)
            EXPECT_EQ(double(lu->toInteger()), c.valeur);
        else
            EXPECT_DOUBLE_EQ(lu->toDouble(), c.valeur);
    }
    EXPECT_EQ(LecteurJSON::lire("9223372036854775807")->toInteger(), std::numeric_limits<qint64>::max());
}

TEST(LecteurJSON, ReadsStructureAndEscapes)
{
    const auto lu = LecteurJSON::lire(
        " {\"a\" : [true, false, null, \"x\\/y\\u00e9\\ud83d\\ude00\\n\\\"\"], \"b\": {}, \"a2\": [], \"b\": 1}\r\n");
    ASSERT_TRUE(lu.has_value()) << qPrintable(lu.error());
    const QCborMap objet = lu->toMap();
    const QCborArray a = objet.value(QStringLiteral("a")).toArray();
    ASSERT_EQ(a.size(), 4);
    EXPECT_TRUE(a.at(0).isTrue());
    EXPECT_TRUE(a.at(1).isFalse());
    EXPECT_TRUE(a.at(2).isNull());
    EXPECT_EQ(a.at(3).toString(), QStringLiteral("x/yé😀\n\""));
    // A repeated member keeps its last value.
    EXPECT_EQ(objet.value(QStringLiteral("b")).toInteger(), 1);
    EXPECT_TRUE(objet.value(QStringLiteral("a2")).isArray());
    EXPECT_EQ(LecteurJSON::lire("\"héllo\"")->toString(), QStringLiteral("héllo"));
}

TEST(LecteurJSON, RefusesWhatIsNotExactlyOneJSONText)
{
    const QByteArray cas[] = {
        "", "   ", "{", "[1,]", "{\"a\":1,}", "{a:1}", "01", "1.", ".5", "+1", "-", "1e", "tru", "nul", "1 2",
        "[1] x", "\"a\\x\"", QByteArray("\"a\x01\""), "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
        "\"\\u12\"", "\"open", "\"\xff\"", "\"\xc3\"", "\"\xc3(\"", "NaN", "Infinity", "1e400", "{\"a\" 1}", "[1 2]", "'a'",
        QByteArray(600, '[') + QByteArray(600, ']'),
    };
    for (const QByteArray &texte : cas) {
        SCOPED_TRACE(texte.left(40).toStdString());
        const auto lu = LecteurJSON::lire(texte);
        EXPECT_FALSE(lu.has_value());
        if (!lu) {
            EXPECT_FALSE(lu.error().isEmpty());
        }
    }
    // Deep nesting within the limit is fine.
    EXPECT_TRUE(LecteurJSON::lire(QByteArray(200, '[') + QByteArray(200, ']')).has_value());
}

TEST(EcrivainJSON, WritesSortedKeysRawSlashesAndExactNumbers)
{
    QCborMap objet;
    objet.insert(QStringLiteral("url"), QStringLiteral("http://127.0.0.1:4242/action"));
    objet.insert(QStringLiteral("b"), QCborValue(qint64(9223372036854775807LL)));
    objet.insert(QStringLiteral("é"), 1.0);
    objet.insert(QStringLiteral("Z"), -0.0);
    objet.insert(QStringLiteral("a"), QCborArray{2.5, 1e20, 1e-7, nullptr, true, false});
    objet.insert(QStringLiteral("c"), QStringLiteral("tab\tnl\ncr\r\x01q\"b\\ ünï «»"));
    EXPECT_EQ(EcrivainJSON::ecrire(QCborValue(objet)).value(),
              QByteArray("{\"Z\":-0.0,\"a\":[2.5,1e+20,1e-07,null,true,false],\"b\":9223372036854775807,"
                         "\"c\":\"tab\\tnl\\ncr\\r\\u0001q\\\"b\\\\ ünï «»\","
                         "\"url\":\"http://127.0.0.1:4242/action\",\"é\":1.0}"));
}

TEST(EcrivainJSON, IndentsOneMemberPerLine)
{
    const QJsonObject objet{{QStringLiteral("mcpServers"),
                             QJsonObject{{QStringLiteral("x"), QJsonObject{{QStringLiteral("args"), QJsonArray()},
                                                                           {QStringLiteral("env"), QJsonObject()},
                                                                           {QStringLiteral("n"), QJsonArray{1, 2}}}}}}};
    EXPECT_EQ(EcrivainJSON::ecrire(objet, EcrivainJSON::Mise::indentee).value(),
              QByteArray("{\n"
                         "  \"mcpServers\": {\n"
                         "    \"x\": {\n"
                         "      \"args\": [],\n"
                         "      \"env\": {},\n"
                         "      \"n\": [\n"
                         "        1,\n"
                         "        2\n"
                         "      ]\n"
                         "    }\n"
                         "  }\n"
                         "}"));
}

TEST(EcrivainJSON, AiredLayoutSpacesTheColonAndEscapesEverySlash)
{
    const QJsonObject objet{{QStringLiteral("b/c"), QJsonArray{QStringLiteral("/opt/é"), 1.5}},
                            {QStringLiteral("a"), QJsonObject()}};
    EXPECT_EQ(EcrivainJSON::ecrire(objet, EcrivainJSON::Mise::aeree).value(),
              QByteArray("{\n"
                         "  \"a\" : {},\n"
                         "  \"b\\/c\" : [\n"
                         "    \"\\/opt\\/é\",\n"
                         "    1.5\n"
                         "  ]\n"
                         "}"));
}

TEST(EcrivainJSON, FailsOnWhatJSONCannotHold)
{
    EXPECT_FALSE(EcrivainJSON::ecrire(QCborValue(std::nan(""))).has_value());
    EXPECT_FALSE(EcrivainJSON::ecrire(QCborValue(QCborArray{1, INFINITY})).has_value());
    QCborMap cleNombre;
    cleNombre.insert(1, 2);
    EXPECT_FALSE(EcrivainJSON::ecrire(QCborValue(cleNombre)).has_value());
    EXPECT_FALSE(EcrivainJSON::ecrire(QCborValue(QByteArray("octets"))).has_value());
    EXPECT_FALSE(EcrivainJSON::ecrire(QJsonValue(QJsonValue::Undefined)).has_value());
}

TEST(EcrivainJSON, WhatItWritesReadsBackTheSame)
{
    QCborMap objet;
    objet.insert(QStringLiteral("entier"), 3);
    objet.insert(QStringLiteral("reel"), 3.0);
    objet.insert(QStringLiteral("grand"), 1e300);
    objet.insert(QStringLiteral("texte"), QStringLiteral("\x7f\u2028😀/\\"));
    objet.insert(QStringLiteral("liste"), QCborArray{QCborMap(), QCborArray(), nullptr});
    for (const auto mise : {EcrivainJSON::Mise::compacte, EcrivainJSON::Mise::indentee}) {
        const auto ecrit = EcrivainJSON::ecrire(QCborValue(objet), mise);
        ASSERT_TRUE(ecrit.has_value());
        const auto relu = LecteurJSON::lire(*ecrit);
        ASSERT_TRUE(relu.has_value()) << qPrintable(relu.error());
        EXPECT_EQ(EcrivainJSON::ecrire(*relu, mise), ecrit);
        EXPECT_TRUE(relu->toMap().value(QStringLiteral("entier")).isInteger());
        EXPECT_TRUE(relu->toMap().value(QStringLiteral("reel")).isDouble());
        EXPECT_EQ(relu->toMap().value(QStringLiteral("texte")), objet.value(QStringLiteral("texte")));
    }
}

} // namespace
