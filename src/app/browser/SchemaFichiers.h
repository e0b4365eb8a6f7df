#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

// A local page is served from its own folder through our scheme, never as a file: URL, so it
// reads its neighbours and nothing above them. Each folder gets an opaque host; a request's
// path, once its links are followed, must stay inside that folder.
namespace SchemaFichiers {

inline constexpr char nom[] = "wx-fichier";

// The address that serves `fichier` from its folder.
QUrl adresse(const QUrl &fichier);
// The file a request of our scheme may read; none when it is outside its folder, missing,
// or names no folder we serve.
std::optional<QString> cheminPermis(const QUrl &requete);
// The file URL an address of our scheme stands for (the address field shows its name).
std::optional<QUrl> fichierDe(const QUrl &adresse);

} // namespace SchemaFichiers
