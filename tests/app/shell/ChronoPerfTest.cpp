#include "shell/ChronoPerf.h"

#include <gtest/gtest.h>

TEST(ChronoPerf, onlyTheExactValueOneTurnsTheTraceOn)
{
    for (const char *v : {"true", "yes", "01", "1 ", ""}) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("WX_PERF"), QString::fromUtf8(v));
        EXPECT_FALSE(ChronoPerf::actifPour(env)) << v;
    }
    QProcessEnvironment env;
    EXPECT_FALSE(ChronoPerf::actifPour(env));
    env.insert(QStringLiteral("WX_PERF"), QStringLiteral("1"));
    EXPECT_TRUE(ChronoPerf::actifPour(env));
}

TEST(ChronoPerf, traceLineLayout)
{
    EXPECT_EQ(ChronoPerf::ligne(1234.56, QStringLiteral("scene.capture"), std::nullopt, {}),
              QByteArray("{\"t\":1234.6,\"e\":\"scene.capture\"}\n"));

    const QVariantMap extra{{QStringLiteral("reason"), QStringLiteral("dit \"range\"")},
                            {QStringLiteral("n"), 3},
                            {QStringLiteral("b"), true},
                            {QStringLiteral("a"), 0.5}};
    EXPECT_EQ(ChronoPerf::ligne(10, QStringLiteral("layout.choreograph"), 12.3456, extra),
              QByteArray("{\"t\":10.0,\"e\":\"layout.choreograph\",\"ms\":12.35,\"a\":0.50,\"b\":true,\"n\":3,"
                         "\"reason\":\"dit 'range'\"}\n"));
}
