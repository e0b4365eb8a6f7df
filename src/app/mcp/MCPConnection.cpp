#include "mcp/MCPConnection.h"

#include "kit/door/PorteMCP.h"
#include "kit/json/EcrivainJSON.h"
#include "kit/voice/JSONVoix.h"
#include "mcp/Promesse.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <map>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcMCP, "wx.mcp")

namespace {

// WX_MCP_DEBUG=1 copies what the servers write on standard error to the log.
bool debugStderr()
{
    static const bool actif = qgetenv("WX_MCP_DEBUG") == "1";
    return actif;
}

int millisecondes(double secondes)
{
    if (!std::isfinite(secondes) || secondes <= 0)
        return 0;
    return int(std::min(secondes * 1000.0, double(std::numeric_limits<int>::max())));
}

bool groupeExiste(qint64 groupe)
{
    return groupe > 0 && (::kill(-pid_t(groupe), 0) == 0 || errno == EPERM);
}

} // namespace

struct MCPConnection::Partage {
    std::atomic<qint64> groupe{0};
    std::function<void(const MCPError &)> surFin; // GUI thread only
};

// Everything of one connection that touches the child, on the connection's own thread.
class MCPConnection::Acteur : public QObject {
public:
    using Resultat = std::expected<QJsonObject, MCPError>;
    using Rappel = std::function<void(Resultat)>;
    using FinDemarrage = std::function<void(std::expected<QList<MCPTool>, MCPError>)>;

    Acteur(MCPServerConfig config, Reglages reglages, std::shared_ptr<Partage> partage,
           std::function<void(const MCPError &)> finSeule)
        : config(std::move(config)), reglages(reglages), partage(std::move(partage)), finSeule(std::move(finSeule))
    {
    }

    ~Acteur() override
    {
        // What the group still holds goes with the connection; the QProcess reaps its child.
        const qint64 groupe = partage->groupe.load();
        if (groupeExiste(groupe))
            ::kill(-pid_t(groupe), SIGKILL);
    }

    bool enMarche() const { return running; }

    void demarrer(FinDemarrage fini)
    {
        if (running) {
            fini(tools);
            return;
        }
        if (!lancer(fini))
            return;
        const bool distant = config.args.contains(QStringLiteral("mcp-remote"));
        requete(QStringLiteral("initialize"), MCPConnection::parametresInitialize(), distant ? reglages.initializeRemote : reglages.initialize,
                [this, fini](Resultat r) {
                    if (!r) {
                        fini(std::unexpected(r.error()));
                        return;
                    }
                    notifier(QStringLiteral("notifications/initialized"), {});
                    requete(QStringLiteral("tools/list"), {}, reglages.toolsList, [this, fini](Resultat liste) {
                        if (!liste) {
                            fini(std::unexpected(liste.error()));
                            return;
                        }
                        tools = outilsDe(liste->value(QStringLiteral("tools")));
                        pret = true;
                        fini(tools);
                    });
                });
    }

    void arreter()
    {
        running = false;
        pret = false;
        echouerTout(MCPError::notConnected(config.name));
        lacher();
    }

    void appeler(const QString &outil, const QJsonObject &args, double delai,
                 std::function<void(std::expected<MCPCallResult, MCPError>)> fini)
    {
        if (!running) {
            fini(std::unexpected(MCPError::notConnected(config.name)));
            return;
        }
        const QJsonObject params{{QStringLiteral("name"), outil}, {QStringLiteral("arguments"), args}};
        requete(QStringLiteral("tools/call"), params, delai, [fini](Resultat r) {
            if (!r) {
                fini(std::unexpected(r.error()));
                return;
            }
            QStringList textes;
            for (const QJsonValue &item : r->value(QStringLiteral("content")).toArray()) {
                const QJsonValue texte = item.toObject().value(QStringLiteral("text"));
                if (texte.isString())
                    textes.append(texte.toString());
            }
            fini(MCPCallResult{textes.join(u'\n'), r->value(QStringLiteral("isError")).toBool(false)});
        });
    }

private:
    struct Attente {
        Rappel rappel;
        QTimer *minuterie = nullptr;
    };

    bool lancer(const FinDemarrage &fini)
    {
        QString programme = config.resolvedCommand();
        if (!programme.startsWith(u'/'))
            programme = QFileInfo(programme).absoluteFilePath(); // a file path, never a PATH search
        QProcessEnvironment env;
        const auto variables = config.resolvedEnv();
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            env.insert(it.key(), it.value());

        auto *p = new QProcess(this);
        p->setProgram(programme);
        p->setArguments(config.resolvedArgs());
        p->setProcessEnvironment(env);
        // Its own process group, so the whole tree it starts can be ended at once.
        p->setChildProcessModifier([] { ::setpgid(0, 0); });
        connect(p, &QProcess::readyReadStandardOutput, this, [this] { lireSortie(); });
        connect(p, &QProcess::readyReadStandardError, this, [this] { lireErreurs(); });
        connect(p, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) { surTerminaison(code); });
        p->start();
        if (!p->waitForStarted(-1)) {
            const QString raison = p->errorString();
            p->disconnect(this);
            delete p;
            fini(std::unexpected(MCPError::launchFailed(config.name, raison)));
            return false;
        }
        process = p;
        partage->groupe.store(p->processId());
        running = true;
        return true;
    }

    void requete(const QString &methode, const QJsonObject &params, double delai, Rappel rappel)
    {
        const qint64 id = nextId++;
        auto *minuterie = new QTimer(this);
        minuterie->setSingleShot(true);
        connect(minuterie, &QTimer::timeout, this, [this, id] { timeOut(id); });
        pending.emplace(id, Attente{std::move(rappel), minuterie});
        envoyer(PorteMCP::requete(id, methode, params));
        minuterie->start(millisecondes(delai));
    }

    void notifier(const QString &methode, const QJsonObject &params) { envoyer(PorteMCP::notification(methode, params)); }

    void envoyer(const QJsonObject &message)
    {
        if (!process || process->state() != QProcess::Running)
            return;
        const QByteArray ligne = PorteMCP::ligne(message);
        if (ligne == "{}" && !message.isEmpty())
            return; // cannot be written: the request ends through its time-out
        process->write(ligne + '\n');
    }

    std::optional<Attente> prendre(qint64 id)
    {
        const auto it = pending.find(id);
        if (it == pending.end())
            return std::nullopt;
        Attente a = std::move(it->second);
        pending.erase(it);
        a.minuterie->stop();
        a.minuterie->deleteLater();
        return a;
    }

    void timeOut(qint64 id)
    {
        if (auto a = prendre(id))
            a->rappel(std::unexpected(MCPError::timedOut(config.name)));
    }

    void echouerTout(const MCPError &erreur)
    {
        auto attentes = std::exchange(pending, {});
        for (auto &[id, a] : attentes) {
            a.minuterie->stop();
            a.minuterie->deleteLater();
        }
        for (auto &[id, a] : attentes)
            a.rappel(std::unexpected(erreur));
    }

    void dispatch(const QJsonObject &objet)
    {
        const QJsonValue methode = objet.value(QStringLiteral("method"));
        if (methode.isString()) {
            // The server's own requests: only ping is answered, echoing its id as it came.
            if (objet.contains(QStringLiteral("id")) && methode.toString() == QStringLiteral("ping"))
                envoyer(PorteMCP::resultat(objet.value(QStringLiteral("id")), {}));
            return;
        }
        const auto id = JSONVoix::entier(objet.value(QStringLiteral("id")));
        if (!id)
            return;
        auto a = prendre(*id);
        if (!a)
            return;
        const QJsonValue erreur = objet.value(QStringLiteral("error"));
        if (erreur.isObject()) {
            const QJsonValue message = erreur.toObject().value(QStringLiteral("message"));
            a->rappel(std::unexpected(MCPError::rpc(message.isString() ? message.toString() : QStringLiteral("erreur inconnue"))));
            return;
        }
        a->rappel(objet.value(QStringLiteral("result")).toObject());
    }

    void lireSortie()
    {
        if (!process)
            return;
        const QByteArray recu = process->readAllStandardOutput();
        if (recu.isEmpty())
            return;
        tampon += recu;
        if (tampon.size() > reglages.limiteTampon) {
            deborder();
            return;
        }
        for (;;) {
            TramesMCP::Lecture lecture = TramesMCP::prochain(tampon, reglages.limiteTampon);
            if (lecture.tropGrand) {
                deborder();
                return;
            }
            if (!lecture.message)
                return;
            const QJsonDocument doc = QJsonDocument::fromJson(*lecture.message);
            if (doc.isObject())
                dispatch(doc.object());
            if (!process)
                return;
        }
    }

    void lireErreurs()
    {
        if (!process)
            return;
        const QByteArray recu = process->readAllStandardError();
        if (recu.isEmpty() || !debugStderr())
            return;
        auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString texte = QString(decodeur.decode(recu)).trimmed();
        if (decodeur.hasError() || texte.isEmpty())
            return;
        qCInfo(lcMCP).noquote() << QStringLiteral("[mcp:%1] %2").arg(config.name, texte);
    }

    // More output than any message could need: the server is stopped.
    void deborder()
    {
        const MCPError erreur = MCPError::rpc(
            QStringLiteral("le serveur « %1 » a écrit plus de %2 Mio sans message complet ; il est arrêté.")
                .arg(config.name)
                .arg(reglages.limiteTampon / (1024 * 1024)));
        tampon.clear();
        finir(erreur, true);
    }

    void surTerminaison(int statut)
    {
        if (!running)
            return;
        finir(MCPError::launchFailed(config.name, QStringLiteral("terminé (code %1)").arg(statut)), false);
    }

    void finir(const MCPError &erreur, bool arreterLeGroupe)
    {
        const bool etaitPret = pret;
        running = false;
        pret = false;
        echouerTout(erreur);
        if (arreterLeGroupe) {
            lacher();
        } else if (process) {
            process->disconnect(this); // the child is gone; its handle stays until the next start
        }
        if (etaitPret && finSeule)
            finSeule(erreur);
    }

    // Lets the child go: no more reading, the group asked to end, killed after the grace.
    void lacher()
    {
        QProcess *p = std::exchange(process, nullptr);
        const qint64 groupe = partage->groupe.load();
        if (p) {
            p->disconnect(this);
            if (p->state() == QProcess::NotRunning) {
                p->deleteLater();
            } else {
                p->closeWriteChannel();
                p->closeReadChannel(QProcess::StandardOutput);
                p->closeReadChannel(QProcess::StandardError);
                connect(p, &QProcess::finished, p, &QObject::deleteLater);
            }
        }
        if (!groupeExiste(groupe))
            return;
        ::kill(-pid_t(groupe), SIGTERM);
        QTimer::singleShot(reglages.grace, this, [groupe] {
            if (groupeExiste(groupe))
                ::kill(-pid_t(groupe), SIGKILL);
        });
    }

    QList<MCPTool> outilsDe(const QJsonValue &liste) const
    {
        QList<MCPTool> resultat;
        for (const QJsonValue &v : liste.toArray()) {
            if (!v.isObject())
                continue;
            const QJsonObject item = v.toObject();
            const QJsonValue nom = item.value(QStringLiteral("name"));
            if (!nom.isString())
                continue;
            const QJsonValue description = item.value(QStringLiteral("description"));
            const QJsonValue schema = item.value(QStringLiteral("inputSchema"));
            std::optional<QByteArray> schemaTexte;
            if (schema.isObject() || schema.isArray())
                schemaTexte = EcrivainJSON::ecrire(schema);
            resultat.append(MCPTool{
                .server = config.name,
                .name = nom.toString(),
                .description = description.isString() ? description.toString() : QString(),
                .schemaJSON = schemaTexte ? QString::fromUtf8(*schemaTexte) : QString(),
                .policy = MCPConnection::policy(nom.toString(), config),
            });
        }
        return resultat;
    }

    const MCPServerConfig config;
    const Reglages reglages;
    std::shared_ptr<Partage> partage;
    std::function<void(const MCPError &)> finSeule;
    QProcess *process = nullptr;
    QByteArray tampon;
    qint64 nextId = 1;
    std::map<qint64, Attente> pending;
    QList<MCPTool> tools;
    bool running = false;
    bool pret = false;
};

MCPConnection::MCPConnection(MCPServerConfig config) : MCPConnection(std::move(config), Reglages{}) {}

MCPConnection::MCPConnection(MCPServerConfig config, Reglages reglages)
    : m_config(std::move(config)), m_reglages(reglages), m_partage(std::make_shared<Partage>()),
      m_retour(std::make_unique<QObject>())
{
    QObject *retour = m_retour.get();
    auto partage = m_partage;
    auto finSeule = [retour, partage](const MCPError &erreur) {
        QMetaObject::invokeMethod(
            retour,
            [partage, erreur] {
                if (partage->surFin)
                    partage->surFin(erreur);
            },
            Qt::QueuedConnection);
    };
    m_fil = new QThread;
    m_fil->setObjectName(QStringLiteral("mcp:") + m_config.name);
    m_acteur = new Acteur(m_config, m_reglages, m_partage, finSeule);
    m_acteur->moveToThread(m_fil);
    QObject::connect(m_fil, &QThread::finished, m_acteur, &QObject::deleteLater);
    m_fil->start();
}

MCPConnection::~MCPConnection()
{
    fermer();
}

void MCPConnection::fermer()
{
    if (m_ferme)
        return;
    m_ferme = true;
    m_fil->quit();
    m_fil->wait();
    delete m_fil;
    m_fil = nullptr;
    m_acteur = nullptr;
}

namespace {

template<typename T>
QCoro::Task<T> attendrePromesse(Promesse<T> promesse)
{
    T valeur = co_await promesse;
    co_return valeur;
}

} // namespace

template<typename T>
Promesse<T> MCPConnection::surLeFil(T siFerme, std::function<void(Acteur &, std::function<void(T)>)> travail)
{
    Promesse<T> promesse;
    if (m_ferme) {
        promesse.tenir(siFerme);
        return promesse;
    }
    QObject *retour = m_retour.get();
    std::function<void(T)> livrer = [retour, promesse](T valeur) {
        QMetaObject::invokeMethod(retour, [promesse, valeur] { promesse.tenir(valeur); }, Qt::QueuedConnection);
    };
    Acteur *acteur = m_acteur;
    QMetaObject::invokeMethod(acteur, [acteur, travail, livrer] { travail(*acteur, livrer); }, Qt::QueuedConnection);
    return promesse;
}

QCoro::Task<std::expected<void, MCPError>> MCPConnection::start()
{
    using R = std::expected<QList<MCPTool>, MCPError>;
    Promesse<R> promesse = surLeFil<R>(std::unexpected(MCPError::notConnected(m_config.name)),
                                       [](Acteur &a, std::function<void(R)> livrer) { a.demarrer(livrer); });
    const R r = co_await promesse;
    if (!r)
        co_return std::unexpected(r.error());
    m_tools = *r;
    co_return std::expected<void, MCPError>{};
}

QCoro::Task<> MCPConnection::stop()
{
    Promesse<bool> promesse = surLeFil<bool>(true, [](Acteur &a, std::function<void(bool)> livrer) {
        a.arreter();
        livrer(true);
    });
    co_await promesse;
}

QCoro::Task<bool> MCPConnection::running()
{
    Promesse<bool> promesse = surLeFil<bool>(false, [](Acteur &a, std::function<void(bool)> livrer) { livrer(a.enMarche()); });
    return attendrePromesse(promesse);
}

QCoro::Task<std::expected<MCPCallResult, MCPError>> MCPConnection::call(QString tool, QJsonObject args, double timeout)
{
    using R = std::expected<MCPCallResult, MCPError>;
    Promesse<R> promesse = surLeFil<R>(std::unexpected(MCPError::notConnected(m_config.name)),
                                       [tool, args, timeout](Acteur &a, std::function<void(R)> livrer) {
                                           a.appeler(tool, args, timeout, livrer);
                                       });
    return attendrePromesse(promesse);
}

void MCPConnection::setSurFin(std::function<void(const MCPError &)> surFin)
{
    m_partage->surFin = std::move(surFin);
}

qint64 MCPConnection::groupe() const
{
    return m_partage->groupe.load();
}

void MCPConnection::signalerGroupe(int signal) const
{
    const qint64 g = groupe();
    if (g > 0)
        ::kill(-pid_t(g), signal);
}

bool MCPConnection::groupeVivant() const
{
    return groupeExiste(groupe());
}

QJsonObject MCPConnection::parametresInitialize()
{
    return {
        {QStringLiteral("protocolVersion"), PorteMCP::versionProtocole.toString()},
        {QStringLiteral("capabilities"), QJsonObject()},
        {QStringLiteral("clientInfo"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("wexmoor")}, {QStringLiteral("version"), QStringLiteral("1.0")}}},
    };
}

MCPToolPolicy MCPConnection::policy(const QString &nom, const MCPServerConfig &config)
{
    return MCPToolPolicies::pour(nom, config.guardedTools, config.readTools);
}
