#include "kit/voice/CumulVoixDuJour.h"
#include "kit/voice/FileAppelsRealtime.h"
#include "kit/voice/LectureUsageLive.h"
#include "kit/voice/LectureUsageRealtime.h"
#include "kit/voice/RealtimeAudio.h"
#include "kit/voice/RealtimeCost.h"
#include "kit/voice/ReconnexionRealtime.h"
#include "kit/voice/UsageRealtime.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString usageExemple = QStringLiteral(
    R"({"type":"response.done","response":{"usage":{"total_tokens":5200,"input_tokens":3000,"output_tokens":1800,
       "input_token_details":{"text_tokens":1000,"audio_tokens":2000,"cached_tokens":400,
                              "cached_tokens_details":{"text_tokens":400,"audio_tokens":0}},
       "output_token_details":{"text_tokens":300,"audio_tokens":1500}}}})");

TEST(LectureUsageRealtime, ReadsTheUncachedCachedAndOutputTokens)
{
    EXPECT_EQ(LectureUsageRealtime::lire(usageExemple), (TourRealtime{600, 2000, 400, 300, 1500}));

    const struct {
        const char *texte;
        std::optional<TourRealtime> attendu;
    } cas[] = {
        // More cached than given never makes a negative count.
        {R"({"response":{"usage":{"input_token_details":{"text_tokens":10,"cached_tokens_details":{"text_tokens":50}}}}})",
         TourRealtime{0, 0, 0, 0, 0}},
        {R"({"response":{"usage":{"input_token_details":"x","output_token_details":{"audio_tokens":7.5,"text_tokens":"9"}}}})",
         TourRealtime{}},
        {R"({"response":{"usage":{}}})", TourRealtime{}},
        {R"({"type":"response.done","response":{"status":"completed"}})", std::nullopt},
        {R"({"response":{"usage":[]}})", std::nullopt},
        {R"({"response":"x"})", std::nullopt},
        {"pas du json", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(LectureUsageRealtime::lire(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST(TarifRealtime, MatchesTheExactModelThenTheLongestPrefix)
{
    const TarifRealtime mini{0.6, 10.0, 0.3, 2.4, 20.0};
    const TarifRealtime plein{4.0, 32.0, 0.4, 16.0, 64.0};
    const struct {
        const char *modele;
        TarifRealtime attendu;
    } cas[] = {
        {" \tGPT-REALTIME-2.1 ", plein},         {"gpt-realtime-2.1-mini-2026-01-15", mini},
        {"gpt-realtime-2.1-mini", mini},         {"gpt-realtime-2025-08-28", plein},
        {"gpt-live-1", TarifRealtime::defaut()}, {"", TarifRealtime::defaut()},
    };
    for (const auto &c : cas)
        EXPECT_EQ(TarifRealtime::pour(QString::fromUtf8(c.modele)), c.attendu) << c.modele;
}

TEST(UsageRealtime, SumsPricesAndSummarisesAConversation)
{
    UsageRealtime usage;
    const auto absent =
        LectureUsageRealtime::lire(QStringLiteral(R"({"type":"response.done","response":{}})"));
    if (absent)
        usage.ajouter(*absent);
    EXPECT_EQ(usage.tours, 0);

    usage.ajouter(*LectureUsageRealtime::lire(usageExemple));
    usage.ajouter(TourRealtime{400, 0, 0, 0, 500});
    EXPECT_EQ(usage.tours, 2);
    EXPECT_EQ(usage.total, (TourRealtime{1000, 2000, 400, 300, 2000}));
    const TarifRealtime mini = TarifRealtime::pour(QStringLiteral("gpt-realtime-2.1-mini"));
    // 1000×0.6 + 2000×10 + 400×0.3 + 300×2.4 + 2000×20, per million.
    EXPECT_NEAR(usage.cout(mini), 0.06144, 1e-12);
    EXPECT_EQ(usage.ligne(125, mini), QStringLiteral("Conversation — 2 min 5 s · 2 tours · ~0.0614 $"));
    EXPECT_EQ(usage.ligne(59.9, mini), QStringLiteral("Conversation — 59 s · 2 tours · ~0.0614 $"));
}

TEST(CumulVoixDuJour, AddsUpTheDayAndStartsAgainOnANewDay)
{
    const QTimeZone paris("Europe/Paris");
    const QDateTime soir(QDate(2026, 3, 14), QTime(23, 30), paris);
    const QDateTime lendemain(QDate(2026, 3, 15), QTime(0, 10), paris);
    // Ten past midnight in Paris is still the 14th in UTC: the calendar's zone decides the day.
    EXPECT_EQ(CumulVoixDuJour::jourDe(lendemain, paris), QStringLiteral("2026-03-15"));
    EXPECT_EQ(CumulVoixDuJour::jourDe(lendemain, QTimeZone::utc()), QStringLiteral("2026-03-14"));

    const CumulVoixDuJour un = CumulVoixDuJour{}.ajoutant(-3, soir, paris);
    EXPECT_EQ(un, (CumulVoixDuJour{"2026-03-14", 0.0, 1}));
    EXPECT_EQ(un.ligne(soir, paris), QStringLiteral("Aujourd'hui : 1 conversation · ~0.00 $"));
    const CumulVoixDuJour deux = un.ajoutant(0.126, soir, paris).ajoutant(std::nan(""), soir, paris);
    EXPECT_EQ(deux, (CumulVoixDuJour{"2026-03-14", 0.126, 3}));
    EXPECT_EQ(deux.ligne(soir, paris), QStringLiteral("Aujourd'hui : 3 conversations · ~0.13 $"));
    EXPECT_EQ(deux.ligne(lendemain, paris), std::nullopt);
    EXPECT_EQ(deux.ajoutant(0.5, lendemain, paris), (CumulVoixDuJour{"2026-03-15", 0.5, 1}));
    EXPECT_EQ(CumulVoixDuJour{}.ligne(soir, paris), std::nullopt);

    EXPECT_EQ(CumulVoixDuJour::depuisJSON(deux.versJSON()), deux);
    EXPECT_EQ(CumulVoixDuJour::depuisJSON(QJsonObject{{"jour", "2026-03-14"}, {"usd", 1.5}}), std::nullopt);
    EXPECT_EQ(CumulVoixDuJour::depuisJSON(QJsonObject{{"jour", "2026-03-14"}, {"usd", "1"}, {"sessions", 2}}),
              std::nullopt);
    EXPECT_EQ(
        CumulVoixDuJour::depuisJSON(QJsonObject{{"jour", "j"}, {"usd", 1}, {"sessions", 2}, {"autre", true}}),
        (CumulVoixDuJour{"j", 1.0, 2}));
}

TEST(LectureUsageLive, CountsVoiceSecondsNeverBelowZero)
{
    EXPECT_EQ(LectureUsageLive::ligne(90), QStringLiteral("GPT-Live — 90 s · ~0.0750 $ (voix)"));
    EXPECT_EQ(LectureUsageLive::ligne(-5), QStringLiteral("GPT-Live — 0 s · ~0.0000 $ (voix)"));
    EXPECT_EQ(LectureUsageLive::dorsal(QJsonObject{
                  {"input_tokens", 10}, {"input_tokens_details", QJsonObject{{"cached_tokens", 30}}}}),
              (TourRealtime{0, 0, 30, 0, 0}));
}

TEST(FileAppelsRealtime, RunsOneCallAtATimeInArrivalOrder)
{
    using A = FileAppelsRealtime::Appel;
    const A a{"lire", "{}", "c1"}, b{"etat", "{}", "c2"}, c{"focus", "{}", "c3"};
    FileAppelsRealtime file;
    EXPECT_TRUE(file.vide());
    EXPECT_EQ(file.terminer(), std::nullopt);
    EXPECT_EQ(file.executes, 0);

    EXPECT_EQ(file.enfiler(a), a);
    EXPECT_FALSE(file.vide());
    EXPECT_EQ(file.enfiler(b), std::nullopt);
    EXPECT_EQ(file.enfiler(c), std::nullopt);
    EXPECT_EQ(file.callIDsEnVol(), (QStringList{"c1", "c2", "c3"}));
    EXPECT_EQ(file.terminer(), b);
    EXPECT_EQ(file.executes, 1);
    EXPECT_EQ(file.terminer(), c);
    EXPECT_EQ(file.terminer(), std::nullopt);
    EXPECT_EQ(file.executes, 3);
    EXPECT_TRUE(file.vide());
    EXPECT_EQ(file.terminer(), std::nullopt);
    EXPECT_EQ(file.executes, 3);
    file.vider();
    EXPECT_EQ(file, FileAppelsRealtime{});

    FileAppelsRealtime sansCourant;
    sansCourant.attente = {b, c};
    EXPECT_EQ(sansCourant.callIDsEnVol(), (QStringList{"c2", "c3"}));
}

TEST(RealtimeAudio, ConvertsToAndFromTheWireFormat)
{
    const QByteArray pcm = RealtimeAudio::floatsToPCM16({1.5f, -1.5f, 0.5f, -0.5f, 0.0f, NAN});
    EXPECT_EQ(pcm, QByteArray::fromHex("ff7f"
                                       "0180"
                                       "0040"
                                       "00c0"
                                       "0000"
                                       "0000"));
    EXPECT_EQ(RealtimeAudio::pcm16ToFloats(QByteArray::fromHex("0080ff")), (std::vector<float>{-1.0f}));
    EXPECT_TRUE(RealtimeAudio::pcm16ToFloats(QByteArray(1, '\x01')).empty());
}

TEST(RealtimeCost, EstimatesFromSecondsOfAudio)
{
    const auto e = RealtimeCost::estimate(10, 5);
    EXPECT_EQ(e.tokens, 200);
    EXPECT_NEAR(e.usd, 0.003, 1e-12);
    EXPECT_EQ(RealtimeCost::line(12.34, 10, 5), QStringLiteral("Realtime — 12.3 s · ~0.0030 $"));
    EXPECT_EQ(RealtimeCost::estimate(0.05, 0).tokens, 1); // 0.5 tokens round away from zero
}

TEST(ReconnexionRealtime, ReconnectsGivesUpOrDoesNothing)
{
    using namespace ReconnexionRealtime;
    EXPECT_EQ(delai(0), 1);
    EXPECT_EQ(delai(1), 1);
    EXPECT_EQ(delai(3), 3);
    EXPECT_EQ(delai(25), 10);

    const QString credit = QStringLiteral("La voix s'arrête : le compte du fournisseur n'a plus de crédit.");
    const QString cle = QStringLiteral("La voix s'arrête : la clé du fournisseur est refusée.");
    const struct {
        bool voulue, superviseur;
        std::optional<QString> message;
        int tentative;
        Decision attendu;
    } cas[] = {
        {true, false, QStringLiteral("insufficient_quota"), 1, Rien{}},
        {false, false, QStringLiteral("Error: Invalid API key provided"), 1, Abandonner{cle}},
        {false, true, QStringLiteral("account deactivated"), 1, Abandonner{cle}},
        {false, false, QStringLiteral("{\"code\":\"account_deactivated\"}"), 1, Abandonner{cle}},
        {false, false, QStringLiteral("Billing-Hard-Limit-Reached"), 4, Abandonner{credit}},
        {false, false, QStringLiteral("You exceeded your current quota: insufficient_quota"), 4,
         Abandonner{credit}},
        {false, false, std::nullopt, 0, Reconnecter{1, 1}},
        {false, false, QStringLiteral("connexion perdue"), -3, Reconnecter{1, 1}},
        {false, false, QStringLiteral("connexion perdue"), 12, Reconnecter{10, 12}},
        {false, true, QStringLiteral("connexion perdue"), 2, Rien{}},
        {false, false, QString(), 2, Reconnecter{2, 2}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(decision(c.voulue, c.superviseur, c.message, c.tentative), c.attendu)
            << qPrintable(c.message.value_or("-"));
    EXPECT_EQ(explication(QStringLiteral("réseau coupé")), std::nullopt);
    EXPECT_TRUE(estIrrecuperable(QStringLiteral("INSUFFICIENT QUOTA")));
    EXPECT_EQ(FileAppelsRealtime::sortieAbandon(),
              QStringLiteral("interrompu — n'attends pas ce résultat, réponds à ce qui vient d'être dit."));
}

} // namespace
