#include "voice/ParoleHTTP.h"

#include <gtest/gtest.h>

// The HTTP voice's key goes with every request: elsewhere than its built-in endpoint only over
// https, or in the clear to this machine.
TEST(RequeteTTSRepli, TheKeyFileMovesTheEndpointOnlyWhereTheKeyIsSafe)
{
    const FournisseurTTSRepli &grok = FournisseurTTSRepli::grok();
    const QString defaut = grok.endpoint;
    const struct {
        const char *base;
        QString attendu;
    } cas[] = {
        {"", defaut},
        {" \t", defaut},
        {"http://127.0.0.1:8123", QStringLiteral("http://127.0.0.1:8123/v1/tts")},
        {" http://localhost:9000/ignored/path ", QStringLiteral("http://localhost:9000/v1/tts")},
        {"http://[::1]:7000", QStringLiteral("http://[::1]:7000/v1/tts")},
        {"https://tts.example.org", QStringLiteral("https://tts.example.org/v1/tts")},
        {"http://tts.example.org", defaut},
        {"http://10.0.0.2:80", defaut},
        {"ftp://127.0.0.1", defaut},
        {"127.0.0.1:8123", defaut},
        {"pas une adresse", defaut},
    };
    for (const auto &c : cas) {
        const QMap<QString, QString> valeurs{{QStringLiteral("XAI_TTS_BASE_URL"), QString::fromUtf8(c.base)}};
        EXPECT_EQ(RequeteTTSRepli::adresse(valeurs, grok).toString(), c.attendu) << c.base;
    }
    EXPECT_EQ(RequeteTTSRepli::adresse({}, grok).toString(), defaut);
}
