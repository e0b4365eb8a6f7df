#include "transcripts/MoteurACP.h"

#include "kit/json/EntierJSON.h"
#include "shell/Traduction.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>

namespace LecteurACP {

std::optional<EvenementACP::Evenement> lire(const QByteArray &message)
{
    using namespace EvenementACP;
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(message, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("method")) != QJsonValue(QStringLiteral("session/update")))
        return std::nullopt;
    const QJsonValue updateV = o.value(QStringLiteral("params")).toObject().value(QStringLiteral("update"));
    if (!o.value(QStringLiteral("params")).isObject() || !updateV.isObject())
        return std::nullopt;
    const QJsonObject u = updateV.toObject();
    const QJsonValue genreV = u.value(QStringLiteral("sessionUpdate"));
    if (!genreV.isString())
        return std::nullopt;
    const auto texteSi = [&](const char *cle, const QString &defaut = {}) {
        const QJsonValue v = u.value(QLatin1String(cle));
        return v.isString() ? v.toString() : defaut;
    };
    const auto entier = [&](const char *cle) -> qint64 {
        return EntierJSON::exact(u.value(QLatin1String(cle))).value_or(0);
    };
    const QString texte = u.value(QStringLiteral("content")).toObject().value(QStringLiteral("text")).toString();
    std::optional<QString> chemin;
    if (const QJsonValue lieux = u.value(QStringLiteral("locations")); lieux.isArray() && !lieux.toArray().isEmpty())
        if (const QJsonValue p = lieux.toArray().first().toObject().value(QStringLiteral("path"));
            p.isString() && !p.toString().isEmpty())
            chemin = p.toString();
    const QString g = genreV.toString();
    if (g == u"agent_message_chunk")
        return Texte{texte};
    if (g == u"agent_thought_chunk")
        return Pensee{texte};
    if (g == u"tool_call")
        return Outil{texteSi("toolCallId"), texteSi("kind", QStringLiteral("other")), texteSi("title"),
                     texteSi("status", QStringLiteral("pending")), chemin};
    if (g == u"tool_call_update")
        return MajOutil{texteSi("toolCallId"), texteSi("status"), chemin};
    if (g == u"usage_update")
        return Usage{entier("used"), entier("size")};
    return Inconnu{g};
}

} // namespace LecteurACP

MoteurACP::MoteurACP(QObject *parent) : QObject(parent) {}

MoteurACP::~MoteurACP()
{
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
    auto *proc = new QProcess(this);
    proc->setProgram(*bin);
    proc->setArguments({QStringLiteral("acp")});
    proc->setWorkingDirectory(chantier());
    connect(proc, &QProcess::readyReadStandardOutput, this, [this, proc] { absorber(proc->readAllStandardOutput()); });
    connect(proc, &QProcess::readyReadStandardError, this, [proc] { proc->readAllStandardError(); });
    connect(proc, &QProcess::finished, this, [this, proc](int code, QProcess::ExitStatus) {
        absorber(proc->readAllStandardOutput());
        if (surMort)
            surMort(Lf(QStringLiteral("agent arrêté (%d)"), code));
    });
    proc->start();
    if (!proc->waitForStarted(5000)) {
        delete proc;
        return false;
    }
    m_proc = proc;
    return true;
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
    m_tampon += octets;
    qsizetype fin;
    while ((fin = m_tampon.indexOf('\n')) >= 0) {
        const QByteArray ligne = m_tampon.left(fin);
        m_tampon.remove(0, fin + 1);
        if (ligne.isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(ligne);
        if (doc.isObject() && surObjet)
            surObjet(doc.object());
    }
}
