#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// Reading and writing of optional fields in the session file: an optional value that holds
// nothing is left out (never null); on reading, absent or null is "no value", while a value
// of another type is a failure of the enclosing record.
namespace ChampsJson {

bool texteOptionnel(const QJsonObject &o, const QString &cle, std::optional<QString> &sortie);
bool boolOptionnel(const QJsonObject &o, const QString &cle, std::optional<bool> &sortie);
// A number with no fraction that fits 64 bits.
bool entierOptionnel(const QJsonObject &o, const QString &cle, std::optional<qint64> &sortie);
bool dateOptionnelle(const QJsonObject &o, const QString &cle, std::optional<QDateTime> &sortie);

void ecrire(QJsonObject &o, const QString &cle, const std::optional<QString> &valeur);
void ecrire(QJsonObject &o, const QString &cle, const std::optional<bool> &valeur);
void ecrire(QJsonObject &o, const QString &cle, const std::optional<qint64> &valeur);
void ecrire(QJsonObject &o, const QString &cle, const std::optional<QDateTime> &valeur);

} // namespace ChampsJson
