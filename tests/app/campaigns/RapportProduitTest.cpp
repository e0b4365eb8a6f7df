#include "campaigns/RapportsProduit.h"

#include "campaigns/JugeProduit.h"
#include "campaigns/VerificateurProduit.h"

#include "support/ImpressionQt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using V = VerdictProduit;

ResultatProduit resultat(QString id, VerdictProduit verdict, QString dit = QStringLiteral("dis"),
                         QString route = {}, QString transcription = {})
{
    ResultatProduit r;
    r.id = std::move(id);
    r.section = 1;
    r.dit = std::move(dit);
    r.genre = QStringLiteral("parole");
    r.verdict = std::move(verdict);
    r.route = std::move(route);
    r.transcription = std::move(transcription);
    r.millisecondes = 40;
    return r;
}

RapportProduit rapport(QList<ResultatProduit> resultats = {}, QStringList erreurs = {})
{
    RapportProduit r;
    r.plan = QStringLiteral("/plans/p.jsonl");
    r.stt = QStringLiteral("injecte");
    r.resultats = std::move(resultats);
    r.erreursPlan = std::move(erreurs);
    r.secondes = 1.26;
    return r;
}

QString lireFichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<absent>");
}

TEST(RapportProduit, AnEmptyPass)
{
    const RapportProduit r = rapport();
    EXPECT_EQ(r.ligne(), "produit result mode=local stt=injecte joues=0 ok=0 ecarts=[]");
    EXPECT_EQ(r.jsonl(), "\n");
    EXPECT_EQ(
        r.markdown(),
        "# Campagne produit — passe local\n"
        "\n"
        "- plan : `/plans/p.jsonl`\n"
        "- STT : **injecte** — ⚠️ le chemin audio n'est PAS éprouvé : la phrase du plan a été injectée "
        "au "
        "niveau de la transcription. Ce que cette passe prouve s'arrête à la compréhension et à l'effet.\n"
        "- joués : **0** · ok : **0** · écarts : **0**\n"
        "- durée : 1.3 s\n"
        "\n"
        "## Scénarios\n"
        "\n"
        "| id | § | dit | canal | genre | verdict | ms |\n"
        "|---|---|---|---|---|---|---|\n"
        "\n"
        "## Écarts\n"
        "\n"
        "Aucun. Tous les scénarios joués ont produit l'effet attendu.\n"
        "\n"
        "```\n"
        "produit result mode=local stt=injecte joues=0 ok=0 ecarts=[]\n"
        "```\n");
}

TEST(RapportProduit, AnUnreadablePlanPlaysNothingAndSaysWhy)
{
    const RapportProduit r = rapport({}, {"plan illisible : /plans/p.jsonl"});
    EXPECT_EQ(r.ligne(), "produit result mode=local stt=injecte joues=0 ok=0 ecarts=[]");
    EXPECT_TRUE(r.markdown().contains(
        "- durée : 1.3 s\n\n## Plan illisible\n- plan illisible : /plans/p.jsonl\n\n## Scénarios\n"))
        << r.markdown().toStdString();
}

TEST(RapportProduit, ASmallPassInEveryFile)
{
    ResultatProduit saute = resultat("rt1", {V::Saute{"mode realtime hors de cette passe"}});
    saute.mode = ModeProduit::realtime;
    saute.section = 7;
    saute.millisecondes = 0;
    ResultatProduit ecoute = resultat("w1", {V::SttIncompris{"ouvre clodo"}}, "ouvre | claude\nvite",
                                      "agent.ouvrir", "ouvre clodo");
    ecoute.canal = CanalProduit::wav;
    RapportProduit r = rapport({resultat("a/b", {V::Ok{}}), ecoute, saute,
                                resultat("r1", {V::EchecAttenduConfirme{"route_absente"}}),
                                resultat("r2", {V::EchecAttenduAbsent{"route_absente"}}, "dis", {})});
    r.stt = "parakeet";
    r.voix = "fr-FR-Denise";

    EXPECT_EQ(r.ligne(),
              "produit result mode=local stt=parakeet joues=4 ok=2 ecarts=[w1:stt_incompris(ouvre clodo) ; "
              "r2:echec_attendu_absent(route_absente)]");
    EXPECT_EQ(r.markdown(),
              "# Campagne produit — passe local\n"
              "\n"
              "- plan : `/plans/p.jsonl`\n"
              "- STT : **parakeet** — l'audio du corpus est passé par le VRAI modèle local.\n"
              "- voix du corpus : `fr-FR-Denise`\n"
              "- joués : **4** · ok : **2** · écarts : **2**\n"
              "- durée : 1.3 s\n"
              "\n"
              "## Scénarios\n"
              "\n"
              "| id | § | dit | canal | genre | verdict | ms |\n"
              "|---|---|---|---|---|---|---|\n"
              "| a/b | 1 | dis | texte | parole | ok | 40 |\n"
              "| w1 | 1 | ouvre / claude vite | wav | parole | stt_incompris(ouvre clodo) | 40 |\n"
              "| rt1 | 7 | dis | texte | parole | saute | 0 |\n"
              "| r1 | 1 | dis | texte | parole | echec_attendu_confirme | 40 |\n"
              "| r2 | 1 | dis | texte | parole | echec_attendu_absent(route_absente) | 40 |\n"
              "\n"
              "## Écarts nommés\n"
              "\n"
              "- **w1** (« ouvre | claude\nvite ») — `stt_incompris(ouvre clodo)` · route locale : "
              "`agent.ouvrir` · "
              "entendu : « ouvre clodo »\n"
              "- **r2** (« dis ») — `echec_attendu_absent(route_absente)` · route locale : AUCUNE\n"
              "\n"
              "## Non joués par cette passe\n"
              "\n"
              "- **rt1** (§7, mode `realtime`) — mode realtime hors de cette passe\n"
              "\n"
              "```\n" +
                  r.ligne() +
                  "\n"
                  "```\n");
    EXPECT_EQ(
        r.jsonl(),
        "{\"canal\":\"texte\",\"dit\":\"dis\",\"ecart\":\"\",\"genre\":\"parole\",\"id\":\"a\\/b\",\"mode\":"
        "\"local\",\"ms\":40,\"route\":\"\",\"section\":1,\"transcription\":\"\",\"verdict\":\"ok\"}\n"
        "{\"canal\":\"wav\",\"dit\":\"ouvre | claude\\nvite\",\"ecart\":\"stt_incompris(ouvre "
        "clodo)\",\"genre\":"
        "\"parole\",\"id\":\"w1\",\"mode\":\"local\",\"ms\":40,\"route\":\"agent.ouvrir\",\"section\":1,"
        "\"transcription\":\"ouvre clodo\",\"verdict\":\"stt_incompris\"}\n"
        "{\"canal\":\"texte\",\"dit\":\"dis\",\"ecart\":\"\",\"genre\":\"parole\",\"id\":\"rt1\",\"mode\":"
        "\"realtime\",\"ms\":0,\"route\":\"\",\"section\":7,\"transcription\":\"\",\"verdict\":\"saute\"}\n"
        "{\"canal\":\"texte\",\"dit\":\"dis\",\"ecart\":\"\",\"genre\":\"parole\",\"id\":\"r1\",\"mode\":"
        "\"local\",\"ms\":40,\"route\":\"\",\"section\":1,\"transcription\":\"\",\"verdict\":"
        "\"echec_attendu_confirme\"}\n"
        "{\"canal\":\"texte\",\"dit\":\"dis\",\"ecart\":\"echec_attendu_absent(route_absente)\",\"genre\":"
        "\"parole\",\"id\":\"r2\",\"mode\":\"local\",\"ms\":40,\"route\":\"\",\"section\":1,"
        "\"transcription\":"
        "\"\",\"verdict\":\"echec_attendu_absent\"}\n");
}

TEST(RapportProduit, CountsWhatWasPlayed)
{
    QList<ResultatProduit> dix;
    for (int i = 0; i < 7; ++i)
        dix << resultat(QString::number(i), {V::Ok{}});
    dix << resultat("c", {V::EchecAttenduConfirme{"cerveau_absent"}}) << resultat("d", {V::RouteAbsente{}})
        << resultat("e", {V::CerveauAbsent{}}) << resultat("s", {V::Saute{"x"}});
    const RapportProduit r = rapport(dix);
    EXPECT_EQ(r.joues().size(), 10);
    EXPECT_EQ(r.ok(), 8);
    EXPECT_EQ(r.ecarts(), (QStringList{"d:route_absente", "e:cerveau_absent"}));
    EXPECT_TRUE(r.markdown().contains("- joués : **10** · ok : **8** · écarts : **2**\n"));
}

// From the plan line to the printed line: a misspelt check is named, never counted as passed.
TEST(RapportProduit, AMisspeltGenreIsADiscrepancy)
{
    const auto lu = PlanProduit::lire(R"({"id":"m1","dit":"pause","verite":{"genre":"musique_pose"}})");
    ASSERT_TRUE(lu.erreurs.isEmpty());
    const ScenarioProduit &s = lu.scenarios.first();
    EtatObserve avant, apres;
    apres.ordreMusique = "musique:pause";
    FaitsScenario faits;
    faits.routeTrouvee = true;
    faits.detailVerite = VerificateurProduit::verifier(s.verite, avant, apres);
    faits.genreConnu = VerificateurProduit::genresConnus().contains(s.verite.genre);
    faits.dit = s.dit;
    ResultatProduit r = resultat(s.id, JugeProduit::juger(faits, s.attenduEchec, s.dependCerveau));
    EXPECT_EQ(rapport({r}).ligne(), "produit result mode=local stt=injecte joues=1 ok=0 "
                                    "ecarts=[m1:genre_inconnu(genre inconnu « musique_pose »)]");
}

TEST(ReglageCampagneProduit, ReportsFolder)
{
    struct Cas {
        const char *nom;
        std::optional<QString> supportDir;
        QString attendu;
    };
    const Cas cas[] = {
        {"given", "  /srv/etat\t", "/srv/etat/campagnes-produit"},
        {"home", "~/etat", "/home/lea/etat/campagnes-produit"},
        // Not relative to the working folder: under the cockpit's own state directory.
        {"absent", std::nullopt, "/donnees/Wexmoor/campagnes-produit"},
        {"blank", " \t", "/donnees/Wexmoor/campagnes-produit"},
    };
    for (const Cas &c : cas) {
        QProcessEnvironment env;
        env.insert("HOME", "/home/lea");
        env.insert("XDG_DATA_HOME", "/donnees");
        if (c.supportDir)
            env.insert("WX_SUPPORT_DIR", *c.supportDir);
        EXPECT_EQ(ReglageCampagneProduit::dossierRapports(env), c.attendu) << c.nom;
    }
}

TEST(ReglageCampagneProduit, PassesAreNumberedAndNeverOverwritten)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QProcessEnvironment env;
    env.insert("WX_SUPPORT_DIR", tmp.path());
    const QString dossier = tmp.path() + "/campagnes-produit";

    RapportProduit r = rapport({resultat("a", {V::Ok{}})});
    for (int n = 1; n <= 3; ++n) {
        const QString md = LanceurCampagneProduit::ecrireRapport(r, env);
        EXPECT_EQ(md, dossier + "/campagne-produit-local-" + QString::number(n) + ".md");
        EXPECT_EQ(lireFichier(md), r.markdown());
        EXPECT_EQ(lireFichier(dossier + "/campagne-produit-local-" + QString::number(n) + ".jsonl"),
                  r.jsonl());
    }
    // Another mode counts on its own.
    EXPECT_EQ(ReglageCampagneProduit::prochainRapport(dossier, "fusion"),
              dossier + "/campagne-produit-fusion-1.md");

    for (int n = 4; n <= 999; ++n) {
        QFile f(dossier + "/campagne-produit-local-" + QString::number(n) + ".md");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(LanceurCampagneProduit::ecrireRapport(r, env), dossier + "/campagne-produit-local-1000.md");
    r.secondes = 9;
    EXPECT_EQ(LanceurCampagneProduit::ecrireRapport(r, env), dossier + "/campagne-produit-local-1001.md");
    EXPECT_NE(lireFichier(dossier + "/campagne-produit-local-1000.md"), r.markdown());
    EXPECT_EQ(lireFichier(dossier + "/campagne-produit-local-1001.jsonl"), r.jsonl());
}

TEST(ReglageCampagneProduit, AnUnwritableFolderStillGivesALocation)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QFile bouchon(tmp.path() + "/fichier");
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    QProcessEnvironment env;
    env.insert("WX_SUPPORT_DIR", tmp.path() + "/fichier");
    const QString md = LanceurCampagneProduit::ecrireRapport(rapport(), env);
    EXPECT_EQ(md, tmp.path() + "/fichier/campagnes-produit/campagne-produit-local-1.md");
    EXPECT_FALSE(QFile::exists(md));
}

} // namespace
