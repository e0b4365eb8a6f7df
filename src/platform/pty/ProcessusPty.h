#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QSocketNotifier;
class QTimer;

// One child process on a pseudo-terminal. A reader thread of its own drains the pty as fast
// as the child writes, so the child never waits on a consumer that parses; the bytes are
// handed over on the owner's thread in slices of a few milliseconds, so a flooding child
// never holds that thread, or to a parser on a thread of their own (lireSurLeFil). Writes are
// queued and never block; the end of the child is learnt from its own waitpid status, so an
// exit code and a death by signal differ.
class ProcessusPty : public QObject {
    Q_OBJECT
public:
    struct Lancement {
        QString programme;         // absolute path, also argv[0]
        QStringList arguments;     // without the program name
        QStringList environnement; // complete, "NAME=value" each
        QString dossier;           // working folder of the child
        int colonnes = 80;
        int lignes = 24;
    };

    // How the child ended: an exit code, or none when a signal killed it.
    struct Fin {
        std::optional<int> code;
        int signal = 0;
    };

    explicit ProcessusPty(QObject *parent = nullptr);
    ~ProcessusPty() override;

    // Before demarrer(): every piece read goes to `lecteur`, in order, on a parsing thread
    // this object runs beside its reader (or on the reader itself, for a burst it read whole
    // with nothing waiting before it), never two at once, and donnees() is not emitted. fini() comes
    // once `lecteur` has had the last words; after it, or once this object is gone, that
    // thread is joined and calls it no more.
    void lireSurLeFil(std::function<void(const char *, qsizetype)> lecteur);

    // Fails (with a reason) when the program cannot be executed or the pty cannot be had.
    std::expected<void, QString> demarrer(const Lancement &lancement);

    qint64 pid() const { return m_pid; }
    bool enCours() const { return m_pid > 0 && !m_recolte; }

    void ecrire(const QByteArray &octets);
    // From the parsing thread: the terminal's answers to the child's queries go out at once,
    // not after this object's thread gets to them; a child (tmux) that waited a second for
    // them takes a late answer for typed keys. What cannot be written now goes as ecrire().
    void ecrireDepuisLeFil(const QByteArray &octets);
    void redimensionner(int colonnes, int lignes);

    // SIGTERM to the child's process group, then SIGKILL after the grace period.
    void terminer(int graceMs = 1500);
    // SIGKILL to the process group and a non-blocking reap; the end is still reported
    // through fini(), after this call returns.
    void tuer();

signals:
    void donnees(const QByteArray &octets);
    void fini(const ProcessusPty::Fin &fin);

private:
    struct Lecteur;
    void livrer();
    void vider();
    void recolter();
    void fermerMaitre();

    // Before the reader, which goes first: its parsing thread writes through these.
    int m_maitre = -1;
    std::mutex m_verrouMaitre; // its closing, against the parsing thread's writes
    std::unique_ptr<Lecteur> m_lecteur;
    std::function<void(const char *, qsizetype)> m_lectureSurLeFil;
    std::optional<Fin> m_finEnAttente; // the child is reaped; its last bytes go first
    qint64 m_pid = 0;
    bool m_recolte = false;
    QByteArray m_aEcrire;
    QSocketNotifier *m_ecriture = nullptr;
    QTimer *m_sonde = nullptr; // polls waitpid while the child may have ended
    QTimer *m_grace = nullptr;
};
