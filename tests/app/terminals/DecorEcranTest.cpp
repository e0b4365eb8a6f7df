#include "terminals/DecorEcran.h"
#include "terminals/ManifestesDetection.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST(DecorEcran, EveryChromePatternCompiles)
{
    for (const ManifesteDetection &m : ManifestesDetection::tous())
        for (const QString &motif : m.motifsDecor)
            EXPECT_TRUE(QRegularExpression(motif).isValid())
                << m.cli.toStdString() << ": " << motif.toStdString();
}

TEST(DecorEcran, TheToolsChromeGoesTheAgentsWordsStay)
{
    struct Cas {
        const char *nom;
        QString cli;
        QStringList lignes;
        QStringList restent;
    };
    const QStringList codex{">_ OpenAI Codex (v0.177.3)",
                            "/tmp/x/atelier",
                            "› bonjour",
                            "• Salut, /tmp/x/atelier",
                            "› Ask Codex to do anything",
                            "gpt-5.5-codex default · /tmp/x/atelier · bonjour"};
    const Cas cas[] = {
        {"codex: its banner with the folder under it, its composer and footer",
         "codex",
         codex,
         {"› bonjour", "• Salut, /tmp/x/atelier"}},
        {"a tool without a manifest keeps every line", "aider", codex, codex},
        // Wrapped at 60 columns instead of 93: the notice is known whatever its rows.
        {"gemini: a notice wrapped at any width, its footer",
         "gemini",
         {"✕ [API Error: fetch failed]", "ℹ This request failed. Press F12 for diagnostics, or run",
          "/settings and change \"Error Verbosity\" to full for full", "details.", "details.",
          "/tmp/x/atelier          no sandbox          Auto"},
         {"✕ [API Error: fetch failed]", "details."}},
        {"claude: its logo lines, the notice under them, its key hints; a mark inside a line is content",
         "claude",
         {"▐▛███▛█   Claude Code v2.1.358", "▝▝   ▝▝   /tmp/x", "▎ Auto mode is now the default.",
          "▎ It lets", "● Le logo ▐▛ est dessiné", "▎ Une citation", "tab to amend · esc to cancel"},
         {"● Le logo ▐▛ est dessiné", "▎ Une citation"}},
        // The last lines of its screen after an answer: only the answer is the agent's.
        {"claude: its effort level, its mode line and its advice about tmux, under the answer",
         "claude",
         {"❯ cite le fruit figue", "● Figue reçue.", "✻ Cooked for 0s · done 6:54 PM",
          "tmux focus-events off · add 'set -g focus-events on' to ~/.tmux.conf and reattach for fo…",
          "◐ medium · /effort", "❯", "⏸ manual mode on · ? for shortcuts · ← for agents", "⏵⏵ auto mode on",
          "● Le mode ⏸ et /effort cités"},
         {"❯ cite le fruit figue", "● Figue reçue.", "❯", "● Le mode ⏸ et /effort cités"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(DecorEcran::sansDecor(c.lignes, c.cli), c.restent);
    }
}

} // namespace
