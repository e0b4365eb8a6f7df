#pragma once

#include "campaigns/PlanProduit.h"
#include "campaigns/VerdictProduit.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The outcome of one scenario of a product-campaign pass.
struct ResultatProduit {
    QString id;
    qint64 section = 0;
    QString dit;
    CanalProduit canal = CanalProduit::texte;
    ModeProduit mode = ModeProduit::local;
    QString genre;
    VerdictProduit verdict;
    QString transcription; // what the recogniser heard; empty when nothing was
    QString route;         // the command intent's tag the rule grammar found; empty when none
    qint64 millisecondes = 0;
    bool operator==(const ResultatProduit &) const = default;
};

// The outcome of a whole pass, and the texts written from it.
struct RapportProduit {
    QString plan;
    ModeProduit mode = ModeProduit::local;
    QString stt;  // "parakeet" when the recordings went through the local model, else "injecte"
    QString voix; // the corpus's voice, empty when it names none
    QList<ResultatProduit> resultats; // in plan order, skipped ones included
    QStringList erreursPlan;
    QDateTime debut;
    double secondes = 0;
    bool operator==(const RapportProduit &) const = default;

    QList<ResultatProduit> joues() const;
    qsizetype ok() const;
    QStringList ecarts() const; // "id:" + discrepancy, for each played scenario that is one

    // The one line printed on standard output.
    QString ligne() const;
    QString markdown() const;
    QString jsonl() const;
};
