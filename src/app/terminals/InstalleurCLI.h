#pragma once

#include "terminals/ConfigTerminal.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct AgentCLI;

// How an agent tool that is missing gets installed, with the user's consent, in a terminal
// the user watches: the vendor's official command, and what to run after it.
struct InstalleurCLI {
    QString cliId;
    QString domaine;        // the vendor's domain, named in the consent text
    QString url;            // the official script or package page
    QString commandeLocale; // shell command that installs the tool
    QString binaire;        // looked up on PATH to tell whether the tool is there
    std::optional<QString> setup;
    bool operator==(const InstalleurCLI &) const = default;

    static inline const QString marquePresent = QStringLiteral("HARLUNE_PRESENT");
    static inline const QString marqueAbsent = QStringLiteral("HARLUNE_ABSENT");

    static const QList<InstalleurCLI> &tous();
    static std::optional<InstalleurCLI> pour(const AgentCLI &cli);

    // A script fetched over HTTPS into a file, run by `shell` once it has fully arrived,
    // and removed; the command fails when the download or the script fails.
    static QString telechargerPuisLancer(const QString &url, const QString &shell);

    // Prints the present or the absent marker, looking in the usual install folders too.
    QString commandeSonde() const;
    // On a host: install, then (on success) the setup and the agent inside tmux; a failed
    // install leaves a shell open on its notice.
    QString commandeInstallation(const AgentCLI &cli, const QString &tmux) const;
    // On this machine: install in the home folder, then stay on a shell.
    ConfigTerminal configLocale(const QMap<QString, QString> &base, const QString &home) const;
    static QMap<QString, QString> environnementInstallation(const QMap<QString, QString> &base,
                                                            const QString &home);

    // The consent texts (three paragraphs).
    QString corpsFeuVert(const AgentCLI &cli, const QString &hote) const;
    QString corpsFeuVertLocal(const AgentCLI &cli) const;
};
