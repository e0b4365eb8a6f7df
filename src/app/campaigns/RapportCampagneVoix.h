#pragma once

#include "kit/voice/DialecteRealtime.h"
#include "voicecost/MetriquesVoix.h"

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// The status a response of the turn ended with; three empty texts when none was reported.
struct StatutTourCampagne {
    QString statut;  // "completed", "failed", "cancelled"…
    QString code;    // error code, error type or reason
    QString message; // shortened

    bool operator==(const StatutTourCampagne &) const = default;
};

// What one played turn of a voice campaign measured.
struct MesureTourCampagne {
    enum class Genre { texte, audio, annonce };

    int index = 0; // from 1
    Genre genre = Genre::texte;
    QString etiquette;
    std::optional<double> msPremierAudio;
    std::optional<double> msDone;
    UsageTourVoix usage{};
    double usd = 0;
    bool talkover = false;
    double secondesAudioEntree = 0;
    QStringList evenements; // distinct server event types, in order of first appearance
    QString outilNom;
    QString outilArgs;
    bool outilRepondu = false;
    StatutTourCampagne statut{};

    bool operator==(const MesureTourCampagne &) const = default;

    // One line of the JSON Lines report.
    QJsonObject champs() const;
};

QString toRaw(MesureTourCampagne::Genre genre);

// What a campaign turn is judged against.
struct SeuilsCampagne {
    double latenceMaxMs = 2000;
    double annonceMaxMs = 5000;
    double outilMaxMs = 5000;
    int premierTourCache = 2; // from this turn on the prompt cache must be hit

    bool operator==(const SeuilsCampagne &) const = default;

    // WX_VOIX_LATENCE_MAX ("1500,5" reads 1500.5) when above 0, else 2000 ms.
    static SeuilsCampagne depuis(const QProcessEnvironment &env);
};

// One voice campaign run: its measures, its deviations and what it cost.
struct RapportCampagne {
    QString fournisseur;
    QString modele;
    DialecteRealtime dialecte = DialecteRealtime::openai;
    QString plan;
    QList<MesureTourCampagne> mesures;
    QStringList ecarts;
    SeuilsCampagne seuils{};
    double secondes = 0;
    double usd = 0;
    double cumulAnterieurUSD = 0;
    double plafondUSD = 0;
    int watchdogs = 0;
    int reconnexions = 0;
    bool aSec = false;
    bool factureALaMinute = false;
    QStringList trames; // raw server frames, when they were captured

    bool operator==(const RapportCampagne &) const = default;

    int talkover() const;
    // The slowest first audio, 0 when no turn had any.
    double latenceMaxMs() const;
    bool cacheOK() const;

    // "voix-campagne result fournisseur=… ok=… ecarts=[…]"
    QString ligne() const;
    // A header line, then one line per measure; ends with a line feed.
    QString jsonl() const;
    QString markdown() const;
};
