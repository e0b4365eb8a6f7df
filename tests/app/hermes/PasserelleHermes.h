#pragma once

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <signal.h>

namespace wxtest {

// The Hermes gateway stand-in, on 127.0.0.1, scripted per route, logging every request.
class PasserelleHermes {
public:
    // Started here on a free port, or later by the fake hermes from `dossier`.
    explicit PasserelleHermes(QString dossier = {}) : m_dossier(dossier.isEmpty() ? m_temp.path() : dossier) {}
    ~PasserelleHermes() { arreter(); }

    QString dossier() const { return m_dossier; }
    QString script() const { return m_dossier + QStringLiteral("/passerelle.json"); }
    QString journal() const { return m_dossier + QStringLiteral("/passerelle.log"); }
    static QString programme() { return fixture(QStringLiteral("hermes/passerelle.py")); }

    void scripter(const QJsonObject &routes) const
    {
        QSaveFile f(script());
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(routes).toJson(QJsonDocument::Compact));
        f.commit();
    }

    // Extra words after the arguments, such as "hermes gateway run", show in its command line.
    int demarrer(const QStringList &extra = {}, int port = 0)
    {
        m_processus.setProgram(QStringLiteral("python3"));
        m_processus.setArguments(QStringList{programme(), QString::number(port), script(), journal()} + extra);
        m_processus.start();
        if (!m_processus.waitForReadyRead(10000))
            return 0;
        m_port = m_processus.readLine().trimmed().toInt();
        return m_port;
    }
    int port() const { return m_port; }

    QList<QJsonObject> requetes() const
    {
        QList<QJsonObject> liste;
        QFile f(journal());
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &ligne : f.readAll().split('\n'))
                if (!ligne.isEmpty())
                    liste << QJsonDocument::fromJson(ligne).object();
        return liste;
    }
    QList<QJsonObject> requetes(const QString &chemin) const
    {
        QList<QJsonObject> r;
        for (const QJsonObject &o : requetes())
            if (o.value(QStringLiteral("path")).toString() == chemin)
                r << o;
        return r;
    }

    // The one this object started, or the one the fake hermes started from `dossier`.
    void arreter()
    {
        if (m_processus.state() != QProcess::NotRunning) {
            m_processus.kill();
            m_processus.waitForFinished(5000);
        }
        QFile pid(journal() + QStringLiteral(".pid"));
        if (pid.open(QIODevice::ReadOnly)) {
            const qint64 n = pid.readAll().trimmed().toLongLong();
            // The gateway may have ended long ago and its number gone to another process of
            // this busy machine: only a gateway writing this journal is killed.
            QFile ligne(QStringLiteral("/proc/%1/cmdline").arg(n));
            if (n > 1 && ligne.open(QIODevice::ReadOnly) && ligne.readAll().contains(QFile::encodeName(journal())))
                ::kill(pid_t(n), SIGKILL);
            pid.close();
            pid.remove();
        }
    }

private:
    QTemporaryDir m_temp;
    QString m_dossier;
    QProcess m_processus;
    int m_port = 0;
};

// One scripted answer of the stand-in.
inline QJsonObject reponseSSE(const QStringList &lignes, int statut = 200, const QJsonObject &entetes = {},
                              bool coupe = false)
{
    QJsonObject r{{"status", statut}, {"lines", QJsonArray::fromStringList(lignes)}};
    if (!entetes.isEmpty())
        r.insert("headers", entetes);
    if (coupe)
        r.insert("cut", true);
    return r;
}

inline QJsonObject statut(int code)
{
    return QJsonObject{{"status", code}};
}

} // namespace wxtest
