#pragma once

#include <QSettings>

#include <memory>

// The user's settings: one JSON file (organisation and application "Wexmoor") so that a stored
// Boolean reads back as a Boolean and a number as a number, as every caller expects.
namespace UserDefaults {

QSettings::Format format();
// A fresh handle on the settings file; handles share Qt's in-process cache, so opening one
// per read is cheap and always sees the latest write.
std::unique_ptr<QSettings> ouvrir();
// One value without opening the settings anew (the costly part), for reads on a request path:
// one handle is kept for the process and re-reads the file only when its stamp changed (another
// process wrote it); this process's writes are seen at once, every handle sharing Qt's copy.
// Any thread.
QVariant valeur(const QString &cle, const QVariant &defaut = {});

} // namespace UserDefaults
