#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>

namespace {

const QString cle = QStringLiteral("test.valeurLue");

class UserDefaultsTest : public ::testing::Test {
protected:
    void TearDown() override { UserDefaults::ouvrir()->remove(cle); }
};

} // namespace

TEST_F(UserDefaultsTest, TheKeptHandleSeesEveryWriteAtOnce)
{
    EXPECT_EQ(UserDefaults::valeur(cle, QStringLiteral("défaut")), QVariant(QStringLiteral("défaut")));
    // Written through another handle of this process, still open.
    auto autre = UserDefaults::ouvrir();
    autre->setValue(cle, QStringLiteral("groq"));
    EXPECT_EQ(UserDefaults::valeur(cle), QVariant(QStringLiteral("groq")));
    autre.reset();
    UserDefaults::ouvrir()->setValue(cle, true);
    EXPECT_EQ(UserDefaults::valeur(cle), QVariant(true));

    // Written by another process: the file is replaced under our feet.
    const QString chemin = UserDefaults::ouvrir()->fileName();
    QFile lu(chemin);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    QByteArray contenu = lu.readAll();
    lu.close();
    contenu.replace("\"test.valeurLue\": true", "\"test.valeurLue\": \"claude\"");
    QSaveFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(UserDefaults::valeur(cle), QVariant(QStringLiteral("claude")));
}
