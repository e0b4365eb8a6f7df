#include "kit/voice/AnnonceVoix.h"

#include <gtest/gtest.h>

namespace {

TEST(AnnonceVoix, NotesAreTaggedTrimmedAndEmptyWhenThereIsNothingToSay)
{
    const struct {
        QString obtenu;
        QString attendu;
    } cas[] = {
        {AnnonceVoix::annonce(QStringLiteral(" \n Merlin a fini \t"), QStringLiteral("  Dis-le. \n")),
         QStringLiteral("[harlune] Merlin a fini Dis-le.")},
        {AnnonceVoix::annonce(QStringLiteral("Merlin a fini"), QStringLiteral(" \n ")), QStringLiteral("[harlune] Merlin a fini")},
        {AnnonceVoix::annonce(QStringLiteral("  \n "), QStringLiteral("Dis-le.")), QString()},
        {AnnonceVoix::aFini(QStringLiteral("Merlin"), QStringLiteral("  ")),
         QStringLiteral("[harlune] Merlin a fini. Dis-le en une phrase courte et propose la suite.")},
        {AnnonceVoix::aFini(QStringLiteral("Merlin"), QStringLiteral(" les tests passent ")),
         QStringLiteral("[harlune] Merlin a fini — les tests passent Dis-le en une phrase courte et propose la suite.")},
        {AnnonceVoix::evenement(QString(), QStringLiteral(" Déploiement terminé ")),
         QStringLiteral("[harlune] Déploiement terminé Dis-le en une phrase courte.")},
        {AnnonceVoix::evenement(QStringLiteral("Linear"), QStringLiteral("ticket fermé")),
         QStringLiteral("[harlune] Linear — ticket fermé Dis-le en une phrase courte.")},
        {AnnonceVoix::evenement(QStringLiteral(" "), QString()), QString()},
    };
    for (const auto &c : cas)
        EXPECT_EQ(c.obtenu, c.attendu);
}

TEST(FinDActiviteDurable, OnlyAnEndAfterTwentySecondsOfWorkIsAnnounced)
{
    const struct {
        bool avant, maintenant;
        double depuis;
        bool merite;
    } cas[] = {
        {true, false, 19.9, false}, {true, false, 20.0, true}, {true, false, 600.0, true},
        {false, false, 600.0, false}, {true, true, 600.0, false}, {false, true, 600.0, false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(FinDActiviteDurable::merite(c.avant, c.maintenant, c.depuis), c.merite)
            << c.avant << c.maintenant << ' ' << c.depuis;
}

} // namespace
