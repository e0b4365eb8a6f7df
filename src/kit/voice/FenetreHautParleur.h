#pragma once

#include "kit/voice/FenetreLecture.h"

#include <QMutex>

// The playback window on the wall clock at 24 kHz, shared by the audio delivery path, the
// microphone tap and the main thread: on loudspeakers the microphone is ignored while the
// voice still sounds.
class FenetreHautParleur {
public:
    void planifier(qint64 echantillons);
    void vider();
    bool parleEncore() const;
    double restantSecondes() const;

private:
    static double maintenant();

    mutable QMutex verrou;
    FenetreLecture fenetre; // on the wall clock, seconds since the epoch
};
