#pragma once

#include "support/PortFerme.h"

#include <QDir>
#include <QHostAddress>
#include <QMap>
#include <QSaveFile>
#include <QString>
#include <QTcpServer>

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

// Brain settings for a test whose cockpit is not about its brains: no warm claude process, and
// the included brain (always offered under tests) pointed at a loopback port nothing listens
// on, so a summary or a routing turn fails at once on this machine.
inline QMap<QString, QString> cerveauxSurCetteMachine()
{
    const quint16 port = portFerme();
    return {{QStringLiteral("BRAIN_WARM"), QStringLiteral("0")},
            {QStringLiteral("HARLUNE_LLM_BASE"), QStringLiteral("http://127.0.0.1:%1").arg(port)}};
}

// ~/brelvo/mcp.json
inline void poserMcpJson(const QByteArray &contenu)
{
    poserFichierBrelvo(QStringLiteral("mcp.json"), contenu);
}

} // namespace wxtest
