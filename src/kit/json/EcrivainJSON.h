#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// The kit's one JSON writer, for texts whose bytes matter: members always in sorted key
// order (by code point), "/" never escaped, text written as raw UTF-8, and integers kept
// apart from reals (a real that happens to be whole is written "3.0", so it reads back
// as a real). Qt's own writer does none of the first and folds whole reals into integers.
namespace EcrivainJSON {

enum class Mise {
    compacte, // one line, no space
    indentee, // one member or element per line, two spaces per level
    // As indentee, with " : " between a key and its value and every "/" written "\/": the
    // layout of files that another writer of the same format expects byte for byte.
    aeree,
};

// Nothing when the value cannot be written as JSON: a NaN or infinite number, a map key
// that is not a text, bytes, tags or undefined.
std::optional<QByteArray> ecrire(const QCborValue &valeur, Mise mise = Mise::compacte);
std::optional<QByteArray> ecrire(const QJsonValue &valeur, Mise mise = Mise::compacte);
std::optional<QByteArray> ecrire(const QJsonObject &objet, Mise mise = Mise::compacte);
std::optional<QByteArray> ecrire(const QJsonArray &tableau, Mise mise = Mise::compacte);
// One text as a JSON string, quotes included.
QByteArray texte(const QString &texte);

// The pieces, for a writer that walks its own values (compact form): a text given as its
// UTF-8 bytes, between quotes and escaped; a real (false when it has no JSON form).
void ecrireTexte(QByteArray &sortie, QByteArrayView utf8);
bool ecrireReel(QByteArray &sortie, double reel);

} // namespace EcrivainJSON
