#pragma once

#include "support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace wxtest {

// Seven days of the metric `cle`, ending today, in the metric log under `maison`'s data folder:
// a chart bound to it has something to draw.
inline void ecrireJournalMetrique(const QString &maison, const QString &cle)
{
    const QString dossier = maison + QStringLiteral("/.local/share/Wexmoor");
    ASSERT_TRUE(QDir().mkpath(dossier));
    QByteArray lignes;
    const QDate aujourdhui = QDate::currentDate();
    for (int i = 6; i >= 0; --i)
        lignes += R"({"day":")" + aujourdhui.addDays(-i).toString(Qt::ISODate).toUtf8() + R"(","key":")" + cle.toUtf8()
                  + R"(","value":)" + QByteArray::number((i * 5) % 7 + 1) + "}\n";
    ecrireFichier(dossier + QStringLiteral("/metric-log.jsonl"), lignes);
}

} // namespace wxtest
