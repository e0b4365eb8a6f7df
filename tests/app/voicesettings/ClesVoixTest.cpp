#include "voicesettings/ClesVoix.h"

#include "support/CleEnv.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

QStringList ids(const QList<CleVoix> &cles)
{
    QStringList l;
    for (const CleVoix &c : cles)
        l << c.id;
    return l;
}

class ClesVoixTest : public ::testing::Test {
protected:
    void TearDown() override { QFile::remove(QDir::homePath() + "/brelvo/.env"); }
};

TEST_F(ClesVoixTest, aKeyIsPresentOnlyWithANonBlankValueInTheKeyFile)
{
    const QList<std::pair<QByteArray, QStringList>> cas = {
        {"", {}},
        {"OPENAI_API_KEY=\nXAI_API_KEY= \t \nGROQ_API_KEY=gsk", {"GROQ_API_KEY"}},
        {"OPENAI_API_KEY=\"\"\nXAI_API_KEY=\"xai\"", {"XAI_API_KEY"}},
        {"# OPENAI_API_KEY=sk\nOPENROUTER_API_KEY=or", {}},
        {"OPENAI_API_KEY=sk\nXAI_API_KEY=xai\nGROQ_API_KEY=gsk", {"GROQ_API_KEY", "OPENAI_API_KEY", "XAI_API_KEY"}},
    };
    for (const auto &[contenu, attendu] : cas) {
        wxtest::poserFichierBrelvo(".env", contenu);
        QStringList lu(ClesVoix::presentes().cbegin(), ClesVoix::presentes().cend());
        lu.sort();
        EXPECT_EQ(lu, attendu) << contenu.toStdString();
    }
}

TEST_F(ClesVoixTest, localModeLeavesAnAbsentRealtimeOnlyKeyOut)
{
    using M = ModeControleVoix;
    const QList<std::tuple<M, QSet<QString>, QStringList>> cas = {
        {M::local, {}, {"XAI_API_KEY", "GROQ_API_KEY"}},
        {M::local, {"OPENAI_API_KEY"}, {"OPENAI_API_KEY", "XAI_API_KEY", "GROQ_API_KEY"}},
        {M::fusion, {}, {"OPENAI_API_KEY", "XAI_API_KEY", "GROQ_API_KEY"}},
        {M::conversationnel, {}, {"OPENAI_API_KEY", "XAI_API_KEY", "GROQ_API_KEY"}},
    };
    for (const auto &[mode, presentes, attendu] : cas)
        EXPECT_EQ(ids(ClesVoix::pourMode(mode, presentes)), attendu) << int(mode);
}

TEST_F(ClesVoixTest, presentKeysFoldBehindASummary)
{
    const wxtest::EnFrancais francais;
    const QList<CleVoix> toutes = ClesVoix::toutes();
    struct Cas {
        QSet<QString> presentes;
        bool deplie;
        QStringList visibles;
        std::optional<QString> resume;
    };
    const QList<Cas> cas = {
        {{}, false, {"OPENAI_API_KEY", "XAI_API_KEY", "GROQ_API_KEY"}, std::nullopt},
        {{"GROQ_API_KEY"}, false, {"OPENAI_API_KEY", "XAI_API_KEY"}, "1 clé posée — Groq — repli du routage"},
        {{"GROQ_API_KEY"}, true, {"OPENAI_API_KEY", "XAI_API_KEY", "GROQ_API_KEY"},
         "1 clé posée — Groq — repli du routage"},
        {{"OPENAI_API_KEY", "XAI_API_KEY", "GROQ_API_KEY"}, false, {},
         "3 clés posées — OpenAI Realtime, Grok — temps réel et voix parlée, Groq — repli du routage"},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(ids(PliClesVoix::visibles(toutes, c.presentes, c.deplie)), c.visibles);
        EXPECT_EQ(PliClesVoix::resume(toutes, c.presentes), c.resume);
    }
}

} // namespace
