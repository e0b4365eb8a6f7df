#include "campaigns/AssertionsCampagneVoix.h"
#include "campaigns/LanceurCampagneVoix.h"
#include "campaigns/RapportCampagneVoix.h"
#include "campaigns/ReglageCampagneVoix.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using Genre = MesureTourCampagne::Genre;

MesureTourCampagne tour(int index, std::optional<double> premierAudio, Genre genre = Genre::texte)
{
    MesureTourCampagne m;
    m.index = index;
    m.genre = genre;
    m.msPremierAudio = premierAudio;
    m.msDone = premierAudio ? std::optional(*premierAudio + 400) : std::nullopt;
    return m;
}

MesureTourCampagne avecUsage(MesureTourCampagne m, qint64 entree, qint64 cache)
{
    m.usage.entree = entree;
    m.usage.cache = cache;
    return m;
}

MesureTourCampagne avecOutil(MesureTourCampagne m, const QString &nom)
{
    m.outilNom = nom;
    return m;
}

MesureTourCampagne avecStatut(MesureTourCampagne m, const QString &statut, const QString &code)
{
    m.statut = {statut, code, {}};
    return m;
}

MesureTourCampagne avecTalkover(MesureTourCampagne m)
{
    m.talkover = true;
    return m;
}

QProcessEnvironment env(std::initializer_list<std::pair<QString, QString>> vars)
{
    QProcessEnvironment e;
    for (const auto &[k, v] : vars)
        e.insert(k, v);
    return e;
}

struct CasEcarts {
    const char *nom;
    QList<MesureTourCampagne> mesures;
    int attendus = 0;
    int watchdogs = 0;
    bool budget = false;
    QStringList erreurs;
    bool minute = false;
    QStringList ecarts;
};

TEST(AssertionsCampagneTest, EcartsSelonLesRegles)
{
    const QList<CasEcarts> cas{
        {"tout vert", {avecUsage(tour(1, 900), 100, 0), avecUsage(tour(2, 1999), 120, 80)}, 2, 0, false, {}, false, {}},
        {"latence égale au seuil", {tour(1, 2000)}, 1, 0, false, {}, false, {}},
        {"latence au-dessus du seuil", {tour(1, 2000.6)}, 1, 0, false, {}, false, {"latence:tour1=2001ms>2000"}},
        {"annonce jugée sur son propre seuil",
         {tour(1, 4500, Genre::annonce), tour(2, 5200, Genre::annonce)},
         2, 0, false, {}, false, {"latence_annonce:tour2=5200ms>5000"}},
        {"tour avec outil jugé sur son seuil",
         {avecOutil(tour(1, 4000), "ouvrir"), avecOutil(tour(2, 6000), "ouvrir")},
         2, 0, false, {}, false, {"latence_outil:tour2=6000ms>5000"}},
        {"tours manquants en tête", {tour(1, 100), tour(2, 100), tour(3, 100)}, 5, 0, false, {}, false,
         {"tours_manquants:3/5"}},
        {"cache ko dès le tour 2", {avecUsage(tour(1, 100), 50, 0), avecUsage(tour(2, 100), 50, 0)}, 2, 0, false, {},
         false, {"cache_ko:tour2"}},
        {"sans tokens d'entrée pas de cache ko", {avecUsage(tour(2, 100), 0, 0)}, 1, 0, false, {}, false, {}},
        {"facturation minute: jamais de cache ko", {avecUsage(tour(2, 100), 50, 0)}, 1, 0, false, {}, true, {}},
        {"talk-over d'un tour qui a parlé", {avecTalkover(tour(1, 300))}, 1, 0, false, {}, false, {"talkover:tour1"}},
        {"tour muet", {tour(1, std::nullopt)}, 1, 0, false, {}, false, {"tour_muet:tour1"}},
        {"muet et talk-over: seulement muet", {avecTalkover(tour(1, std::nullopt))}, 1, 0, false, {}, false,
         {"tour_muet:tour1"}},
        {"outil sans confirmation", {avecOutil(tour(1, std::nullopt), "ouvrir")}, 1, 0, false, {}, false,
         {"outil_sans_confirmation:tour1"}},
        {"échec avec code: ni latence ni silence",
         {avecStatut(tour(1, 9000), "failed", "server_error"), avecStatut(tour(2, std::nullopt), "cancelled", "")},
         2, 0, false, {}, false, {"échec:tour1(server_error)", "échec:tour2(cancelled)"}},
        {"completed est jugé", {avecStatut(tour(1, std::nullopt), "completed", "")}, 1, 0, false, {}, false,
         {"tour_muet:tour1"}},
        {"ordre: assertions puis watchdog, budget, erreurs",
         {avecUsage(tour(2, 2500), 10, 0)},
         3, 2, true, {"session jamais prête", "erreur:boom"}, false,
         {"tours_manquants:1/3", "cache_ko:tour2", "latence:tour2=2500ms>2000", "watchdog:2", "budget_atteint",
          "session jamais prête", "erreur:boom"}},
    };
    for (const CasEcarts &c : cas)
        EXPECT_EQ(AssertionsCampagne::ecarts(c.mesures, c.attendus, SeuilsCampagne{}, c.watchdogs, c.budget, c.erreurs,
                                             c.minute),
                  c.ecarts)
            << c.nom;
}

TEST(AssertionsCampagneTest, CacheOK)
{
    const SeuilsCampagne s;
    const struct {
        const char *nom;
        QList<MesureTourCampagne> mesures;
        bool ok;
    } cas[] = {
        {"un seul tour: jamais prouvé", {avecUsage(tour(1, 100), 100, 90)}, false},
        {"tours 2 et 3 en cache", {avecUsage(tour(1, 1), 10, 0), avecUsage(tour(2, 1), 10, 5), avecUsage(tour(3, 1), 10, 5)},
         true},
        {"un tour sans cache suffit à échouer", {avecUsage(tour(2, 1), 10, 5), avecUsage(tour(3, 1), 10, 0)}, false},
        {"tours sans entrée ignorés", {avecUsage(tour(2, 1), 0, 0), avecUsage(tour(3, 1), 10, 4)}, true},
        {"aucun tour jugeable", {avecUsage(tour(2, 1), 0, 0)}, false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(AssertionsCampagne::cacheOK(c.mesures, s), c.ok) << c.nom;
}

TEST(SeuilsCampagneTest, LatenceMaxDeLEnvironnement)
{
    const struct {
        const char *valeur;
        double ms;
    } cas[] = {{"1500,5", 1500.5}, {" 800\t", 800}, {"3000.25", 3000.25}, {"-5", 2000},
               {"0", 2000},        {"vite", 2000},  {"", 2000},          {"1e3", 1000}};
    for (const auto &c : cas)
        EXPECT_DOUBLE_EQ(SeuilsCampagne::depuis(env({{"WX_VOIX_LATENCE_MAX", c.valeur}})).latenceMaxMs, c.ms) << c.valeur;
    const SeuilsCampagne s = SeuilsCampagne::depuis({});
    EXPECT_EQ(s, (SeuilsCampagne{2000, 5000, 5000, 2}));
}

TEST(ReglageCampagneVoixTest, DossierDesRapports)
{
    const QString home = QDir::homePath();
    const struct {
        const char *nom;
        QProcessEnvironment env;
        QString dossier;
    } cas[] = {
        {"dossier donné, tel quel", env({{"WX_VOIX_CAMPAGNE_RAPPORTS", " ~/r \t"}, {"WX_SUPPORT_DIR", "/s"}}), "~/r"},
        {"vide: le dossier d'état", env({{"WX_VOIX_CAMPAGNE_RAPPORTS", "  "}, {"WX_SUPPORT_DIR", " /s "}}),
         "/s/campagnes"},
        {"~ du dossier d'état déplié", env({{"WX_SUPPORT_DIR", "~/etat"}, {"HOME", home}}), home + "/etat/campagnes"},
        {"sans rien: sous les données de l'utilisateur, pas le dossier courant",
         env({{"HOME", home}, {"XDG_DATA_HOME", "/donnees"}}), "/donnees/Wexmoor/campagnes"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ReglageCampagneVoix::dossierRapports(c.env), c.dossier) << c.nom;
}

TEST(ReglageCampagneVoixTest, ProchainRapportNEcraseJamais)
{
    QTemporaryDir tmp;
    const QString dossier = tmp.filePath("a/b");
    EXPECT_EQ(ReglageCampagneVoix::prochainRapport(dossier, "openai"), dossier + "/campagne-voix-openai-1.md");
    EXPECT_TRUE(QDir(dossier).exists()) << "le dossier est créé";

    const auto toucher = [&](const QString &nom) {
        QFile f(dossier + '/' + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    toucher("campagne-voix-openai-1.md");
    toucher("campagne-voix-openai-3.md");
    toucher("campagne-voix-grok-2.md");
    EXPECT_EQ(ReglageCampagneVoix::prochainRapport(dossier, "openai"), dossier + "/campagne-voix-openai-2.md");
    EXPECT_EQ(ReglageCampagneVoix::prochainRapport(dossier, "grok"), dossier + "/campagne-voix-grok-1.md");

    for (int n = 1; n <= 1000; ++n)
        toucher(QStringLiteral("campagne-voix-xai-%1.md").arg(n));
    EXPECT_EQ(ReglageCampagneVoix::prochainRapport(dossier, "xai"), dossier + "/campagne-voix-xai-1001.md")
        << "au-delà de mille, la numérotation continue";
}

RapportCampagne rapportExemple()
{
    RapportCampagne r;
    r.fournisseur = "openai";
    r.modele = "gpt-realtime";
    r.plan = "/p/plan.jsonl";
    r.secondes = 12.345;
    r.usd = 0.01234567;
    r.cumulAnterieurUSD = 1.5;
    r.plafondUSD = 5;

    MesureTourCampagne a = avecUsage(tour(1, 812.3456), 1200, 0);
    a.etiquette = "Bonjour, qui es-tu ?";
    a.usage.sortie = 300;
    a.usd = 0.0012346;
    a.evenements = {"response.created", "response.done"};
    a.statut = {"completed", {}, {}};

    MesureTourCampagne b = avecUsage(tour(2, std::nullopt, Genre::audio), 900, 0);
    b.msDone = std::nullopt;
    b.etiquette = "ouvre.wav";
    b.secondesAudioEntree = 1.25;
    b.outilNom = "ouvrir_terminal";
    b.outilArgs = "{\"nom\":\"ada\"}";
    b.statut = {"failed", "rate_limit", "Trop de demandes"};

    r.mesures = {a, b};
    r.ecarts = AssertionsCampagne::ecarts(r.mesures, 2, r.seuils, 0, false, {}, false);
    return r;
}

TEST(RapportCampagneTest, LigneDeResultat)
{
    RapportCampagne r = rapportExemple();
    EXPECT_EQ(r.ligne(), "voix-campagne result fournisseur=openai tours=2 usd=0.0123 cache_ok=false talkover=0 "
                         "latence_max_ms=812 ok=false ecarts=[cache_ko:tour2 ; échec:tour2(rate_limit)]");

    r.mesures = {avecUsage(tour(1, 500), 10, 0), avecUsage(tour(2, 700), 10, 3)};
    r.ecarts = {};
    r.usd = -2;
    EXPECT_EQ(r.ligne(), "voix-campagne result fournisseur=openai tours=2 usd=0.0000 cache_ok=true talkover=0 "
                         "latence_max_ms=700 ok=true ecarts=[]");

    r.factureALaMinute = true;
    r.mesures = {avecTalkover(tour(1, 500)), avecTalkover(tour(2, 400))};
    r.ecarts = {"a", "b"};
    EXPECT_EQ(r.ligne(), "voix-campagne result fournisseur=openai tours=2 usd=0.0000 cache_ok=n/a talkover=2 "
                         "latence_max_ms=500 ok=false ecarts=[a ; b]");
}

TEST(RapportCampagneTest, MarkdownComplet)
{
    const QString attendu =
        "# Campagne vocale — OpenAI Realtime 2.1 mini\n"
        "\n"
        "- Plan : `/p/plan.jsonl`\n"
        "- Modèle : `gpt-realtime` (dialecte `openai`)\n"
        "- Durée : 12.3 s · **0.0123 $** cette passe\n"
        "- Budget : 1.5000 $ déjà dépensés sur 5.00 $\n"
        "- Verdict : **ÉCARTS** · cache_ok=NON · talk-over=0 · latence max 812 ms\n"
        "\n"
        "## Écarts\n"
        "\n"
        "- `cache_ko:tour2`\n"
        "- `échec:tour2(rate_limit)`\n"
        "\n"
        "## Les tours\n"
        "\n"
        "| # | genre | 1er audio | done | in | out | cached | $ | talk-over |\n"
        "|---:|---|---:|---:|---:|---:|---:|---:|:--:|\n"
        "| 1 | texte | 812 ms | 1212 ms | 1200 | 300 | 0 | 0.0012 | non |\n"
        "| 2 | audio | — | — | 900 | 0 | 0 | 0.0000 | non |\n"
        "\n"
        "- **tour 1** (texte) — Bonjour, qui es-tu ?\n"
        "- **tour 2** (audio) — ouvre.wav\n"
        "\n"
        "## Les événements serveur par tour\n"
        "\n"
        "| # | genre | audio ? | statut | outil | événements |\n"
        "|---:|---|:--:|---|---|---|\n"
        "| 1 | texte | oui | completed | — | response.created, response.done |\n"
        "| 2 | audio | **MUET** | **failed** (`rate_limit`) — Trop de demandes | `ouvrir_terminal` {\"nom\":\"ada\"} · "
        "*SANS RÉPONSE* | — *aucune trame* |\n"
        "\n"
        "## Ce que cette passe prouve\n"
        "\n"
        "Le cache de prompt, la latence premier-audio, la porte d'annonces et le coût réel — sur CE fournisseur, CE "
        "modèle, à CETTE date.\n";
    const RapportCampagne r = rapportExemple();
    EXPECT_EQ(r.markdown().toStdString(), attendu.toStdString());
}

TEST(RapportCampagneTest, MarkdownVertMinuteEtTrames)
{
    RapportCampagne r;
    r.fournisseur = "maison";
    r.modele = "m";
    r.dialecte = DialecteRealtime::live;
    r.factureALaMinute = true;
    r.trames = {"{}", "{}", "{}"};
    const QString md = r.markdown();
    EXPECT_TRUE(md.startsWith("# Campagne vocale — maison\n\n")) << "un fournisseur hors catalogue garde son id";
    EXPECT_TRUE(md.contains("(dialecte `live`)\n"));
    EXPECT_TRUE(md.contains("- Verdict : **TOUT VERT** · cache : n/a (facturation minute) · talk-over=0 · "
                            "latence max 0 ms\n\n## Les tours\n\n"));
    EXPECT_TRUE(md.contains("|---:|---|---:|---:|---:|---:|---:|---:|:--:|\n\n\n## Les événements"))
        << "sans mesure: pas de ligne, seulement la ligne vide";
    EXPECT_TRUE(md.contains("|---:|---|:--:|---|---|---|\n\n3 trame(s) brute(s) capturée(s) (WX_VOIX_DEBUG) — voir le "
                            "fichier `…-trames.jsonl` à côté de ce rapport.\n\n## Ce que"));
    EXPECT_FALSE(md.contains("## Écarts"));
}

TEST(RapportCampagneTest, JsonLines)
{
    const RapportCampagne r = rapportExemple();
    const QString texte = r.jsonl();
    ASSERT_TRUE(texte.endsWith('\n'));
    const QStringList lignes = texte.chopped(1).split('\n');
    ASSERT_EQ(lignes.size(), 3);
    for (const QString &l : lignes)
        EXPECT_FALSE(l.contains("\": ")) << "compact: " << l.toStdString();

    const QJsonObject h = QJsonDocument::fromJson(lignes[0].toUtf8()).object();
    EXPECT_EQ(h.value("type"), "campagne");
    EXPECT_EQ(h.value("dialecte"), "openai");
    EXPECT_EQ(h.value("tours"), 2);
    EXPECT_EQ(lignes[0].contains("\"secondes\":12.3,"), true) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains("\"usd\":0.0123,"));
    EXPECT_TRUE(lignes[0].contains("\"cumul_anterieur_usd\":1.5,"));
    EXPECT_TRUE(lignes[0].contains("\"plafond_usd\":5,"));
    EXPECT_EQ(h.value("cache_ok"), "false");
    EXPECT_EQ(h.value("facturation"), "token");
    EXPECT_EQ(h.value("latence_max_ms"), 812);
    EXPECT_EQ(h.value("a_sec"), false);
    EXPECT_EQ(h.value("ok"), false);
    EXPECT_EQ(h.value("ecarts"), (QJsonArray{"cache_ko:tour2", "échec:tour2(rate_limit)"}));
    EXPECT_TRUE(lignes[0].indexOf("\"a_sec\"") < lignes[0].indexOf("\"cache_ok\"")) << "clés triées";

    const QJsonObject t1 = QJsonDocument::fromJson(lignes[1].toUtf8()).object();
    EXPECT_EQ(t1.value("tour"), 1);
    EXPECT_DOUBLE_EQ(t1.value("ms_premier_audio").toDouble(), 812.346);
    EXPECT_TRUE(lignes[1].endsWith("\"usd\":0.001235}")) << "six décimales: " << lignes[1].toStdString();
    EXPECT_FALSE(t1.contains("secondes_audio_in")) << "présente seulement pour l'audio envoyé";
    EXPECT_EQ(t1.value("evenements"), (QJsonArray{"response.created", "response.done"}));

    const QJsonObject t2 = QJsonDocument::fromJson(lignes[2].toUtf8()).object();
    EXPECT_EQ(t2.value("ms_premier_audio"), -1);
    EXPECT_EQ(t2.value("ms_done"), -1);
    EXPECT_EQ(t2.value("genre"), "audio");
    EXPECT_DOUBLE_EQ(t2.value("secondes_audio_in").toDouble(), 1.25);
    EXPECT_EQ(t2.value("statut"), "failed");
    EXPECT_EQ(t2.value("statut_code"), "rate_limit");
    EXPECT_EQ(t2.value("outil"), "ouvrir_terminal");
    EXPECT_EQ(t2.value("outil_repondu"), false);
}

TEST(RapportCampagneTest, EcrireLesFichiers)
{
    QTemporaryDir tmp;
    const QProcessEnvironment e = env({{"WX_VOIX_CAMPAGNE_RAPPORTS", tmp.filePath("r")}});
    RapportCampagne r = rapportExemple();

    const QString md1 = LanceurCampagneVoix::ecrireRapport(r, e);
    EXPECT_EQ(md1, tmp.filePath("r/campagne-voix-openai-1.md"));
    EXPECT_TRUE(QFile::exists(tmp.filePath("r/campagne-voix-openai-1.jsonl")));
    EXPECT_FALSE(QFile::exists(tmp.filePath("r/campagne-voix-openai-1-trames.jsonl"))) << "pas de trames, pas de fichier";

    r.trames = {"{\"type\":\"a\"}", "{\"type\":\"b\"}"};
    const QString md2 = LanceurCampagneVoix::ecrireRapport(r, e);
    EXPECT_EQ(md2, tmp.filePath("r/campagne-voix-openai-2.md")) << "un second passage n'écrase pas le premier";
    QFile md(md2), trames(tmp.filePath("r/campagne-voix-openai-2-trames.jsonl"));
    ASSERT_TRUE(md.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(md.readAll()), r.markdown());
    ASSERT_TRUE(trames.open(QIODevice::ReadOnly));
    EXPECT_EQ(trames.readAll(), "{\"type\":\"a\"}\n{\"type\":\"b\"}\n");
}

} // namespace
