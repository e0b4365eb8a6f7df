#pragma once

#include "files/voix/PhraseFichiers.h"
#include "shell/Crochet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// An agent the Files window can show, as the file intents and the palette name it.
struct AgentVise {
    QString id;
    QString nom;
    bool operator==(const AgentVise &) const = default;
};

// What the shown agent's tree says, once it has been computed.
struct BilanArbre {
    PhraseFichiers::Comptes comptes;
    qint64 yeux = 0;
    bool sansReleve = false; // git could not survey the agent's folder
    bool operator==(const BilanArbre &) const = default;
};

// The Files window's operations as the file intents, the palette and the badges call them.
// Each does nothing (or answers with nothing) until the window's store plugs it in.
struct CrochetsFichiers {
    Crochet<QList<AgentVise>()> agentsFichiers{"CrochetsFichiers::agentsFichiers",
                                               [] { return QList<AgentVise>{}; }};
    Crochet<std::optional<AgentVise>()> agentFichiers{"CrochetsFichiers::agentFichiers",
                                                      [] { return std::optional<AgentVise>{}; }};
    Crochet<void(const std::optional<QString> &id)> poserVerrou{"CrochetsFichiers::poserVerrou",
                                                                [](const std::optional<QString> &) {}};
    Crochet<void(const std::optional<QString> &sur, const QString &reason)> ouvrirFenetreFichiers{
        "CrochetsFichiers::ouvrirFenetreFichiers", [](const std::optional<QString> &, const QString &) {}};
    // Open, and holding a tree: the paths of its leaves, section by section, depth first.
    Crochet<bool()> fenetreOuverte{"CrochetsFichiers::fenetreOuverte", [] { return false; }};
    Crochet<QStringList()> feuilles{"CrochetsFichiers::feuilles", [] { return QStringList{}; }};
    // The tree of one agent, computed when the window holds none for it, handed back once.
    Crochet<void(const QString &id, std::function<void(std::optional<BilanArbre>)> rendu)> bilanDe{
        "CrochetsFichiers::bilanDe",
        [](const QString &, std::function<void(std::optional<BilanArbre>)> rendu) { rendu(std::nullopt); }};
    Crochet<void(const QString &chemin)> selectionnerFichier{"CrochetsFichiers::selectionnerFichier",
                                                             [](const QString &) {}};
    Crochet<void()> epinglerApercuFichier{"CrochetsFichiers::epinglerApercuFichier", [] {}};
    // A file shown as plain text in a pinned preview card, whatever its kind.
    Crochet<void(const QString &chemin)> montrerEnTexte{"CrochetsFichiers::montrerEnTexte",
                                                        [](const QString &) {}};
};
