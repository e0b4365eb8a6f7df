#pragma once

#include <QByteArray>

#include <optional>

// The bytes read from a stream cut into lines with a bound on the line still open: one longer
// than `ligneMax` is not held, its bytes are passed over up to its line feed and only its length
// is told. Transcript files and an agent's output are cut the same way.
namespace LigneBornee {

// The longest line held; transcripts carry pasted files and images of a few MiB.
inline constexpr qint64 ligneMaxParDefaut = 16 * 1024 * 1024;

// What one read ends, joined to the line the reads before it began: the length of the too long
// line it finishes, then the whole lines of the first `complet` bytes of `tampon`. `retenue`
// and `saute` carry the line it leaves begun to the next read.
struct Jointure {
    std::optional<quint64> sautee;
    QByteArray tampon;
    qsizetype complet = 0;
};
Jointure joindre(QByteArray octets, QByteArray &retenue, quint64 &saute, qint64 ligneMax);

} // namespace LigneBornee
