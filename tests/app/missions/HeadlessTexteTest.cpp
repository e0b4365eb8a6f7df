#include "missions/HeadlessTexte.h"

#include "forge/ForgeChantier.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

TacheCrew tache(const QString &titre, AgentKind role, ExecuteurCible cible = ExecuteurCible::Auto)
{
    TacheCrew t = TacheCrew::nouvelle(titre, QStringLiteral("t"));
    t.agent = role;
    t.executeur = cible;
    return t;
}

TEST(HeadlessTexte, WhichRoadATaskTakes)
{
    using C = ExecuteurCible;
    struct Cas {
        const char *nom;
        TacheCrew tache;
        bool claude;
        ExecuteurCible attendu;
    };
    const QList<Cas> cas{
        {"asked forge, claude there", tache("Coder", AgentKind::Codeur, C::Forge), true, C::Forge},
        {"asked headless, no claude", tache("Coder", AgentKind::Codeur, C::ClaudeHeadless), false,
         C::ClaudeHeadless},
        {"auto coder, claude there", tache("Ajouter le bouton", AgentKind::Codeur), true, C::ClaudeHeadless},
        {"auto coder, no claude", tache("Ajouter le bouton", AgentKind::Codeur), false, C::Forge},
        {"auto scribe", tache("Ajouter le bouton", AgentKind::Scribe), true, C::Forge},
        {"auto chief", tache("Ajouter le bouton", AgentKind::Chef), true, C::Forge},
        {"researcher on a spreadsheet", tache(u8("Fusionner les CSV d'En-tête"), AgentKind::Chercheur), true,
         C::Forge},
        {"verifier on a report", tache("Relire le RAPPORT", AgentKind::Verificateur), true, C::Forge},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ChoixExecuteur::pour(c.tache, c.claude), c.attendu) << c.nom;
}

TEST(HeadlessTexte, TheInstructionOfATask)
{
    wxtest::EnFrancais fr;
    // One task whose title the request contains and is longer than: the request itself.
    Mission seule = Mission::nouvelle("Profil", "Ajouter la page de profil avec avatar",
                                      {tache("Ajouter la page de profil", AgentKind::Codeur)});
    EXPECT_EQ(ConsigneHeadless::corps(seule.taches[0], seule), seule.demande);
    TacheCrew reprise = seule.taches[0];
    reprise.reprenable = true;
    EXPECT_TRUE(ConsigneHeadless::corps(reprise, seule).startsWith(u8("Reprends la tâche où tu en étais.")));
    Mission egale = seule;
    egale.demande = egale.taches[0].titre;
    EXPECT_EQ(ConsigneHeadless::corps(egale.taches[0], egale), u8("Ajouter la page de profil"))
        << "the title must be strictly shorter than the request";
    // Shorter counts characters: an accent written as its own mark adds none.
    Mission accent =
        Mission::nouvelle("Profil", QStringLiteral("Cafe\u0301"), {tache("Cafe", AgentKind::Codeur)});
    EXPECT_EQ(ConsigneHeadless::corps(accent.taches[0], accent), u8("Cafe\n\n(mission : Profil)"));
    Mission deux = seule;
    deux.taches << tache("Tester", AgentKind::Verificateur);
    EXPECT_EQ(ConsigneHeadless::corps(deux.taches[1], deux), u8("Tester\n\n(mission : Profil)"));
    // The mission's title is added only when the task does not say it, in any case.
    deux.titre = "PAGE de profil";
    EXPECT_EQ(MissionContexte::consigne(deux.taches[0], deux), u8("Ajouter la page de profil"));
    deux.titre = "  ";
    EXPECT_EQ(MissionContexte::consigne(deux.taches[1], deux), u8("Tester"));

    const QString contrat = ConsigneHeadless::contrat("");
    EXPECT_TRUE(contrat.endsWith(u8("d'insister.")));
    EXPECT_FALSE(contrat.contains(u'\n'));
    EXPECT_EQ(ConsigneHeadless::contrat("/w/x"), contrat + u8("\nTon dossier de travail : /w/x"));
    EXPECT_EQ(ConsigneHeadless::reprise(" \n\t "),
              u8("Reprends là où tu en étais et va au bout de la tâche."));
    EXPECT_EQ(ConsigneHeadless::reprise(" approuvé \n"),
              u8("Reprends là où tu en étais et va au bout de la tâche. approuvé"));
}

TEST(HeadlessTexte, CostsAndTheStreamJournal)
{
    wxtest::EnFrancais fr;
    struct Cas {
        double usd;
        QString texte;
    };
    for (const Cas &c : {Cas{0, u8("—")}, Cas{-3, u8("—")}, Cas{std::nan(""), u8("—")},
                         Cas{0.005, u8("< 0,01 $")}, Cas{0.01, "0.01 $"}, Cas{1.5, "1.50 $"}})
        EXPECT_EQ(MissionHeadlessTexte::cout(c.usd), c.texte) << c.usd;

    SuiviHeadless s;
    EXPECT_TRUE(MissionHeadlessTexte::journalDuFlux(s, 40).isEmpty());
    for (int i = 1; i <= 45; ++i)
        s.outils << QStringLiteral("Outil%1").arg(i);
    s.tours = 2;
    s.coutUSD = 0.12;
    QStringList l = MissionHeadlessTexte::journalDuFlux(s, 40);
    ASSERT_EQ(l.size(), 41);
    EXPECT_EQ(l.first(), u8("outil : Outil6"));
    EXPECT_EQ(l.last(), u8("2 tour(s) · 0.12 $"));
    s.refus = 3;
    l = MissionHeadlessTexte::journalDuFlux(s, 0);
    EXPECT_EQ(l, (QStringList{u8("2 tour(s) · 0.12 $"), u8("3 geste(s) refusé(s) par le feu vert")}));
    EXPECT_TRUE(QuotaHeadless::statutsEpuises().contains("rate_limited"));
    EXPECT_FALSE(QuotaHeadless::statutsEpuises().contains("allowed"));
}

TEST(ForgeChantier, AWorkSiteAndItsJournalLines)
{
    QTemporaryDir base;
    const QUuid id = QUuid::createUuid();
    const auto c = ForgeChantier::creer(base.path(), id, u8("Mission « é/x »"));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->racine, QDir(base.path()).filePath("forge/" + id.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_TRUE(QDir(c->racine).exists("entrants"));
    EXPECT_TRUE(QDir(c->racine).exists("sortants"));
    const QString journal = QDir(c->racine).filePath("journal.jsonl");
    ForgeJournal::append({"2026-05-02T09:14:03Z", "suspension", u8("Tâche \"a\"\n"), std::nullopt,
                          std::nullopt, "humain", std::nullopt},
                         journal);
    QFile f(journal);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lignes = f.readAll().split('\n');
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_TRUE(lignes[0].contains(u8("\"detail\":\"Mission « é/x »\"").toUtf8())) << lignes[0].toStdString();
    // Keys sorted, absent fields left out, the slash and non-ASCII left as they are.
    EXPECT_EQ(lignes[1],
              u8("{\"detail\":\"Tâche \\\"a\\\"\\n\",\"parQui\":\"humain\",\"ts\":\"2026-05-02T09:14:03Z\","
                 "\"type\":\"suspension\"}")
                  .toUtf8());
    EXPECT_TRUE(lignes[2].isEmpty());
    // A journal that does not exist yet is written whole.
    const QString neuf = base.filePath("neuf.jsonl");
    ForgeJournal::append({"t", "x", "d"}, neuf);
    QFile g(neuf);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("{\"detail\":\"d\",\"ts\":\"t\",\"type\":\"x\"}\n"));
    // The user's files and what the work made of them are the user's alone.
    for (const QString &chemin : {QDir(base.path()).filePath("forge"), c->racine, c->racine + "/entrants",
                                  c->racine + "/sortants", journal, neuf})
        EXPECT_EQ(QFileInfo(chemin).permissions() & 0x0077, 0) << chemin.toStdString();
    // A base that cannot hold folders fails.
    QFile bloque(base.filePath("fichier"));
    ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
    EXPECT_FALSE(ForgeChantier::creer(bloque.fileName(), id, std::nullopt).has_value());
}

TEST(ForgeChantier, WordsOfForgeWork)
{
    for (const QString &oui : {u8("Convertis le fichier"), u8("Génère le fichier de sortie"),
                               u8("TABLEAU DE BORD"), u8("l'En-Tête")})
        EXPECT_TRUE(ForgeRouting::looksLikeForge(oui)) << oui.toStdString();
    for (const char *non : {"Ajouter la page de profil", "Corrige le bouton"})
        EXPECT_FALSE(ForgeRouting::looksLikeForge(QString::fromUtf8(non))) << non;
}

} // namespace
