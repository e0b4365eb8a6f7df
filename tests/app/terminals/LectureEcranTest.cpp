#include "terminals/LectureEcran.h"
#include "terminals/ActiviteTerminal.h"
#include "terminals/ManifestesDetection.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(LectureEcran, ClassifiesCapturedAgentScreens)
{
    struct Cas {
        const char *fichier;
        const char *cli;
        EtatEcran etat;
        bool travail;
        bool reponse;
    };
    const Cas cas[] = {
        {"claude-travail", "claude", EtatEcran::travaille, true, false},
        {"claude-question", "claude", EtatEcran::feuVert, false, true},
        {"claude-confiance", "claude", EtatEcran::feuVert, false, true},
        {"claude-repos", "claude", EtatEcran::repos, false, false},
        // The end-of-turn line is above the prompt sent since: that turn is not over.
        {"claude-repos-ancien", "claude", EtatEcran::inconnu, false, false},
        // The user is typing at the prompt: nothing after it to judge.
        {"claude-saisie", "claude", EtatEcran::inconnu, false, false},
        {"codex-question", "codex", EtatEcran::feuVert, false, true},
        {"codex-travail", "codex", EtatEcran::travaille, true, false},
        // Its composer waits, empty, under its last answer.
        {"codex-repos", "codex", EtatEcran::repos, false, false},
        {"gemini-yn", "gemini", EtatEcran::feuVert, false, true},
        {"gemini-yn", "grok", EtatEcran::feuVert, false, true},
        {"melange-travail-question", "claude", EtatEcran::travaille, true, false},
        {"melange-travail-question", "aider", EtatEcran::travaille, true, false},
        {"accents", "gemini", EtatEcran::feuVert, false, true},
        {"shell-tmux", "shell", EtatEcran::inconnu, false, false},
        // Any tool that sits at its empty prompt is at rest, hooks or no hooks.
        {"faux-pret", "claude", EtatEcran::repos, false, false},
        {"faux-pret", "codex", EtatEcran::repos, false, false},
        {"faux-pret", "aider", EtatEcran::repos, false, false},
        {"faux-travail", "claude", EtatEcran::travaille, true, false},
        {"faux-travail", "codex", EtatEcran::travaille, true, false},
        // The working line is still on screen, above the prompt sent since: that work is over.
        {"faux-fini", "claude", EtatEcran::repos, false, false},
        {"faux-fini", "codex", EtatEcran::repos, false, false},
        {"faux-fini", "gemini", EtatEcran::repos, false, false},
    };
    for (const Cas &c : cas) {
        const QString texte = wxtest::ecranReel(QString::fromUtf8(c.fichier));
        const QString cli = QString::fromUtf8(c.cli);
        SCOPED_TRACE(std::string(c.fichier) + " / " + c.cli);
        EXPECT_EQ(LectureEcran::classer(texte, cli, 14), c.etat);
        EXPECT_EQ(ActiviteTerminal::afficheTravail(texte, cli, 14), c.travail);
        EXPECT_EQ(ActiviteTerminal::demandeUneReponse(texte, cli, 14), c.reponse);
    }
}

// Screens of the pinned claude, codex and gemini captured in a tmux pane at a card's sizes:
// "petit" is a card of 93 × 17, "etroit" one of 60 × 15, the others 93 × 37.
TEST(LectureEcran, ReadsTheRealToolsScreens)
{
    struct Cas {
        const char *fichier;
        EtatEcran etat;
        bool reponse; // waits for an answer
    };
    using E = EtatEcran;
    const Cas cas[] = {
        // Sign-in, onboarding and trust, before the first prompt.
        {"claude-reel-confiance", E::feuVert, true},
        {"claude-reel-confiance-petit", E::feuVert, true},
        {"claude-reel-cle-api", E::feuVert, true},
        {"claude-reel-cle-api-petit", E::feuVert, true},
        {"codex-reel-connexion", E::feuVert, true},
        {"codex-reel-connexion-petit", E::feuVert, true},
        {"codex-reel-confiance", E::feuVert, true},
        {"codex-reel-confiance-petit", E::feuVert, true},
        // Once the folder is trusted, a new user is offered the newest model.
        {"codex-reel-nouveau-modele", E::feuVert, true},
        {"codex-reel-nouveau-modele-etroit", E::feuVert, true},
        {"gemini-reel-connexion", E::feuVert, true},
        {"gemini-reel-connexion-petit", E::feuVert, true},
        {"gemini-reel-connexion-etroit", E::feuVert, true},
        {"gemini-reel-cle-api", E::feuVert, true},
        {"gemini-reel-confiance", E::feuVert, true},
        {"gemini-reel-confiance-petit", E::feuVert, true},
        // The question's first lines cut off, "… last 3 lines hidden" in the box.
        {"gemini-reel-confiance-etroit", E::feuVert, true},
        // Claude's check of its service failed at start: it printed why and left.
        {"claude-reel-reseau", E::inconnu, false},
        {"claude-reel-reseau-petit", E::inconnu, false},
        // At the prompt.
        {"claude-reel-repos", E::repos, false},
        {"claude-reel-repos-petit", E::repos, false},
        {"codex-reel-repos", E::repos, false},
        {"codex-reel-repos-petit", E::repos, false},
        {"gemini-reel-repos", E::repos, false},
        {"gemini-reel-repos-petit", E::repos, false},
        // A prompt typed, not sent yet: the agent waits at its prompt.
        {"claude-reel-saisie", E::repos, false},
        {"codex-reel-saisie", E::repos, false},
        {"gemini-reel-saisie", E::repos, false},
        // An answer streaming, its composer waiting below.
        {"claude-reel-travail", E::travaille, false},
        {"claude-reel-travail-petit", E::travaille, false},
        {"codex-reel-travail", E::travaille, false},
        {"codex-reel-travail-petit", E::travaille, false},
        {"gemini-reel-travail", E::travaille, false},
        {"gemini-reel-travail-petit", E::travaille, false},
        {"gemini-reel-travail-etroit", E::travaille, false},
        // The turn over.
        {"claude-reel-fin-de-tour", E::repos, false},
        {"claude-reel-auto-commande", E::repos, false},
        {"codex-reel-fin-de-tour", E::repos, false},
        {"gemini-reel-fin-de-tour", E::repos, false},
        // Its own permission prompts.
        {"claude-reel-permission-commande", E::feuVert, true},
        {"claude-reel-permission-commande-petit", E::feuVert, true},
        {"claude-reel-permission-commande-etroit", E::feuVert, true},
        {"claude-reel-permission-edition", E::feuVert, true},
        {"codex-reel-permission-commande", E::feuVert, true},
        {"codex-reel-permission-commande-petit", E::feuVert, true},
        {"codex-reel-permission-commande-etroit", E::feuVert, true},
        {"codex-reel-permission-edition", E::feuVert, true},
        {"codex-reel-permission-edition-petit", E::feuVert, true},
        {"gemini-reel-permission-commande", E::feuVert, true},
        {"gemini-reel-permission-commande-petit", E::feuVert, true},
        {"gemini-reel-permission-edition", E::feuVert, true},
        // An error reply: the turn is over, the composer waits.
        {"claude-reel-erreur", E::repos, false},
        {"claude-reel-erreur-petit", E::repos, false},
        {"codex-reel-erreur", E::repos, false},
        {"gemini-reel-erreur", E::repos, false},
        // The model's service unreachable: claude and codex try again, then claude and gemini
        // give the turn up.
        {"claude-reel-reseau-api-essai", E::travaille, false},
        {"codex-reel-reseau", E::travaille, false},
        {"claude-reel-reseau-api-echec", E::repos, false},
        {"gemini-reel-reseau", E::repos, false},
        {"gemini-reel-reseau-petit", E::repos, false},
    };
    for (const Cas &c : cas) {
        const QString nom = QString::fromUtf8(c.fichier);
        const QString cli = nom.section(u'-', 0, 0);
        const QString texte = wxtest::ecranReel(nom + QStringLiteral(""));
        // One line per screen: state, work shown, waiting.
        const auto lu = [&](EtatEcran etat, bool travail, bool reponse) {
            return QStringLiteral("%1 %2 travail=%3 attend=%4")
                .arg(nom, toRaw(etat))
                .arg(travail)
                .arg(reponse)
                .toStdString();
        };
        EXPECT_EQ(lu(LectureEcran::classer(texte, cli, 14), ActiviteTerminal::afficheTravail(texte, cli, 14),
                     ActiviteTerminal::demandeUneReponse(texte, cli, 14)),
                  lu(c.etat, c.etat == E::travaille, c.reponse));
    }
}

TEST(LectureEcran, ClaudesEndOfTurnNeedsTheClaudeManifest)
{
    // Claude's end-of-turn line, without its empty prompt below: at rest only for claude.
    const QString fin = QStringLiteral("> renomme la variable\n✻ Brewed for 38s\n");
    EXPECT_EQ(LectureEcran::classer(fin, "codex", 14), EtatEcran::inconnu);
    EXPECT_EQ(LectureEcran::classer(fin, " Claude\n", 14), EtatEcran::repos);
}

TEST(LectureEcran, AnEmptyPromptIsOneMarkerAloneOnItsLine)
{
    struct Cas {
        const char *ecran;
        EtatEcran etat;
    };
    const Cas cas[] = {
        {"Prêt\n>", EtatEcran::repos},
        {"Prêt\n❯ \n  ? for shortcuts", EtatEcran::repos},
        {"Prêt\n│ ›                │\n╰────╯", EtatEcran::repos},
        // Text at the prompt: the user is typing, or sent it and nothing came back yet.
        {"Prêt\n> lance les tests", EtatEcran::inconnu},
        {"Prêt\n>> x", EtatEcran::inconnu},
        {"a > b", EtatEcran::inconnu},
        // An empty prompt above the prompt sent since says nothing of this turn.
        {"Prêt\n>\n> lance les tests\nrunning 14 tests", EtatEcran::inconnu},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.ecran);
        EXPECT_EQ(LectureEcran::classer(QString::fromUtf8(c.ecran), "aider", 14), c.etat);
    }
}

TEST(LectureEcran, OnlyTheBottomLinesCount)
{
    QString texte = QStringLiteral("Do you want to proceed?\n");
    for (int i = 0; i < 14; ++i)
        texte += QStringLiteral("ligne %1\n\n   \n").arg(i);
    EXPECT_EQ(LectureEcran::classer(texte, "claude", 14), EtatEcran::inconnu);
    EXPECT_EQ(LectureEcran::classer(texte, "claude", 15), EtatEcran::feuVert);
}

TEST(LectureEcran, BottomTextIsTrimmedLowerCasedAndUnaccented)
{
    EXPECT_EQ(LectureEcran::bas(QStringLiteral("  Un\n\n\tÉTÉ Çà  \n  \nfin "), 2),
              QStringLiteral("ete ca\nfin"));
}

TEST(LectureEcran, PromptLinesAndInvalidPatterns)
{
    EXPECT_TRUE(LectureEcran::finDeTour(QStringLiteral("> x\n✻ baked for 3s"),
                                        {QStringLiteral("✻ [a-z]+ for [0-9]")}));
    EXPECT_TRUE(
        LectureEcran::finDeTour(QStringLiteral("✻ baked for 3s\n>"), {QStringLiteral("✻ [a-z]+ for [0-9]")}))
        << "a bare prompt marker is not a sent prompt";
    EXPECT_FALSE(LectureEcran::finDeTour(QStringLiteral("✻ baked for 3s"), {}));
    const int avant = LectureEcran::motifsEnCache();
    EXPECT_FALSE(LectureEcran::finDeTour(QStringLiteral("tout ([ cela"), {QStringLiteral("([")}));
    EXPECT_FALSE(LectureEcran::finDeTour(QStringLiteral("tout ([ cela"), {QStringLiteral("([")}));
    EXPECT_EQ(LectureEcran::motifsEnCache(), avant) << "an invalid pattern is never cached";
}

TEST(ManifestesDetection, ToolIdsChooseTheirManifest)
{
    EXPECT_EQ(ManifestesDetection::pour(" CLAUDE \n").cli, "claude");
    EXPECT_EQ(ManifestesDetection::pour("codex").cli, "codex");
    EXPECT_EQ(ManifestesDetection::pour("Gemini").cli, "gemini");
    EXPECT_EQ(ManifestesDetection::pour("grok"), ManifestesDetection::generique());
    EXPECT_EQ(ManifestesDetection::pour(""), ManifestesDetection::generique());
    EXPECT_EQ(ManifestesDetection::questionsHistoriques().size(), 8);
    EXPECT_FALSE(ManifestesDetection::questionsHistoriques().contains("esc to interrupt"));
}

TEST(ActiviteTerminal, FingerprintIsFnv1a64)
{
    EXPECT_EQ(ActiviteTerminal::empreinte(QString()), 14695981039346656037ULL);
    EXPECT_EQ(ActiviteTerminal::empreinte(QStringLiteral("a")), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(ActiviteTerminal::empreinte(QStringLiteral("foobar")), 0x85944171f73967e8ULL);
    EXPECT_NE(ActiviteTerminal::empreinte(QStringLiteral("é")),
              ActiviteTerminal::empreinte(QStringLiteral("e")));
}

TEST(ActiviteTerminal, TheLastNonBlankRowsAreTakenFromTheScreensEnd)
{
    struct Cas {
        const char *ecran;
        int lignes;
        const char *extrait;
    };
    const Cas cas[] = {
        {"", 3, ""},
        {"\n\n \n", 2, ""},
        {"seule", 1, "seule"},
        {"a\nb\n", 5, "a\nb"},
        {"\n a\nb", 1, "b"},
        {"\n a\nb", 2, "a\nb"},
        {"a\nb", 0, ""},
        {"a\nb", -1, ""},
        // A carriage return is no blank: a CRLF screen keeps it at the end of its rows.
        {"a\r\nb\r\n", 2, "a\r\nb\r"},
        {"x\n\u00a0\u3000\n y", 2, "x\ny"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.ecran);
        EXPECT_EQ(ActiviteTerminal::extraitLisible(QString::fromUtf8(c.ecran), c.lignes),
                  QString::fromUtf8(c.extrait));
    }
    // Only the rows kept are folded.
    EXPECT_EQ(LectureEcran::bas(QStringLiteral("ÉTÉ\n\nÇà\n"), 1), QStringLiteral("ca"));
}

TEST(ActiviteTerminal, ExtractsAndUsefulScreen)
{
    EXPECT_EQ(ActiviteTerminal::extraitLisible(QStringLiteral("a\n\n  b  \n \n\tc"), 2),
              QStringLiteral("b\nc"));
    const QString shell = wxtest::ecranReel("shell-tmux");
    EXPECT_FALSE(ActiviteTerminal::ecranUtile(shell, QStringLiteral("harlune-shell")).contains("0:bash"));
    EXPECT_TRUE(ActiviteTerminal::ecranUtile(shell, std::nullopt).contains("0:bash"));
    EXPECT_TRUE(ActiviteTerminal::ecranUtile(shell, QStringLiteral("harlune-claude")).contains("0:bash"));
    EXPECT_EQ(ActiviteTerminal::ecranUtile(shell, QStringLiteral("harlune-shell")).split('\n').size(), 3);
    // As tmux draws it by default: the session name cut to the left status's ten columns.
    const QString claude = QStringLiteral("> lance\n[harlune-c0:python3*          \"vm\" 03:41 17-Dec-26");
    EXPECT_EQ(ActiviteTerminal::ecranUtile(claude, QStringLiteral("harlune-claude-2")),
              QStringLiteral("> lance"));
    EXPECT_EQ(ActiviteTerminal::ecranUtile(claude, QStringLiteral("harlune-gemini")).split(u'\n').size(), 2);
}

// gemini's screens as a slash command shows under its composer: the whole list it draws first,
// then the one for the command, an alias's, a subcommand's; and what is not for this reading.
TEST(ActiviteTerminal, ASlashCommandsListIsJudgedAgainstWhatWasTyped)
{
    using L = ActiviteTerminal::ListeCommandes;
    const struct {
        const char *fichier;
        const char *cli;
        const char *texte;
        L attendu;
    } cas[] = {
        // The list of every command, « clear » first: a Return would run that.
        {"gemini-reel-commande-liste-entiere", "gemini", "/quit", L::enRetard},
        {"gemini-reel-commande-quit", "gemini", "/quit", L::aJour},
        {"gemini-reel-commande-quit", "gemini", " /QUIT ", L::aJour},
        {"gemini-reel-commande-sans-liste", "gemini", "/quit", L::absente},
        // An alias proposes the command it stands for, alone.
        {"gemini-reel-commande-exit", "gemini", "/exit", L::aJour},
        {"gemini-reel-commande-memoire", "gemini", "/memory show", L::aJour},
        // A command that is not on the screen is not judged.
        {"gemini-reel-commande-liste-entiere", "gemini", "/clear", L::sansObjet},
        {"gemini-reel-commande-liste-entiere", "gemini", "quit", L::sansObjet},
        {"gemini-reel-commande-liste-entiere", "claude", "/quit", L::sansObjet},
        {"gemini-reel-commande-liste-entiere", "gemini", "/quit\nmaintenant", L::sansObjet},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ActiviteTerminal::listeCommandes(wxtest::ecranReel(QString::fromUtf8(c.fichier)),
                                                   QString::fromUtf8(c.cli), QString::fromUtf8(c.texte)),
                  c.attendu)
            << c.fichier << " · " << c.texte;
    // The whole list names « clear » first: for « /clear » it already proposes what was typed.
    const QString entiere = wxtest::ecranReel(QStringLiteral("gemini-reel-commande-liste-entiere"))
                                .replace(QStringLiteral("> /quit"), QStringLiteral("> /clear"));
    EXPECT_EQ(ActiviteTerminal::listeCommandes(entiere, QStringLiteral("gemini"), QStringLiteral("/clear")),
              L::aJour);
}
