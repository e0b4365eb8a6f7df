#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The voice journals and the usage ledger grow by whole lines: each line is one append to a
// file opened with O_APPEND (created owner-only: they hold what was dictated), so two writers
// never lose each other's lines.
namespace AjoutLigne {
// The bytes and a line feed in one write; false when nothing could be written.
bool ajouter(const QString &chemin, const QByteArray &octets);
// Compact JSON, keys sorted.
QByteArray json(const QJsonObject &objet);
// "2026-03-14T09:05:03Z"
QString horodatage(const QDateTime &t);
// The first `max` characters followed by "…" when the text is longer.
QString couper(const QString &texte, int max = 400);
} // namespace AjoutLigne
