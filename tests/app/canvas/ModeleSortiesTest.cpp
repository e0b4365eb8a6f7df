#include "canvas/ModeleSorties.h"

#include "support/Attente.h"

#include <QStringListModel>

#include <gtest/gtest.h>

namespace {

// The rows as "key" or "key*" for a leaving one.
QStringList rangsVus(const ModeleSorties &m)
{
    const QHash<int, QByteArray> roles = m.roleNames();
    const int partant = roles.key("partant");
    const int cle = roles.key("modelData", roles.key("display"));
    QStringList l;
    for (int i = 0; i < m.rowCount(); ++i)
        l << m.data(m.index(i), cle).toString() + (m.data(m.index(i), partant).toBool() ? "*" : "");
    return l;
}

struct CasSortie {
    const char *nom;
    QList<QStringList> etapes; // the source's successive contents, in one go
    QStringList pendant;       // the rows right after the last step
    QStringList apres;         // once the leaving rows are gone
};

const std::vector<CasSortie> casSorties = {
    {"a row removed stays where it stood, with its data",
     {{"a", "b", "c"}, {"a", "c"}},
     {"a", "b*", "c"},
     {"a", "c"}},
    {"rows added around the others", {{"a"}, {"x", "a", "y"}}, {"x", "a", "y"}, {"x", "a", "y"}},
    {"rows reordered move", {{"a", "b", "c"}, {"c", "a", "b"}}, {"c", "a", "b"}, {"c", "a", "b"}},
    {"removed and added back at once: nothing leaves",
     {{"a", "b"}, {"a"}, {"a", "b"}},
     {"a", "b"},
     {"a", "b"}},
    {"emptied then refilled with one: the other still leaves", {{"a", "b"}, {}, {"b"}}, {"a*", "b"}, {"b"}},
    {"a row added beside a leaving one", {{"a", "b"}, {"b"}, {"x", "b"}}, {"a*", "x", "b"}, {"x", "b"}},
    {"added back further down while it leaves: it takes its row back there",
     {{"a", "b"}, {"b"}, {"b", "a"}},
     {"b", "a"},
     {"b", "a"}},
    {"every row leaves", {{"a", "b"}, {}}, {"a*", "b*"}, {}},
};

// The same rules whether the layer's source is a list or a list model (reset each time).
TEST(ModeleSorties, KeepsLeavingRowsInPlaceForTheirFadeAndTakesBackAKeyThatReturns)
{
    for (const CasSortie &c : casSorties) {
        for (const bool modele : {false, true}) {
            SCOPED_TRACE(std::string(c.nom) + (modele ? " (model)" : " (list)"));
            ModeleSorties m;
            QStringListModel source;
            if (modele) {
                source.setStringList(c.etapes.first());
                m.setCle(QStringLiteral("display"));
                m.setSource(QVariant::fromValue<QObject *>(&source));
            }
            for (const QStringList &etape : c.etapes) {
                if (modele)
                    source.setStringList(etape);
                else
                    m.setSource(etape);
            }
            EXPECT_EQ(rangsVus(m), c.pendant);
            EXPECT_TRUE(wxtest::attendre([&] { return m.nombrePartants() == 0; }));
            EXPECT_EQ(rangsVus(m), c.apres);
        }
    }
}

// A model's rows removed one by one keep the data they had; a condition is one row while it holds.
TEST(ModeleSorties, ARowRemovedFromAModelKeepsItsDataAndAConditionIsOneRow)
{
    QStringListModel source({"a", "b", "c"});
    ModeleSorties m;
    m.setCle(QStringLiteral("display"));
    m.setSource(QVariant::fromValue<QObject *>(&source));
    source.removeRows(1, 1);
    EXPECT_EQ(rangsVus(m), QStringList({"a", "b*", "c"}));
    source.setData(source.index(1), QStringLiteral("d"));
    EXPECT_EQ(rangsVus(m), QStringList({"a", "b*", "d"}));

    ModeleSorties condition;
    condition.setSource(true);
    EXPECT_EQ(condition.rowCount(), 1);
    condition.setSource(false);
    EXPECT_EQ(condition.rowCount(), 1);
    EXPECT_EQ(condition.nombrePartants(), 1);
    condition.setSource(true);
    EXPECT_EQ(condition.nombrePartants(), 0);
    condition.setSource(false);
    EXPECT_TRUE(wxtest::attendre([&] { return condition.rowCount() == 0; }));
}

} // namespace
