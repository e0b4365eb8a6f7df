#pragma once

#include "kit/agents/TeinteLanceur.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One command-line coding agent the cockpit can launch into a terminal. The fourteen
// catalogue entries are fixed; a caller may arm a copy with its own `arguments`, and that
// copy is then a different value with the same `id`.
struct AgentCLI {
    QString id;
    QString titre;
    QString editeur;
    QStringList cheminsBinaires; // tried in order; a leading "~" is the home folder
    QStringList arguments;
    QString symbole;
    TeinteLanceur teinte = TeinteLanceur::accent;
    QStringList alias;
    QString prefixeSession; // stem of its terminals' call signs

    bool operator==(const AgentCLI &) const = default;

    static const AgentCLI &claude();
    static const AgentCLI &codex();
    static const AgentCLI &grok();
    static const AgentCLI &gemini();
    static const AgentCLI &hermes();
    static const AgentCLI &cursor();
    static const AgentCLI &opencode();
    static const AgentCLI &kimi();
    static const AgentCLI &aider();
    static const AgentCLI &goose();
    static const AgentCLI &crush();
    static const AgentCLI &amp();
    static const AgentCLI &kiro();
    static const AgentCLI &pi();

    // The fourteen entries in their fixed order (`allCases` is the same list).
    static const QList<AgentCLI> &tous();
    static const QList<AgentCLI> &allCases();

    // Exact identifier, case included; no alias.
    static std::optional<AgentCLI> parId(const QString &id);

    // The tool a free phrase names: its identifier as the whole phrase, else the longest
    // identifier or alias standing there as whole words (the earlier entry on a tie).
    static std::optional<AgentCLI> depuisPhrase(const QString &phrase);

    // A text folded for phrase matching: lower case, no diacritics, apostrophes, dashes
    // and underscores as spaces, sentence punctuation gone, single spaces.
    static QString plier(const QString &texte);

    // The first candidate path the current user may execute; failing that, the tool's `id`
    // on this process's PATH, then on the login shell's (RechercheOutil).
    std::optional<QString> binaire() const;
    bool disponibleSansCache() const;
    // The same answer through the shared five-second cache.
    bool disponible() const;

    QString sousTitrePalette() const;
};

size_t qHash(const AgentCLI &cli, size_t seed = 0);
