// What a Slack request asks for, read from its words: sending, reading, or the answer to the
// "read or write" question.
#include "mcp/SlackMessage.h"

#include "kit/texte/Pliage.h"

#include <gtest/gtest.h>

namespace {

using namespace SlackMessage;

TEST(SlackRemise, SendAndReadWordsAreFoundInTheFoldedRequest)
{
    struct Cas {
        const char *demande;
        bool envoi;
        bool lecture;
    };
    const QList<Cas> table{
        {"dis à Paul sur #general que la démo est prête", true, false},
        {"Écris sur #general qu'on livre", true, false},
        {"préviens Marie sur Slack", true, false},
        {"tell the team on slack", true, false},
        {"quoi de neuf sur Slack ?", false, true},
        {"lis le dernier message de #general", true, true},
        {"what's new on slack", false, true},
        {"dis-moi ce qui se dit sur slack", true, true},
        {"occupe-toi de slack pour le canal general", false, false},
        {"slack", false, false},
    };
    for (const Cas &c : table) {
        const QString plie = Pliage::plier(QString::fromUtf8(c.demande));
        EXPECT_EQ(slackWantsSend(plie), c.envoi) << c.demande;
        EXPECT_EQ(slackWantsRead(plie), c.lecture) << c.demande;
    }
}

TEST(SlackRemise, TheReadOrWriteAnswerIsReadFromItsWords)
{
    const QList<std::pair<const char *, std::optional<QString>>> table{
        {"lire", QStringLiteral("lire")},
        {"Lis-le", QStringLiteral("lire")},
        {"read it", QStringLiteral("lire")},
        {"ecrire", QStringLiteral("ecrire")},
        {"Écrire un message", QStringLiteral("ecrire")},
        {"envoie", QStringLiteral("ecrire")},
        {"send", QStringLiteral("ecrire")},
        {"peut-être", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[reponse, geste] : table)
        EXPECT_EQ(slackGesteChoisi(QString::fromUtf8(reponse)), geste) << reponse;
}

} // namespace
