#pragma once

#include "voice/VoiceEngine.h"
#include "voicesettings/Micro.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The problem report: a plain-text diagnostic of the voice set-up, put on the clipboard or
// handed to the mail application. Built on demand, kept nowhere.
namespace RapportRetour {

// Permission statuses, in the capture-device numbering.
enum Autorisation { nonDemandee = 0, restreinte = 1, refusee = 2, autorisee = 3 };

// What the report tells, gathered at the moment it is asked for.
struct Releve {
    QDateTime date;
    // None when the program carries no version.
    std::optional<QString> version;
    std::optional<QString> build;
    QString systeme;
    QString architecture;
    qint64 memoireOctets = 0;
    QString langue;
    QString description;
    bool realtimeMode = false;
    bool fusionVoix = false;
    std::optional<QString> sttEngine;
    std::optional<QString> ttsBackend;
    QString microUID;
    QList<Micro> micros;
    struct Voix {
        VoiceEngine::WhisperState parakeet;
        VoiceEngine::WhisperState whisper;
        bool available = false;
        bool isRecording = false;
        QString statusMessage;
        bool operator==(const Voix &) const = default;
    };
    std::optional<Voix> voix;
    int micro = nonDemandee;
    int reconnaissance = nonDemandee;
    bool accessibilite = false;
    QString journalLocal;
    QString journalRealtime;
    bool operator==(const Releve &) const = default;
};

inline constexpr int capJournalLocal = 40000;
inline constexpr int capJournalRealtime = 30000;

// The report for a description and, when there is one, the voice engine.
QString generer(const QString &description, const VoiceEngine *voice);
// The report's text for what was gathered.
QString assembler(const Releve &releve);
// Everything the report reads: settings, program, system, permissions, journals.
Releve relever(const QString &description, const VoiceEngine *voice);

// The clipboard holds the report alone.
void copier(const QString &rapport);
// Puts the report on the clipboard and opens the prepared mail (never with the report in it).
void envoyerParMail(const QString &rapport, const QString &description);
// The prepared mail: subject, and a body with the trimmed description and where the report is.
// Invalid when the address cannot make one.
QUrl urlMail(const QString &adresse, const QString &description);
// The support address of the setting "adresseSupport", else the cockpit's own.
QString adresseSupport();

QString nomAutorisation(int statut);
QString etat(const VoiceEngine::WhisperState &etat);

// The excerpt of a journal file, capped in characters with a line saying how many older
// events were left out; "(vide)" when there is nothing to read.
QString queue(const QString &chemin, int max);
// One journal line as the report may show it: what the user said or typed and what tools
// were given or gave back are taken out; nothing when the whole line is of that kind or
// cannot be read as an event.
std::optional<QString> expurger(const QString &ligne);

} // namespace RapportRetour
