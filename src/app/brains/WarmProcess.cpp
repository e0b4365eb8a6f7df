#include "brains/WarmProcess.h"

#include <QDeadlineTimer>

#include "brains/CLIRunner.h"
#include "brains/ClaudeBridge.h"
#include "brains/HTTPCerveau.h"
#include "state/Horloge.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>


#include <coroutine>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

QString description(WarmError erreur)
{
    switch (erreur) {
    case WarmError::disabled:
        return QStringLiteral("Routeur chaud désactivé (BRAIN_WARM=0).");
    case WarmError::unavailable:
        return QStringLiteral("Routeur chaud indisponible.");
    case WarmError::busy:
        return QStringLiteral("Routeur chaud occupé.");
    case WarmError::dead:
        return QStringLiteral("Session de routage chaude terminée.");
    case WarmError::timedOut:
        return QStringLiteral("Routeur chaud : pas de réponse (timeout).");
    case WarmError::emptyOutput:
        return QStringLiteral("Routeur chaud : sortie vide.");
    }
    return {};
}

namespace {

// The caller of the current turn: resolved once, resumed on a later turn of the event loop so
// that no signal handler of the process runs the caller's code.
struct Attendu {
    std::optional<ResultatTour> resultat;
    std::coroutine_handle<> suite;

    void resoudre(ResultatTour r)
    {
        if (resultat)
            return;
        resultat = std::move(r);
        if (suite)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h = suite] { h.resume(); }, Qt::QueuedConnection);
    }
};

struct AttenteTour {
    std::shared_ptr<Attendu> attendu;
    bool await_ready() const { return attendu->resultat.has_value(); }
    void await_suspend(std::coroutine_handle<> h) { attendu->suite = h; }
    ResultatTour await_resume() const { return *attendu->resultat; }
};

void auGroupe(qint64 pid, int signal)
{
    if (pid > 0)
        ::kill(-pid_t(pid), signal);
}

} // namespace

struct WarmProcess::Etat {
    std::unique_ptr<QProcess> process;
    std::unique_ptr<QTemporaryDir> dossier;
    Horloge *horloge = nullptr;
    qint64 pid = 0;
    QByteArray tampon;
    std::shared_ptr<Attendu> pending;
    QString pendingText;
    bool dead = false;
    qint64 turnSeq = 0;
    std::optional<QDeadlineTimer> finDemandee; // the group got SIGTERM; SIGKILL once this expires

    bool enMarche() const { return process && process->state() != QProcess::NotRunning; }

    void die(WarmError erreur)
    {
        if (dead)
            return;
        dead = true;
        if (auto attendu = std::exchange(pending, nullptr))
            attendu->resoudre(std::unexpected(erreur));
    }

    // Asks the child and whatever it started to end, and forces them after the grace.
    void arreter()
    {
        if (!enMarche())
            return;
        auGroupe(pid, SIGTERM);
        // Only while the child is not reaped: from then on its group's number may be another
        // program's. The timer goes with the process object.
        QProcess *p = process.get();
        QTimer::singleShot(CLIRunner::grace, p, [p, groupe = pid] {
            if (p->state() != QProcess::NotRunning)
                auGroupe(groupe, SIGKILL);
        });
    }

    void handleLine(const QString &ligne)
    {
        if (const auto delta = ClaudeStreamEvents::textDelta(ligne)) {
            pendingText += *delta;
            return;
        }
        const auto resultat = ClaudeStreamEvents::finalResult(ligne);
        if (!resultat)
            return;
        const QString texte = pendingText.isEmpty() ? *resultat : pendingText;
        ++turnSeq;
        if (auto attendu = std::exchange(pending, nullptr))
            attendu->resoudre(WarmTurn{texte, ligne});
    }

    void lire()
    {
        tampon += process->readAllStandardOutput();
        for (qsizetype fin = tampon.indexOf('\n'); fin >= 0; fin = tampon.indexOf('\n')) {
            const QByteArray ligne = tampon.left(fin);
            tampon.remove(0, fin + 1);
            if (const auto texte = HTTPCerveau::utf8(ligne))
                handleLine(*texte);
        }
    }
};

QStringList WarmProcess::arguments(const QString &systemPrompt, const QString &model, const QString &disallowedTools)
{
    return {QStringLiteral("-p"),
            QStringLiteral("--input-format"),
            QStringLiteral("stream-json"),
            QStringLiteral("--output-format"),
            QStringLiteral("stream-json"),
            QStringLiteral("--verbose"),
            QStringLiteral("--include-partial-messages"),
            QStringLiteral("--max-turns"),
            QStringLiteral("1"),
            QStringLiteral("--strict-mcp-config"),
            QStringLiteral("--tools"),
            QString(),
            QStringLiteral("--model"),
            model,
            QStringLiteral("--disallowedTools"),
            disallowedTools,
            QStringLiteral("--system-prompt"),
            systemPrompt};
}

QByteArray WarmProcess::encodeUserMessage(const QString &texte)
{
    const QJsonObject message{
        {QStringLiteral("type"), QStringLiteral("user")},
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                     {QStringLiteral("content"),
                      QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), texte}}}}}}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QCoro::Task<std::unique_ptr<WarmSession>>
WarmProcess::demarrer(QString binary, QString systemPrompt, QString model, QString disallowedTools, QMap<QString, QString> env,
                      Horloge &horloge)
{
    auto etat = std::make_shared<Etat>();
    etat->horloge = &horloge;
    etat->dossier = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/wx-claude-chaud-XXXXXX"));
    if (!etat->dossier->isValid())
        co_return std::unique_ptr<WarmSession>();
    env.insert(QStringLiteral("PWD"), etat->dossier->path());
    QProcessEnvironment environnement;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        environnement.insert(it.key(), it.value());

    etat->process = std::make_unique<QProcess>();
    QProcess *p = etat->process.get();
    p->setProgram(binary);
    p->setArguments(arguments(systemPrompt, model, disallowedTools));
    p->setProcessEnvironment(environnement);
    p->setWorkingDirectory(etat->dossier->path());
    p->setChildProcessModifier([] { ::setpgid(0, 0); });
    std::weak_ptr<Etat> faible = etat;
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [faible] {
        if (auto e = faible.lock())
            e->lire();
    });
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p] { p->readAllStandardError(); });
    QObject::connect(p, &QProcess::readChannelFinished, p, [faible] {
        if (auto e = faible.lock(); e && e->process->readChannel() == QProcess::StandardOutput)
            e->die(WarmError::dead);
    });
    QObject::connect(p, &QProcess::finished, p, [faible] {
        if (auto e = faible.lock()) {
            e->lire();
            e->die(WarmError::dead);
        }
    });

    p->start();
    // Awaited here rather than through the event loop: until the session is handed over, no one
    // could end the child, and a cockpit quitting meanwhile would leave it behind.
    if (!p->waitForStarted())
        co_return std::unique_ptr<WarmSession>();
    etat->pid = p->processId();
    co_return std::unique_ptr<WarmSession>(new WarmProcess(std::move(etat)));
}

WarmProcess::WarmProcess(std::shared_ptr<Etat> e) : etat(std::move(e)) {}

WarmProcess::~WarmProcess()
{
    terminate();
    // The child is left to end on its own; its process object goes once it has.
    QProcess *p = etat->process.release();
    if (!p)
        return; // already closed
    QObject::disconnect(p, nullptr, nullptr, nullptr);
    if (p->state() == QProcess::NotRunning) {
        delete p;
        return;
    }
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [p] { p->readAllStandardOutput(); });
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p] { p->readAllStandardError(); });
}

bool WarmProcess::isAlive() const
{
    return !etat->dead && etat->enMarche();
}

QCoro::Task<ResultatTour> WarmProcess::send(QString message, double timeout)
{
    const std::shared_ptr<Etat> e = etat;
    if (e->dead || !e->enMarche())
        co_return std::unexpected(WarmError::dead);
    if (e->pending)
        co_return std::unexpected(WarmError::busy);
    auto attendu = std::make_shared<Attendu>();
    e->pending = attendu;
    e->pendingText.clear();
    const qint64 sequence = e->turnSeq;

    if (e->process->write(encodeUserMessage(message) + '\n') < 0)
        e->die(WarmError::dead);

    std::weak_ptr<Etat> faible = e;
    const auto delai = std::chrono::milliseconds(qint64(std::max(0.0, timeout) * 1000.0));
    const std::unique_ptr<Echeance> chien = e->horloge->apres(delai, [faible, sequence] {
        const auto s = faible.lock();
        if (!s || s->turnSeq != sequence || !s->pending)
            return;
        auto enAttente = std::exchange(s->pending, nullptr);
        s->dead = true;
        s->arreter();
        enAttente->resoudre(std::unexpected(WarmError::timedOut));
    });
    // A named awaiter: this compiler destroys a temporary one twice in `co_return co_await`,
    // which released the turn's state once too often.
    AttenteTour tour{attendu};
    ResultatTour resultat = co_await tour;
    co_return resultat;
}

void WarmProcess::annoncerFin()
{
    if (!etat->enMarche() || etat->finDemandee)
        return;
    auGroupe(etat->pid, SIGTERM);
    etat->process->closeWriteChannel();
    etat->finDemandee = QDeadlineTimer(CLIRunner::grace);
}

void WarmProcess::fermer()
{
    annoncerFin();
    std::unique_ptr<QProcess> p = std::move(etat->process);
    etat->dead = true;
    auto attendu = std::exchange(etat->pending, nullptr);
    if (p) {
        QObject::disconnect(p.get(), nullptr, nullptr, nullptr);
        if (p->state() != QProcess::NotRunning) {
            const QDeadlineTimer limite = etat->finDemandee.value_or(QDeadlineTimer(CLIRunner::grace));
            if (!p->waitForFinished(int(std::max<qint64>(0, limite.remainingTime())))) {
                auGroupe(etat->pid, SIGKILL);
                p->waitForFinished(1000);
            }
        }
    }
    etat->dossier.reset();
    if (attendu)
        attendu->resoudre(std::unexpected(WarmError::dead));
}

void WarmProcess::terminate()
{
    const bool dejaMort = etat->dead;
    etat->dead = true;
    auto attendu = std::exchange(etat->pending, nullptr);
    etat->arreter();
    if (etat->process)
        etat->process->closeWriteChannel();
    if (!dejaMort && attendu)
        attendu->resoudre(std::unexpected(WarmError::dead));
}
