#include "terminals/SonsSysteme.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(SonsSysteme, EverySoundIsAShortWaveResource)
{
    for (auto son : {SonsSysteme::Son::tink, SonsSysteme::Son::glass, SonsSysteme::Son::basso}) {
        const QUrl url = SonsSysteme::url(son);
        QFile f(QLatin1Char(':') + url.path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << url.toString().toStdString();
        const QByteArray entete = f.read(12);
        EXPECT_TRUE(entete.startsWith("RIFF") && entete.endsWith("WAVE"));
        EXPECT_LT(f.size(), 64 * 1024);
    }
}
