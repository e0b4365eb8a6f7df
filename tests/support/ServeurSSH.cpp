#include "support/ServeurSSH.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <pwd.h>
#include <unistd.h>

namespace wxtest {

namespace {

bool ecrire(const QString &chemin, const QByteArray &contenu, QFile::Permissions droits = {})
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(contenu) != contenu.size())
        return false;
    fichier.close();
    return droits == QFile::Permissions{} || fichier.setPermissions(droits);
}

bool executer(const QString &programme, const QStringList &arguments, QString *erreur)
{
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(15000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *erreur = programme + QStringLiteral(" a échoué : ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    return true;
}

quint16 portLibre()
{
    QTcpServer serveur;
    if (!serveur.listen(QHostAddress::LocalHost, 0))
        return 0;
    return serveur.serverPort();
}

} // namespace

ServeurSSH::ServeurSSH()
{
    m_pret = demarrer();
}

ServeurSSH::ServeurSSH(QString autresClesAutorisees) : m_autresClesAutorisees(std::move(autresClesAutorisees))
{
    m_pret = demarrer();
}

ServeurSSH::ServeurSSH(MemeCompte compte) : m_memeCompte(std::move(compte))
{
    m_pret = demarrer();
}

ServeurSSH::~ServeurSSH()
{
    // A tmux server shared with a cockpit ends with that cockpit.
    if (m_dossier && m_dossier->isValid() && !m_memeCompte) {
        QProcess tuer;
        tuer.setProcessEnvironment(environnementTmux());
        tuer.start(QStringLiteral("tmux"), {QStringLiteral("kill-server")});
        tuer.waitForFinished(5000);
    }
    // Shared connections keep a background ssh each; close them before the server.
    if (m_dossier && m_dossier->isValid()) {
        for (const QString &socket : QDir(racine()).entryList({QStringLiteral("cm-*")}, QDir::System)) {
            QProcess fermer;
            fermer.start(QStringLiteral("/usr/bin/ssh"),
                         {QStringLiteral("-F"), configClient(), QStringLiteral("-S"),
                          racine() + u'/' + socket, QStringLiteral("-O"), QStringLiteral("exit"), alias()});
            fermer.waitForFinished(5000);
        }
    }
    if (m_sshd && m_sshd->state() != QProcess::NotRunning) {
        m_sshd->terminate();
        if (!m_sshd->waitForFinished(3000))
            m_sshd->kill();
        m_sshd->waitForFinished(3000);
    }
}

QString ServeurSSH::racine() const
{
    return m_dossier->path();
}
QString ServeurSSH::home() const
{
    return m_memeCompte ? m_memeCompte->home : racine() + QStringLiteral("/distant");
}
QString ServeurSSH::dossierTmux() const
{
    return m_memeCompte ? m_memeCompte->tmuxDir : racine() + QStringLiteral("/tmux");
}
QString ServeurSSH::bin() const
{
    return racine() + QStringLiteral("/bin");
}
QString ServeurSSH::configClient() const
{
    return racine() + QStringLiteral("/ssh_config");
}

QString ServeurSSH::utilisateur() const
{
    const passwd *compte = getpwuid(getuid());
    return compte ? QString::fromLocal8Bit(compte->pw_name) : QStringLiteral("root");
}

QString ServeurSSH::destination() const
{
    return utilisateur() + QStringLiteral("@127.0.0.1");
}

QProcessEnvironment ServeurSSH::environnementTmux() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMUX_TMPDIR"), dossierTmux());
    env.remove(QStringLiteral("TMUX"));
    return env;
}

QByteArray ServeurSSH::tmux(const QStringList &arguments, int *code) const
{
    QProcess p;
    p.setProcessEnvironment(environnementTmux());
    p.start(QStringLiteral("tmux"), arguments);
    p.waitForFinished(10000);
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

bool ServeurSSH::installer(const QString &nom, const QByteArray &contenu, const QString &dossier) const
{
    const QString cible = dossier.isEmpty() ? bin() : dossier;
    return QDir().mkpath(cible) && ecrire(cible + u'/' + nom, contenu,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup);
}

ServeurSSH::Resultat ServeurSSH::ssh(const QStringList &arguments, const QByteArray &entree, int delaiMs)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/ssh"), arguments);
    Resultat r;
    if (!p.waitForStarted(5000))
        return r;
    if (!entree.isEmpty())
        p.write(entree);
    p.closeWriteChannel();
    if (!p.waitForFinished(delaiMs)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.sortie = p.readAllStandardOutput();
    r.erreurs = p.readAllStandardError();
    return r;
}

bool ServeurSSH::demarrer()
{
    for (const char *programme : {"/usr/sbin/sshd", "/usr/bin/ssh", "/usr/bin/ssh-keygen"}) {
        if (!QFile::exists(QString::fromLatin1(programme))) {
            m_erreur =
                QStringLiteral("%1 manque (openssh-server / openssh-client)").arg(QLatin1String(programme));
            return false;
        }
    }
    // Run by root, sshd insists on its privilege-separation folder, which only the system's
    // ssh service creates; run by a user, it needs none (and that service stays off).
    if (getuid() == 0 && !QDir(QStringLiteral("/run/sshd")).exists() &&
        !QDir().mkpath(QStringLiteral("/run/sshd"))) {
        m_erreur = QStringLiteral("/run/sshd manque et ne peut être créé ici");
        return false;
    }

    m_dossier = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/wx-sshd-XXXXXX"));
    if (!m_dossier->isValid()) {
        m_erreur = QStringLiteral("dossier temporaire impossible");
        return false;
    }
    const QString r = racine();
    for (const QString &dossier : {home(), bin(), dossierTmux()})
        QDir().mkpath(dossier);
    QFile::setPermissions(dossierTmux(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (!executer(QStringLiteral("/usr/bin/ssh-keygen"),
                  {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                   QStringLiteral("-N"), QString(), QStringLiteral("-f"), r + QStringLiteral("/cle_hote")},
                  &m_erreur) ||
        !executer(QStringLiteral("/usr/bin/ssh-keygen"),
                  {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                   QStringLiteral("-N"), QString(), QStringLiteral("-f"), r + QStringLiteral("/cle_client")},
                  &m_erreur))
        return false;
    QFile::copy(r + QStringLiteral("/cle_client.pub"), r + QStringLiteral("/authorized_keys"));

    const QString chemin = bin() + QStringLiteral(":/usr/local/bin:/usr/bin:/bin");
    for (int essai = 0; essai < 5; ++essai) {
        m_port = portLibre();
        if (m_port == 0)
            continue;
        const QByteArray configServeur =
            QStringLiteral("ListenAddress 127.0.0.1\n"
                           "Port %1\n"
                           "HostKey %2/cle_hote\n"
                           "PidFile %2/sshd.pid\n"
                           "AuthorizedKeysFile %2/authorized_keys%5\n"
                           "StrictModes no\n"
                           "UsePAM no\n"
                           "PermitRootLogin yes\n"
                           "PubkeyAuthentication yes\n"
                           "PasswordAuthentication no\n"
                           "KbdInteractiveAuthentication no\n"
                           "PermitUserRC no\n"
                           "PrintMotd no\n"
                           "PrintLastLog no\n"
                           "UseDNS no\n"
                           "X11Forwarding no\n"
                           "LogLevel ERROR\n"
                           "SetEnv HOME=%3 PATH=%4 TMUX_TMPDIR=%6 LANG=C.UTF-8\n")
                .arg(m_port)
                .arg(r, home(), chemin,
                     m_autresClesAutorisees.isEmpty() ? QString() : u' ' + m_autresClesAutorisees,
                     dossierTmux())
                .toUtf8();
        const QByteArray texteClient = QStringLiteral("Host %1\n"
                                                      "  HostName 127.0.0.1\n"
                                                      "  Port %2\n"
                                                      "Host *\n"
                                                      "  User %3\n"
                                                      "  IdentityFile %4/cle_client\n"
                                                      "  IdentitiesOnly yes\n"
                                                      "  IdentityAgent none\n"
                                                      "  UserKnownHostsFile %4/known_hosts\n"
                                                      "  GlobalKnownHostsFile /dev/null\n"
                                                      "  StrictHostKeyChecking no\n"
                                                      "  ControlMaster auto\n"
                                                      "  ControlPath %4/cm-%C\n"
                                                      "  ControlPersist 60\n"
                                                      "  LogLevel ERROR\n")
                                           .arg(alias())
                                           .arg(m_port)
                                           .arg(utilisateur(), r)
                                           .toUtf8();
        if (!ecrire(r + QStringLiteral("/sshd_config"), configServeur) ||
            !ecrire(configClient(), texteClient)) {
            m_erreur = QStringLiteral("configuration impossible à écrire");
            return false;
        }

        m_sshd = std::make_unique<QProcess>();
        // The readiness probe below makes sshd log a dropped connection: keep its log aside.
        m_sshd->setStandardOutputFile(r + QStringLiteral("/sshd.log"), QIODevice::Append);
        m_sshd->setStandardErrorFile(r + QStringLiteral("/sshd.log"), QIODevice::Append);
        m_sshd->start(QStringLiteral("/usr/sbin/sshd"),
                      {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                       r + QStringLiteral("/sshd_config")});
        if (!m_sshd->waitForStarted(5000)) {
            m_erreur = QStringLiteral("sshd ne démarre pas");
            return false;
        }
        // Ready once the port answers; an early exit means the port was taken meanwhile.
        const QDeadlineTimer limite(5000);
        while (!limite.hasExpired() && m_sshd->state() == QProcess::Running) {
            QTcpSocket sonde;
            sonde.connectToHost(QHostAddress::LocalHost, m_port);
            if (sonde.waitForConnected(200))
                return true;
            m_sshd->waitForFinished(20);
        }
        m_sshd->kill();
        m_sshd->waitForFinished(2000);
    }
    QFile journal(racine() + QStringLiteral("/sshd.log"));
    journal.open(QIODevice::ReadOnly);
    m_erreur = QStringLiteral("sshd n'écoute pas : ") + QString::fromUtf8(journal.readAll());
    return false;
}

} // namespace wxtest
