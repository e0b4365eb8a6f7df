#pragma once

#include <QString>
#include <QStringList>

// How one agent tool's screen says that it works, asks, or has finished its turn.
// Recognition is data: a tool is taught by a manifest, not by code.
struct ManifesteDetection {
    QString cli;                   // tool id; empty for the generic manifest
    QStringList marqueursQuestion; // lower-case substrings
    QStringList marqueursTravail;  // lower-case substrings
    QStringList motifsRepos;       // regular expressions
    // Regular expressions of a whole line that shows the tool's composer empty with its
    // placeholder ("> type your message…"): it looks like a prompt, yet none was sent.
    QStringList invitesVides;
    bool verifie = false;
    // Regular expressions of what the tool draws around the agent's words: its banner and
    // welcome tips, its notices, status and footer lines, key hints, its composer's
    // placeholder. Searched in the screen's lines, trimmed and lower-cased, every space a plain
    // one, joined by LF; a line that a match touches is the tool's, not the agent's.
    QStringList motifsDecor;
    // The tool's list of slash commands, drawn under a command being typed: a regular
    // expression of one of its lines (capture 1, the command it proposes), and one of the line
    // that says the list runs on past what shows. Empty for a tool that draws the list for
    // the command with the command itself (claude, codex).
    QString motifEntreeCommandes;
    QString motifSuiteCommandes;
    bool operator==(const ManifesteDetection &) const = default;
};

namespace ManifestesDetection {

const QStringList &travailUniversel();
const QStringList &questionsHistoriques();
// The end-of-turn pattern every manifest shares: the agent waits at its empty prompt.
const QString &inviteVide();
const ManifesteDetection &claude();
const ManifesteDetection &codex();
const ManifesteDetection &gemini();
const ManifesteDetection &generique();
const QList<ManifesteDetection> &tous();

// The manifest of a tool id (trimmed, any case); the generic one for any other tool.
const ManifesteDetection &pour(const QString &cli);

} // namespace ManifestesDetection
