#pragma once

#include <QByteArray>

#include <optional>

// How an MCP server's standard output is cut into messages. Both framings may mix on one
// stream: a Content-Length header block followed by that many bytes, or one message a line.
namespace TramesMCP {

// Past this, a server is not sending messages any more but flooding.
inline constexpr qsizetype limiteParDefaut = qsizetype(64) * 1024 * 1024;

struct Lecture {
    std::optional<QByteArray> message; // nothing: wait for more bytes
    bool tropGrand = false;            // a header declares more than the limit
};

// Takes the next complete message out of the front of `tampon`. A header block is recognised
// only when the buffer starts with header lines ("Name: value", CR LF), so a line message that
// merely mentions content-length is never swallowed. A negative length is an empty message.
Lecture prochain(QByteArray &tampon, qsizetype limite = limiteParDefaut);

} // namespace TramesMCP
