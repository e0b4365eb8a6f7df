#include "mcp/MCPManager.h"

#include "brains/JSONExtract.h"
#include "kit/json/EcrivainJSON.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/OrdreTexte.h"
#include "kit/voice/JSONVoix.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>


#include <algorithm>
#include <csignal>
#include <thread>

namespace {

using JSONVoix::objet;

std::optional<QString> compact(const QJsonObject &objet)
{
    if (auto octets = EcrivainJSON::ecrire(objet))
        return QString::fromUtf8(*octets);
    return std::nullopt;
}

// A name written into a catalogue line keeps to that line.
QString surUneLigne(QString nom)
{
    for (QChar &c : nom)
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) ||
            c == QChar(0x2029))
            c = u' ';
    return nom;
}

} // namespace

MCPManager::MCPManager() : MCPManager(Options{}) {}

MCPManager::MCPManager(Options options) : m_options(std::move(options))
{
    if (!m_options.charger)
        m_options.charger = [] { return MCPConfigFile::load(); };
}

MCPManager::~MCPManager()
{
    for (const Connexion &c : vivantes())
        c->fermer();
}

// ---- Reload ----

void MCPManager::reload(SurEvenement onEvent)
{
    QList<MCPServerConfig> gardees;
    for (const MCPServerConfig &e : m_options.charger())
        if (!e.disabled)
            gardees.append(e);
    QSet<QString> noms;
    for (const MCPServerConfig &e : gardees)
        noms.insert(e.name);

    for (const QString &nom : m_connections.keys()) {
        if (noms.contains(nom))
            continue;
        const Connexion c = m_connections.take(nom);
        [](Connexion c) -> QCoro::Task<> { co_await c->stop(); }(c);
        retirer(nom);
    }

    // The key check may wait for the keychain, so it runs off the GUI thread; only the newest
    // reload goes on from it. The answer goes through the application, which outlives the pool's
    // tasks: a manager destroyed meanwhile (the cockpit quitting) is then simply gone, never
    // posted to.
    const qint64 generation = ++m_generation;
    QPointer<MCPManager> moi(this);
    QtConcurrent::run([gardees] {
        QList<QStringList> l;
        for (const MCPServerConfig &e : gardees)
            l.append(e.missingKeys());
        return l;
    }).then(QCoreApplication::instance(), [moi, gardees, generation, onEvent](const QList<QStringList> &manquantes) {
        if (moi && generation == moi->m_generation)
            moi->poursuivre(gardees, manquantes, onEvent);
    });
}

void MCPManager::poursuivre(const QList<MCPServerConfig> &entrees, const QList<QStringList> &manquantes,
                            const SurEvenement &onEvent)
{
    for (qsizetype i = 0; i < entrees.size(); ++i) {
        const MCPServerConfig &e = entrees[i];
        if (!manquantes[i].isEmpty()) {
            upsertStatus(e.name, MCPServerStatus::Etat::missingKey, manquantes[i].first(), 0);
            continue;
        }
        if (m_pendingConnects.contains(e.name))
            continue;
        m_pendingConnects.insert(e.name);
        if (const Connexion c = m_connections.value(e.name))
            relancerSiArrete(c, e, onEvent);
        else
            connecter(e, onEvent);
    }
}

QCoro::Task<> MCPManager::relancerSiArrete(Connexion connexion, MCPServerConfig entree, SurEvenement onEvent)
{
    QPointer<MCPManager> moi(this);
    const bool vivante = co_await connexion->running();
    if (!moi)
        co_return;
    if (vivante) {
        m_pendingConnects.remove(entree.name);
        co_return;
    }
    co_await connecter(entree, onEvent);
}

QCoro::Task<> MCPManager::connecter(MCPServerConfig entree, SurEvenement onEvent)
{
    QPointer<MCPManager> moi(this);
    const QString nom = entree.name;
    upsertStatus(nom, MCPServerStatus::Etat::connecting, {}, 0);
    auto connexion = std::make_shared<MCPConnection>(entree, m_options.reglages);
    std::weak_ptr<MCPConnection> faible = connexion;
    connexion->setSurFin([moi, nom, faible](const MCPError &erreur) {
        if (moi)
            moi->surFinConnexion(nom, faible, erreur);
    });
    m_creees.append(connexion);
    m_connections.insert(nom, connexion);

    const auto demarrage = co_await connexion->start();
    if (!moi)
        co_return;
    m_pendingConnects.remove(nom);
    if (m_connections.value(nom) != connexion) {
        // A reload dropped it meanwhile.
        [](Connexion c) -> QCoro::Task<> { co_await c->stop(); }(connexion);
        co_return;
    }
    if (demarrage) {
        const QList<MCPTool> listes = connexion->tools();
        m_tools.removeIf([&nom](const MCPTool &t) { return t.server == nom; });
        m_tools += listes;
        std::stable_sort(m_tools.begin(), m_tools.end(),
                         [](const MCPTool &a, const MCPTool &b) { return OrdreTexte::avant(a.id(), b.id()); });
        upsertStatus(nom, MCPServerStatus::Etat::connected, {}, int(listes.size()));
        if (onEvent)
            onEvent(QStringLiteral("✓"),
                    QStringLiteral("MCP %1 : %2 outils découverts").arg(nom, QString::number(listes.size())));
        co_return;
    }
    const QString description = demarrage.error().description();
    m_connections.remove(nom);
    // A server that failed after its launch may still run: it is stopped, not left behind.
    [](Connexion c) -> QCoro::Task<> { co_await c->stop(); }(connexion);
    upsertStatus(nom, MCPServerStatus::Etat::failed, description, 0);
    if (onEvent)
        onEvent(QStringLiteral("✕"), QStringLiteral("MCP %1 : %2").arg(nom, description));
}

void MCPManager::surFinConnexion(const QString &nom, const std::weak_ptr<MCPConnection> &connexion, const MCPError &erreur)
{
    const Connexion c = connexion.lock();
    if (!c || m_connections.value(nom) != c)
        return;
    // A server that ended on its own no longer serves, whatever its last start said.
    upsertStatus(nom, MCPServerStatus::Etat::failed, erreur.description(), 0);
}

void MCPManager::upsertStatus(const QString &nom, MCPServerStatus::Etat etat, const QString &detail, int toolCount)
{
    auto it = std::find_if(m_statuses.begin(), m_statuses.end(), [&nom](const MCPServerStatus &s) { return s.name == nom; });
    if (it != m_statuses.end()) {
        it->state = etat;
        it->detail = detail;
        if (toolCount > 0)
            it->toolCount = toolCount;
    } else {
        m_statuses.append(MCPServerStatus{nom, etat, detail, std::max(toolCount, 0)});
        std::stable_sort(m_statuses.begin(), m_statuses.end(),
                         [](const MCPServerStatus &a, const MCPServerStatus &b) { return OrdreTexte::avant(a.name, b.name); });
    }
    emit statusesChanged();
    if (onStatusChange)
        onStatusChange(m_statuses);
}

void MCPManager::retirer(const QString &nom)
{
    m_statuses.removeIf([&nom](const MCPServerStatus &s) { return s.name == nom; });
    m_tools.removeIf([&nom](const MCPTool &t) { return t.server == nom; });
    emit statusesChanged();
    if (onStatusChange)
        onStatusChange(m_statuses);
}

// ---- Calls ----

QCoro::Task<std::expected<MCPCallResult, MCPError>>
MCPManager::call(MCPTool tool, QString argsJSON, double timeout, std::optional<QString> requestText)
{
    return appeler(tool, argsJSON, timeout, requestText);
}

QCoro::Task<QString> MCPManager::validateAndRepair(MCPTool tool, QString argsJSON, std::optional<QString> requestText,
                                                   std::optional<QString> serverError)
{
    return reparer(tool, argsJSON, requestText, serverError);
}

QCoro::Task<std::expected<MCPCallResult, MCPError>>
MCPManager::appeler(MCPTool tool, QString argsJSON, double timeout, std::optional<QString> requestText)
{
    QPointer<MCPManager> moi(this);
    if (!m_connections.contains(tool.server))
        co_return std::unexpected(MCPError::notConnected(tool.server));

    const QString normalise = compact(objet(argsJSON).value_or(QJsonObject())).value_or(argsJSON);
    const std::optional<QString> aucuneErreur;
    const QString repare = co_await reparer(tool, normalise, requestText, aucuneErreur);
    if (!moi)
        co_return std::unexpected(MCPError::notConnected(tool.server));
    const QString effectif = repare != normalise && objet(repare) ? repare : normalise;

    Connexion connexion = m_connections.value(tool.server);
    if (!connexion)
        co_return std::unexpected(MCPError::notConnected(tool.server));
    const auto premier = co_await connexion->call(tool.name, objet(effectif).value_or(QJsonObject()), timeout);
    if (!moi || tool.policy != MCPToolPolicy::read)
        co_return premier;

    // Only a reading tool is sent twice: a refused write might still have done something.
    std::optional<QString> rejet;
    if (premier && premier->isError && MCPSchemaCheck::looksLikeSchemaError(premier->text))
        rejet = premier->text;
    else if (!premier && premier.error().cas == MCPError::Cas::rpc && MCPSchemaCheck::looksLikeSchemaError(premier.error().detail))
        rejet = premier.error().detail;
    if (!rejet)
        co_return premier;

    const QString corrige = co_await reparer(tool, effectif, requestText, rejet);
    if (!moi || corrige == effectif || !objet(corrige))
        co_return premier;
    connexion = m_connections.value(tool.server);
    if (!connexion)
        co_return premier;
    const auto second = co_await connexion->call(tool.name, *objet(corrige), timeout);
    if (second)
        co_return second;
    co_return premier;
}

QCoro::Task<QString> MCPManager::reparer(MCPTool tool, QString argsJSON, std::optional<QString> requestText,
                                         std::optional<QString> serverError)
{
    const MCPSchemaCheck::Verdict verdict = MCPSchemaCheck::verdict(tool.schemaJSON, argsJSON);
    if (!serverError && verdict.kind != MCPSchemaCheck::Verdict::Kind::invalid)
        co_return argsJSON;
    if (!repairBrain)
        co_return argsJSON;
    const RepairBrain cerveau = repairBrain;
    const QString prompt = repairPrompt(tool, argsJSON, requestText, serverError, verdict);
    const std::optional<QString> reponse = co_await cerveau(prompt);
    if (!reponse)
        co_return argsJSON;
    const auto trouve = JSONExtract::firstObject(*reponse);
    if (!trouve)
        co_return argsJSON;
    const auto candidat = compact(*trouve);
    if (!candidat)
        co_return argsJSON;
    if (MCPSchemaCheck::verdict(tool.schemaJSON, *candidat).kind == MCPSchemaCheck::Verdict::Kind::invalid)
        co_return argsJSON;
    co_return *candidat;
}

QString MCPManager::repairPrompt(const MCPTool &tool, const QString &argsJSON, const std::optional<QString> &requestText,
                                 const std::optional<QString> &serverError, const MCPSchemaCheck::Verdict &verdict)
{
    QString p = QStringLiteral("Tu répares les ARGUMENTS d'un appel d'outil qui ne respecte pas son schéma.\n\n");
    const QString demande = requestText.value_or(QString()).trimmed();
    if (!demande.isEmpty())
        p += QStringLiteral("Demande d'origine de l'utilisateur : « ") + demande + QStringLiteral(" »\n");
    p += QStringLiteral("Outil : ") + tool.id();
    p += QStringLiteral("\nDescription : ") + tool.description;
    p += QStringLiteral("\nSchéma d'entrée (JSON Schema) :\n") + tool.schemaJSON;
    p += QStringLiteral("\n\nArguments actuels (à corriger) :\n") + argsJSON;
    p += QStringLiteral("\n\n");
    if (serverError && !serverError->isEmpty()) {
        p += QStringLiteral("Le serveur a REJETÉ l'appel avec ce message :\n") +
             Graphemes::debut(*serverError, 400) + u'\n';
    } else if (!verdict.problems.isEmpty()) {
        QStringList lignes;
        for (const QString &probleme : verdict.problems)
            lignes.append(QStringLiteral("- ") + probleme);
        p += QStringLiteral("Manques détectés dans les arguments :\n") + lignes.join(u'\n') + u'\n';
    }
    p += QStringLiteral("\nCorrige les arguments pour qu'ils respectent EXACTEMENT le schéma :\n"
                        "- fournis TOUTES les propriétés `required`, même vides (un objet requis vide = {}) ;\n"
                        "- respecte les types (objet, tableau, chaîne, nombre) ;\n"
                        "- ne change PAS la valeur métier voulue par l'utilisateur, n'invente aucun identifiant ;\n"
                        "- garde les valeurs déjà correctes telles quelles.\n"
                        "\n"
                        "Réponds UNIQUEMENT avec l'objet JSON des arguments corrigés, sans texte autour, sans ```.");
    return p;
}

// ---- Catalogue ----

std::optional<MCPTool> MCPManager::tool(const QString &named) const
{
    const QString voulu = named.toLower();
    for (const MCPTool &t : m_tools)
        if (t.id().toLower() == voulu)
            return t;
    for (const MCPTool &t : m_tools)
        if (t.name.toLower() == voulu)
            return t;
    for (const MCPTool &t : m_tools) {
        const QString nom = t.name.toLower();
        if (nom.endsWith(voulu) || voulu.endsWith(nom))
            return t;
    }
    return std::nullopt;
}

QString MCPManager::routingCatalogCompact(int maxTools) const
{
    QStringList lignes;
    for (const MCPTool &t : m_tools.first(std::clamp<qsizetype>(maxTools, 0, m_tools.size()))) {
        QString ligne = QStringLiteral("- ") + surUneLigne(t.server) + u'.' + surUneLigne(t.name) + QStringLiteral(" [") +
                        label(t.policy) + u']';
        QStringList requis;
        for (const QString &r : requiredArgs(t.schemaJSON))
            requis.append(surUneLigne(r));
        if (!requis.isEmpty())
            ligne += QStringLiteral(" (req: ") + requis.join(QStringLiteral(", ")) + u')';
        lignes.append(ligne);
    }
    return lignes.join(u'\n');
}

QStringList MCPManager::requiredArgs(const QString &schema)
{
    const auto lu = objet(schema);
    if (!lu)
        return {};
    const QJsonValue requis = lu->value(QStringLiteral("required"));
    if (!requis.isArray())
        return {};
    QStringList noms;
    for (const QJsonValue &v : requis.toArray()) {
        if (!v.isString())
            return {};
        noms.append(v.toString());
    }
    return noms;
}

// ---- Quit ----

QList<MCPManager::Connexion> MCPManager::vivantes()
{
    QList<Connexion> liste;
    for (const auto &faible : std::as_const(m_creees))
        if (Connexion c = faible.lock())
            liste.append(c);
    m_creees.removeIf([](const std::weak_ptr<MCPConnection> &f) { return f.expired(); });
    return liste;
}

void MCPManager::arreterTout(std::chrono::milliseconds grace)
{
    const QList<Connexion> connexions = vivantes();
    for (const Connexion &c : connexions)
        c->signalerGroupe(SIGTERM);
    // The application is going: the grace is waited here, bounded.
    const auto limite = std::chrono::steady_clock::now() + grace;
    const auto groupesVivants = [&connexions] {
        return std::any_of(connexions.begin(), connexions.end(), [](const Connexion &c) { return c->groupeVivant(); });
    };
    while (groupesVivants() && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const Connexion &c : connexions)
        if (c->groupeVivant())
            c->signalerGroupe(SIGKILL);
    for (const Connexion &c : connexions)
        c->fermer();
}

namespace MCPCatalog {

const QList<Connecteur> &all()
{
    static const QList<Connecteur> liste;
    return liste;
}

std::optional<QString> canonicalName(const QString &server)
{
    for (const Connecteur &c : all())
        if (c.canonical == server || c.aliases.contains(server))
            return c.canonical;
    return std::nullopt;
}

} // namespace MCPCatalog
