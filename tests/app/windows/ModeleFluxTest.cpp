#include "windows/ModeleFlux.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QList<LogLine> journal(int n, int depuis = 0)
{
    QList<LogLine> l;
    for (int i = depuis; i < depuis + n; ++i)
        l.append({QUuid::createUuid(), QStringLiteral("•"), QStringLiteral("ligne %1").arg(i + 1),
                  QDateTime(QDate(2026, 3, 14), QTime(9, 0)).addSecs(i)});
    return l;
}

struct Flux : ::testing::Test {
    ModeleFlux modele;
    QSignalSpy defile{&modele, &ModeleFlux::defiler};
    QSignalSpy retirees{&modele, &QAbstractItemModel::rowsRemoved};
    QSignalSpy inserees{&modele, &QAbstractItemModel::rowsInserted};
    QSignalSpy remises{&modele, &QAbstractItemModel::modelReset};
    QString texte(int rang) const
    {
        return modele.data(modele.index(rang), ModeleFlux::TexteRole).toString();
    }
};

TEST_F(Flux, ShowsTheLastThreeHundredLinesAndFollowsOnlyANewerLastLine)
{
    EXPECT_TRUE(modele.vide());
    QList<LogLine> log = journal(350);
    modele.setLogs(log);
    EXPECT_EQ(modele.rowCount(), 300);
    EXPECT_EQ(texte(0), QStringLiteral("ligne 51"));
    EXPECT_EQ(defile.count(), 0) << "the first log does not scroll";

    // A full log: each new line drops the oldest. One row out at the head, one in at the foot.
    log.removeFirst();
    log.append(journal(1, 350));
    inserees.clear();
    modele.setLogs(log);
    EXPECT_EQ(texte(0), QStringLiteral("ligne 52"));
    EXPECT_EQ(texte(299), QStringLiteral("ligne 351"));
    EXPECT_EQ(retirees.count(), 1);
    EXPECT_EQ(inserees.count(), 1);
    EXPECT_EQ(remises.count(), 0);
    ASSERT_EQ(defile.count(), 1);
    EXPECT_EQ(defile.takeFirst().value(0).toInt(), 180);

    // The same log again: same last line, no scroll.
    modele.setLogs(log);
    EXPECT_EQ(defile.count(), 0);
}

TEST_F(Flux, AHandScrollDeclutchesUntilTheFollowButton)
{
    QList<LogLine> log = journal(3);
    modele.setLogs(log);
    modele.debrayer();
    EXPECT_FALSE(modele.colle());
    log.append(journal(1, 3));
    modele.setLogs(log);
    EXPECT_EQ(defile.count(), 0) << "declutched: the list stays where the user left it";
    EXPECT_FALSE(modele.colle());

    modele.suivre();
    EXPECT_TRUE(modele.colle());
    ASSERT_EQ(defile.count(), 1);
    EXPECT_EQ(defile.takeFirst().value(0).toInt(), 200);
    log.append(journal(1, 4));
    modele.setLogs(log);
    EXPECT_EQ(defile.count(), 1);

    // A log of other lines altogether replaces every row.
    modele.setLogs(journal(2, 100));
    EXPECT_EQ(modele.rowCount(), 2);
    EXPECT_EQ(texte(1), QStringLiteral("ligne 102"));
    modele.setLogs({});
    EXPECT_TRUE(modele.vide());
}

} // namespace
