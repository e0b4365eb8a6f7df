#pragma once

#include "transcripts/EvenementRollout.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// How the journal reads one agent tool's own transcript.
struct SourceJournal {
    QString id;
    QString cliId;
    QString titre;
    QString symbole;
    qint64 tailleParDefaut = 0;
    // The transcript of a terminal session (state directory, working folder, session); without
    // a session, the folder's newest one when the tool's files tell it. Run by the follower on
    // its finder thread, one call at a time.
    std::function<std::optional<QString>(const QString &base, const std::optional<QString> &dossier,
                                         const std::optional<QString> &session)>
        trouver;
    // The events of one line; pure, any thread.
    std::function<EvenementsJournal(const QByteArray &ligne)> lire;
    // For a tool whose lines only mean something together: a fresh reader for each followed
    // file (it keeps its own state; one thread at a time). Absent: `lire` serves every file.
    std::function<std::function<EvenementsJournal(const QByteArray &ligne)>()> nouveauLecteur = {};

    // The reader of a newly followed file.
    std::function<EvenementsJournal(const QByteArray &ligne)> lecteur() const
    {
        return nouveauLecteur ? nouveauLecteur() : lire;
    }

    static const SourceJournal &codex();
    static const SourceJournal &claude();
    static const SourceJournal &grok();
    static const SourceJournal &kimi();
    // The source of an agent tool, none when its transcript is not read here.
    static const SourceJournal *pour(const QString &cliId);
};
