#include "transcripts/ApprobationTUI.h"

#include "shell/AppLanguage.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace ApprobationTUI {
// Found by the test framework's printer through the type's namespace.
void PrintTo(const Demande &d, std::ostream *os);
void PrintTo(const Demande &d, std::ostream *os)
{
    *os << "question=" << d.question.toStdString() << " curseur=" << (d.curseur ? *d.curseur : -1)
        << " confirme=" << d.confirme << " navigue=" << d.navigue << "\n";
    for (const Choix &c : d.choix + d.actions)
        *os << "  [" << c.id().toStdString() << "] " << c.libelle.toStdString() << " coche="
            << (c.coche ? int(*c.coche) : -1) << " rang=" << c.rang << "\n";
}
} // namespace ApprobationTUI

namespace {

using ApprobationTUI::Choix;
using ApprobationTUI::Demande;

Choix choix(QString touche, QString libelle, int rang, std::optional<bool> coche = std::nullopt)
{
    return Choix{touche, libelle, coche, rang, false};
}
Choix action(QString libelle, int rang) { return Choix{QString(), libelle, std::nullopt, rang, true}; }

class ApprobationTUITest : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

TEST_F(ApprobationTUITest, PromptsReadFromScreens)
{
    const QString selectionner = "Enter to select · ↑/↓ to navigate · Esc to cancel";
    struct Cas {
        const char *nom;
        QString ecran;
        std::optional<Demande> attendu;
    };
    const QList<Cas> cas{
        {"three choices under a question",
         "Do you want to run ls?\n❯ 1. Yes\n  2. Yes, always\n  3. No\n\n" + selectionner,
         Demande{"Do you want to run ls?",
                 {choix("1", "Yes", 0), choix("2", "Yes, always", 1), choix("3", "No", 2)},
                 {},
                 false,
                 true,
                 0}},
        {"no hint and not waiting: numbered lines are not a prompt", "Steps:\n1. build\n2. test\n> ", std::nullopt},
        {"a hint but no numbered choice", "Pick one\n" + selectionner, std::nullopt},
        {"the first number before a full stop, even inside a word; two digits or an empty label are not choices",
         "Open which?\n  1. main_app.py\n  notes2.txt\n  10. ten\n  3.\n" + QString("Enter to select"),
         Demande{"Open which?", {choix("1", "main_app.py", 0), choix("2", "txt", 1)}, {}, false, false, {}}},
        {"check boxes: blank, ticked, unclosed",
         "Q\n1. [ ] un\n› 2. [x] deux\n3. [ouvert\nEnter to select",
         Demande{"Q", {choix("1", "un", 0, false), choix("2", "deux", 1, true), choix("3", "[ouvert", 2)}, {}, false,
                 false, 1}},
        {"tab labels after the choices are actions; above them, or of three words, they are not",
         "← ☐ Portée  ✔ Valider → trois mots ici\nValider\nQuestion\n1. Oui\n2. Non\n❯ Valider\ntrois mots ici\n"
         "Enter to select",
         Demande{"← ☐ Portée  ✔ Valider → trois mots ici\nValider\nQuestion",
                 {choix("1", "Oui", 0), choix("2", "Non", 1)},
                 {action("Valider", 2)},
                 false,
                 false,
                 2}},
        {"no line above: the fixed question; confirmation in any case",
         "1. Oui\n2. Non\nPRESS Enter To Confirm\nEnter to select",
         Demande{"Une décision vous attend", {choix("1", "Oui", 0), choix("2", "Non", 1)}, {}, true, false, {}}},
        {"a cursor on an unrecognised line is not the cursor; the later of two marks wins",
         "❯ Question\n❯ 1. a\n❯ 2. b\nEnter to select",
         Demande{"❯ Question", {choix("1", "a", 0), choix("2", "b", 1)}, {}, false, false, 1}},
        {"'to navigate' counts only in the last four lines",
         "Q\n1. a\n2. b\nUse arrows to navigate\nx\ny\nz\nw\nEnter to select",
         Demande{"Q", {choix("1", "a", 0), choix("2", "b", 1)}, {}, false, false, {}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(ApprobationTUI::lire(c.ecran, "claude"), c.attendu);
    }
}

TEST_F(ApprobationTUITest, TenthLineIgnoredActionsStillAddedAndScreenCutAt18Lines)
{
    QString ecran = "← ☐ Fin →\nQ\n";
    for (int i = 1; i <= 9; ++i)
        ecran += QString("%1. choix %1\n").arg(i);
    ecran += "１. pleine chasse\nFin\nEnter to select";
    const auto d = ApprobationTUI::lire(ecran, "claude");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->choix.size(), 9);
    EXPECT_EQ(d->actions, QList<Choix>{action("Fin", 9)});

    // Taller than 18 lines: the top (with the question) is gone.
    QString haut = "La question\n";
    for (int i = 0; i < 18; ++i)
        haut += "bla\n";
    const auto coupe = ApprobationTUI::lire(haut + "1. a\n2. b\nEnter to select", "claude");
    ASSERT_TRUE(coupe);
    EXPECT_EQ(coupe->question, "bla\nbla\nbla\nbla");
    EXPECT_EQ(ApprobationTUI::lire(haut + "1. a\nEnter to select", "claude"),
              ApprobationTUI::lire(haut + "1. a\nEnter to select", "claude"));
}

TEST_F(ApprobationTUITest, AWaitingScreenWithoutHintIsRead)
{
    // claude's own approval marker, no key hints at the bottom.
    const auto d = ApprobationTUI::lire("Allow?\n1. Yes, allow all edits during this session\n2. No", "claude");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->choix.size(), 2);
}

} // namespace

namespace {

TEST(ReponseApprobation, KeysTypedForAClick)
{
    using ReponseApprobation::Reponse;
    const QString bas = ReponseApprobation::basFleche, haut = ReponseApprobation::hautFleche;
    const auto demande = [](bool navigue, bool confirme, std::optional<int> curseur, bool cases = false) {
        Demande d{"Q", {}, {action("Valider", 4)}, confirme, navigue, curseur};
        for (int i = 0; i < 4; ++i)
            d.choix.push_back(choix(QString::number(i + 1), "c", i, cases ? std::optional(false) : std::nullopt));
        return d;
    };
    struct Cas {
        const char *nom;
        Demande d;
        int clique; // index in choices, 4 for the action
        Reponse attendu;
    };
    const QList<Cas> cas{
        {"a digit only", demande(false, false, {}), 1, {{"2"}, false, true}},
        {"a digit, Enter later when confirmation is asked", demande(false, true, {}), 1, {{"2"}, true, true}},
        {"navigated from row 0: two downs, Enter later", demande(true, false, {}), 2, {{bas, bas}, true, true}},
        {"on the highlighted row: Enter only", demande(true, false, 0), 0, {{}, true, true}},
        {"cursor on 3, row 1: two ups", demande(true, false, 3), 1, {{haut, haut}, true, true}},
        {"a box: moved to, Enter later, the panel stays", demande(false, false, 0, true), 2,
         {{bas, bas}, true, false}},
        {"an action of a box prompt hides it", demande(false, false, 1, true), 4, {{bas, bas, bas}, true, true}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const Choix clique = c.clique < 4 ? c.d.choix.at(c.clique) : c.d.actions.first();
        EXPECT_EQ(ReponseApprobation::pour(c.d, clique), c.attendu);
    }
}

} // namespace
