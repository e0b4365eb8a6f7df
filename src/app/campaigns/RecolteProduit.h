#pragma once

#include "campaigns/EtatObserve.h"

#include <QString>
#include <QStringList>

#include <optional>

class AppState;

// What a product campaign sees of the cockpit: the photograph taken before and after each
// utterance, read from the live stores. GUI thread only.
namespace RecolteProduit {

// The approval refusals seen during the current scenario: "<title>|refusé", one per refusal.
// The approval fixtures fill it, the clean-up empties it.
QStringList &refusVus();

EtatObserve photographier(AppState &app);
// The name behind a window or session id: a session's name, else the id itself; empty for none.
QString nom(const AppState &app, const std::optional<QString> &id);
// What memory gives for one fixed request (build and run the tests): each hit's raw text.
QStringList memoireVue(AppState &app);
// The volume of the pending music order when it is one, else 100.
qint64 volumeCourant(const AppState &app);

} // namespace RecolteProduit
