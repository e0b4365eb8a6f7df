#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>

// Cutting the bytes of one read into complete lines, for the journal and the transcript.
namespace LignesLues {

// Hands each complete line (without its LF) to `ligne` and returns the bytes consumed,
// LFs included; an unfinished last line is left for the next read. When a full read
// window holds no LF at all, its line can never fit: the whole window is consumed, and
// the rest of that line, unreadable on its own, is dropped by the readers on the next read.
qint64 decouper(const QByteArray &octets, qint64 fenetre,
                const std::function<void(const QByteArray &)> &ligne);

} // namespace LignesLues
