#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// Repair of UTF-8 text that was decoded as Windows-1252 once or more ("pÃ¨re" for "père").
namespace TextRepair {

// The characters that the bytes 0x80 to 0xBF decode to in Windows-1252: what follows the
// Ã or Â of a mis-decoded UTF-8 sequence. Built once.
const QSet<QChar> &c1FollowSet();

// Positions where a character of the follow set comes right after Ã or Â.
int mojibakeSignatureCount(const QString &texte);

// The bytes as UTF-8, none when they are not valid UTF-8.
std::optional<QString> utf8Strict(const QByteArray &octets);

// Undoes the mis-decoding while it lowers the signature count (at most 8 rounds); the text
// unchanged when it has no signature or cannot be converted back.
QString demojibake(const QString &texte);

} // namespace TextRepair
