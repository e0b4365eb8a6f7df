#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Small readers shared by the realtime voice readers of provider frames.
namespace JSONVoix {

// The text as a JSON object (read as UTF-8); nothing when it is not one.
std::optional<QJsonObject> objet(const QString &texte);
// A JSON number that is a whole value within 64 bits; nothing for anything else.
std::optional<qint64> entier(const QJsonValue &valeur);
// The member when it is a string, else nothing.
std::optional<QString> texte(const QJsonObject &objet, const QString &cle);

} // namespace JSONVoix
