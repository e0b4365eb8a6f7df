#include "transcripts/ApprobationTUI.h"

#include "shell/AppLanguage.h"

#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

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
        {"the prompt's list is the last one numbered from 1: a version, an older list, a number out of turn "
         "are not",
         "Outil v2.1.358\n1. lire\n2. écrire\nOn continue ?\n❯ 1. Oui\n2. Non\n4. Peut-être\n" + selectionner,
         Demande{"Outil v2.1.358\n1. lire\n2. écrire\nOn continue ?",
                 {choix("1", "Oui", 0), choix("2", "Non", 1)},
                 {},
                 false,
                 true,
                 0}},
        {"box borders are no part of the text; '●' marks the cursor",
         "╭────╮\n│ Q  │\n│   1. a  │\n│ ● 2. b  │\n╰────╯\nEnter to select",
         Demande{"Q", {choix("1", "a", 0), choix("2", "b", 1)}, {}, false, false, 1}},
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

// Screens of the pinned claude, codex and gemini, captured at a card's sizes. Their banners
// carry versions ("v2.1.358", "Opus 5.6"), gemini's welcome lists numbered tips, and its
// dialogs sit in boxes: none of that is a choice, and a button must type the digit the tool
// shows beside its label.
TEST_F(ApprobationTUITest, ReadsTheRealToolsPrompts)
{
    struct Cas {
        const char *fichier;
        std::optional<QString> question; // none: no prompt read
        QStringList libelles;            // numbered 1, 2, …
        std::optional<int> curseur;
        bool confirme;
    };
    const QString proceder = "Bash command\nCrée un fichier\ntouch fichier-cree.txt\nDo you want to proceed?";
    const QStringList claudeBash{
        "Yes", "Yes, and always allow access to /tmp/wtb/cb/atelier from this project",
        "Yes, and switch to auto mode · auto mode handles these prompts for you", "No"};
    const QString codexBash = "Would you like to run the following command?\nEnvironment: local\n"
                              "Reason: Créer le fichier demandé\n$ touch fichier-cree.txt";
    const QStringList codexOui{
        "Yes, proceed (y)",
        "Yes, and don't ask again for commands that start with `touch fichier-cree.txt` (p)",
        "No, and tell Codex what to do differently (esc)"};
    const QString codexEdition =
        "+ Show details\nWould you like to make the following edits?\nDescription: Apply proposed file "
        "edits\nDestination: /tmp/wtb/xx/atelier/notes.txt";
    const QStringList codexEditionOui{"Yes, proceed (y)", "Yes, and don't ask again for these files (a)",
                                      "No, and tell Codex what to do differently (esc)"};
    const QString codexConfiance =
        "/tmp/wtb/xt/atelier\nTrust this folder? Codex can read, edit, and run files here, subject to your "
        "permission\nsettings. Folder settings can run code automatically, even without a model request.\n"
        "Continue only if you trust these files. Your trust decision will be saved.";
    const QStringList codexConnexion{"Sign in with ChatGPT", "Sign in with Device Code",
                                     "Sign in another way"};
    const QString geminiBash =
        "> BASH crée un fichier\n? Shell  touch fichier-cree.txt\ntouch fichier-cree.txt\n"
        "Allow execution of [Shell]?";
    const QStringList geminiOui{"Allow once", "Allow for this session", "No, suggest changes (esc)"};
    const QString geminiConfiance =
        "Do you trust the files in this folder?\nTrusting a folder allows Gemini CLI to load its local "
        "configurations, including custom\ncommands, hooks, MCP servers, agent skills, and settings. These "
        "configurations could\nexecute code on your behalf or change the behavior of the CLI.";
    const QStringList geminiDossier{"Trust folder (atelier)", "Trust parent folder (gt)", "Don't trust"};
    const QStringList geminiConnexion{"Sign in with Google", "Use Gemini API Key", "Vertex AI"};
    const std::nullopt_t aucune = std::nullopt;
    const Cas cas[] = {
        {"claude-reel-permission-commande", proceder, claudeBash, 0, false},
        {"claude-reel-permission-commande-petit", proceder, claudeBash, 0, false},
        // Too narrow: the labels wrap, only their first lines are the labels.
        {"claude-reel-permission-commande-etroit",
         "touch fichier-cree.txt\nDo you want to proceed?",
         {"Yes", "Yes, and always allow access to /tmp/wtb/cb/atelier",
          "Yes, and switch to auto mode · auto mode handles", "No"},
         0,
         false},
        {"claude-reel-permission-edition",
         "Create file\nnotes.txt\n1 bonjour\nDo you want to create notes.txt?",
         {"Yes", "Yes, and switch to accept edits (auto-approve file edits and common file commands) for",
          "No"},
         0,
         false},
        {"codex-reel-permission-commande", codexBash, codexOui, 0, true},
        {"codex-reel-permission-commande-petit", codexBash, codexOui, 0, true},
        {"codex-reel-permission-commande-etroit",
         codexBash,
         {"Yes, proceed (y)", "Yes, and don't ask again for commands that start with"},
         0,
         true},
        {"codex-reel-permission-edition", codexEdition, codexEditionOui, 0, true},
        {"codex-reel-permission-edition-petit", codexEdition, codexEditionOui, 0, true},
        {"codex-reel-confiance",
         codexConfiance,
         {"Trust and continue", "Back to Agent Command Center"},
         0,
         false},
        {"codex-reel-confiance-petit",
         codexConfiance,
         {"Trust and continue", "Back to Agent Command Center"},
         0,
         false},
        {"codex-reel-connexion",
         "Welcome to Codex, OpenAI's command-line coding agent\nChoose how you want to use Codex.",
         codexConnexion, 0, false},
        {"codex-reel-connexion-petit",
         "Welcome to Codex, OpenAI's command-line coding agent\nChoose how you want to use Codex.",
         codexConnexion, 0, false},
        {"gemini-reel-permission-commande", geminiBash, geminiOui, 0, false},
        {"gemini-reel-permission-commande-petit", geminiBash, geminiOui, 0, false},
        {"gemini-reel-permission-edition",
         "> EDIT écris une note\n? WriteFile  Writing to notes.txt\n1 bonjour\nApply this change?",
         {"Allow once", "Allow for this session", "Modify with external editor", "No, suggest changes (esc)"},
         0,
         false},
        {"gemini-reel-confiance", geminiConfiance, geminiDossier, 0, false},
        {"gemini-reel-confiance-petit", geminiConfiance, geminiDossier, 0, false},
        {"gemini-reel-confiance-etroit",
         "Trusting a folder allows Gemini CLI to load its local\nconfigurations, including custom commands, "
         "hooks, "
         "MCP\nservers, agent skills, and settings. These\n... last 3 lines hidden (Ctrl+O to show) ...",
         geminiDossier, 0, false},
        // The tips of its welcome stay above the dialog: they are no part of the question.
        {"gemini-reel-connexion", "? Get started\nHow would you like to authenticate for this project?",
         geminiConnexion, 0, false},
        {"gemini-reel-connexion-petit", "How would you like to authenticate for this project?",
         geminiConnexion, 0, false},
        {"gemini-reel-connexion-etroit", "Une décision vous attend", geminiConnexion, 0, false},
        // Its API key found in the environment: the cursor waits on the second choice.
        {"gemini-reel-connexion-cle", "? Get started\nHow would you like to authenticate for this project?",
         geminiConnexion, 1, false},
        // Prompts without numbered choices, and screens that ask nothing.
        {"claude-reel-confiance", aucune, {}, {}, false},
        {"claude-reel-cle-api", aucune, {}, {}, false},
        {"gemini-reel-cle-api", aucune, {}, {}, false},
        {"claude-reel-repos", aucune, {}, {}, false},
        {"claude-reel-travail", aucune, {}, {}, false},
        {"claude-reel-erreur", aucune, {}, {}, false},
        {"claude-reel-fin-de-tour", aucune, {}, {}, false},
        {"claude-reel-auto-commande", aucune, {}, {}, false},
        {"claude-reel-reseau", aucune, {}, {}, false},
        {"codex-reel-repos", aucune, {}, {}, false},
        {"codex-reel-travail", aucune, {}, {}, false},
        {"codex-reel-erreur", aucune, {}, {}, false},
        {"codex-reel-reseau", aucune, {}, {}, false},
        {"gemini-reel-repos", aucune, {}, {}, false},
        {"gemini-reel-repos-petit", aucune, {}, {}, false},
        {"gemini-reel-travail", aucune, {}, {}, false},
        {"gemini-reel-travail-petit", aucune, {}, {}, false},
        {"gemini-reel-travail-etroit", aucune, {}, {}, false},
        {"gemini-reel-erreur", aucune, {}, {}, false},
        {"gemini-reel-reseau-petit", aucune, {}, {}, false},
        {"gemini-reel-saisie", aucune, {}, {}, false},
    };
    for (const Cas &c : cas) {
        const QString nom = QString::fromUtf8(c.fichier);
        SCOPED_TRACE(c.fichier);
        std::optional<Demande> attendu;
        if (c.question) {
            attendu = Demande{*c.question, {}, {}, c.confirme, false, c.curseur};
            for (qsizetype i = 0; i < c.libelles.size(); ++i)
                attendu->choix.push_back(choix(QString::number(i + 1), c.libelles.at(i), int(i)));
        }
        EXPECT_EQ(ApprobationTUI::lire(wxtest::ecranReel(nom), nom.section(u'-', 0, 0)), attendu);
    }
}

// A tool the cockpit has no manifest for may draw a banner too: the numbering alone keeps its
// versions out of the choices.
TEST_F(ApprobationTUITest, WithoutAManifestTheBannerStillGivesNoChoice)
{
    for (const char *fichier : {"claude-reel-permission-commande", "claude-reel-permission-edition",
                                "codex-reel-permission-commande"}) {
        SCOPED_TRACE(fichier);
        const QString nom = QString::fromUtf8(fichier);
        const auto propre = ApprobationTUI::lire(wxtest::ecranReel(nom), nom.section(u'-', 0, 0));
        const auto anonyme = ApprobationTUI::lire(wxtest::ecranReel(nom), "aider");
        ASSERT_TRUE(propre && anonyme);
        EXPECT_EQ(anonyme->choix, propre->choix);
        EXPECT_EQ(anonyme->curseur, propre->curseur);
    }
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
