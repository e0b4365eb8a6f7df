#include "door/LedgerPorte.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using E = EtatHeadless;

TEST(LedgerPorte, StatusFollowsTheCardAndTheVerification)
{
    const TacheLedger sans{"h", "Merlin", "claude", "", std::nullopt};
    TacheLedger avec = sans;
    avec.verify = "test -f done";
    struct Cas {
        bool carte;
        std::optional<E> etat;
        std::optional<bool> passee;
        const char *sansVerify, *avecVerify;
    } cas[] = {
        {false, E::finieSucces, true, "en_attente", "en_attente"},
        {true, std::nullopt, std::nullopt, "en_attente", "en_attente"},
        {true, E::lancee, std::nullopt, "en_cours", "en_cours"},
        {true, E::rend, std::nullopt, "en_cours", "en_cours"},
        {true, E::attendPermission, std::nullopt, "attend_permission", "attend_permission"},
        {true, E::finieSucces, std::nullopt, "done", "verification"},
        {true, E::finieSucces, true, "done", "done"},
        {true, E::finieSucces, false, "done", "verify_echec"},
        {true, E::finieEchec, std::nullopt, "echec", "echec"},
        {true, E::interrompue, std::nullopt, "interrompue", "interrompue"},
    };
    for (const Cas &c : cas) {
        TacheLedger s = sans, a = avec;
        s.verifePassee = a.verifePassee = c.passee;
        EXPECT_EQ(LedgerPorte::statut(c.carte, c.etat, s), c.sansVerify);
        EXPECT_EQ(LedgerPorte::statut(c.carte, c.etat, a), c.avecVerify);
    }
}

TEST(LedgerPorte, NamesAndCounts)
{
    const QStringList roster{"Merlin", "Milan", "Faucon"};
    EXPECT_EQ(LedgerPorte::nomPourTache(" Lint ", 0, 1, {}, roster, 0), "Lint");
    EXPECT_EQ(LedgerPorte::nomPourTache("Lint", 4, 5, {}, roster, 0), "Lint 5");
    EXPECT_EQ(LedgerPorte::nomPourTache("", 0, 1, {"Merlin"}, roster, 0), "Milan");
    EXPECT_EQ(LedgerPorte::nomPourTache("", 2, 3, roster, roster, 0), "Tâche 3");
    EXPECT_EQ(LedgerPorte::nomPourTache("", 0, 1, roster, roster, 4), "Tâche 5");
    for (auto [demande, borne] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {5, 5}, {7, 5}})
        EXPECT_EQ(LedgerPorte::nombreBorne(demande), borne);
}

TEST(LedgerPorte, OnlyClaudeRunsHeadless)
{
    EXPECT_EQ(LedgerPorte::cliPourPondre("")->id, "claude");
    EXPECT_EQ(LedgerPorte::cliPourPondre("  CLAUDE ")->id, "claude");
    EXPECT_EQ(LedgerPorte::cliPourPondre("inconnu")->id, "claude");
    EXPECT_FALSE(LedgerPorte::cliPourPondre("codex"));
    EXPECT_FALSE(LedgerPorte::cliPourPondre("OpenAI"));
}

// The command runs in the task's folder as written; only a normal exit 0 passes.
TEST(LedgerPorte, VerificationRunsTheCommandInTheTaskFolder)
{
    QTemporaryDir chantier;
    QFile(chantier.filePath("done")).open(QIODevice::WriteOnly);
    struct Cas {
        QString commande, dossier;
        bool passe;
    } cas[] = {
        {"test -f done", chantier.path(), true},
        {"test -f absent", chantier.path(), false},
        {"exit 3", chantier.path(), false},
        {"kill -TERM $$", chantier.path(), false},
        {"true", chantier.filePath("nulle-part"), false}, // the shell cannot start there
    };
    for (const Cas &c : cas) {
        std::optional<bool> resultat;
        QObject contexte;
        LedgerPorte::jouerVerify(c.commande, c.dossier, &contexte, [&](bool passe) { resultat = passe; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return resultat.has_value(); }, 5000)) << c.commande.toStdString();
        EXPECT_EQ(resultat, c.passe) << c.commande.toStdString();
    }
}

} // namespace
