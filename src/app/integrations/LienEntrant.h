#pragma once

#include <QString>
#include <QUrl>

class AppState;

// A wexmoor:// link handed to the cockpit (by the desktop or a second process): an
// authorisation's end is applied; any other, or one refused, is said in the history with why.
namespace LienEntrant {

void recevoir(AppState &app, const QUrl &url);

// The link as the history shows it: scheme, host and path, never its query (where an
// authorisation carries its sealed answer), cut to a readable length.
QString montrable(const QUrl &url);

} // namespace LienEntrant
