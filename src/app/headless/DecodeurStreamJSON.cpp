#include "headless/DecodeurStreamJSON.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace DecodeurStreamJSON {

namespace {

QString chaine(const QJsonObject &objet, const QString &cle, const QString &defaut = {})
{
    const QJsonValue v = objet.value(cle);
    return v.isString() ? v.toString() : defaut;
}

std::optional<QJsonValue> valeur(const QJsonObject &objet, const QString &cle)
{
    if (!objet.contains(cle))
        return std::nullopt;
    return objet.value(cle);
}

// A reported figure made an integer; what no 64-bit integer holds becomes 0.
qint64 entier(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double t = std::trunc(v);
    if (t >= 9.2233720368547758e18 || t < -9.2233720368547758e18)
        return 0;
    return static_cast<qint64>(t);
}

QList<QJsonObject> blocs(const QJsonObject &objet)
{
    const QJsonValue message = objet.value(QStringLiteral("message"));
    if (!message.isObject())
        return {};
    const QJsonValue contenu = message.toObject().value(QStringLiteral("content"));
    if (!contenu.isArray())
        return {};
    QList<QJsonObject> liste;
    for (const QJsonValue &bloc : contenu.toArray()) {
        if (!bloc.isObject())
            return {};
        liste.append(bloc.toObject());
    }
    return liste;
}

QString dernierComposant(const QString &chemin)
{
    if (chemin == QLatin1String("/"))
        return chemin;
    QString c = chemin;
    if (c.endsWith(u'/'))
        c.chop(1);
    const qsizetype i = c.lastIndexOf(u'/');
    return i < 0 ? c : c.mid(i + 1);
}

} // namespace

double nombre(const std::optional<QJsonValue> &valeur)
{
    if (!valeur || !valeur->isDouble())
        return 0;
    return valeur->toDouble();
}

QString resumeOutil(const QString &, const QJsonObject &entree)
{
    if (entree.value(QStringLiteral("command")).isString())
        return entree.value(QStringLiteral("command")).toString();
    for (const char *cle : {"file_path", "path"}) {
        const QJsonValue v = entree.value(QLatin1String(cle));
        if (v.isString())
            return dernierComposant(v.toString());
    }
    for (const char *cle : {"url", "pattern", "description"}) {
        const QJsonValue v = entree.value(QLatin1String(cle));
        if (v.isString())
            return v.toString();
    }
    return {};
}

QString texteContenu(const std::optional<QJsonValue> &contenu)
{
    QString texte;
    if (contenu && contenu->isString()) {
        texte = contenu->toString();
    } else if (contenu && contenu->isArray()) {
        QStringList parties;
        bool queDesObjets = true;
        for (const QJsonValue &element : contenu->toArray())
            queDesObjets = queDesObjets && element.isObject();
        if (queDesObjets) {
            for (const QJsonValue &element : contenu->toArray()) {
                const QJsonValue t = element.toObject().value(QStringLiteral("text"));
                if (t.isString())
                    parties.append(t.toString());
            }
        }
        texte = parties.join(u' ');
    }
    texte.replace(u'\n', u' ');
    // Every horizontal space goes at the ends (a no-break space too); a carriage return stays.
    return Graphemes::tronquer(Pliage::rognerEspaces(texte), 200);
}

QList<EvenementHeadless> ligne(const QString &brute)
{
    const QString texte = brute.trimmed();
    if (texte.isEmpty())
        return {};
    QJsonParseError erreur{};
    const QJsonDocument document = QJsonDocument::fromJson(texte.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject objet = document.object();
    const QJsonValue typeValeur = objet.value(QStringLiteral("type"));
    if (!typeValeur.isString())
        return {};
    const QString type = typeValeur.toString();

    if (type == QLatin1String("system")) {
        const QString sous = chaine(objet, QStringLiteral("subtype"));
        if (sous == QLatin1String("init"))
            return {Evenements::Demarrage{chaine(objet, QStringLiteral("session_id")),
                                         chaine(objet, QStringLiteral("model")),
                                         chaine(objet, QStringLiteral("cwd"))}};
        if (sous.startsWith(QLatin1String("hook_")))
            return {Evenements::Hook{chaine(objet, QStringLiteral("hook_name")), sous}};
        return {Evenements::Inconnu{QStringLiteral("system/") + sous}};
    }
    if (type == QLatin1String("assistant")) {
        QList<EvenementHeadless> evenements;
        for (const QJsonObject &bloc : blocs(objet)) {
            const QJsonValue tb = bloc.value(QStringLiteral("type"));
            if (!tb.isString())
                continue;
            const QString t = tb.toString();
            if (t == QLatin1String("text")) {
                const QString contenu = chaine(bloc, QStringLiteral("text")).trimmed();
                if (!contenu.isEmpty())
                    evenements.append(Evenements::Texte{contenu});
            } else if (t == QLatin1String("thinking")) {
                evenements.append(Evenements::Reflexion{});
            } else if (t == QLatin1String("tool_use")) {
                const QJsonValue entree = bloc.value(QStringLiteral("input"));
                const QString nom = chaine(bloc, QStringLiteral("name"), QStringLiteral("?"));
                evenements.append(Evenements::Outil{chaine(bloc, QStringLiteral("id")), nom,
                                                    resumeOutil(nom, entree.isObject() ? entree.toObject() : QJsonObject{})});
            }
        }
        return evenements;
    }
    if (type == QLatin1String("user")) {
        QList<EvenementHeadless> evenements;
        for (const QJsonObject &bloc : blocs(objet)) {
            if (bloc.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("tool_result")))
                continue;
            const QJsonValue erreurValeur = bloc.value(QStringLiteral("is_error"));
            evenements.append(Evenements::ResultatOutil{
                chaine(bloc, QStringLiteral("tool_use_id")), erreurValeur.isBool() && erreurValeur.toBool(),
                texteContenu(valeur(bloc, QStringLiteral("content")))});
        }
        return evenements;
    }
    if (type == QLatin1String("rate_limit_event")) {
        const QJsonValue infoValeur = objet.value(QStringLiteral("rate_limit_info"));
        const QJsonObject info = infoValeur.isObject() ? infoValeur.toObject() : QJsonObject{};
        double moment = 0;
        for (const char *cle : {"resetsAt", "resets_at", "reset_at"}) {
            if (info.contains(QLatin1String(cle))) {
                moment = nombre(info.value(QLatin1String(cle)));
                break;
            }
        }
        std::optional<QDateTime> reprise;
        if (moment > 0 && moment < 1e14)
            reprise = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(moment * 1000), Qt::UTC);
        return {Evenements::Quota{chaine(info, QStringLiteral("status")), reprise}};
    }
    if (type == QLatin1String("result")) {
        const QJsonValue estErreur = objet.value(QStringLiteral("is_error"));
        const bool succes = chaine(objet, QStringLiteral("subtype")) == QLatin1String("success")
                            && !(estErreur.isBool() && estErreur.toBool());
        const QJsonValue refus = objet.value(QStringLiteral("permission_denials"));
        return {Evenements::Fin{succes, chaine(objet, QStringLiteral("session_id")),
                                nombre(valeur(objet, QStringLiteral("total_cost_usd"))),
                                entier(nombre(valeur(objet, QStringLiteral("duration_ms")))),
                                entier(nombre(valeur(objet, QStringLiteral("num_turns")))),
                                refus.isArray() ? refus.toArray().size() : 0,
                                chaine(objet, QStringLiteral("result"))}};
    }
    return {Evenements::Inconnu{type}};
}

} // namespace DecodeurStreamJSON
