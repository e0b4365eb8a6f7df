#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace wxtest {

// The process is gone, or dead and waiting to be reaped (a zombie of a parent that never waits).
inline bool processusFini(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray texte = stat.readAll();
    const qsizetype fin = texte.lastIndexOf(')');
    return fin >= 0 && (texte.mid(fin + 2, 1) == "Z" || texte.mid(fin + 2, 1) == "X");
}

} // namespace wxtest
