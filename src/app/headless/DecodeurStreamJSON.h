#pragma once

#include "headless/EvenementHeadless.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

// Turns each line of claude's stream-json output into events. Never fails: a broken or
// unexpected line yields no event or the stated defaults.
namespace DecodeurStreamJSON {

QList<EvenementHeadless> ligne(const QString &ligne);

// One line saying what a tool call is about (its command, file name, URL …).
QString resumeOutil(const QString &nom, const QJsonObject &entree);

// A tool result's content on one line, at most 200 characters and "…".
QString texteContenu(const std::optional<QJsonValue> &contenu);

// Any JSON number as a double; 0 for the rest.
double nombre(const std::optional<QJsonValue> &valeur);

} // namespace DecodeurStreamJSON
