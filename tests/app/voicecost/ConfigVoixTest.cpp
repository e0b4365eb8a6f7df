#include "kit/voice/ContratVoix.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/TonVoix.h"
#include "platform/UserDefaults.h"
#include "voice/AnnoncesTaches.h"
#include "voicecost/CoutVoixDuJour.h"
#include "voicecost/NoteAnnonceRealtime.h"
#include "voicecost/RealtimeConfig.h"

#include "support/CleEnv.h"
#include "support/EnFrancais.h"

#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class RealtimeConfigTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QFile::remove(QDir::homePath() + "/brelvo/.env");
        auto d = UserDefaults::ouvrir();
        d->remove("realtimeProvider");
        d->remove("realtimeContratV2");
        d->remove("cumulVoixDuJour");
    }
};

EvenementAnnonce evenement(const QString &agent, EvenementAnnonce::Genre genre, std::optional<QString> titre = {},
                           std::optional<QString> resume = {}, const QString &scene = {}, bool aLEcran = true)
{
    EvenementAnnonce e;
    e.agent = agent;
    e.genre = genre;
    e.titre = std::move(titre);
    e.resume = std::move(resume);
    e.scene = scene;
    e.aLEcran = aLEcran;
    return e;
}

} // namespace

TEST_F(RealtimeConfigTest, ResolvesProviderKeyModelAndVoice)
{
    wxtest::poserEnv({{"XAI_API_KEY", " xai-cle\t"}});
    UserDefaults::ouvrir()->setValue("realtimeProvider", "openai-2.1");
    auto r = RealtimeConfig::releve(TonVoix::sobre());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->provider.id, "grok");
    EXPECT_EQ(r->apiKey, "xai-cle");
    EXPECT_EQ(r->voice, "eve");
    EXPECT_EQ(RealtimeConfig::apiKey(), "xai-cle");

    wxtest::poserEnv({{"OPENAI_API_KEY", "  "}});
    EXPECT_TRUE(RealtimeConfig::clesPresentes().isEmpty());
    EXPECT_FALSE(RealtimeConfig::apiKey());
    EXPECT_FALSE(RealtimeConfig::releve(TonVoix::sobre()));
    wxtest::EnFrancais fr;
    EXPECT_EQ(RealtimeReglage::sousTitre(std::nullopt),
              "aucune clé — OPENAI_API_KEY ou XAI_API_KEY dans Connexions ▸ Voix temps réel");
}

TEST_F(RealtimeConfigTest, OverridesFollowTheDialect)
{
    const QMap<QString, QString> env{{"REALTIME_MODEL", "  gpt-x "}, {"REALTIME_VOICE", "voix-maison"}};
    EXPECT_EQ(RealtimeConfig::resolveModel(env, RealtimeProvider::openai()), "gpt-x");
    EXPECT_EQ(RealtimeConfig::resolveModel(env, RealtimeProvider::openai21()), "gpt-x");
    EXPECT_EQ(RealtimeConfig::resolveModel(env, RealtimeProvider::openaiLive()),
              RealtimeProvider::openaiLive().modeleParDefaut);
    EXPECT_EQ(RealtimeConfig::resolveModel(env, RealtimeProvider::grok()), RealtimeProvider::grok().modeleParDefaut);
    // An override is used as typed; a tone's suggestion only when the dialect lists it.
    EXPECT_EQ(RealtimeConfig::resolveVoice(env, RealtimeProvider::openai(), TonVoix::sobre()), "voix-maison");
    TonVoix ton = TonVoix::sobre();
    ton.voixSuggeree = "eve";
    EXPECT_EQ(RealtimeConfig::resolveVoice({}, RealtimeProvider::openai(), ton), RealtimeProvider::openai().voixParDefaut);
    EXPECT_EQ(RealtimeConfig::resolveVoice({}, RealtimeProvider::grok(), ton), "eve");
}

TEST_F(RealtimeConfigTest, BaseAddressReplacesOnlyTheHostAndNeverSendsTheKeyInTheClearAway)
{
    const RealtimeProvider p = RealtimeProvider::openai();
    const QUrl vendeur(p.endpoint);
    const struct {
        const char *base;
        bool remplace;
    } cas[] = {{"ws://127.0.0.1:4567", true},   {"ws://localhost:4567/ignoré", true}, {"wss://proxy.example:8443", true},
               {"ws://proxy.example:80", false}, {"http://127.0.0.1:1", false},       {"pas une adresse", false}};
    for (const auto &c : cas) {
        const QUrl u(RealtimeConfig::endpointPour({{"OPENAI_REALTIME_BASE_URL", c.base}}, p));
        if (c.remplace) {
            EXPECT_EQ(u.host(), QUrl(c.base).host()) << c.base;
            EXPECT_EQ(u.port(), QUrl(c.base).port()) << c.base;
            EXPECT_EQ(u.path(), vendeur.path()) << c.base;
            EXPECT_EQ(u.query(), vendeur.query()) << c.base;
        } else {
            EXPECT_EQ(u, vendeur) << c.base;
        }
    }
    // The xAI entry reads its own variable.
    EXPECT_EQ(RealtimeConfig::endpointPour({{"OPENAI_REALTIME_BASE_URL", "ws://127.0.0.1:1"}}, RealtimeProvider::grok()),
              RealtimeProvider::grok().endpoint);
}

TEST_F(RealtimeConfigTest, TheContractSwitchAndTheContractOfTheDay)
{
    const struct {
        QVariant stocke;
        bool attendu;
    } cas[] = {{QVariant(), true}, {QVariant(false), false}, {QVariant(0), false}, {QVariant(2.5), true},
               {QVariant("false"), true}};
    for (const auto &c : cas)
        EXPECT_EQ(ContratRealtimeReglage::actif(c.stocke), c.attendu) << c.stocke.toString().toStdString();
    UserDefaults::ouvrir()->setValue("realtimeContratV2", false);
    EXPECT_FALSE(ContratRealtimeReglage::actif());

    const ContratVoix jour = ContratVoix::harluneDuJour(false, MondeVoix{}, TonVoix::sobre());
    ASSERT_EQ(jour.outils.size(), 2);
    EXPECT_EQ(jour.outils[0].nom, "handle_command");
    EXPECT_EQ(jour.outils[1].parametres[0].genre, ParamVoix::Genre::booleen);
    const qsizetype premier = jour.instructions.indexOf("Tu ES la voix");
    const qsizetype second = jour.instructions.indexOf(" INTERDIT de dire");
    EXPECT_EQ(premier, 0);
    EXPECT_GT(second, premier);
    EXPECT_TRUE(jour.instructions.endsWith("en trois ou quatre phrases au plus."));
    EXPECT_EQ(ContratVoix::harluneDuJour(true, MondeVoix{}, TonVoix::sobre()).outils.size(), 10);
}

TEST_F(RealtimeConfigTest, TheDayCountsEachConversationOnce)
{
    EXPECT_EQ(CoutVoixDuJour::courant(), CumulVoixDuJour{});
    UserDefaults::ouvrir()->setValue("cumulVoixDuJour", "{pas du json");
    EXPECT_EQ(CoutVoixDuJour::courant(), CumulVoixDuJour{});
    const QDateTime midi(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::systemTimeZone());
    CoutVoixDuJour::ajouter(0.5, midi);
    CoutVoixDuJour::ajouter(0.25, midi.addSecs(600));
    EXPECT_EQ(CoutVoixDuJour::courant().sessions, 2);
    EXPECT_DOUBLE_EQ(CoutVoixDuJour::courant().usd, 0.75);
    CoutVoixDuJour::ajouter(-1, midi.addDays(1));
    EXPECT_EQ(CoutVoixDuJour::courant(), (CumulVoixDuJour{"2026-03-15", 0, 1}));
}

TEST(NoteAnnonceRealtime, WordsTheBatch)
{
    using G = EvenementAnnonce::Genre;
    wxtest::EnFrancais fr;
    EXPECT_EQ(NoteAnnonceRealtime::note({evenement("Merlin", G::fini, "tests", "Tout passe.\nRien à signaler.",
                                                    "Atelier", false)}),
              "(Événement : Merlin a fini — tests : Tout passe. Rien à signaler. — sur la scène Atelier, pas à "
              "l'écran.)");
    EXPECT_EQ(NoteAnnonceRealtime::note({evenement("Merlin", G::fini), evenement("Harfang", G::besoin, {}, {}, "Atelier"),
                                         evenement("Milan", G::fini)}),
              "(Événement : Merlin et Milan ont fini. Harfang a besoin de toi.)");
    EXPECT_EQ(NoteAnnonceRealtime::phrases({evenement("A", G::fini), evenement("B", G::fini), evenement("C", G::fini)}),
              QStringList{"A, B et C ont fini."});
    EXPECT_EQ(NoteAnnonceRealtime::note({evenement("Milan", G::besoin, "déployer")}),
              "(Événement : Milan a besoin de toi — déployer.)");
    EXPECT_EQ(NoteAnnonceRealtime::note({}), "");

    QString long_;
    while (long_.size() < 300)
        long_ += "mot ";
    const QString phrase = NoteAnnonceRealtime::phrases({evenement("A", G::besoin, {}, long_)}).front();
    const QString resume = phrase.mid(phrase.indexOf(" — ") + 3).chopped(1);
    EXPECT_LE(resume.size(), 161);
    EXPECT_TRUE(resume.endsWith("mot…"));

    // The limit counts characters as heard, not code units.
    const QString eDecompose = QStringLiteral("e\u0301");
    const QString emoji = QStringLiteral("\U0001F600");
    const struct {
        QString resume;
        QString attendu;
    } cas[] = {
        {eDecompose.repeated(150), eDecompose.repeated(150)},
        {emoji.repeated(170), emoji.repeated(160) + "…"},
        {(eDecompose.repeated(100) + ' ').repeated(2), eDecompose.repeated(100) + "…"},
    };
    for (const auto &c : cas) {
        const QString p = NoteAnnonceRealtime::phrases({evenement("A", G::besoin, {}, c.resume)}).front();
        EXPECT_EQ(p, "A a besoin de toi — " + c.attendu + '.') << p.size();
    }
}
