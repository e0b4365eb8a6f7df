#pragma once

#include <QDir>
#include <QMap>
#include <QSaveFile>
#include <QString>

// Writes the test home's ~/brelvo files, each replaced whole as the editors would.
namespace wxtest {

inline void poserFichierBrelvo(const QString &nom, const QByteArray &contenu)
{
    QDir().mkpath(QDir::homePath() + QStringLiteral("/brelvo"));
    QSaveFile f(QDir::homePath() + QStringLiteral("/brelvo/") + nom);
    f.open(QIODevice::WriteOnly);
    f.write(contenu);
    f.commit();
}

// ~/brelvo/.env
inline void poserEnv(const QMap<QString, QString> &valeurs)
{
    QByteArray texte;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        texte += (it.key() + u'=' + it.value() + u'\n').toUtf8();
    poserFichierBrelvo(QStringLiteral(".env"), texte);
}

// ~/brelvo/mcp.json
inline void poserMcpJson(const QByteArray &contenu)
{
    poserFichierBrelvo(QStringLiteral("mcp.json"), contenu);
}

} // namespace wxtest
