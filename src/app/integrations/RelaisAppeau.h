#pragma once

#include <QString>

class AppState;

// The phone call through the push relay. A namespace of its own: the main window has a type
// named Appeau.
namespace RelaisAppeau {
// Nothing when headless or in demo mode; during the night watch, with the relay set up in the
// key file, asks the relay to ring the phone for `motif` (its first 64 characters).
void appelerAuTelephone(AppState &app, const QString &motif);
} // namespace RelaisAppeau
