#pragma once

#include "intents/PreAdressage.h"
#include "shell/Crochet.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Echeance;
class FXVocalBus;
class Horloge;

// What the pre-addressing follows of the voice engine, which fills these and calls
// `changement` whenever its published state moves.
struct EcouteVoix {
    Crochet<QString()> partiel{"EcouteVoix::partiel"};
    Crochet<bool()> enregistre{"EcouteVoix::enregistre"};
    Crochet<bool()> enDictee{"EcouteVoix::enDictee"};
};

// While the operator speaks, lights the window the words heard so far address: the partial
// transcript is read at most once per 0.12 s (the latest kept) and the window's id published
// as the effects bus's partial target; cleared when recording stops, on an empty text and in
// dictation.
class MoteurPreAdressage {
public:
    MoteurPreAdressage(EcouteVoix voix, FXVocalBus &fx, Horloge &horloge,
                       std::function<QList<PreAdressage::Adressable>()> surfaces);
    ~MoteurPreAdressage();

    // Called by the voice engine on every change of its published state.
    void changement();
    void lire(const QString &partiel);
    void effacer();

private:
    void poser(const std::optional<QString> &id);
    void lirePlusTard();

    EcouteVoix voix;
    QPointer<FXVocalBus> fx;
    Horloge &horloge;
    Crochet<QList<PreAdressage::Adressable>()> surfaces{"MoteurPreAdressage::surfaces"};
    std::optional<QString> dernierPartiel;
    bool enregistrait = false;
    qint64 derniereLectureMs = -1;
    std::unique_ptr<Echeance> lecturePrevue;
};
