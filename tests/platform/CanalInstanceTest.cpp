#include "platform/CanalInstance.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <future>

TEST(CanalInstance, aLaterLaunchAsksForTheFrontAndHandsOverItsLinks)
{
    QTemporaryDir etat;
    CanalInstance canal;
    ASSERT_TRUE(canal.ecouter(etat.path()));
    QSignalSpy activations(&canal, &CanalInstance::activationDemandee);
    QSignalSpy liens(&canal, &CanalInstance::urlRecue);

    auto envoi = std::async(std::launch::async, [&] {
        return CanalInstance::transmettre(etat.path(), {QStringLiteral("wexmoor://oauth/retour?code=a%20b&state=x"),
                                                        QStringLiteral("wexmoor://x\nactiver")});
    });
    ASSERT_TRUE(liens.wait(5000));
    EXPECT_TRUE(envoi.get());
    EXPECT_EQ(activations.count(), 1);
    ASSERT_EQ(liens.count(), 1) << "a text with a line break is not a link and is not sent";
    EXPECT_EQ(liens.first().first().toUrl(), QUrl(QStringLiteral("wexmoor://oauth/retour?code=a%20b&state=x")));
}

TEST(CanalInstance, withNoHolderListeningTheHandOverFailsQuietly)
{
    QTemporaryDir etat;
    EXPECT_FALSE(CanalInstance::transmettre(etat.path(), {}));
}
