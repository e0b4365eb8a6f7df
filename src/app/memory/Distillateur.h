#pragma once

#include "memory/MatiereTache.h"

#include <QCoroTask>

class AppState;
struct Mission;
struct TacheCrew;

// Turns a closed crew task into one memory card of source "tache": a model condenses it when
// one is available, a minimal card stands in otherwise. Holds no state between calls.
class Distillateur {
public:
    explicit Distillateur(AppState &app) : app(app) {}

    // The material of a closed task: the last 40 lines of its work folder's journal and the
    // names of its outputs, or else its journal extract; the given result, else its reason.
    static MatiereTache matiere(const TacheCrew &tache, const Mission &mission, const QString &resultat,
                                double duree, const QDateTime &closeA);

    // GUI thread; whether a memory entry was written.
    QCoro::Task<bool> distiller(MatiereTache matiere);

    AppState &app;
};
