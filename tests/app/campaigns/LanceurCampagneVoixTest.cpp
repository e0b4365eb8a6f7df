#include "campaigns/LanceurCampagneVoix.h"
#include "kit/voice/RealtimeProvider.h"

#include "support/ImpressionQt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DecisionCampagneTest, RefusDansLOrdre)
{
    const RealtimeProvider openai = RealtimeProvider::openai();
    const RealtimeProvider grok = RealtimeProvider::grok();
    const QString budget = "Budget voix atteint pour OpenAI Realtime 2.1 mini — 5.00 $ dépensés sur 5.00 $. Session "
                           "refusée (WX_VOIX_BUDGET pour changer).";
    const struct {
        const char *nom;
        DialecteRealtime plan;
        std::optional<RealtimeProvider> provider;
        double cumul, plafond;
        std::optional<QString> refus;
    } cas[] = {
        {"aucun fournisseur, même budget épuisé", DialecteRealtime::openai, std::nullopt, 99, 5,
         "clé absente — aucun fournisseur realtime résolu (.env/Trousseau)"},
        {"dialecte du plan autre, avant le budget", DialecteRealtime::openai, grok, 99, 5,
         "dialecte du plan=openai fournisseur résolu=grok (xai)"},
        {"plan xai, fournisseur openai", DialecteRealtime::xai, openai, 0, 5,
         "dialecte du plan=xai fournisseur résolu=openai (openai)"},
        {"cumul égal au plafond", DialecteRealtime::openai, openai, 5, 5, budget},
        {"cumul sous le plafond", DialecteRealtime::openai, openai, 4.99, 5, std::nullopt},
        {"plafond 0: pas de plafond", DialecteRealtime::openai, openai, 1000, 0, std::nullopt},
        {"même dialecte", DialecteRealtime::xai, grok, 0, 5, std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(DecisionCampagne::refus(c.plan, c.provider, c.cumul, c.plafond), c.refus) << c.nom;
}

TEST(LanceurCampagneVoixTest, UnPlanQuiNeSeLitPasNeJoueRien)
{
    QTemporaryDir tmp;
    QProcessEnvironment env;
    env.insert("WX_SUPPORT_DIR", tmp.path());
    const QString absent = tmp.filePath("absent.jsonl");
    EXPECT_EQ(LanceurCampagneVoix::jouerReel(absent, env),
              "voix-campagne result fournisseur=? tours=0 usd=0.0000 cache_ok=false talkover=0 latence_max_ms=0 "
              "ok=false ecarts=[plan illisible: " + absent + "]");
    EXPECT_EQ(LanceurCampagneVoix::jouerReel(tmp.path(), env).section("ecarts=", 1),
              "[plan illisible: " + tmp.path() + "]")
        << "un dossier n'est pas un plan";
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "rien d'écrit";
}

} // namespace
