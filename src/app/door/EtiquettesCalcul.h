#pragma once

#include <QMap>
#include <QSet>
#include <QString>

// The window labels an agent poses through the door: a table from label key to node id.
namespace EtiquettesCalcul {

inline constexpr int cleMax = 60;
inline constexpr int noteMax = 500;

// Case and accents folded, trimmed, first 60 characters.
QString cle(const QString &nom);
// The table with the name's key set to the trimmed target; unchanged for an empty key or target.
QMap<QString, QString> poser(QMap<QString, QString> table, const QString &nom, const QString &cible);
// Only the entries whose target is among the living ids.
QMap<QString, QString> purger(const QMap<QString, QString> &table, const QSet<QString> &vivants);
// A note's text: trimmed; beyond 500 characters, the first 500 trimmed at their end and "…".
QString texteNet(const QString &texte);

} // namespace EtiquettesCalcul
