#include "support/AutreCompte.h"

#include "kit/fichiers/EcritureSansLien.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <utility>

#include <QDir>
#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wxtest {

namespace {

// useradd gives up at once when another one holds the account files: a few tries.
bool lancer(const QString &programme, const QStringList &arguments)
{
    for (int essai = 0; essai < 5; ++essai) {
        QProcess p;
        p.start(programme, arguments);
        if (!p.waitForFinished(20000))
            return false;
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        // 1: the account files are locked (useradd and userdel say so with this code).
        if (p.exitCode() != 1 && p.exitCode() != 10)
            return false;
        QThread::msleep(100 * (essai + 1));
    }
    return false;
}

} // namespace

std::optional<AutreCompte> AutreCompte::creer(QString *pourquoi)
{
    const auto refuser = [&](const QString &raison) {
        if (pourquoi)
            *pourquoi = raison;
        return std::nullopt;
    };
    if (::geteuid() != 0)
        return refuser(QStringLiteral("another account is made only when the tests run as root"));
    const QString useradd = QStandardPaths::findExecutable(QStringLiteral("useradd"), {"/usr/sbin", "/sbin"});
    if (useradd.isEmpty())
        return refuser(QStringLiteral("no useradd on this machine"));
    const QString nom = QStringLiteral("wx-essai-%1-%2")
                            .arg(::getpid())
                            .arg(QRandomGenerator::global()->bounded(0x10000), 4, 16, QLatin1Char('0'));
    if (!lancer(useradd, {QStringLiteral("--no-create-home"), QStringLiteral("--no-user-group"),
                          QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), nom}))
        return refuser(QStringLiteral("useradd could not make ") + nom);
    const struct passwd *pw = ::getpwnam(nom.toUtf8().constData());
    if (!pw) {
        lancer(QStringLiteral("userdel"), {nom});
        return refuser(nom + QStringLiteral(" was made but cannot be read back"));
    }
    return AutreCompte(nom, pw->pw_uid, pw->pw_gid);
}

AutreCompte::AutreCompte(AutreCompte &&autre) noexcept
    : m_nom(std::exchange(autre.m_nom, QString())), m_uid(autre.m_uid), m_gid(autre.m_gid)
{
}

AutreCompte::~AutreCompte()
{
    if (!m_nom.isEmpty())
        lancer(QStandardPaths::findExecutable(QStringLiteral("userdel"), {"/usr/sbin", "/sbin"}), {m_nom});
}

bool AutreCompte::faire(const std::function<bool()> &geste) const
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        const bool devenu = ::setgroups(0, nullptr) == 0 && ::setgid(m_gid) == 0 && ::setuid(m_uid) == 0 &&
                            ::geteuid() == m_uid;
        ::_exit(devenu && geste() ? 0 : 1);
    }
    int statut = 0;
    while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

bool AutreCompte::lier(const QString &cible, const QString &nom) const
{
    const QByteArray c = QFile::encodeName(cible), n = QFile::encodeName(nom), aside = n + ".pose";
    return faire([&] {
        ::unlink(aside.constData());
        return ::symlink(c.constData(), aside.constData()) == 0 &&
               ::rename(aside.constData(), n.constData()) == 0;
    });
}

namespace {
std::function<void()> gesteAvantRenommage;
} // namespace

AvantRenommage::AvantRenommage(std::function<void()> geste)
{
    gesteAvantRenommage = std::move(geste);
    EcritureSansLien::Essais::avantRenommage = [](const QString &) { gesteAvantRenommage(); };
}

AvantRenommage::~AvantRenommage()
{
    EcritureSansLien::Essais::avantRenommage = nullptr;
    gesteAvantRenommage = nullptr;
}

DossierOuvert::DossierOuvert() : m_chemin(m_lieu.filePath(QStringLiteral("equipe")))
{
    m_valide = m_lieu.isValid() && ::chmod(QFile::encodeName(m_lieu.path()).constData(), 0755) == 0 &&
               QDir().mkdir(m_chemin) && ::chmod(QFile::encodeName(m_chemin).constData(), 0777) == 0;
}

} // namespace wxtest
