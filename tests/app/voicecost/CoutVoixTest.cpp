#include "voicecost/MetriquesVoix.h"
#include "voicecost/PrixRealtime.h"
#include "voicecost/RegistreVoixUsage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

QProcessEnvironment envAvec(const QMap<QString, QString> &valeurs)
{
    QProcessEnvironment env;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

QJsonObject json(const char *texte) { return QJsonDocument::fromJson(texte).object(); }

} // namespace

TEST(BudgetVoix, ReadsTheCapAndItsMistakes)
{
    const struct {
        const char *valeur;
        double attendu;
    } cas[] = {{nullptr, 5}, {"7,5", 7.5}, {" 12\t", 12}, {"0", 0}, {"-3", -3}, {"4$", 5}, {"", 5}, {"abc", 5},
               {"1 000", 5}};
    for (const auto &c : cas) {
        QProcessEnvironment env;
        if (c.valeur)
            env.insert("WX_VOIX_BUDGET", c.valeur);
        EXPECT_DOUBLE_EQ(BudgetVoix::plafond(env), c.attendu) << (c.valeur ? c.valeur : "(absent)");
    }
}

TEST(BudgetVoix, RefusalTextsNameTheProvider)
{
    EXPECT_EQ(BudgetVoix::messageRefus("grok", 5, 5),
              "Budget voix atteint pour Grok Voice — 5.00 $ dépensés sur 5.00 $. Session refusée (WX_VOIX_BUDGET "
              "pour changer).");
    EXPECT_EQ(BudgetVoix::messageRefus("inconnu", -2, 1.5),
              "Budget voix atteint pour inconnu — 0.00 $ dépensés sur 1.50 $. Session refusée (WX_VOIX_BUDGET "
              "pour changer).");
    EXPECT_EQ(BudgetVoix::messageParle("grok"), "Budget voix atteint pour Grok Voice.");
}

TEST(PrixRealtime, OverrideChangesOnlyWhatItNames)
{
    const PrixRealtime base = PrixRealtime::pour("openai", {});
    EXPECT_EQ(base.texteSortie, 2.4);
    EXPECT_FALSE(base.usdParMinute);
    PrixRealtime attendu = base;
    attendu.texteSortie = 3.5;
    EXPECT_EQ(PrixRealtime::pour("openai", envAvec({{"WX_VOIX_PRIX", R"({"openai": {"texte_out": "3.5"}})"}})), attendu);
    for (const char *inerte : {R"({"openai": 3})", "pas du json", R"([1])", R"({"grok": {"texte_out": 1}})",
                               R"({"openai": {"texte_out": " 3.5"}})", "  \t"})
        EXPECT_EQ(PrixRealtime::pour("openai", envAvec({{"WX_VOIX_PRIX", inerte}})), base) << inerte;

    const PrixRealtime live = PrixRealtime::pour("openai-live", envAvec({{"WX_VOIX_PRIX", R"({"openai-live": {"usd_minute": 0}})"}}));
    EXPECT_FALSE(live.usdParMinute);
    const PrixRealtime grok = PrixRealtime::pour("grok", envAvec({{"WX_VOIX_PRIX", R"({"grok": {"usd_minute": 0.1, "texte_in": 2.5}})"}}));
    EXPECT_EQ(grok.usdParMinute, 0.1);
    EXPECT_EQ(grok.texteEntree, 2.5);
    // Another identifier gets the default row under its own name.
    EXPECT_EQ(PrixRealtime::pour("autre", {}).fournisseur, "autre");
    EXPECT_EQ(PrixRealtime::pour("autre", {}).audioSortie, 64.0);
}

TEST(CoutTourVoix, CachedTokensNeverExceedTheInput)
{
    UsageTourVoix u;
    u.texteEntree = 1000;
    u.cacheTexte = 1200;
    const PrixRealtime p = PrixRealtime::pour("openai", {});
    EXPECT_DOUBLE_EQ(CoutTourVoix::usd(u, p), 1000 / 1e6 * 0.06);
    u = {};
    u.audioEntree = 2'000'000;
    u.cacheAudio = 500'000;
    u.audioSortie = 1'000'000;
    u.texteSortie = -40;
    EXPECT_DOUBLE_EQ(CoutTourVoix::usd(u, p), 1.5 * 10.0 + 0.5 * 0.3 + 20.0);
    EXPECT_EQ(CoutTourVoix::usd(u, PrixRealtime::pour("grok", {})), 0);
}

TEST(LectureUsageVoix, ReadsTheProvidersShapes)
{
    auto u = LectureUsageVoix::lire(json(R"({"type":"response.done","response":{"usage":{"input_tokens":100,"output_tokens":40}}})"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->audioEntree, 100);
    EXPECT_EQ(u->audioSortie, 40);
    EXPECT_EQ(u->texteEntree + u->texteSortie + u->cache, 0);

    u = LectureUsageVoix::lire(json(
        R"({"usage":{"input_tokens":"120","cached":30,"input_token_details":{"text_tokens":20,"audio_tokens":100}}})"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->entree, 120);
    EXPECT_EQ(u->cache, 30);
    EXPECT_EQ(u->cacheTexte, 20);
    EXPECT_EQ(u->cacheAudio, 10);

    // A response without usage falls back to the top-level one; neither gives nothing.
    EXPECT_TRUE(LectureUsageVoix::lire(json(R"({"response":{"id":"r"},"usage":{"output_tokens":3}})")));
    EXPECT_FALSE(LectureUsageVoix::lire(json(R"({"response":{"id":"r"}})")));

    const struct {
        const char *valeur;
        std::optional<qint64> attendu;
    } entiers[] = {{"12", 12}, {"12.9", 12}, {R"(" -7 ")", -7}, {R"("+3")", 3}, {R"("3x")", std::nullopt},
                   {R"("1.5")", std::nullopt}, {"true", std::nullopt}, {"null", std::nullopt}};
    for (const auto &c : entiers) {
        const QJsonValue v = QJsonDocument::fromJson(QByteArray("[") + c.valeur + "]").array().at(0);
        EXPECT_EQ(LectureUsageVoix::entier(v), c.attendu) << c.valeur;
    }
}

TEST(MetriquesVoix, NegativeCountsAddNothingButTheTurnCounts)
{
    MetriquesVoix m;
    UsageTourVoix u;
    u.entree = -5;
    u.sortie = 10;
    u.audioSortie = 10;
    m.ajouter(u, PrixRealtime::pour("openai", {}));
    EXPECT_EQ(m.tours, 1);
    EXPECT_EQ(m.tokensEntree, 0);
    EXPECT_EQ(m.tokensSortie, 10);
    EXPECT_DOUBLE_EQ(m.usd, 10 / 1e6 * 20.0);

    MetriquesVoix r;
    r.tours = 2;
    r.usd = 0.0312345;
    EXPECT_TRUE(r.ligne(61.26).contains("duree=61.3s tours=2 "));
    EXPECT_TRUE(r.ligne(61.26).endsWith("usd=0.0312"));
    EXPECT_EQ(r.champs().value("usd").toDouble(), 0.0312);
    EXPECT_EQ(r.champs().size(), 8);
}

TEST(WatchdogEtDebugVoix, ReadTheirSwitches)
{
    const struct {
        const char *valeur;
        double attendu;
    } seuils[] = {{"0", 20}, {"-4", 20}, {"vite", 20}, {"7.5", 7.5}, {" 30 ", 30}};
    for (const auto &c : seuils)
        EXPECT_EQ(WatchdogReponseRealtime::seuil(envAvec({{"WX_VOIX_WATCHDOG", c.valeur}})), c.attendu) << c.valeur;
    EXPECT_EQ(WatchdogReponseRealtime::seuil({}), 20);

    const struct {
        const char *valeur;
        bool attendu;
    } debug[] = {{"Non", false}, {" FALSE ", false}, {"0", false}, {"", false},
                 {"oui", true},  {"1", true},        {"no", true}};
    for (const auto &c : debug)
        EXPECT_EQ(DebugVoix::actif(envAvec({{"WX_VOIX_DEBUG", c.valeur}})), c.attendu) << c.valeur;
    EXPECT_TRUE(DebugVoix::estBruitAudio(R"({"type":"response.output_audio.delta"})"));
    EXPECT_TRUE(DebugVoix::estBruitAudio(R"({"type":"response.output_audio_transcript.delta"})"));
    EXPECT_FALSE(DebugVoix::estBruitAudio(R"({"type":"response.done"})"));
}

class RegistreVoixUsageTest : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString chemin() const { return dossier.filePath("voix-usage.jsonl"); }
    QProcessEnvironment env() const { return envAvec({{"WX_VOIX_USAGE", chemin()}}); }
};

TEST_F(RegistreVoixUsageTest, LinesAreSortedAndSumPerProvider)
{
    LigneVoixUsage l{"2026-03-14T09:05:03Z", "grok", "grok-voice", 3, 10, 20, 30, 40, 5, 90, 0.12000000001, false};
    EXPECT_EQ(RegistreVoixUsage::ligneJSON(l),
              R"({"audio_in":20,"audio_out":40,"cached":5,"campagne":false,"fournisseur":"grok","modele":"grok-voice",)"
              R"("secondes":90,"texte_in":10,"texte_out":30,"tours":3,"ts":"2026-03-14T09:05:03Z","usd":0.12})");
    ASSERT_TRUE(RegistreVoixUsage::inscrire(l, env()));
    l.usd = 2.0;
    ASSERT_TRUE(RegistreVoixUsage::inscrire(l, env()));
    QFile f(chemin());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("pas du json\n{\"fournisseur\":\"grok\",\"usd\":-4}\n{\"fournisseur\":\"Grok\",\"usd\":9}\n"
            "{\"fournisseur\":\"openai\",\"usd\":1.5,\"tours\":2.7}\n");
    f.close();
    EXPECT_DOUBLE_EQ(RegistreVoixUsage::cumulSurDisque("grok", env()), 2.12);
    EXPECT_DOUBLE_EQ(RegistreVoixUsage::cumulSurDisque("openai", env()), 1.5);
    // The ledger holds what was dictated and spent: the owner's alone.
    EXPECT_EQ(QFileInfo(chemin()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(RegistreVoixUsageTest, AMissingFolderWritesNothingAndCountsZero)
{
    const QProcessEnvironment ailleurs = envAvec({{"WX_VOIX_USAGE", dossier.filePath("absent/voix-usage.jsonl")}});
    EXPECT_FALSE(RegistreVoixUsage::inscrire({}, ailleurs));
    EXPECT_EQ(RegistreVoixUsage::cumulSurDisque("grok", ailleurs), 0);
    // An unreadable ledger counts as nothing spent: it never blocks a session.
    QFile f(chemin());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xff\xfe{\"fournisseur\":\"grok\",\"usd\":9}\n");
    f.close();
    EXPECT_EQ(RegistreVoixUsage::cumulSurDisque("grok", env()), 0);
}

TEST_F(RegistreVoixUsageTest, ConcurrentWritersLoseNoLine)
{
    std::vector<std::thread> fils;
    for (int t = 0; t < 4; ++t)
        fils.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i)
                RegistreVoixUsage::inscrire({"t", "grok", QString::number(t), 1, 0, 0, 0, 0, 0, 1, 0.01, false}, env());
        });
    for (auto &f : fils)
        f.join();
    QFile f(chemin());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(RegistreVoixUsage::lire(QString::fromUtf8(f.readAll())).size(), 200);
}

TEST(RegistreVoixUsage, CampaignAndFolderFollowTheEnvironment)
{
    EXPECT_TRUE(RegistreVoixUsage::campagne(envAvec({{"WX_VOIX_CAMPAGNE", "c1"}})));
    EXPECT_FALSE(RegistreVoixUsage::campagne(envAvec({{"WX_VOIX_CAMPAGNE", " \t"}})));
    EXPECT_EQ(RegistreVoixUsage::dossier(envAvec({{"WX_SUPPORT_DIR", " ~/voix "}})), QDir::homePath() + "/voix");
    EXPECT_EQ(*RegistreVoixUsage::url(envAvec({{"WX_VOIX_USAGE", "~/l.jsonl"}})), QDir::homePath() + "/l.jsonl");
}
