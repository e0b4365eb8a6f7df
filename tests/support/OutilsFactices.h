#pragma once

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The stand-ins of the claude and codex tools (tests/fixtures/brains), installed in the test's
// own home, told what to do through a scenario file, and read back through their call log.
// Suites share one home per process: whatever a test installs, it removes when it ends.
namespace wxtest {

class OutilsFactices {
public:
    OutilsFactices() : m_path(qgetenv("PATH"))
    {
        // Also on PATH, as a user's install would be.
        qputenv("PATH", (QDir::homePath() + QStringLiteral("/.local/bin:")).toUtf8() + m_path);
    }
    ~OutilsFactices()
    {
        for (const QString &f : m_poses)
            QFile::remove(f);
        for (const char *nom : {"claude", "codex"}) {
            QFile::remove(journal(QLatin1String(nom)));
            QFile::remove(QDir::homePath() + u'/' + QLatin1String(nom) + QStringLiteral("-scenario.json"));
        }
        qputenv("PATH", m_path);
    }
    OutilsFactices(const OutilsFactices &) = delete;
    OutilsFactices &operator=(const OutilsFactices &) = delete;

    // `dossier` is relative to the home ("opt/homebrew/bin" stands for the system folder, which
    // the locator looks for under the home in tests). Returns the installed path.
    QString installer(const QString &nom, const QString &dossier = QStringLiteral(".local/bin"))
    {
        const QString cible = QDir::homePath() + u'/' + dossier;
        QDir().mkpath(cible);
        const QString chemin = cible + u'/' + nom;
        QFile::remove(chemin);
        QFile::copy(fixture(QStringLiteral("brains/") + nom), chemin);
        QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_poses << chemin;
        return chemin;
    }

    static void scenario(const QString &nom, const QJsonObject &s)
    {
        QFile f(QDir::homePath() + u'/' + nom + QStringLiteral("-scenario.json"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(s).toJson(QJsonDocument::Compact));
    }

    static QList<QJsonObject> appels(const QString &nom)
    {
        QFile f(journal(nom));
        QList<QJsonObject> liste;
        if (!f.open(QIODevice::ReadOnly))
            return liste;
        for (const QByteArray &ligne : f.readAll().split('\n'))
            if (!ligne.trimmed().isEmpty())
                liste << QJsonDocument::fromJson(ligne).object();
        return liste;
    }

    static QStringList arguments(const QJsonObject &appel)
    {
        QStringList a;
        for (const auto &v : appel.value(QStringLiteral("args")).toArray())
            a << v.toString();
        return a;
    }

private:
    static QString journal(const QString &nom) { return QDir::homePath() + u'/' + nom + QStringLiteral("-appels.jsonl"); }

    QByteArray m_path;
    QStringList m_poses;
};

} // namespace wxtest
