#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace wxtest {

// A throw-away OpenSSH server on 127.0.0.1 for tests that run real ssh command lines.
// It lets the current user in with a fresh key, and gives the remote sessions their own
// HOME, PATH (bin() first) and tmux socket folder, so nothing reaches the real account.
// The client side is an ssh config file: pass optionsClient() as a host's options and
// alias() (or destination()) as its destination, and the command lines run unchanged.
// Connections are shared (ssh multiplexing) so that a test running many commands stays fast.
class ServeurSSH {
public:
    ServeurSSH();
    // The same, also letting in the keys of that authorized_keys file (a cockpit home's).
    explicit ServeurSSH(QString autresClesAutorisees);
    // A host that is this machine under the same account: the remote sessions get this home
    // and this tmux socket folder (a cockpit's), so their tmux server is that cockpit's own.
    struct MemeCompte {
        QString home;
        QString tmuxDir;
    };
    explicit ServeurSSH(MemeCompte compte);
    ~ServeurSSH();
    ServeurSSH(const ServeurSSH &) = delete;
    ServeurSSH &operator=(const ServeurSSH &) = delete;

    bool pret() const { return m_pret; }
    QString erreur() const { return m_erreur; } // why it is not ready, for a skip message

    QString racine() const;       // temporary folder holding everything
    QString home() const;         // HOME of the remote sessions
    QString bin() const;          // first folder of the remote PATH
    QString configClient() const; // ssh -F file
    QString alias() const { return QStringLiteral("banc"); }
    QString utilisateur() const;
    quint16 port() const { return m_port; }
    QString destination() const; // user@127.0.0.1, needs "-p" port()
    QStringList optionsClient() const { return {QStringLiteral("-F"), configClient()}; }

    // tmux run here reaches the remote sessions' tmux server.
    QProcessEnvironment environnementTmux() const;
    QByteArray tmux(const QStringList &arguments, int *code = nullptr) const;

    // An executable script on the remote PATH.
    bool installer(const QString &nom, const QByteArray &contenu, const QString &dossier = {}) const;

    struct Resultat {
        int code = -1;
        QByteArray sortie;
        QByteArray erreurs;
    };
    // Runs /usr/bin/ssh with these arguments, feeding `entree` on its standard input.
    static Resultat ssh(const QStringList &arguments, const QByteArray &entree = {}, int delaiMs = 20000);

private:
    bool demarrer();
    QString dossierTmux() const;

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<QProcess> m_sshd;
    quint16 m_port = 0;
    bool m_pret = false;
    QString m_erreur;
    QString m_autresClesAutorisees;
    std::optional<MemeCompte> m_memeCompte;
};

} // namespace wxtest
