#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The string catalogue: for each French text (the key), its text per language code.
namespace I18nCatalog {

using Catalogue = QHash<QString, QHash<QString, QString>>;

// Reads the catalogue's JSON; anything malformed gives an empty catalogue or skips the entry.
Catalogue lire(const QByteArray &json);

// The text of `cle` in `langue` ("fr", "en"). The catalogue resource is read once per process,
// at the first call, from any thread.
std::optional<QString> value(const QString &cle, const QString &langue);

} // namespace I18nCatalog
