#pragma once

#include <QString>
#include <QUrl>

// A failed navigation told to the user in one sentence of their language, from what the web
// engine reports: the kind of error, its code (the network's, or the HTTP status) and its own
// technical text, kept only for the errors it has no sentence for.
namespace ErreursNavigation {

// The engine's kinds of error, in its order.
enum class Domaine { aucun, interne, connexion, certificat, http, ftp, dns, statutHttp };

QString phrase(Domaine domaine, int code, const QString &texteMoteur, const QUrl &url);

} // namespace ErreursNavigation
