#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>

// The cheap read must never serve a stale value: whatever rewrites the file, through a
// handle of this process or from outside, is seen at the next read.
TEST(UserDefaults, TheCheapReadFollowsEveryWrite)
{
    const QString cle = QStringLiteral("wx.test.lecture");
    const auto ecrire = [&](const QVariant &v) {
        auto reglages = UserDefaults::ouvrir();
        if (v.isValid())
            reglages->setValue(cle, v);
        else
            reglages->remove(cle);
    };
    ecrire(QVariant());
    EXPECT_FALSE(UserDefaults::valeur(cle).isValid());
    for (const QVariant &v : {QVariant(QStringLiteral("un")), QVariant(QStringLiteral("uN")), QVariant(true)}) {
        ecrire(v);
        EXPECT_EQ(UserDefaults::valeur(cle), v);
    }

    // Another process rewrites the file in place.
    const QString chemin = UserDefaults::ouvrir()->fileName();
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichier.write(R"({"wx.test.lecture": "dehors"})");
    fichier.close();
    EXPECT_EQ(UserDefaults::valeur(cle), QVariant(QStringLiteral("dehors")));
    // ... or replaces it whole with a text of the same size.
    QSaveFile remplacant(chemin);
    ASSERT_TRUE(remplacant.open(QIODevice::WriteOnly));
    remplacant.write(R"({"wx.test.lecture": "DEHORS"})");
    ASSERT_TRUE(remplacant.commit());
    EXPECT_EQ(UserDefaults::valeur(cle), QVariant(QStringLiteral("DEHORS")));
    ecrire(QVariant());
    EXPECT_FALSE(UserDefaults::valeur(cle).isValid());
}
