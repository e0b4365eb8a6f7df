#include "kit/json/MembreBrut.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

#include <optional>

TEST(MembreBrut, GivesAMembersValueByteForByte)
{
    struct Cas {
        QByteArray objet;
        QByteArray cle;
        std::optional<QByteArray> valeur;
    };
    const QList<Cas> cas{
        {R"({"id":9223372036854775808,"method":"ping"})", "id", "9223372036854775808"},
        {R"( { "method" : "ping" , "id" :  1.50e3 } )", "id", "1.50e3"},
        {R"({"id":"a\"b\\","x":1})", "id", R"("a\"b\\")"},
        {R"({"params":{"id":1,"s":"}"},"id":[1,{"a":"]"}]})", "id", R"([1,{"a":"]"}])"},
        {R"({"params":{"requestId":"trois","id":2}})", "params", R"({"requestId":"trois","id":2})"},
        {R"({"\u0069d":7})", "id", "7"},
        {R"({"id":1,"id":2})", "id", "2"},
        {R"({"id":null})", "id", "null"},
        {R"({"idx":1})", "id", std::nullopt},
        {R"({})", "id", std::nullopt},
        {R"([1])", "id", std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.objet.toStdString());
        const auto lu = MembreBrut::valeur(c.objet, c.cle);
        EXPECT_EQ(lu ? std::optional<QByteArray>(lu->toByteArray()) : std::nullopt, c.valeur);
    }
}
