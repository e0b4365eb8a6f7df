#include "kit/voice/LectureDepuisPrompt.h"

#include <gtest/gtest.h>

TEST(LectureDepuisPrompt, AnchorIsTheLastCharactersOfTheTrimmedScreen)
{
    EXPECT_EQ(LectureDepuisPrompt::ancre(QStringLiteral(" \n\t ")), QString());
    EXPECT_EQ(LectureDepuisPrompt::ancre(QStringLiteral("\n  > court  \n")), QStringLiteral("> court"));
    const QString long_ = QString(200, u'a') + QStringLiteral("é") + QString(159, u'b');
    EXPECT_EQ(LectureDepuisPrompt::ancre(long_ + QStringLiteral("\n\n")), QStringLiteral("é") + QString(159, u'b'));
    // A letter and its combining accent are one character: never cut apart.
    const QString compose = QString(10, u'x') + QStringLiteral("e\u0301") + QString(159, u'c');
    EXPECT_EQ(LectureDepuisPrompt::ancre(compose), QStringLiteral("e\u0301") + QString(159, u'c'));
}

TEST(LectureDepuisPrompt, TextSinceTheLastOccurrenceOfTheAnchor)
{
    const QString ecran = QStringLiteral("> lance\nok\n> lance\n12 tests passed\n");
    EXPECT_EQ(LectureDepuisPrompt::depuis(ecran, QStringLiteral("> lance")), QStringLiteral("\n12 tests passed\n"));
    EXPECT_EQ(LectureDepuisPrompt::depuis(ecran, QStringLiteral("passed\n")), QString());
    EXPECT_EQ(LectureDepuisPrompt::depuis(ecran, QStringLiteral("> LANCE")), std::nullopt) << "case-sensitive";
    EXPECT_EQ(LectureDepuisPrompt::depuis(ecran, QString()), std::nullopt);
    EXPECT_EQ(LectureDepuisPrompt::depuis(ecran, LectureDepuisPrompt::ancre(QStringLiteral("  "))), std::nullopt);
}
