#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

// The workspace's hand-edited settings files (.env, mcp.json), made ready to be opened: a file
// that is missing is created owner-only, from its example beside it when there is one, else
// from a commented skeleton, so that opening it always shows the user something to edit.
namespace FichierReglages {

enum class Origine { existant, exemple, squelette };

// Makes sure `chemin` exists. An existing file is never replaced nor touched; a new one is
// written under a private name in the same folder and linked into place, so it is owner-only
// from its first byte and whole when it appears. Errors are French sentences for the user.
std::expected<Origine, QString> preparer(const QString &chemin, const QString &exemple, const QByteArray &squelette);

// The skeletons the cockpit writes when nothing else is there.
QByteArray squeletteEnv();
QByteArray squeletteMcp();

} // namespace FichierReglages
