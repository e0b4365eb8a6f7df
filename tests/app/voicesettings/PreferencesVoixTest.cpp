#include "voicesettings/PreferencesVoix.h"

#include "platform/UserDefaults.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

using M = ModeControleVoix;

TEST(PreferencesVoix, realtimeTilesNeedAKey)
{
    const wxtest::EnFrancais francais;
    const QString reserve = "clé requise — cliquez pour la poser";
    EXPECT_EQ(PreferencesVoix::tuiles(false),
              (QList<TuileMode>{{M::local, true, std::nullopt}, {M::conversationnel, false, reserve}, {M::fusion, false, reserve}}));
    EXPECT_EQ(PreferencesVoix::tuiles(true),
              (QList<TuileMode>{{M::local, true, std::nullopt}, {M::conversationnel, true, std::nullopt},
                                {M::fusion, true, std::nullopt}}));
}

TEST(PreferencesVoix, theConversationKeyExistsOnlyInRealtimeModes)
{
    using G = GesteVoix;
    EXPECT_EQ(RoutageVoix::gestesActifs(M::local), (QList<G>{G::commande, G::dictee}));
    EXPECT_EQ(RoutageVoix::gestesActifs(M::conversationnel), (QList<G>{G::commande, G::dictee, G::conversation}));
    EXPECT_EQ(RoutageVoix::gestesActifs(M::fusion), (QList<G>{G::commande, G::dictee, G::conversation}));
}

TEST(PreferencesVoix, repliesAreSpokenUnlessTheSettingHoldsFalse)
{
    const QString cle = "voix.direLesReponses";
    const QList<std::pair<QVariant, bool>> cas = {{QVariant(), true}, {false, false}, {true, true}, {"non", true}, {0, true}};
    for (const auto &[valeur, attendu] : cas) {
        if (valeur.isValid())
            UserDefaults::ouvrir()->setValue(cle, valeur);
        else
            UserDefaults::ouvrir()->remove(cle);
        EXPECT_EQ(ReglageParole::actif(), attendu) << valeur.toString().toStdString();
    }
    UserDefaults::ouvrir()->remove(cle);
}

TEST(PreferencesVoix, badgesNameTheEnginesOfTheMode)
{
    const wxtest::EnFrancais francais;
    const RealtimeProvider grok = RealtimeProvider::grok();
    struct Cas {
        M mode;
        std::optional<RealtimeProvider> provider;
        QSet<QString> cles;
        bool ttsGrok;
        QStringList attendu;
    };
    const QList<Cas> cas = {
        {M::local, std::nullopt, {}, false, {"Parakeet", "voix du système"}},
        {M::local, std::nullopt, {}, true, {"Parakeet", "voix du système"}},
        {M::local, std::nullopt, {"GROQ_API_KEY", "XAI_API_KEY"}, true, {"Parakeet", "Groq", "Grok TTS"}},
        {M::conversationnel, grok, {"XAI_API_KEY"}, true, {grok.titre}},
        {M::conversationnel, std::nullopt, {}, false, {"clé requise"}},
        {M::fusion, grok, {"XAI_API_KEY", "GROQ_API_KEY"}, false, {"Parakeet", "Groq", grok.titre, "voix du système"}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(MoteursDuMode::pastilles(c.mode, c.provider, c.cles, c.ttsGrok), c.attendu) << c.attendu.join(",").toStdString();
}

TEST(PreferencesVoix, aModelOverrideCountsOnlyWhenItDiffersFromTheDefault)
{
    const wxtest::EnFrancais francais;
    const RealtimeProvider openai = RealtimeProvider::openai();
    const QString defaut = openai.modeleParDefaut;
    const QList<std::tuple<std::optional<RealtimeProvider>, std::optional<QString>, bool, QString>> cas = {
        {std::nullopt, std::nullopt, false, "Modèle : " + defaut},
        {std::nullopt, "   \n", false, "Modèle : " + defaut},
        {openai, defaut, false, "Modèle : " + defaut},
        {openai, " gpt-x ", true, "Modèle forcé par .env : gpt-x (le défaut de ce fournisseur est " + defaut + ")"},
        {RealtimeProvider::grok(), defaut, true,
         "Modèle forcé par .env : " + defaut + " (le défaut de ce fournisseur est " +
             RealtimeProvider::grok().modeleParDefaut + ")"},
    };
    for (const auto &[provider, surcharge, active, ligne] : cas) {
        EXPECT_EQ(InfoTempsReel::surchargeModeleActive(provider, surcharge), active) << ligne.toStdString();
        EXPECT_EQ(InfoTempsReel::ligneModele(provider, surcharge), ligne);
    }
}

TEST(PreferencesVoix, activeVoiceBadge)
{
    const wxtest::EnFrancais francais;
    EXPECT_EQ(TexteBadgeVoix::ligne(M::local, RealtimeProvider::grok()), "Local · Parakeet");
    EXPECT_EQ(TexteBadgeVoix::ligne(M::fusion, RealtimeProvider::grok()), "Fusion · " + RealtimeProvider::grok().titre);
    EXPECT_EQ(TexteBadgeVoix::ligne(M::conversationnel, std::nullopt), "Conversationnel · clé requise");
}

} // namespace
