#pragma once

#include "forge/ForgeChantier.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace forgeessais {

// The work site's journal, one object per line.
inline QList<QJsonObject> journal(const ForgeChantier &c)
{
    QList<QJsonObject> l;
    for (const QByteArray &ligne : wxtest::lireFichier(c.journal()).split('\n'))
        if (!ligne.isEmpty())
            l << QJsonDocument::fromJson(ligne).object();
    return l;
}

// Processes still running whose command line names this file.
inline int restants(const QString &fichier)
{
    int n = 0;
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f("/proc/" + pid + "/cmdline");
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(fichier.toUtf8()))
            ++n;
    }
    return n;
}

} // namespace forgeessais
