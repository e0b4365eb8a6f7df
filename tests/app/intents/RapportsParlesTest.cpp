#include "intents/RapportsParles.h"

#include "shell/AppLanguage.h"

#include <gtest/gtest.h>

namespace {

class RapportsParles : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

ActionEnAttente action(const QString &titre, ApprobationCategorie c = ApprobationCategorie::Autre,
                       std::optional<QString> cible = std::nullopt)
{
    ActionEnAttente a;
    a.titre = titre;
    a.categorie = c;
    a.cible = cible;
    return a;
}

QList<HistoryEntry> historique(int n)
{
    QList<HistoryEntry> h;
    for (int i = n; i >= 1; --i)
        h << HistoryEntry::nouvelle("•", QStringLiteral("ligne %1").arg(i)); // most recent first
    return h;
}

TEST_F(RapportsParles, ApprovalsAreOfferedByCategoryAndReadUpToTheMaximum)
{
    using C = ApprobationCategorie;
    EXPECT_EQ(AnnonceADE::revueApprobations({}), std::nullopt);
    EXPECT_EQ(AnnonceADE::revueApprobations({action("a"), action("b"), action("c"), action("d")}),
              "4 action(s) attendent : 4 action. Je lis ?");
    EXPECT_EQ(AnnonceADE::revueApprobations({action("a", C::Navigateur), action("b", C::McpEcriture),
                                             action("c", C::McpEcriture)}),
              "3 action(s) attendent : 2 écriture, 1 navigateur. Je lis ?");

    EXPECT_EQ(AnnonceADE::lectureApprobations({}, 5), "Rien n'attend.");
    QList<ActionEnAttente> sept;
    for (int i = 1; i <= 7; ++i)
        sept << action(QStringLiteral("a%1").arg(i), C::Autre, i == 1 ? std::optional<QString>("main") : std::optional<QString>(""));
    EXPECT_EQ(AnnonceADE::lectureApprobations(sept, 5), "a1 — main ; a2 ; a3 ; a4 ; a5 ; et 2 de plus.");
    EXPECT_EQ(AnnonceADE::lectureApprobations(sept.mid(0, 5), 5), "a1 — main ; a2 ; a3 ; a4 ; a5.");
}

TEST_F(RapportsParles, LessonsAreOfferedInTheRightNumber)
{
    EXPECT_EQ(AnnonceADE::revueLecons(0), std::nullopt);
    EXPECT_EQ(AnnonceADE::revueLecons(1), "J'ai retenu une leçon, je vous la lis ?");
    EXPECT_EQ(AnnonceADE::revueLecons(2), "J'ai retenu 2 leçons, je vous les lis ?");
    EXPECT_EQ(AnnonceADE::lectureLecons({}, 3), "Aucune leçon.");
    EXPECT_EQ(AnnonceADE::lectureLecons({"a", "b", "c", "d"}, 3), "a ; b ; c.");
}

TEST_F(RapportsParles, TheHistoryIsSpokenMostRecentFirst)
{
    struct Cas {
        int lignes;
        QString phrase, toast;
    };
    for (const Cas &c : {Cas{0, "Rien dans l'historique pour l'instant.", "Historique vide"},
                         Cas{1, "ligne 1.", "ligne 1"}, Cas{2, "ligne 2. ligne 1.", "ligne 2 · 1 ligne avant"},
                         Cas{12, "ligne 12. ligne 11. ligne 10. ligne 9. ligne 8.", "ligne 12 · 11 lignes avant"}}) {
        EXPECT_EQ(JournalParle::phrase(historique(c.lignes), 5), c.phrase);
        EXPECT_EQ(JournalParle::toast(historique(c.lignes)), c.toast);
    }
}

} // namespace

namespace {

Integrations::LinearIssueSummary issue(const QString &id, const QString &titre, const QString &etat)
{
    Integrations::LinearIssueSummary i;
    i.identifier = id;
    i.title = titre;
    i.stateName = etat;
    return i;
}

TEST_F(RapportsParles, IssuesAreCountedThenReadUpToTheirMaximum)
{
    const QList<Integrations::LinearIssueSummary> sept = [] {
        QList<Integrations::LinearIssueSummary> l;
        for (int n = 1; n <= 7; ++n)
            l << issue(QStringLiteral("KTR-%1").arg(n), QStringLiteral("Titre %1").arg(n), QStringLiteral("En cours"));
        return l;
    }();
    struct Cas {
        const char *nom;
        QList<Integrations::LinearIssueSummary> issues;
        QString toast, phrase;
    };
    const Cas cas[] = {
        {"none", {}, "Linear — aucune issue", "Aucune issue Linear ouverte."},
        {"one", {issue("KTR-56", "Corriger le cache", "À faire")}, "Linear · 1 — KTR-56 Corriger le cache",
         "1 issues. KTR-56 Corriger le cache, en À faire."},
        {"seven, five read, the rest not said", sept, "Linear · 7 — KTR-1 Titre 1",
         "7 issues. KTR-1 Titre 1, en En cours. KTR-2 Titre 2, en En cours. KTR-3 Titre 3, en En cours. "
         "KTR-4 Titre 4, en En cours. KTR-5 Titre 5, en En cours."},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(IssuesParlees::toast(c.issues), c.toast) << c.nom;
        EXPECT_EQ(IssuesParlees::phrase(c.issues, 5), c.phrase) << c.nom;
    }
}

} // namespace
