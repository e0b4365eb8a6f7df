#include "session/SessionData.h"

#include "session/ChampsJson.h"
#include "session/DateSession.h"

#include <QJsonDocument>

#include <functional>

namespace {

bool absent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

// Reads an array element by element: a bad element is dropped and noted, the rest stays.
template <typename T>
std::optional<QList<T>> liste(const QJsonValue &v, bool &propre,
                              const std::function<std::optional<T>(const QJsonValue &)> &element)
{
    if (absent(v))
        return std::nullopt;
    if (!v.isArray()) {
        propre = false;
        return std::nullopt;
    }
    QList<T> sortie;
    for (const QJsonValue &e : v.toArray()) {
        if (auto lu = element(e))
            sortie.append(std::move(*lu));
        else
            propre = false;
    }
    return sortie;
}

std::optional<QJsonArray> objets(const QJsonValue &v, bool &propre)
{
    const auto lus = liste<QJsonObject>(v, propre, [](const QJsonValue &e) -> std::optional<QJsonObject> {
        if (!e.isObject())
            return std::nullopt;
        return e.toObject();
    });
    if (!lus)
        return std::nullopt;
    QJsonArray sortie;
    for (const QJsonObject &o : *lus)
        sortie.append(o);
    return sortie;
}

std::optional<QMap<QString, QString>> textes(const QJsonValue &v, bool &propre)
{
    if (absent(v))
        return std::nullopt;
    if (!v.isObject()) {
        propre = false;
        return std::nullopt;
    }
    QMap<QString, QString> sortie;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isString())
            sortie.insert(it.key(), it.value().toString());
        else
            propre = false;
    }
    return sortie;
}

std::optional<QString> texte(const QJsonValue &v, bool &propre)
{
    if (absent(v))
        return std::nullopt;
    if (!v.isString()) {
        propre = false;
        return std::nullopt;
    }
    return v.toString();
}

QJsonObject objetDe(const QMap<QString, QString> &map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

template <typename T> QJsonArray tableauDe(const QList<T> &elements)
{
    QJsonArray a;
    for (const T &e : elements)
        a.append(e.versJson());
    return a;
}

} // namespace

QJsonObject SessionData::HistoryDTO::versJson() const
{
    return QJsonObject{{QStringLiteral("glyph"), glyph},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("time"), DateSession::versJson(time)}};
}

std::optional<SessionData::HistoryDTO> SessionData::HistoryDTO::depuisJson(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    const QJsonObject o = valeur.toObject();
    const QJsonValue glyph = o.value(QStringLiteral("glyph"));
    const QJsonValue text = o.value(QStringLiteral("text"));
    const auto time = DateSession::depuisJson(o.value(QStringLiteral("time")));
    if (!glyph.isString() || !text.isString() || !time)
        return std::nullopt;
    return HistoryDTO{glyph.toString(), text.toString(), *time};
}

QJsonObject SessionData::GenCardDTO::versJson() const
{
    QJsonObject o{{QStringLiteral("request"), request}, {QStringLiteral("specJSON"), specJSON}};
    if (pinned.value_or(false))
        o.insert(QStringLiteral("pinned"), true);
    if (paused.value_or(false))
        o.insert(QStringLiteral("paused"), true);
    if (mcpCalls)
        o.insert(QStringLiteral("mcpCalls"), *mcpCalls);
    ChampsJson::ecrire(o, QStringLiteral("thresholdsJSON"), thresholdsJSON);
    ChampsJson::ecrire(o, QStringLiteral("intervalSeconds"), intervalSeconds);
    ChampsJson::ecrire(o, QStringLiteral("rowMapsJSON"), rowMapsJSON);
    ChampsJson::ecrire(o, QStringLiteral("lastRefreshedAt"), lastRefreshedAt);
    return o;
}

std::optional<SessionData::GenCardDTO> SessionData::GenCardDTO::depuisJson(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    const QJsonObject o = valeur.toObject();
    const QJsonValue request = o.value(QStringLiteral("request"));
    const QJsonValue specJson = o.value(QStringLiteral("specJSON"));
    if (!request.isString() || !specJson.isString())
        return std::nullopt;
    GenCardDTO carte{request.toString(), specJson.toString()};
    const QJsonValue appels = o.value(QStringLiteral("mcpCalls"));
    if (!absent(appels)) {
        if (!appels.isArray())
            return std::nullopt;
        for (const QJsonValue &appel : appels.toArray())
            if (!appel.isObject())
                return std::nullopt;
        carte.mcpCalls = appels.toArray();
    }
    const bool bon =
        ChampsJson::texteOptionnel(o, QStringLiteral("zone"), carte.zone) &&
        ChampsJson::boolOptionnel(o, QStringLiteral("pinned"), carte.pinned) &&
        ChampsJson::boolOptionnel(o, QStringLiteral("paused"), carte.paused) &&
        ChampsJson::texteOptionnel(o, QStringLiteral("thresholdsJSON"), carte.thresholdsJSON) &&
        ChampsJson::entierOptionnel(o, QStringLiteral("intervalSeconds"), carte.intervalSeconds) &&
        ChampsJson::texteOptionnel(o, QStringLiteral("rowMapsJSON"), carte.rowMapsJSON) &&
        ChampsJson::dateOptionnelle(o, QStringLiteral("lastRefreshedAt"), carte.lastRefreshedAt);
    if (!bon)
        return std::nullopt;
    return carte;
}

QByteArray SessionData::versJson() const
{
    QJsonObject o{{QStringLiteral("history"), tableauDe(history)}};
    // activeZoneId and cardZone are read for compatibility but no longer written.
    if (notes)
        o.insert(QStringLiteral("notes"), tableauDe(*notes));
    if (etiquettes)
        o.insert(QStringLiteral("etiquettes"), objetDe(*etiquettes));
    if (genCards)
        o.insert(QStringLiteral("genCards"), tableauDe(*genCards));
    if (nightLog)
        o.insert(QStringLiteral("nightLog"), *nightLog);
    if (missions)
        o.insert(QStringLiteral("missions"), tableauDe(*missions));
    if (jobs)
        o.insert(QStringLiteral("jobs"), *jobs);
    if (relais)
        o.insert(QStringLiteral("relais"), *relais);
    if (scenes)
        o.insert(QStringLiteral("scenes"), *scenes);
    ChampsJson::ecrire(o, QStringLiteral("sceneActive"), sceneActive);
    if (chatsHermes)
        o.insert(QStringLiteral("chatsHermes"), tableauDe(*chatsHermes));
    for (auto it = inconnues.begin(); it != inconnues.end(); ++it) {
        if (!o.contains(it.key()))
            o.insert(it.key(), it.value());
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<SessionData> SessionData::lire(const QByteArray &octets, bool *propre)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(octets, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject()) {
        if (propre)
            *propre = false;
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    bool net = true;
    SessionData d;
    d.history = liste<HistoryDTO>(o.value(QStringLiteral("history")), net, &HistoryDTO::depuisJson)
                    .value_or(QList<HistoryDTO>{});
    d.activeZoneId = texte(o.value(QStringLiteral("activeZoneId")), net);
    d.cardZone = textes(o.value(QStringLiteral("cardZone")), net);
    d.notes = liste<NoteItem>(o.value(QStringLiteral("notes")), net,
                              [](const QJsonValue &e) -> std::optional<NoteItem> {
                                  if (!e.isObject())
                                      return std::nullopt;
                                  return NoteItem::depuisJson(e.toObject());
                              });
    d.etiquettes = textes(o.value(QStringLiteral("etiquettes")), net);
    d.genCards = liste<GenCardDTO>(o.value(QStringLiteral("genCards")), net, &GenCardDTO::depuisJson);
    const QJsonValue nuit = o.value(QStringLiteral("nightLog"));
    if (nuit.isObject())
        d.nightLog = nuit.toObject();
    else if (!absent(nuit))
        net = false;
    const QDateTime lecture = QDateTime::currentDateTimeUtc();
    d.missions = liste<Mission>(o.value(QStringLiteral("missions")), net,
                                [&net, &lecture](const QJsonValue &e) { return Mission::depuisJson(e, lecture, &net); });
    d.jobs = objets(o.value(QStringLiteral("jobs")), net);
    d.relais = objets(o.value(QStringLiteral("relais")), net);
    const QJsonValue scenes = o.value(QStringLiteral("scenes"));
    bool scenesNettes = true;
    d.scenes = objets(scenes, scenesNettes);
    if (!scenesNettes) {
        net = false;
        d.scenesIllisibles = scenes.isArray() ? int(scenes.toArray().size() - d.scenes->size()) : 1;
    }
    d.sceneActive = texte(o.value(QStringLiteral("sceneActive")), net);
    d.chatsHermes =
        liste<ChatHermesDTO>(o.value(QStringLiteral("chatsHermes")), net, &ChatHermesDTO::depuisJson);
    static const QStringList connues{
        QStringLiteral("history"),  QStringLiteral("activeZoneId"), QStringLiteral("cardZone"),
        QStringLiteral("notes"),    QStringLiteral("etiquettes"),   QStringLiteral("genCards"),
        QStringLiteral("nightLog"), QStringLiteral("missions"),     QStringLiteral("jobs"),
        QStringLiteral("relais"),   QStringLiteral("scenes"),       QStringLiteral("sceneActive"),
        QStringLiteral("chatsHermes")};
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!connues.contains(it.key()))
            d.inconnues.insert(it.key(), it.value());
    }
    if (propre)
        *propre = net;
    return d;
}
