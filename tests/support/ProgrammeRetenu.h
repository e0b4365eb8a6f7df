#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A stand-in for a system program (git, tmux) placed first on PATH: each call announces
// itself, then waits until the test lets it go, then runs `suite` (a shell snippet; "$@" are
// its arguments). The GUI thread must never be the one waiting.
namespace wxtest {

class ProgrammeRetenu {
public:
    ProgrammeRetenu() : m_path(qgetenv("PATH"))
    {
        ::mkfifo(QFile::encodeName(vanne()).constData(), 0600);
        qputenv("PATH", QFile::encodeName(m_dossier.path()) + ':' + m_path);
    }
    ~ProgrammeRetenu()
    {
        lacher();
        qputenv("PATH", m_path);
        if (m_ecrivain >= 0)
            ::close(m_ecrivain);
    }
    ProgrammeRetenu(const ProgrammeRetenu &) = delete;
    ProgrammeRetenu &operator=(const ProgrammeRetenu &) = delete;

    // `nom` held, then `suite`; the real program's path is found before PATH changes.
    void retenir(const QString &nom, const QString &suite)
    {
        const QString chemin = m_dossier.filePath(nom);
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n: >> '" + QFile::encodeName(m_dossier.filePath(nom + QStringLiteral(".arrive"))) +
                "'\nread _ < '" + QFile::encodeName(vanne()) + "'\n" + suite.toUtf8() + "\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The real program, found on the PATH as it was before.
    QString reel(const QString &nom) const
    {
        return QStandardPaths::findExecutable(nom, QString::fromLocal8Bit(m_path).split(u':', Qt::SkipEmptyParts));
    }

    // Whether a call of `nom` has reached the valve.
    bool arrive(const QString &nom) const { return QFile::exists(m_dossier.filePath(nom + QStringLiteral(".arrive"))); }

    // Every call, waiting or to come, goes through (one line each, many to spare).
    void lacher()
    {
        if (m_ecrivain < 0)
            m_ecrivain = ::open(QFile::encodeName(vanne()).constData(), O_RDWR | O_NONBLOCK);
        if (m_ecrivain < 0)
            return;
        const QByteArray lignes = QByteArray("go\n").repeated(400);
        (void)!::write(m_ecrivain, lignes.constData(), size_t(lignes.size()));
    }

private:
    QString vanne() const { return m_dossier.filePath(QStringLiteral("vanne")); }

    QTemporaryDir m_dossier;
    QByteArray m_path;
    int m_ecrivain = -1;
};

} // namespace wxtest
