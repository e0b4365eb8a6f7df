#include "cardspec/MetricLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

QDateTime jour(int m, int j) { return QDateTime(QDate(2025, m, j), QTime(0, 0), QTimeZone::utc()); }

} // namespace

TEST(MetricLog, ReadsTheLinesThatHoldAValue)
{
    const QString texte = QStringLiteral(
        "{\"day\":\"2025-03-02\",\"key\":\"ca\",\"value\":5}\n"
        "\n"
        "  \t{\"day\":\"2025-03-01\",\"key\":\"ca\",\"value\":3,\"note\":\"x\"}\t \r\n"
        "{\"day\":\"2025-03-01\",\"key\":\"ca\"}\n"
        "{\"day\":\"2025-03-01\",\"key\":\"ca\",\"value\":\"5\"}\n"
        "pas du json\n"
        "{\"day\":\"2025-03-01\",\"key\":\"\",\"value\":1}\n"
        "{\"day\":\"03/01/2025\",\"key\":\"ca\",\"value\":9}\n"
        "{\"day\":\"2025-03-02\",\"key\":\"ca\",\"value\":7}\n"
        "{\"day\":\"2025-03-01\",\"key\":\"CA\",\"value\":1.5}\n"
        "{\"day\":\"2025-03-01\",\"key\":\"ca\",\"value\":1e999}\n"
        "{\"day\":\"2025-03-01\",\"key\":\"ca\",\"value\":\x01");
    const auto entrees = MetricLog::load(texte);
    EXPECT_EQ(entrees.size(), 5);
    const auto series = MetricLog::series(entrees);
    EXPECT_EQ(series.value("ca"), (QList<SeriesPoint>{{jour(3, 1), 3}, {jour(3, 2), 5}, {jour(3, 2), 7}}));
    EXPECT_EQ(series.value("CA"), (QList<SeriesPoint>{{jour(3, 1), 1.5}}));
    EXPECT_EQ(series.size(), 2);
}

TEST(MetricLog, LivesInTheUserDataFolderWhateverTheStateFolder)
{
    QTemporaryDir donnees, etat;
    const QByteArray avant = qgetenv("XDG_DATA_HOME"), etatAvant = qgetenv("WX_SUPPORT_DIR");
    qputenv("XDG_DATA_HOME", donnees.path().toUtf8());
    qputenv("WX_SUPPORT_DIR", etat.path().toUtf8());
    const auto remettre = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", avant);
        qputenv("WX_SUPPORT_DIR", etatAvant);
    });
    const auto store = MetricLogStore::make();
    EXPECT_EQ(store.fileURL, donnees.path() + "/Wexmoor/metric-log.jsonl");
    EXPECT_EQ(store.cap, 2000);
    EXPECT_TRUE(store.read().isEmpty());
    QFile f(store.fileURL);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"day\":\"2025-03-01\",\"key\":\"ca\",\"value\":3}\n");
    f.close();
    EXPECT_EQ(store.read().value("ca").size(), 1);
}
