#pragma once

#include "scenes/SceneWorkspace.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The bookkeeping of a scene's local tmux sessions, shared by the capture and the
// re-attachment: which sessions a scene keeps, which claude threads go with them, which one
// scene owns a session several claim, and which still need a window. Pure functions.
namespace RebranchementLocal {

// The open sessions first, as given (repeats kept), then each remembered one not already
// there, once, when it is still alive (every remembered one when liveness is unknown).
QStringList fusionner(const QStringList &memorises, const QStringList &ouverts,
                      const std::optional<QSet<QString>> &vivants);
// The remembered threads of the names kept, updated by the threads seen now.
QMap<QString, QString> fusionnerFils(const QMap<QString, QString> &memorises, const QMap<QString, QString> &vus,
                                     const QStringList &noms);
// tmux's "name<TAB>folder" pane lines as session → folder of its first pane.
QMap<QString, QString> cwdParTmux(const QString &sortie);
// A session several scenes claim stays only with the first local scene whose folder holds
// the session's working folder; with no such scene it stays where it is.
QList<SceneWorkspace> uniquifierTmuxLocaux(QList<SceneWorkspace> scenes, const QMap<QString, QString> &cwdParTmux);
// The names no window shows yet ("local:<name>" is how an open one is marked).
QStringList aRebrancher(const QStringList &tmuxLocaux, const QSet<QString> &dejaBranches);

} // namespace RebranchementLocal
