#pragma once

#include <QByteArray>
#include <QString>

// The tail of a tunnel's error output, all that is kept of it: what says why it ended.
namespace QueueTunnel {

inline constexpr qsizetype taille = 4096;

// `queue` with a piece of the output added, its oldest characters dropped past `taille`.
void ajouter(QString &queue, const QByteArray &morceau);

// Whether the tail says the local port could not be taken.
bool portPris(const QString &queue);

} // namespace QueueTunnel
