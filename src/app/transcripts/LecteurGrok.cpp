#include "transcripts/LecteurGrok.h"

#include "kit/json/EntierJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace LecteurGrok {

namespace {

using namespace EvenementRollout;

std::optional<QString> texteSi(const QJsonValue &v)
{
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<QString> texte(const QJsonObject &update)
{
    const QJsonValue contenu = update.value(QStringLiteral("content"));
    if (contenu.isObject())
        return texteSi(contenu.toObject().value(QStringLiteral("text")));
    if (!contenu.isArray())
        return std::nullopt;
    QString tout;
    for (const QJsonValue &partie : contenu.toArray())
        if (const QJsonValue t = partie.toObject().value(QStringLiteral("text")); t.isString())
            tout += t.toString();
    return tout.isEmpty() ? std::nullopt : std::optional(tout);
}

std::optional<Evenement> outil(const QJsonObject &update)
{
    const std::optional<QString> id = texteSi(update.value(QStringLiteral("toolCallId")));
    if (!id)
        return std::nullopt;
    const QJsonObject description =
        update.value(QStringLiteral("_meta")).toObject().value(cleOutilVendeur).toObject();
    const std::optional<QString> nom = texteSi(description.value(QStringLiteral("name")));
    const QString titre = texteSi(update.value(QStringLiteral("title")))
                              .value_or(texteSi(description.value(QStringLiteral("label"))).value_or(nom.value_or(*id)));
    std::optional<QString> chemin;
    if (const QJsonValue lieux = update.value(QStringLiteral("locations")); lieux.isArray() && !lieux.toArray().isEmpty())
        chemin = texteSi(lieux.toArray().first().toObject().value(QStringLiteral("path")));
    return Outil{*id,
                 genrePour(texteSi(update.value(QStringLiteral("kind"))), texteSi(description.value(QStringLiteral("kind"))),
                           nom),
                 titre, texteSi(update.value(QStringLiteral("status"))).value_or(QStringLiteral("pending")), chemin};
}

} // namespace

EvenementsJournal lire(const QByteArray &ligne)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(ligne, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonObject o = doc.object();
    const QJsonValue methode = o.value(QStringLiteral("method"));
    const QJsonValue params = o.value(QStringLiteral("params"));
    if (!methode.isString() || !methode.toString().endsWith(QStringLiteral("session/update")) || !params.isObject())
        return {};
    const QJsonValue updateV = params.toObject().value(QStringLiteral("update"));
    if (!updateV.isObject())
        return {};
    const QJsonObject update = updateV.toObject();
    const QJsonValue genre = update.value(QStringLiteral("sessionUpdate"));
    if (!genre.isString())
        return {};

    EvenementsJournal evenements;
    const QJsonValue total = params.toObject().value(QStringLiteral("_meta")).toObject().value(QStringLiteral("totalTokens"));
    if (const auto n = EntierJSON::exact(total); n && *n > 0)
        evenements.push_back(Usage{*n, 2000000});

    const QString g = genre.toString();
    if (g == u"user_message_chunk" || g == u"agent_message_chunk" || g == u"agent_thought_chunk") {
        if (const auto t = texte(update)) {
            if (g == u"user_message_chunk")
                evenements.push_back(Moi{*t});
            else if (g == u"agent_message_chunk")
                evenements.push_back(Prose{*t});
            else
                evenements.push_back(Pensee{*t});
        }
    } else if (g == u"tool_call" || g == u"tool_call_update") {
        if (auto e = outil(update))
            evenements.push_back(*e);
    } else if (g == u"turn_completed") {
        evenements.push_back(TourFin{texteSi(update.value(QStringLiteral("stop_reason")))});
    }
    return evenements;
}

QString genrePour(const std::optional<QString> &acp, const std::optional<QString> &xai, const std::optional<QString> &nom)
{
    static const QList<std::pair<QStringList, QString>> groupes{
        {{"read", "list", "view", "read_file", "list_dir"}, QStringLiteral("read")},
        {{"search", "grep", "glob", "find"}, QStringLiteral("search")},
        {{"edit", "write", "patch", "create", "delete", "move"}, QStringLiteral("edit")},
        {{"execute", "bash", "shell", "run", "terminal"}, QStringLiteral("execute")},
        {{"fetch", "web", "web_search", "browse"}, QStringLiteral("fetch")},
    };
    for (const auto &valeur : {acp, xai, nom}) {
        if (!valeur)
            continue;
        const QString v = valeur->toLower();
        for (const auto &[membres, genre] : groupes)
            if (membres.contains(v))
                return genre;
    }
    return QStringLiteral("other");
}

} // namespace LecteurGrok
