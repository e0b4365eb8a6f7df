#pragma once

// The web engine's process-wide set-up: before the application object, the scheme that
// serves a local page's folder and the engine's shared graphics context; after it, the web
// view's glue as a QML type.
namespace Navigateur {

void preparerMoteur();
void enregistrerTypes();

} // namespace Navigateur
