#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One terminal session as the product campaign sees it.
struct SessionObservee {
    QString nom;
    QString cli; // the id of its agent tool
    QString cwd;
    bool operator==(const SessionObservee &) const = default;
};

// A photograph of the cockpit, taken just before an utterance and once its turn is over.
struct EtatObserve {
    QList<SessionObservee> sessions;  // in store order
    QMap<QString, QString> terminaux; // session name → screen text (empty without a surface)
    QString vedette;                  // name of the window in the spotlight
    QString agrandie;                 // name of the enlarged window
    QString plan;                     // "grille", "colonnes", "scene" or "previewAgents"
    bool planAuto = false;
    bool fichiersOuverte = false;
    QString fichiersAgent;
    QString fichiersSelection;
    QStringList cartesFichiers; // path of each pinned file card
    QStringList missions;       // mission ids
    qint64 missionsTachesActives = 0;
    qint64 missionsTachesEnAttente = 0;
    // A resumed task leaves this state for good, however fast the runner then moves it on.
    qint64 missionsTachesAnnulees = 0;
    QStringList approbations; // "titre", or "titre — cible"
    QStringList refus;        // "titre|refusé…" entries seen by the fixtures
    QStringList memoire;
    QStringList skillsActives;
    QString ordreMusique; // "musique:volume:N", "musique:pause", "musique:reprise" or empty
    qint64 volumeMusique = 100;
    QString theme;
    QStringList documents;       // document window titles
    QStringList tachesDocuments; // task references of every document, in window order
    QStringList recettes;
    QString sceneActive;
    QStringList paroles; // sentences the cockpit spoke
    qint64 entreesHistorique = 0;
    qint64 toursRealtime = 0; // this campaign does not observe realtime turns

    // The 16 positions whose change counts as the cockpit having acted; terminal contents,
    // counters, memory, volume, speech and history may move without it.
    QStringList empreinteAction() const;

    bool operator==(const EtatObserve &) const = default;
};

// What the runner gathered about one played scenario.
struct FaitsScenario {
    bool routeTrouvee = false;           // the rule grammar recognised a command in the submitted text
    std::optional<QString> detailVerite; // what is missing; absent when the truth is reached
    bool genreConnu = false;
    QString transcription; // what the recogniser heard; empty for a written utterance
    QString dit;
    bool cerveauPresent = false;
    bool operator==(const FaitsScenario &) const = default;
};
