#pragma once

#include "Attente.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace wxtest {

// Starts Xvfb on a free display (it writes the number on its standard output) with one screen of
// `taille` ("1440x900x24"); `fbdir`, when given, is where it keeps that screen as a file. Gives
// ":N", or an empty text when the server did not come up. `options` go to Xvfb as well
// ("-extension", "XTEST" starts it without that extension).
inline QString demarrerXvfb(QProcess &serveur, const QString &xvfb, const QString &taille,
                            const QString &fbdir = {}, const QStringList &options = {})
{
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")};
    arguments << options;
    if (!fbdir.isEmpty())
        arguments << QStringLiteral("-fbdir") << fbdir;
    arguments << QStringLiteral("-screen") << QStringLiteral("0") << taille;
    serveur.start(xvfb, arguments);
    if (!serveur.waitForStarted())
        return {};
    QByteArray numero;
    if (!attendre(
            [&] {
                numero += serveur.readAllStandardOutput();
                return numero.contains('\n');
            },
            20000))
        return {};
    return u':' + QString::fromLatin1(numero.trimmed());
}

} // namespace wxtest
