#include "transcripts/MoteurACP.h"

#include "shell/Traduction.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// What the engine and its reading thread share: the child's output, a wake-up for the thread,
// and whether a batch waits on the engine's thread.
struct MoteurACP::Lecture {
    int sortie = -1;
    int reveil = -1;
    std::mutex verrou;
    std::condition_variable change;
    bool arreter = false; // the engine is going: hand nothing more over
    bool finir = false;   // the child has ended: read what is left, then stop
    bool enVol = false;
    qsizetype retenue = 0;
    std::thread fil;

    ~Lecture()
    {
        if (sortie >= 0)
            ::close(sortie);
        if (reveil >= 0)
            ::close(reveil);
    }
    void reveiller()
    {
        const quint64 un = 1;
        [[maybe_unused]] const auto n = ::write(reveil, &un, sizeof un);
    }
};

namespace {

// One read's bytes: what the pipe holds now, up to a share; empty at its end or on an error.
QByteArray lirePart(int fd)
{
    QByteArray octets(MoteurACP::lotOctetsMax, Qt::Uninitialized);
    qsizetype lus = 0;
    while (lus < octets.size()) {
        const ssize_t n = ::read(fd, octets.data() + lus, size_t(octets.size() - lus));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        lus += n;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
            break;
    }
    octets.truncate(lus);
    return octets;
}

} // namespace

MoteurACP::MoteurACP(QObject *parent) : QObject(parent) {}

MoteurACP::~MoteurACP()
{
    if (m_lecture) {
        {
            const std::lock_guard garde(m_lecture->verrou);
            m_lecture->arreter = true;
        }
        m_lecture->change.notify_all();
        m_lecture->reveiller();
        m_lecture->fil.join();
    }
    if (m_proc) {
        // The agent is ours: it does not outlive the conversation.
        m_proc->disconnect(this);
        m_proc->closeWriteChannel();
        if (!m_proc->waitForFinished(1000)) {
            m_proc->kill();
            m_proc->waitForFinished(1000);
        }
    }
}

std::optional<QString> MoteurACP::binaire()
{
    const QString maison = QDir::homePath();
    QStringList candidats;
    if (qEnvironmentVariableIsSet("SPIKE_ACP_BIN"))
        candidats << qEnvironmentVariable("SPIKE_ACP_BIN");
    for (const QString &dossier : {QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
                                   maison + QStringLiteral("/.local/bin"), QStringLiteral("/usr/bin"),
                                   maison + QStringLiteral("/.npm-global/bin"), maison + QStringLiteral("/.bun/bin")})
        candidats << dossier + QStringLiteral("/opencode");
    for (const QString &c : candidats) {
        const QFileInfo info(c);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return std::nullopt;
}

QString MoteurACP::chantier()
{
    if (qEnvironmentVariableIsSet("SPIKE_ACP_CWD") && QFileInfo::exists(qEnvironmentVariable("SPIKE_ACP_CWD")))
        return qEnvironmentVariable("SPIKE_ACP_CWD");
    const QString brelvo = QDir::homePath() + QStringLiteral("/brelvo");
    if (QFileInfo::exists(brelvo))
        return brelvo;
    return QDir::homePath();
}

bool MoteurACP::lancer()
{
    const std::optional<QString> bin = binaire();
    if (!bin || m_proc)
        return false;
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0)
        return false;
    auto lecture = std::make_shared<Lecture>();
    lecture->sortie = tube[0];
    lecture->reveil = ::eventfd(0, EFD_CLOEXEC);
    if (lecture->reveil < 0) {
        ::close(tube[1]);
        return false;
    }
    auto *proc = new QProcess(this);
    proc->setProgram(*bin);
    proc->setArguments({QStringLiteral("acp")});
    proc->setWorkingDirectory(chantier());
    // The output goes to a pipe of ours, read off the GUI thread; what the child says on its
    // standard error is never shown, so it goes nowhere and never fills a pipe.
    proc->setStandardOutputFile(QProcess::nullDevice());
    proc->setStandardErrorFile(QProcess::nullDevice());
    const int ecriture = tube[1];
    proc->setChildProcessModifier([ecriture] { ::dup2(ecriture, STDOUT_FILENO); });
    connect(proc, &QProcess::finished, this, [this, lecture](int code, QProcess::ExitStatus) {
        m_codeFin = code;
        {
            const std::lock_guard garde(lecture->verrou);
            lecture->finir = true;
        }
        lecture->reveiller();
        mourirSiFini();
    });
    proc->start();
    ::close(ecriture);
    if (!proc->waitForStarted(5000)) {
        delete proc;
        return false;
    }
    m_proc = proc;
    m_lecture = lecture;
    lecture->fil = std::thread([this, lecture] {
        DecoupeACP decoupe;
        QList<QJsonObject> lot;
        qsizetype octetsLot = 0;
        // Hands the batch over once the one before has been taken; false once the engine goes.
        const auto remettre = [&](bool fin) {
            std::unique_lock garde(lecture->verrou);
            lecture->change.wait(garde, [&] { return lecture->arreter || !lecture->enVol; });
            if (lecture->arreter)
                return false;
            lecture->enVol = true;
            lecture->retenue = decoupe.retenue();
            QMetaObject::invokeMethod(
                this,
                [this, lecture, lot = std::exchange(lot, {}), fin] {
                    recevoirLot(lot, fin);
                    {
                        const std::lock_guard g(lecture->verrou);
                        lecture->enVol = false;
                    }
                    lecture->change.notify_all();
                },
                Qt::QueuedConnection);
            octetsLot = 0;
            return true;
        };
        pollfd attente[2] = {{lecture->sortie, POLLIN, 0}, {lecture->reveil, POLLIN, 0}};
        bool vivant = true;
        while (vivant) {
            bool finir;
            {
                const std::lock_guard garde(lecture->verrou);
                if (lecture->arreter)
                    return;
                finir = lecture->finir;
            }
            const int n = ::poll(attente, 2, finir ? 0 : -1);
            if (n < 0 && errno == EINTR)
                continue;
            if (attente[1].revents & POLLIN) {
                quint64 v;
                [[maybe_unused]] const auto lu = ::read(lecture->reveil, &v, sizeof v);
                continue;
            }
            if (n <= 0)
                break;
            const QByteArray octets = lirePart(lecture->sortie);
            if (octets.isEmpty())
                break;
            decoupe.couper(octets, [&](QJsonObject &&objet, qsizetype taille) {
                if (!vivant)
                    return;
                lot.push_back(std::move(objet));
                octetsLot += taille;
                if (lot.size() >= lotMax || octetsLot >= lotOctetsMax)
                    vivant = remettre(false);
            });
            if (vivant && !lot.isEmpty())
                vivant = remettre(false);
            else if (vivant) {
                const std::lock_guard garde(lecture->verrou);
                lecture->retenue = decoupe.retenue();
            }
        }
        if (vivant)
            remettre(true);
    });
    return true;
}

qsizetype MoteurACP::retenue() const
{
    if (!m_lecture)
        return m_decoupe.retenue();
    const std::lock_guard garde(m_lecture->verrou);
    return m_lecture->retenue;
}

void MoteurACP::recevoirLot(const QList<QJsonObject> &lot, bool fin)
{
    m_enLot = true;
    for (const QJsonObject &objet : lot)
        if (surObjet)
            surObjet(objet);
    m_enLot = false;
    emit lotLivre();
    if (fin) {
        m_lectureFinie = true;
        mourirSiFini();
    }
}

void MoteurACP::mourirSiFini()
{
    // Once every line the child wrote has been delivered.
    if (m_lectureFinie && m_codeFin && surMort)
        surMort(Lf(QStringLiteral("agent arrêté (%d)"), *m_codeFin));
}

void MoteurACP::ecrire(const QJsonObject &message)
{
    // A child that has ended takes nothing more: the message is lost, nothing else.
    if (!m_proc || m_proc->state() != QProcess::Running)
        return;
    m_proc->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
}

qint64 MoteurACP::requete(const QString &methode, const QJsonObject &params)
{
    const qint64 id = m_prochainRPC++;
    ecrire({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("method"), methode},
            {QStringLiteral("params"), params}});
    return id;
}

void MoteurACP::reponse(qint64 id, const QJsonObject &resultat)
{
    ecrire({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id}, {QStringLiteral("result"), resultat}});
}

void MoteurACP::erreur(qint64 id, int code, const QString &message)
{
    ecrire({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}});
}

void MoteurACP::absorber(const QByteArray &octets)
{
    m_decoupe.couper(octets, [this](QJsonObject &&objet, qsizetype) {
        if (surObjet)
            surObjet(objet);
    });
}
