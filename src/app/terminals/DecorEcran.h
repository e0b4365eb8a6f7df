#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// What an agent tool draws around its agent's words: frames, and the chrome its manifest lists.
namespace DecorEcran {

// A character of a frame: box drawing (borders, rules) and block elements (logos, edges).
bool estCadre(QChar c);

// The lines (already trimmed of blanks) that are not the chrome of the tool `cli`, in order.
// Holds no state of its own: any thread.
QStringList sansDecor(const QStringList &lignes, const QString &cli);

} // namespace DecorEcran
