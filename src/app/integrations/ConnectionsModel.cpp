#include "integrations/ConnectionsModel.h"

#include "brains/BrainMeter.h"
#include "brains/BrainRouter.h"
#include "brains/ClaudeBridge.h"
#include "brains/CodexBrain.h"
#include "integrations/EnvFile.h"
#include "integrations/HotesSSHModele.h"
#include "integrations/OAuth.h"
#include "integrations/OAuthFlow.h"
#include "integrations/Secrets.h"
#include "integrations/ServiceCatalog.h"
#include "kit/fichiers/FichierAtomique.h"
#include "kit/texte/Pliage.h"
#include "mcp/MCPConfigEditor.h"
#include "mcp/MCPManager.h"
#include "mcp/MCPServerConfig.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

// The key whose presence says a service is connected: its first secret field, else its first
// field, else its id.
QString cleDecisive(const ServiceSpec &spec)
{
    for (const ServiceField &f : spec.fields)
        if (std::holds_alternative<ServiceField::Secure>(f.kind))
            return f.key;
    return spec.fields.isEmpty() ? spec.id : spec.fields.first().key;
}

// The keys to look up for `connected`, each once, off the GUI thread (the keychain may take
// seconds).
QMap<QString, bool> presences(const QStringList &cles)
{
    const EnvFile env = EnvFile::load();
    QMap<QString, bool> r;
    for (const QString &cle : cles)
        if (!r.contains(cle))
            r.insert(cle, !Secrets::resolve(cle, env).value_or(QString()).isEmpty());
    return r;
}

std::optional<MCPServerStatus::Etat> etatFromRaw(const QString &raw)
{
    for (auto e : {MCPServerStatus::Etat::connecting, MCPServerStatus::Etat::connected, MCPServerStatus::Etat::failed,
                   MCPServerStatus::Etat::missingKey})
        if (toRaw(e) == raw)
            return e;
    return std::nullopt;
}

QList<MCPServerStatus> statutsDe(const QVariant &charge)
{
    QList<MCPServerStatus> statuts;
    const QVariant liste = charge.toMap().value(QStringLiteral("statuses"));
    if (liste.typeId() != QMetaType::QVariantList)
        return statuts;
    for (const QVariant &v : liste.toList()) {
        const QVariantMap m = v.toMap();
        const auto etat = etatFromRaw(m.value(QStringLiteral("state")).toString());
        if (!etat)
            continue;
        statuts.append({m.value(QStringLiteral("name")).toString(), *etat, m.value(QStringLiteral("detail")).toString(),
                        m.value(QStringLiteral("toolCount")).toInt()});
    }
    return statuts;
}

} // namespace

ConnectionsModel::ConnectionsModel(QObject *parent)
    : QObject(parent), m_hotes(std::make_unique<HotesSSHModele>(QDir::homePath()))
{
    reload();
    BusWx::observer(NomsWx::wxMCPStatus, this, [this](const QVariant &charge) {
        mcpStatuses = statutsDe(charge);
        emit changed();
    });
    BusWx::observer(NomsWx::wxOAuthResult, this, [this](const QVariant &charge) {
        const QVariantMap m = charge.toMap();
        const QVariant p = m.value(QStringLiteral("provider"));
        const QVariant ok = m.value(QStringLiteral("ok"));
        const QVariant message = m.value(QStringLiteral("message"));
        handleOAuthResult(p.typeId() == QMetaType::QString ? std::optional(p.toString()) : std::nullopt,
                          ok.typeId() == QMetaType::Bool && ok.toBool(),
                          message.typeId() == QMetaType::QString ? std::optional(message.toString()) : std::nullopt);
    });
    // An authorisation started in the browser: its service waits for the link.
    connect(&OAuthFlow::shared(), &OAuthFlow::commence, this, [this](const QString &provider) {
        const QString service = OAuthProvider::service(provider);
        if (const auto it = states.find(service); it != states.end()) {
            it->awaiting = true;
            emit statesChanged();
        }
    });
}

ConnectionsModel::~ConnectionsModel()
{
    *m_vivant = false;
}

QObject *ConnectionsModel::hotesVue() const { return m_hotes.get(); }

void ConnectionsModel::reload()
{
    const EnvFile env = EnvFile::load();
    QMap<QString, ServiceState> nouveaux;
    QMap<QString, QString> cles; // the deciding key of each service
    for (const ServiceSpec &spec : ServiceCatalog::all()) {
        ServiceState s;
        for (const ServiceField &f : spec.fields) {
            QString valeur = env.valeur(f.key);
            if (valeur.isEmpty())
                if (const auto *liste = std::get_if<ServiceField::Picker>(&f.kind); liste && !liste->options.isEmpty())
                    valeur = liste->options.first();
            s.values.insert(f.key, valeur);
        }
        nouveaux.insert(spec.id, s);
        cles.insert(spec.id, cleDecisive(spec));
    }

    claudeUp = ClaudeBridge::isAvailable();
    codexUp = CodexBrain::locateBinary().has_value();
    brainRows.clear();
    for (const auto &brain : BrainRouter::defaultBrains())
        brainRows.append({brain->id(), brain->displayName(), brain->isAvailable()});
    taskBrains.clear();
    for (const auto &[tache, reglage] : {std::pair{"routing", "BRAIN_ROUTING"}, std::pair{"summary", "BRAIN_SUMMARY"},
                                         std::pair{"composer", "BRAIN_COMPOSER"}, std::pair{"drafting", "BRAIN_DRAFTING"}}) {
        taskBrains.insert(QLatin1StringView(tache), Pliage::rognerEspacesTabs(env.valeur(QLatin1StringView(reglage))).toLower());
    }
    BrainMeter &meter = BrainMeter::shared();
    usageToday = meter.todaysTotals();
    usageByTask = meter.todaysByTask();
    reloadMCPServers();
    emit changed();
    BusWx::instance().poster(NomsWx::wxMCPStatusRequest);

    // The states wait for the key lookups; an older reload's answer is dropped.
    const quint64 generation = ++m_generation;
    [](ConnectionsModel *moi, std::shared_ptr<bool> vivant, quint64 generation, QMap<QString, ServiceState> nouveaux,
       QMap<QString, QString> cles) -> QCoro::Task<void> {
        const QStringList aLire = cles.values();
        const QFuture<QMap<QString, bool>> lecture = QtConcurrent::run([aLire] { return presences(aLire); });
        const QMap<QString, bool> presentes = co_await lecture;
        if (!*vivant || generation != moi->m_generation)
            co_return;
        for (auto it = nouveaux.begin(); it != nouveaux.end(); ++it)
            it->connected = presentes.value(cles.value(it.key()));
        moi->states = nouveaux;
        emit moi->statesChanged();
    }(this, m_vivant, generation, nouveaux, cles);
}

void ConnectionsModel::reloadMCPServers()
{
    QStringList noms;
    for (const MCPServerConfig &s : MCPConfigFile::load())
        if (!s.disabled)
            noms << s.name;
    mcpServers = noms;
}

void ConnectionsModel::handleOAuthResult(const std::optional<QString> &provider, bool ok, const std::optional<QString> &message)
{
    if (!provider)
        return;
    const QString service = OAuthProvider::service(*provider);
    const auto it = states.find(service);
    if (it == states.end())
        return;
    it->awaiting = false;
    it->connected = ok || it->connected;
    it->success = ok;
    it->message = message;
    emit statesChanged();
    reloadValues(service);
    if (ok)
        reveilleServeurMCP(service);
}

void ConnectionsModel::reloadValues(const QString &service)
{
    const auto spec = ServiceCatalog::spec(service);
    if (!spec || !states.contains(service))
        return;
    const EnvFile env = EnvFile::load();
    ServiceState &s = states[service];
    for (const ServiceField &f : spec->fields)
        if (const QString v = env.valeur(f.key); !v.isEmpty())
            s.values.insert(f.key, v);
    emit statesChanged();
    const QString cle = cleDecisive(*spec);
    const quint64 generation = m_generation;
    [](ConnectionsModel *moi, std::shared_ptr<bool> vivant, quint64 generation, QString service,
       QString cle) -> QCoro::Task<void> {
        const QFuture<QMap<QString, bool>> lecture = QtConcurrent::run([cle] { return presences({cle}); });
        const QMap<QString, bool> presentes = co_await lecture;
        if (!*vivant || generation != moi->m_generation)
            co_return;
        if (const auto it = moi->states.find(service); it != moi->states.end()) {
            it->connected = presentes.value(cle);
            emit moi->statesChanged();
        }
    }(this, m_vivant, generation, service, cle);
}

QStringList ConnectionsModel::serveursAReveiller(const QString &service, const QList<std::pair<QString, bool>> &parmi)
{
    QStringList noms;
    for (const auto &[nom, endormi] : parmi)
        if (endormi && (nom == service || MCPCatalog::canonicalName(nom) == service))
            noms << nom;
    return noms;
}

void ConnectionsModel::reveilleServeurMCP(const QString &service)
{
    QList<std::pair<QString, bool>> serveurs;
    for (const MCPServerConfig &s : MCPConfigFile::load())
        serveurs.append({s.name, s.disabled});
    const QStringList noms = serveursAReveiller(service, serveurs);
    if (noms.isEmpty())
        return;
    const QString chemin = MCPConfigFile::chemin();
    for (const QString &nom : noms) {
        const QString texte = QString::fromUtf8(FichierAtomique::lire(chemin).value_or(QByteArray()));
        const auto edite = MCPConfigEditor::setDisabled(texte, nom, false);
        if (!edite)
            continue;
        // Replaced atomically; the user's own permissions stay.
        FichierAtomique::enregistrer(chemin, edite->toUtf8());
    }
    reloadMCPServers();
    emit changed();
    BusWx::instance().poster(NomsWx::wxReloadConnections);
}
