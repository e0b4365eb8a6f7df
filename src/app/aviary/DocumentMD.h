#pragma once

#include "windows/FenetreDoc.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The rules of a document's text: its title, merging a newer file text, adding to it and
// what of it is spoken. Pure.
namespace DocumentMD {

// The first heading (cut to 60 characters), else the file name, else "Document".
QString titre(const QString &texte, const std::optional<QUrl> &url);
// A clean document takes the file's text; a modified one holds it aside.
FenetreDoc fusionner(const FenetreDoc &courant, const QString &disque);
QString ajouter(const QString &ajout, const QString &texte);
QString aLireAVoixHaute(const QString &texte, int max);

} // namespace DocumentMD

// Spoken names and dictated lists.
namespace DocumentDicte {

const QStringList &extensions(); // the extensions a document may have
bool estExtensionDocument(const QString &nomDeFichier);
std::optional<QString> nomDeFichier(const QString &nom, const QString &extensionParDefaut);
QStringList enumerationDictee(const QString &texte);

} // namespace DocumentDicte
