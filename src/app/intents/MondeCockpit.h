#pragma once

#include "kit/voice/MondeVoix.h"
#include "windows/FenetreEtat.h"

#include <QList>

#include <QString>
#include <QStringList>

class AppState;

// The cockpit as the voice layer tells it to a model, read afresh from the state at each call
// (main thread only): nothing is cached, so two calls around an action see its effect.
namespace MondeCockpit {

// The active scene, its visible agents with their state, the other scenes, the hidden agents
// with the scene they belong to, the crew listed in the aviary and the known hosts. The hosts
// cost two file reads: a caller that never says them passes `hotes` false and gets none.
MondeVoix mondeVoix(const AppState &etat, bool hotes = true);
// The same with each terminal session's window state already worked out by the caller, in the
// store's order: one reading of each session's status serves both.
MondeVoix mondeVoix(const AppState &etat, bool hotes, const QList<FenetreEtat> &etats);

// The label of every scene, in order, the active one included.
QStringList libellesScenes(const AppState &etat);

// The names of the known SSH hosts: the hosts file's, then ~/.ssh/config's.
QStringList nomsHotes(const QString &home);

} // namespace MondeCockpit
