#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A small disk of its own (a tmpfs mounted in a temporary folder), to be filled up and freed
// again: what a program does when a write finds no room. Mounting takes root; where the system
// refuses, `erreur()` says why and the test skips.
class DisquePlein {
public:
    // In a temporary folder of its own, or over `dossier` (created when missing).
    explicit DisquePlein(const QString &taille = QStringLiteral("4m"), const QString &dossier = {})
    {
        if (dossier.isEmpty() && !m_dossier.isValid()) {
            m_erreur = QStringLiteral("no temporary folder");
            return;
        }
        m_racine = dossier.isEmpty() ? m_dossier.filePath(QStringLiteral("disque")) : dossier;
        QDir().mkpath(m_racine);
        const QByteArray options = "size=" + taille.toUtf8() + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_racine).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            m_erreur =
                QStringLiteral("cannot mount a small tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_monte = true;
    }
    ~DisquePlein()
    {
        if (m_monte)
            ::umount2(QFile::encodeName(m_racine).constData(), MNT_DETACH);
    }
    DisquePlein(const DisquePlein &) = delete;
    DisquePlein &operator=(const DisquePlein &) = delete;

    // Empty when mounted.
    QString erreur() const { return m_erreur; }
    QString racine() const { return m_racine; }
    QString chemin(const QString &nom) const { return m_racine + u'/' + nom; }

    // Fills every free byte with a file of its own, until the disk refuses one more.
    void remplir()
    {
        const QByteArray nom = QFile::encodeName(chemin(QStringLiteral(".remplissage")));
        const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray bloc(64 * 1024, 'x');
        for (qsizetype taille = bloc.size(); taille > 0;) {
            if (::write(fd, bloc.constData(), size_t(taille)) < 0)
                taille = errno == EINTR ? taille : taille / 2;
        }
        ::close(fd);
    }
    // The room taken by `remplir` given back.
    void liberer() { QFile::remove(chemin(QStringLiteral(".remplissage"))); }

private:
    QTemporaryDir m_dossier;
    QString m_racine;
    QString m_erreur;
    bool m_monte = false;
};
