#include "mcp/SlackMessage.h"

#include "aviary/ClarifyForm.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "mcp/CartesOutils.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPManager.h"
#include "mcp/MCPRunner.h"
#include "orchestrator/Orchestrator.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUuid>

namespace {

constexpr AgentKind verificateur = AgentKind::Verificateur;
constexpr double delai = 60;

QJsonObject objetDe(const QString &texte)
{
    return QJsonDocument::fromJson(texte.toUtf8()).object();
}

QString limite200() { return QStringLiteral(R"({"limit":200})"); }

void demander(AppState &app, const QString &question, std::optional<ClarifyForm> formulaire,
              std::function<QCoro::Task<void>(QString)> reprise)
{
    app.setStatus(verificateur, AgentStatus::Idle);
    Orchestrator &o = app.orchestrator();
    o.setPendingClarification(PendingClarification{question, std::nullopt, std::nullopt, false,
                                                   app.horloge().maintenant(), std::move(reprise)});
    const bool avecCarte = formulaire.has_value();
    if (formulaire)
        o.setPendingForm(std::move(formulaire));
    app.say(question);
    app.showToast(question);
    app.addHistory(QStringLiteral("✻"), question + (avecCarte ? L(QStringLiteral(" — réponds au micro, dans la barre ou sur la carte."))
                                                               : L(QStringLiteral(" — réponds au micro ou dans la barre."))));
}

bool contientUn(const QString &plie, std::initializer_list<const char *> mots)
{
    return std::any_of(mots.begin(), mots.end(), [&](const char *m) { return plie.contains(QString::fromUtf8(m)); });
}

// The channel listing tool; the panel says so when the server has none.
std::optional<MCPTool> outilListe(AppState &app)
{
    auto outil = app.mcp().tool(QStringLiteral("slack.slack_list_channels"));
    if (!outil) {
        app.log(verificateur, QStringLiteral("✕"), QStringLiteral("Outil slack_list_channels absent"));
        app.setStatus(verificateur, AgentStatus::Error);
    }
    return outil;
}

// The channels listed, then the one a folded request names (else the bot's, else the first);
// nothing, the panel saying why, when the listing fails or gives none.
QCoro::Task<std::optional<SlackMessage::Canal>> choisirCanal(QPointer<AppState> app, MCPTool outil, QString plie)
{
    app->log(verificateur, QStringLiteral("⟳"), QStringLiteral("Canaux Slack…"));
    const QString limite = limite200();
    const std::optional<QString> aucune;
    const auto liste = co_await app->mcp().call(outil, limite, delai, aucune);
    if (!app)
        co_return std::nullopt;
    if (!liste) {
        app->log(verificateur, QStringLiteral("✕"), QStringLiteral("Slack : ") + liste.error().description());
        app->setStatus(verificateur, AgentStatus::Error);
        co_return std::nullopt;
    }
    const auto canal = SlackMessage::canalPour(SlackMessage::slackChannels(liste->text), plie);
    if (!canal) {
        app->log(verificateur, QStringLiteral("✕"), QStringLiteral("Aucun canal Slack accessible — le bot est-il invité quelque part ?"));
        app->say(L(QStringLiteral("Aucun canal Slack accessible. Invite le bot dans un canal.")));
        app->setStatus(verificateur, AgentStatus::Error);
    }
    co_return canal;
}

const QString outilHistorique = QStringLiteral("slack.slack_get_channel_history");
const QString outilPoster = QStringLiteral("slack.slack_post_message");

} // namespace

bool SlackMessage::slackWantsSend(const QString &plie)
{
    return contientUn(plie, {"dis ", "dis-", "envoie", "previen", "informe", "demande a", "annonce", "ecris", "post ", "send ",
                             "tell ", "say ", "ask ", "announce", "message", "write"});
}

bool SlackMessage::slackWantsRead(const QString &plie)
{
    return contientUn(plie, {"se dit", "dernier", "historique", "quoi de neuf", "lis ", "latest", "history", "read ",
                             "what's new", "whats new", "being said"});
}

std::optional<QString> SlackMessage::slackGesteChoisi(const QString &reponse)
{
    const QString plie = Pliage::plier(reponse);
    if (contientUn(plie, {"lir", "lis", "read"}))
        return QStringLiteral("lire");
    if (contientUn(plie, {"ecri", "envoi", "write", "send", "message"}))
        return QStringLiteral("ecrire");
    return std::nullopt;
}

std::optional<QString> SlackMessage::quotedMessage(const QString &texte)
{
    static const std::pair<QChar, QChar> paires[] = {{u'"', u'"'}, {u'“', u'”'}, {u'«', u'»'}, {u'\'', u'\''}};
    for (const auto &[ouvre, ferme] : paires) {
        const qsizetype debut = texte.indexOf(ouvre);
        if (debut < 0)
            continue;
        const qsizetype fin = texte.indexOf(ferme, debut + 1);
        if (fin < 0)
            continue;
        const QString dedans = texte.mid(debut + 1, fin - debut - 1).trimmed();
        if (Graphemes::compter(dedans) < 2 || (ouvre == u'\'' && !dedans.contains(u' ')))
            continue;
        return dedans;
    }
    return std::nullopt;
}

std::optional<QString> SlackMessage::tailAfter(const QString &requete)
{
    // Folded character by character, each folded unit remembering where its character starts:
    // folding may change a character's length (« … » gives three full stops, an accent written
    // apart goes), and the tail is the user's own text from the same character.
    QString plie;
    QList<qsizetype> origine;
    qsizetype position = 0;
    for (const QString &caractere : Graphemes::liste(requete)) {
        const QString p = Pliage::plier(caractere);
        for (qsizetype k = 0; k < p.size(); ++k)
            origine.append(position);
        plie += p;
        position += caractere.size();
    }
    origine.append(position);
    for (const char *marque : {" que ", " qu'il ", " qu'elle ", " qu il ", " qu elle "}) {
        const QLatin1StringView m(marque);
        const qsizetype i = plie.indexOf(m);
        if (i < 0)
            continue;
        const QString queue = requete.mid(origine[i + m.size()]).trimmed();
        if (!queue.isEmpty())
            return queue;
    }
    return std::nullopt;
}

std::optional<QString> SlackMessage::recipientCandidate(const QString &plie)
{
    static const QStringList vides{"que",     "qu",   "propos", "la",    "le",     "les",  "jour", "nouveau",
                                   "tous",    "toute", "toutes", "partir", "sur",   "dans", "slack"};
    for (const char *marque : {" a ", " a-", "previens ", "previens-", "informe ", "informes "}) {
        const QLatin1StringView m(marque);
        const qsizetype i = plie.indexOf(m);
        if (i < 0)
            continue;
        qsizetype j = i + m.size();
        while (j < plie.size() && plie[j] == u' ')
            ++j;
        QString mot;
        while (j < plie.size() && plie[j].isLetter())
            mot += plie[j++];
        if (mot.size() >= 2 && !vides.contains(mot))
            return mot;
    }
    return std::nullopt;
}

QList<SlackMessage::Canal> SlackMessage::slackChannels(const QString &reponse)
{
    QList<Canal> canaux;
    for (const QJsonValue &v : objetDe(reponse).value(QStringLiteral("channels")).toArray()) {
        const QJsonObject o = v.toObject();
        if (!o.value(QStringLiteral("id")).isString() || !o.value(QStringLiteral("name")).isString())
            continue;
        const QJsonValue membre = o.value(QStringLiteral("is_member"));
        const bool estMembre = membre.isBool() ? membre.toBool() : (membre.isDouble() && membre.toDouble() != 0);
        canaux.append({o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("name")).toString(), estMembre});
    }
    return canaux;
}

std::optional<QString> SlackMessage::slackUserId(const QString &candidat, const QString &reponse)
{
    const QString aiguille = Pliage::plier(candidat);
    if (aiguille.size() < 2)
        return std::nullopt;
    for (const QJsonValue &v : objetDe(reponse).value(QStringLiteral("members")).toArray()) {
        const QJsonObject m = v.toObject();
        if (!m.value(QStringLiteral("id")).isString() || m.value(QStringLiteral("deleted")).toBool()
            || m.value(QStringLiteral("is_bot")).toBool())
            continue;
        const QJsonObject profil = m.value(QStringLiteral("profile")).toObject();
        for (const QJsonValue &nom : {m.value(QStringLiteral("name")), m.value(QStringLiteral("real_name")),
                                      profil.value(QStringLiteral("display_name")), profil.value(QStringLiteral("real_name"))}) {
            if (!nom.isString())
                continue;
            const QString plie = Pliage::plier(nom.toString());
            if (plie.split(u' ').contains(aiguille) || plie.contains(aiguille))
                return m.value(QStringLiteral("id")).toString();
        }
    }
    return std::nullopt;
}

QStringList SlackMessage::slackUserOptions(const QString &reponse)
{
    QStringList options;
    QStringList vus;
    for (const QJsonValue &v : objetDe(reponse).value(QStringLiteral("members")).toArray()) {
        const QJsonObject m = v.toObject();
        if (m.value(QStringLiteral("deleted")).toBool() || m.value(QStringLiteral("is_bot")).toBool()
            || m.value(QStringLiteral("id")).toString() == u"USLACKBOT")
            continue;
        const QJsonObject profil = m.value(QStringLiteral("profile")).toObject();
        std::optional<QString> libelle;
        if (m.value(QStringLiteral("real_name")).isString())
            libelle = m.value(QStringLiteral("real_name")).toString();
        else if (const QString d = profil.value(QStringLiteral("display_name")).toString(); !d.isEmpty())
            libelle = d;
        else if (profil.value(QStringLiteral("real_name")).isString())
            libelle = profil.value(QStringLiteral("real_name")).toString();
        else if (m.value(QStringLiteral("name")).isString())
            libelle = m.value(QStringLiteral("name")).toString();
        if (!libelle || libelle->trimmed().isEmpty() || vus.contains(libelle->toLower()))
            continue;
        vus.append(libelle->toLower());
        options.append(*libelle);
    }
    std::stable_sort(options.begin(), options.end(),
                     [](const QString &a, const QString &b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; });
    return options;
}

QString SlackMessage::slackPostArgs(const QString &channelId, const QString &text)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("channel_id"), channelId}, {QStringLiteral("text"), text}})
            .toJson(QJsonDocument::Compact));
}

std::optional<SlackMessage::Canal> SlackMessage::canalPour(const QList<Canal> &canaux, const QString &plie)
{
    for (const Canal &c : canaux) {
        const QString n = Pliage::plier(c.name);
        for (const QString &motif : {u'#' + n, QStringLiteral("canal ") + n, QStringLiteral("sur ") + n,
                                     QStringLiteral("sur le ") + n, QStringLiteral("sur la ") + n,
                                     QStringLiteral("sur l'") + n, QStringLiteral("dans ") + n,
                                     QStringLiteral("dans le ") + n, QStringLiteral("dans la ") + n})
            if (plie.contains(motif))
                return c;
    }
    for (const Canal &c : canaux)
        if (c.isMember)
            return c;
    if (canaux.isEmpty())
        return std::nullopt;
    return canaux.first();
}

QCoro::Task<void> SlackMessage::resolveSlackMessage(AppState &etat, MCPTool postTool, QString requestText,
                                                    std::optional<QString> intent, std::optional<QString> presetMessage)
{
    const QPointer<AppState> app(&etat);
    const QString plie = Pliage::plier(requestText);
    const auto lister = outilListe(*app);
    if (!lister)
        co_return;
    std::optional<QString> message = presetMessage && !presetMessage->isEmpty() ? presetMessage : std::nullopt;
    if (!message)
        message = quotedMessage(requestText);
    if (!message)
        message = tailAfter(requestText);
    if (!message) {
        const QString question = QStringLiteral("Que dois-je écrire sur Slack ?");
        ClarifyForm f{question,
                      {ClarifyForm::Field{QStringLiteral("corps"), QStringLiteral("Message"), ClarifyForm::Field::Text{{}, true}, true}},
                      QStringLiteral("Valider"),
                      QStringLiteral("{corps}")};
        demander(*app, question, f, [app, postTool, requestText, intent](QString reponse) -> QCoro::Task<void> {
            const QString enrichie = requestText + QStringLiteral(" que ") + reponse;
            const std::optional<QString> sansTexte;
            if (app)
                co_await resolveSlackMessage(*app, postTool, enrichie, intent, sansTexte);
        });
        co_return;
    }
    const auto canal = co_await choisirCanal(app, *lister, plie);
    if (!app || !canal)
        co_return;
    const QString limite = limite200();
    const std::optional<QString> aucune;
    app->log(verificateur, QStringLiteral("•"), QStringLiteral("Canal Slack : #") + canal->name + QStringLiteral(" (") + canal->id + u')');
    QString texte = *message;
    QString cible = u'#' + canal->name;
    const auto candidat = recipientCandidate(plie);
    const auto membres = app->mcp().tool(QStringLiteral("slack.slack_get_users"));
    if (candidat && membres) {
        app->log(verificateur, QStringLiteral("⟳"), QStringLiteral("Destinataire « ") + *candidat + QStringLiteral(" » dans Slack…"));
        const MCPTool outilMembres = *membres;
        const auto reponse = co_await app->mcp().call(outilMembres, limite, delai, aucune);
        if (!app)
            co_return;
        if (!reponse) {
            app->log(verificateur, QStringLiteral("✕"), QStringLiteral("Slack : ") + reponse.error().description());
            app->setStatus(verificateur, AgentStatus::Error);
            co_return;
        }
        const auto id = slackUserId(*candidat, reponse->text);
        if (!id) {
            const QStringList options = slackUserOptions(reponse->text);
            const QString question = Lf(QStringLiteral("Je ne trouve pas « %@ » sur Slack. À qui écrire ?"), *candidat);
            std::optional<ClarifyForm> f;
            if (!options.isEmpty()) {
                ClarifyForm::Field::Picker choix;
                for (const QString &o : options)
                    choix.options.append({o, o});
                f = ClarifyForm{QStringLiteral("À qui écrire sur Slack ?"),
                                {ClarifyForm::Field{QStringLiteral("qui"), QStringLiteral("Destinataire"), choix, true}},
                                QStringLiteral("Valider"),
                                QStringLiteral("{qui}")};
            }
            const QString corps = *message;
            demander(*app, question, f, [app, postTool, corps, intent](QString reponse) -> QCoro::Task<void> {
                const QString enrichie = QStringLiteral("dis à ") + reponse + QStringLiteral(" sur slack que ") + corps;
                const std::optional<QString> sansTexte;
                if (app)
                    co_await resolveSlackMessage(*app, postTool, enrichie, intent, sansTexte);
            });
            co_return;
        }
        const QString mention = QStringLiteral("<@") + *id + u'>';
        app->log(verificateur, QStringLiteral("•"), QStringLiteral("Destinataire Slack : ") + mention);
        texte = mention + u' ' + *message;
        cible += QStringLiteral(" → ") + mention;
    }
    app->setStatus(verificateur, AgentStatus::Idle);
    app->mcpCockpit().requestGreenLight(PendingToolCall{QUuid::createUuid(), postTool, slackPostArgs(canal->id, texte),
                                                        requestText, intent, cible, app->horloge().maintenant()});
    app->say(Lf(QStringLiteral("Prêt à écrire dans #%@ sur Slack. Dites « vas-y » pour poster."), canal->name));
}

QCoro::Task<void> SlackMessage::resolveSlackHistory(AppState &etat, MCPTool historyTool, QString requestText,
                                                    std::optional<QString> intent)
{
    const QPointer<AppState> app(&etat);
    const auto lister = outilListe(*app);
    if (!lister)
        co_return;
    // The channel a request names is not looked for: reading takes where the bot is.
    const auto canal = co_await choisirCanal(app, *lister, QString());
    if (!app || !canal)
        co_return;
    app->log(verificateur, QStringLiteral("•"), QStringLiteral("Lecture de #") + canal->name + QStringLiteral(" (") + canal->id + u')');
    const QString arguments = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("channel_id"), canal->id}, {QStringLiteral("limit"), 10}})
            .toJson(QJsonDocument::Compact));
    const std::optional<QString> suite = requestText;
    co_await MCPRunner(*app).execute(historyTool, arguments, suite, intent);
}

void SlackMessage::askSlackReadOrWrite(AppState &etat, QString requestText, std::optional<QString> intent)
{
    const QPointer<AppState> app(&etat);
    const QString question = L(QStringLiteral("Slack : lire ou écrire ?"));
    ClarifyForm::Field::Picker choix;
    choix.options = {{QStringLiteral("lire"), L(QStringLiteral("Lire le canal"))},
                     {QStringLiteral("ecrire"), L(QStringLiteral("Écrire un message"))}};
    const ClarifyForm f{question,
                        {ClarifyForm::Field{QStringLiteral("geste"), L(QStringLiteral("Que voulez-vous faire ?")), choix, true}},
                        QStringLiteral("Valider"),
                        QStringLiteral("{geste}")};
    demander(etat, question, f, [app, requestText, intent](QString reponse) -> QCoro::Task<void> {
        if (!app)
            co_return;
        const auto geste = slackGesteChoisi(reponse);
        if (geste == u"lire") {
            if (const auto outil = app->mcp().tool(outilHistorique))
                co_await resolveSlackHistory(*app, *outil, requestText, intent);
        } else if (geste == u"ecrire") {
            if (const auto outil = app->mcp().tool(outilPoster)) {
                const std::optional<QString> sansTexte;
                co_await resolveSlackMessage(*app, *outil, requestText, intent, sansTexte);
            }
        }
    });
}

QCoro::Task<bool> SlackMessage::reprendre(AppState &app, MCPTool tool, QString argsJSON, QString requestText,
                                          std::optional<QString> intent)
{
    const QString plie = Pliage::plier(requestText);
    const bool envoi = slackWantsSend(plie);
    const bool lecture = slackWantsRead(plie);
    const QString nom = tool.id();
    const bool canalNomme = argsJSON.contains(QStringLiteral("\"channel_id\""));
    const auto historique = app.mcp().tool(outilHistorique);
    const auto poster = app.mcp().tool(outilPoster);
    if (lecture && !canalNomme && historique) {
        co_await resolveSlackHistory(app, *historique, requestText, intent);
        co_return true;
    }
    if (!lecture && envoi && !nom.contains(u"history") && poster) {
        const std::optional<QString> sansTexte;
        co_await resolveSlackMessage(app, *poster, requestText, intent, sansTexte);
        co_return true;
    }
    if (!envoi && !lecture && tool.policy != MCPToolPolicy::read && poster) {
        askSlackReadOrWrite(app, requestText, intent);
        co_return true;
    }
    if (nom.contains(u"get_channel_history") && !canalNomme) {
        co_await resolveSlackHistory(app, tool, requestText, intent);
        co_return true;
    }
    co_return false;
}
