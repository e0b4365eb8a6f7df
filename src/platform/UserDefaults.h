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

} // namespace UserDefaults
