#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// The body of a language-model request changes from one request to the next only by its
// prompt: each shape is written once, and the prompt's JSON text is put in its place.
namespace GabaritCorps {

// `forme` builds the body around the text it is given in place of the prompt; `cle` names
// everything else the body depends on.
QByteArray remplir(const QString &cle, const std::function<QJsonObject(const QString &tenant)> &forme, const QString &prompt);

} // namespace GabaritCorps
