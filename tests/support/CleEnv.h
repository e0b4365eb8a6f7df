#pragma once

#include <QDir>
#include <QMap>
#include <QSaveFile>
#include <QString>

// Writes the test home's ~/brelvo/.env, replaced whole as the editor would.
namespace wxtest {

inline void poserEnv(const QMap<QString, QString> &valeurs)
{
    QDir().mkpath(QDir::homePath() + QStringLiteral("/brelvo"));
    QSaveFile f(QDir::homePath() + QStringLiteral("/brelvo/.env"));
    f.open(QIODevice::WriteOnly);
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        f.write((it.key() + u'=' + it.value() + u'\n').toUtf8());
    f.commit();
}

} // namespace wxtest
