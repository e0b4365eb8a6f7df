#pragma once

#include "campaigns/PlanProduit.h"
#include "campaigns/RapportProduit.h"
#include "shell/Crochet.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class AppState;
class RecogniseurModele;

// One product-campaign pass on the live cockpit: it hears or injects each utterance, submits
// it through the real request road and judges what the cockpit did. GUI thread only; it
// suspends while the model loads, a recording is heard and a turn runs.
class SeanceCampagneProduit {
public:
    SeanceCampagneProduit(AppState &app, QString corpus);
    ~SeanceCampagneProduit();

    struct Entendu {
        QString texte;         // what is submitted
        QString transcription; // what the recogniser heard; empty when the written text is used
    };

    // "parakeet" once the on-device model is loaded, else "injecte"; "injection" loads nothing.
    QCoro::Task<QString> preparerSTT(QString demande);
    QCoro::Task<QList<ResultatProduit>> jouer(QList<ScenarioProduit> scenarios, ModeProduit mode, QSet<QString> ids);
    QCoro::Task<ResultatProduit> jouerUn(ScenarioProduit scenario);
    QCoro::Task<Entendu> entendre(ScenarioProduit scenario);
    bool cerveauPresent() const;

    AppState &app;
    QString corpus;
    std::shared_ptr<RecogniseurModele> parakeet;
    // How long a turn is waited for before the scenario is observed anyway.
    std::chrono::milliseconds plafondAttente{8000};
    // The recogniser `preparerSTT` loads: the voice engine's on-device model unless set.
    Crochet<std::unique_ptr<RecogniseurModele>()> fabriqueRecogniseur{
        "SeanceCampagneProduit::fabriqueRecogniseur"};
};

// 16 kHz mono samples of a PCM WAV file (16-bit integers or 32-bit floats, any rate and channel
// count); nothing when the file is no such WAV.
std::optional<std::vector<float>> echantillons16k(const QString &chemin);
