#pragma once

#include "memory/MatiereTache.h"

#include <QCoroTask>

class AppState;

// Turns a closed crew task into one memory card of source "tache": a model condenses it when
// one is available, a minimal card stands in otherwise. Holds no state between calls.
class Distillateur {
public:
    explicit Distillateur(AppState &app) : app(app) {}

    // GUI thread; whether a memory entry was written.
    QCoro::Task<bool> distiller(MatiereTache matiere);

    AppState &app;
};
