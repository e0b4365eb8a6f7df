#pragma once

#include <QDir>
#include <QMap>
#include <QSaveFile>
#include <QString>

// Writes the test home's ~/brelvo files the MCP client reads.
namespace wxtest {

inline void poserFichierBrelvo(const QString &nom, const QByteArray &contenu)
{
    QDir().mkpath(QDir::homePath() + QStringLiteral("/brelvo"));
    QSaveFile f(QDir::homePath() + QStringLiteral("/brelvo/") + nom);
    f.open(QIODevice::WriteOnly);
    f.write(contenu);
    f.commit();
}

inline void poserMcpJson(const QByteArray &contenu)
{
    poserFichierBrelvo(QStringLiteral("mcp.json"), contenu);
}

inline void poserEnvMcp(const QMap<QString, QString> &valeurs)
{
    QByteArray texte;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        texte += (it.key() + u'=' + it.value() + u'\n').toUtf8();
    poserFichierBrelvo(QStringLiteral(".env"), texte);
}

} // namespace wxtest
