#include "aviary/ListeDocuments.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

FenetreDoc doc(const QString &id, const QString &texte = {})
{
    return {.docId = id, .titre = id, .texte = texte};
}

QStringList ids(const ListeDocuments &l)
{
    QStringList liste;
    for (int i = 0; i < l.rowCount(); ++i)
        liste << l.data(l.index(i), ListeDocuments::RoleDocId).toString();
    return liste;
}

// Each change of the open documents, and what the rows go through: a typed key must change one
// row, never rebuild the window being typed in.
TEST(ListeDocuments, AChangeTouchesOnlyTheRowsItConcerns)
{
    struct Cas {
        const char *quoi;
        QList<FenetreDoc> avant, apres;
        int changees, retirees, inserees, remises;
        QList<int> rangeesChangees;
    };
    const QList<FenetreDoc> trois{doc("doc.1"), doc("doc.2"), doc("doc.3")};
    QList<FenetreDoc> tape = trois;
    tape[1].texte = "a";
    tape[1].modifie = true;
    const Cas cas[] = {
        {"a key typed in the second", trois, tape, 1, 0, 0, 0, {1}},
        {"the same list again", trois, trois, 0, 0, 0, 0, {}},
        {"the middle one closed", trois, {doc("doc.1"), doc("doc.3")}, 0, 1, 0, 0, {}},
        {"one opened at the end", trois, trois + QList{doc("doc.4")}, 0, 0, 1, 0, {}},
        {"one closed, one opened, one typed in", trois, {doc("doc.1", "b"), doc("doc.3"), doc("doc.4")}, 1, 1, 1, 0, {0}},
        {"the order changed", trois, {doc("doc.3"), doc("doc.1"), doc("doc.2")}, 0, 0, 0, 1, {}},
    };
    for (const Cas &c : cas) {
        ListeDocuments l;
        QAbstractItemModelTester testeur(&l, QAbstractItemModelTester::FailureReportingMode::Warning);
        l.suivre(c.avant);
        QSignalSpy changees(&l, &QAbstractItemModel::dataChanged), retirees(&l, &QAbstractItemModel::rowsRemoved),
            inserees(&l, &QAbstractItemModel::rowsInserted), remises(&l, &QAbstractItemModel::modelReset);
        l.suivre(c.apres);
        EXPECT_EQ(changees.count(), c.changees) << c.quoi;
        EXPECT_EQ(retirees.count(), c.retirees) << c.quoi;
        EXPECT_EQ(inserees.count(), c.inserees) << c.quoi;
        EXPECT_EQ(remises.count(), c.remises) << c.quoi;
        QList<int> rangees;
        for (const QList<QVariant> &signal : changees)
            rangees << signal.at(0).toModelIndex().row();
        EXPECT_EQ(rangees, c.rangeesChangees) << c.quoi;
        QStringList attendus;
        for (const FenetreDoc &d : c.apres)
            attendus << d.docId;
        EXPECT_EQ(ids(l), attendus) << c.quoi;
        for (int i = 0; i < l.rowCount(); ++i)
            EXPECT_EQ(l.data(l.index(i), ListeDocuments::RoleDoc).toMap().value("texte").toString(), c.apres.at(i).texte)
                << c.quoi;
    }
}

} // namespace
