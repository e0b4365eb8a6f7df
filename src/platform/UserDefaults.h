#pragma once

#include <QSettings>

#include <memory>

// The user's settings: one JSON file (organisation and application "Wexmoor") so that a stored
// Boolean reads back as a Boolean and a number as a number, as every caller expects.
namespace UserDefaults {

QSettings::Format format();
// A fresh handle on the settings file; handles share Qt's in-process cache and always see
// the latest write, but each opening looks at every settings file on disk again.
std::unique_ptr<QSettings> ouvrir();
// One stored value, for readers on a hot path (every translated text asks for the
// language): the file is read again only when it has changed on disk since the last read,
// which costs one stat. A value written through `ouvrir()` is seen once that handle is gone.
QVariant valeur(const QString &cle);

} // namespace UserDefaults
