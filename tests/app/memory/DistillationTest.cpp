#include "memory/Distillation.h"
#include "brains/BrainRouter.h"
#include "brains/RateLimiter.h"
#include "memory/Distillateur.h"
#include "memory/Memoire.h"
#include "memory/MemoireCrew.h"
#include "missions/Mission.h"
#include "shell/AgentFeedStore.h"
#include "state/AppState.h"

#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"
#include "support/ServeurOpenAIFactice.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using wxtest::ServeurOpenAIFactice;

namespace {

MatiereTache matiere()
{
    MatiereTache m;
    m.tacheId = "t1";
    m.missionId = "m1";
    m.titre = "Migrer la base";
    m.missionTitre = "Postgres 16";
    m.agent = AgentKind::Codeur;
    m.journal = {"pg_dump ok", "restore ok"};
    m.resultat = "migré";
    m.artefacts = {"dump.sql"};
    m.duree = 3725;
    m.closeA = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    return m;
}

} // namespace

TEST(Distillation, ReadsTheCardOutOfAModelsText)
{
    using F = Distillation::Fiche;
    struct Cas {
        const char *texte;
        F fiche;
    };
    const Cas cas[] = {
        {"Voici : {\"objectif\":\" Migrer \",\"decisions\":[\"dump\",\"\",3],\"marche\":\"tout\"} fin",
         {"Migrer", {"dump"}, {"tout"}, {}, {}}},
        {"```json\n{\"goal\":\"Migrer\",\"worked\":[\"dump\"],\"failed\":[\"rien\"],\"artifacts\":[\"a.sql\"]"
         "}\n```",
         {"Migrer", {}, {"dump"}, {"rien"}, {"a.sql"}}},
        {"{\"objectif\":7,\"goal\":\"g\",\"marche\":{},\"worked\":[\"w\"],\"echoue\":\"\",\"failed\":[\" f "
         "\"]}",
         {"g", {}, {"w"}, {"f"}, {}}},
        {"{\"decisions\":[1,\"\"],\"marche\":[]}", {}},
        {"pas de json", {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Distillation::parse(QString::fromUtf8(c.texte)), c.fiche);
    }
    EXPECT_TRUE(Distillation::parse("{\"decisions\":[1,\"\"]}").vide());
}

TEST(Distillation, WritesTheCardTextAndItsEntry)
{
    wxtest::EnFrancais francais;
    struct Duree {
        double secondes;
        const char *texte;
    };
    const Duree durees[] = {{0.4, "0 s"},     {59.4, "59 s"},  {59.6, "1 min"},
                            {3599, "59 min"}, {3725, "1 h 2"}, {3600 * 3 + 5 * 60, "3 h 5"}};
    for (const Duree &d : durees)
        EXPECT_EQ(Distillation::dureeCourte(d.secondes), QString::fromUtf8(d.texte)) << d.secondes;

    const MatiereTache m = matiere();
    const Distillation::Fiche fiche{"Migrer la base", {"dump"}, {"restore"}, {}, {}};
    EXPECT_EQ(Distillation::artefact(fiche, m),
              QString::fromUtf8(
                  "Migrer la base\nDécisions : dump\nCe qui a marché : restore\nArtefacts : dump.sql\n"
                  "Durée : 1 h 2"));
    MatiereTache court = m;
    court.duree = 0.4;
    court.artefacts.clear();
    EXPECT_EQ(Distillation::artefact({"Autre but", {}, {}, {"x", "y"}, {}}, court),
              QString::fromUtf8("Migrer la base\nObjectif : Autre but\nCe qui a échoué : x ; y"));

    const MemoireEntry e = Distillation::entree(fiche, m);
    EXPECT_EQ(e.source, "tache");
    EXPECT_EQ(e.sourceId, "m1.t1");
    EXPECT_EQ(e.reformulations, QString::fromUtf8("Migrer la base · Postgres 16 · dump · restore"));
    EXPECT_EQ(e.brut, "pg_dump ok\nrestore ok\n" + e.artefact);
    EXPECT_EQ(e.metadata, (QMap<QString, QString>{{"agent", "codeur"},
                                                  {"mission", "Postgres 16"},
                                                  {"tache", "Migrer la base"},
                                                  {"artefacts", "dump.sql"}}));
    EXPECT_EQ(e.resolvedAt, m.closeA);
    EXPECT_FALSE(Distillation::entree(fiche, court).metadata.contains("artefacts"));

    EXPECT_EQ(Distillation::repli(m),
              (Distillation::Fiche{"Migrer la base", {}, {"migré"}, {}, {"dump.sql"}}));
}

TEST(Distillation, PromptShowsTheLastFortyLines)
{
    wxtest::EnFrancais francais;
    MatiereTache m = matiere();
    m.journal.clear();
    for (int i = 1; i <= 100; ++i)
        m.journal << QStringLiteral("ligne %1").arg(i);
    m.resultat.clear();
    m.artefacts.clear();
    const QString p = Distillation::prompt(m);
    EXPECT_TRUE(p.contains("Task: Migrer la base\nMission: Postgres 16\nRole: codeur\nOutcome: completed\n"
                           "Artifacts: none\nWork log:\nligne 61\n"));
    EXPECT_FALSE(p.contains("ligne 60\n"));
    EXPECT_TRUE(p.contains("ligne 100\n\nReply ONLY with a strict JSON object, no surrounding text\n(write "
                           "the values in French):"));
    // The raw text keeps the whole journal.
    EXPECT_TRUE(Distillation::entree(Distillation::repli(m), m).brut.startsWith("ligne 1\nligne 2\n"));
    m.journal.clear();
    EXPECT_TRUE(Distillation::prompt(m).contains("Work log:\n(empty)\n"));
}

TEST(Distillation, GathersTheMaterialOfAClosedTask)
{
    QTemporaryDir chantier;
    QByteArray journal;
    for (int i = 1; i <= 100; ++i)
        journal += "{\"n\":" + QByteArray::number(i) + "}\n\n";
    QFile f(chantier.filePath("journal.jsonl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(journal);
    f.close();
    QDir(chantier.path()).mkpath("sortants/rapport");
    QFile(chantier.filePath("sortants/b.txt")).open(QIODevice::WriteOnly);
    QFile(chantier.filePath("sortants/a.sql")).open(QIODevice::WriteOnly);
    QTemporaryDir vide;

    TacheCrew base = TacheCrew::nouvelle("Migrer la base", QStringLiteral("t1"));
    base.agent = AgentKind::Chercheur;
    base.raison = QStringLiteral("bloquée par la CI");
    const Mission mission =
        Mission::nouvelle("Postgres 16", "passer en 16", {base}, {}, QStringLiteral("m1"));
    struct Cas {
        const char *nom;
        std::optional<QString> chantier;
        std::optional<QString> extrait;
        const char *resultat;
        QStringList journal;
        QStringList artefacts;
        const char *resultatAttendu;
    };
    QStringList quarante;
    for (int i = 61; i <= 100; ++i)
        quarante << QStringLiteral("{\"n\":%1}").arg(i);
    const Cas cas[] = {
        {"the work folder's last 40 lines and its outputs, the extract unread",
         chantier.path(),
         "x\ny",
         "fait",
         quarante,
         {"a.sql", "b.txt", "rapport"},
         "fait"},
        {"no work folder: the extract, empty lines kept",
         std::nullopt,
         "a\n\nc",
         "",
         {"a", "", "c"},
         {},
         "bloquée par la CI"},
        {"a work folder without journal: the extract",
         vide.path(),
         "seule",
         "",
         {"seule"},
         {},
         "bloquée par la CI"},
        {"nothing at all", std::nullopt, std::nullopt, "", {}, {}, "bloquée par la CI"},
    };
    const QDateTime close = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        TacheCrew t = base;
        t.chantierChemin = c.chantier;
        t.journalExtrait = c.extrait;
        const MatiereTache m = Distillateur::matiere(t, mission, QString::fromUtf8(c.resultat), 12.5, close);
        EXPECT_EQ(m.journal, c.journal);
        EXPECT_EQ(m.artefacts, c.artefacts);
        EXPECT_EQ(m.resultat, QString::fromUtf8(c.resultatAttendu));
        EXPECT_EQ((QStringList{m.tacheId, m.missionId, m.titre, m.missionTitre}),
                  (QStringList{"t1", "m1", "Migrer la base", "Postgres 16"}));
        EXPECT_EQ(m.agent, AgentKind::Chercheur);
        EXPECT_EQ(m.duree, 12.5);
        EXPECT_EQ(m.closeA, close);
    }
}

namespace {

// A cockpit with its own memory and groq pointing at the stand-in.
class Distiller : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxtest::poserEnv(
            {{"GROQ_API_KEY", "gk-test"}, {"GROQ_BASE_URL", groq.base()}, {"BRAIN_ROUTING", "groq"}});
        auto h = std::make_unique<wxtest::HorlogeSimulee>(QDateTime::currentDateTimeUtc());
        horloge = h.get();
        memoire = *Memoire::ouvrir(":memory:");
        etat = std::make_unique<AppState>(AppState::Options{.headless = true,
                                                            .horloge = std::move(h),
                                                            .dossierEtat = [d = dossier.path()] { return d; },
                                                            .limiteur = &limiteur,
                                                            .memoire = memoire});
    }

    bool distiller(const MatiereTache &m)
    {
        std::optional<bool> resultat;
        QObject contexte;
        Distillateur d(*etat);
        QCoro::connect(d.distiller(m), &contexte, [&](bool r) { resultat = r; });
        // The router's retry waits on the clock: move it whenever something waits.
        wxtest::attendre(
            [&] {
                horloge->avancer(std::chrono::milliseconds(600));
                return resultat.has_value();
            },
            20000);
        EXPECT_TRUE(resultat.has_value());
        return resultat.value_or(false);
    }

    QStringList lignesScribe() const
    {
        QStringList l;
        for (const LogLine &x : etat->agentFeed().agents()[int(AgentKind::Scribe)].logs)
            l << x.glyph + ' ' + x.text;
        return l;
    }

    MemoireHit carte()
    {
        const auto hits = memoire->search("Migrer base", 5, QDateTime::currentDateTimeUtc(), std::nullopt);
        return hits && !hits->isEmpty() ? hits->first() : MemoireHit{};
    }

    wxtest::EnFrancais francais;
    QTemporaryDir dossier;
    ServeurOpenAIFactice groq;
    RateLimiter limiteur;
    wxtest::HorlogeSimulee *horloge = nullptr;
    std::shared_ptr<Memoire> memoire;
    std::unique_ptr<AppState> etat;
};

} // namespace

TEST_F(Distiller, KeepsTheModelsCardReadOutOfItsProse)
{
    groq.toujours(
        ServeurOpenAIFactice::json("Voilà la fiche :\n{\"goal\":\"Passer en "
                                   "16\",\"worked\":[\"pg_upgrade\"],\"artifacts\":[]}\nBon courage."));
    ASSERT_TRUE(distiller(matiere()));
    const MemoireHit h = carte();
    EXPECT_EQ(h.source, "tache");
    EXPECT_EQ(h.sourceId, "m1.t1");
    EXPECT_TRUE(h.artefact.contains(QString::fromUtf8("Ce qui a marché : pg_upgrade")))
        << h.artefact.toStdString();
    EXPECT_TRUE(h.artefact.contains("Objectif : Passer en 16"));
    EXPECT_TRUE(groq.requetes().first().corps.contains("You are the crew's scribe."));
    EXPECT_EQ(lignesScribe().last(), QString::fromUtf8("✓ Fiche mémoire : Migrer la base"));
    EXPECT_EQ(etat->agentFeed().agents()[int(AgentKind::Scribe)].status, AgentStatus::Done);
}

TEST_F(Distiller, FallsBackToTheMinimalCardWhenTheModelFails)
{
    groq.toujours(ServeurOpenAIFactice::statut(503, "indisponible"));
    ASSERT_TRUE(distiller(matiere()));
    EXPECT_TRUE(
        lignesScribe().contains(QString::fromUtf8("• Distillation sans modèle — fiche minimale gardée.")));
    EXPECT_TRUE(carte().artefact.contains(QString::fromUtf8("Ce qui a marché : migré")));

    // A card a person has locked stays theirs, and nothing is said.
    ASSERT_TRUE(
        memoire->lockHuman("tache", "m1.t1", QStringLiteral("Migrer la base : corrigé"), std::nullopt));
    groq.toujours(ServeurOpenAIFactice::json("{\"objectif\":\"autre\"}"));
    const QStringList avant = lignesScribe();
    EXPECT_FALSE(distiller(matiere()));
    EXPECT_EQ(carte().artefact, QString::fromUtf8("Migrer la base : corrigé"));
    EXPECT_EQ(lignesScribe(), avant);
}

// The scribe's line quotes the task's title by whole characters.
TEST_F(Distiller, TheScribesLineQuotesTheTitleByWholeCharacters)
{
    groq.toujours(ServeurOpenAIFactice::json("{}"));
    MatiereTache m = matiere();
    const QString fusee = QStringLiteral("\U0001F680");
    m.titre = fusee.repeated(90);
    ASSERT_TRUE(distiller(m));
    EXPECT_EQ(lignesScribe().last(), QStringLiteral("✓ Fiche mémoire : ") + fusee.repeated(80));
}
