#include "voice/VocabulaireVoix.h"

#include <gtest/gtest.h>

namespace {

using Issue = Integrations::LinearIssueSummary;

Issue issue(const QString &identifiant, std::optional<QString> assignee = std::nullopt)
{
    Issue i;
    i.identifier = identifiant;
    i.assignee = std::move(assignee);
    return i;
}

// What follows the fixed words, which come first and are the same every time.
QStringList apresLesMotsFixes(const QStringList &liste)
{
    const qsizetype debut = liste.indexOf(QStringLiteral("envoie la carte")) + 1;
    EXPECT_GT(debut, 0);
    return liste.mid(debut);
}

TEST(VocabulaireVoixTest, EachSourceInItsPlaceEachTextOnce)
{
    const struct {
        const char *cas;
        VocabulaireVoix::Sources sources;
        QStringList attendu;
    } cas[] = {
        {"the order of the sources",
         {.roster = {"Alpha", "Bravo"}, .sessions = {"Zulu"}, .issues = {issue("ENG-1", "Léa"), issue("ENG-2", "Marc")}},
         {"Alpha", "Bravo", "Zulu", "terminal", "Claude Code", "ENG-1", "ENG-2", "Léa", "Marc"}},
        {"a session named like a fixed word, a name twice",
         {.roster = {"Alpha"}, .sessions = {"Forge", "Alpha", "terminal"}, .issues = {}},
         {"Alpha", "terminal", "Claude Code"}},
        {"an issue without assignee adds its identifier only, an empty text nothing",
         {.roster = {"Alpha"}, .sessions = {""}, .issues = {issue("ENG-7"), issue("ENG-8", "")}},
         {"Alpha", "terminal", "Claude Code", "ENG-7", "ENG-8"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        const QStringList v = VocabulaireVoix::construire(c.sources);
        EXPECT_EQ(v.first(), "Linear");
        EXPECT_EQ(apresLesMotsFixes(v), c.attendu);
        EXPECT_EQ(v.count("Codex"), 1);
    }
}

TEST(VocabulaireVoixTest, BeyondAHundredTheAssigneesGoFirst)
{
    VocabulaireVoix::Sources s{.roster = {"Alpha", "Bravo", "Charlie"}, .sessions = {"Zulu"}, .issues = {}};
    for (int i = 0; i < 30; ++i)
        s.issues << issue(QStringLiteral("ENG-%1").arg(i), QStringLiteral("Personne %1").arg(i));
    const QStringList v = VocabulaireVoix::construire(s);
    ASSERT_EQ(v.size(), VocabulaireVoix::plafond);
    for (const char *garde : {"Linear", "envoie la carte", "Alpha", "Charlie", "Zulu", "ENG-29"})
        EXPECT_TRUE(v.contains(garde)) << garde;
    EXPECT_TRUE(v.last().startsWith("Personne "));
    EXPECT_TRUE(v.contains("Personne 0"));
    EXPECT_FALSE(v.contains("Personne 29"));
}

} // namespace
