#pragma once

#include <QProcessEnvironment>

// Process-wide launch flags, each computed at its first read and fixed afterwards.
namespace ContexteLancement {

// WX_DEMO_SEED or WX_HERO equal to "1" exactly: a seeded state that touches no stored data.
bool demoMode();
// WX_TROUSSEAU_OFF equal to "1" exactly: the secrets store leaves the keychain alone.
bool trousseauMuet();
// The Qt test library is loaded in this process.
bool runningUnderTests();

// The rules themselves, for any environment.
bool demoModePour(const QProcessEnvironment &env);
bool trousseauMuetPour(const QProcessEnvironment &env);

} // namespace ContexteLancement
