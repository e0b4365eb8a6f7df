#include "kit/json/EntierJSON.h"

#include <gtest/gtest.h>

#include <limits>

TEST(EntierJSON, OnlyWholeNumbersA64BitIntegerHolds)
{
    const double infini = std::numeric_limits<double>::infinity();
    const std::pair<double, std::optional<qint64>> cas[] = {
        {0.0, 0},
        {-0.0, 0},
        {42.0, 42},
        {-7.0, -7},
        {9007199254740993.0, 9007199254740992}, // past 2^53 a double is already whole
        {-0x1p63, std::numeric_limits<qint64>::min()},
        {0x1p63, std::nullopt}, // the first double past the largest integer
        {3.3e43, std::nullopt},
        {-1e300, std::nullopt},
        {2.5, std::nullopt},
        {-0.5, std::nullopt},
        {infini, std::nullopt},
        {-infini, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto &[valeur, attendu] : cas) {
        SCOPED_TRACE(valeur);
        EXPECT_EQ(EntierJSON::exact(valeur), attendu);
    }
    EXPECT_EQ(EntierJSON::exact(QJsonValue(12)), 12);
    EXPECT_EQ(EntierJSON::exact(QJsonValue(QStringLiteral("12"))), std::nullopt);
    EXPECT_EQ(EntierJSON::exact(QJsonValue(true)), std::nullopt);
    EXPECT_EQ(EntierJSON::exact(QJsonValue()), std::nullopt);
}
