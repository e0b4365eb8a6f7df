#include "kit/hermes/EvenementGateway.h"

#include "kit/texte/Pliage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <cmath>
#include <initializer_list>

namespace EvenementGateway {

namespace {

using Cles = std::initializer_list<const char *>;

const char *const clesChemin[] = {"file_path", "filePath", "notebook_path", "target_file", "filename", "file", "path"};

std::optional<QString> cheminDans(const QJsonObject &objet)
{
    for (const char *cle : clesChemin) {
        const QJsonValue v = objet.value(QLatin1String(cle));
        if (!v.isString())
            continue;
        const QString p = Pliage::rognerEspacesTabs(v.toString());
        if (!p.isEmpty())
            return p;
    }
    return std::nullopt;
}

std::optional<QString> premiereNonVide(const QJsonObject &d, Cles cles)
{
    for (const char *cle : cles) {
        const QJsonValue v = d.value(QLatin1String(cle));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return std::nullopt;
}

std::optional<QJsonObject> objet(const QString &charge)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(charge.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QString> nomDOutil(const QJsonObject &d)
{
    if (auto nom = premiereNonVide(d, {"name", "tool", "tool_name"}))
        return nom;
    const QJsonValue f = d.value(QLatin1String("function"));
    if (f.isObject())
        return premiereNonVide(f.toObject(), {"name"});
    return std::nullopt;
}

bool aDuContenu(const QString &s)
{
    return !s.trimmed().isEmpty();
}

std::optional<QString> premiereChaine(const QJsonObject &d, const QJsonObject &interne, Cles cles)
{
    for (const char *cle : cles)
        for (const QJsonObject *o : {&d, static_cast<const QJsonObject *>(&interne)}) {
            const QJsonValue v = o->value(QLatin1String(cle));
            if (v.isString() && aDuContenu(v.toString()))
                return v.toString();
        }
    return std::nullopt;
}

// Compact JSON, keys sorted (Qt's objects already are), slashes unescaped (Qt never escapes them).
std::optional<QString> replier(const QJsonValue &v)
{
    if (v.isString())
        return aDuContenu(v.toString()) ? std::optional(v.toString()) : std::nullopt;
    QByteArray texte;
    if (v.isObject())
        texte = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    else if (v.isArray())
        texte = QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    else
        return std::nullopt;
    if (texte == "{}" || texte == "[]")
        return std::nullopt;
    return QString::fromUtf8(texte);
}

std::optional<QDateTime> depuisNombre(double n)
{
    if (!(n > 0) || !std::isfinite(n))
        return std::nullopt;
    if (n > 100000000000.0)
        n /= 1000.0;
    // A deadline past what a count of milliseconds holds names no date: the next key decides.
    const double ms = n * 1000.0;
    if (ms >= 9.0e18)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

std::optional<QDateTime> dateDExpiration(const QJsonObject &d)
{
    for (const char *cle : {"expires_at", "expiresAt", "expiration", "expires", "deadline"}) {
        const QJsonValue v = d.value(QLatin1String(cle));
        if (v.isDouble()) {
            if (auto date = depuisNombre(v.toDouble()))
                return date;
        } else if (v.isString() && !v.toString().isEmpty()) {
            const QString s = v.toString();
            // An internet date-time always names its zone; a bare local time is not one.
            static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d\\d:\\d\\d)$"));
            const QDateTime date = QDateTime::fromString(s, Qt::ISODateWithMs);
            if (date.isValid() && zone.match(s).hasMatch())
                return date.toUTC();
            bool ok = false;
            const double n = s.toDouble(&ok);
            if (ok && !s.front().isSpace() && !s.back().isSpace())
                if (auto date = depuisNombre(n))
                    return date;
        }
    }
    return std::nullopt;
}

const QSet<QString> &typesDemande()
{
    static const QSet<QString> t{"approval.request", "approval_request", "run_approval_request"};
    return t;
}

const QSet<QString> &typesTranche()
{
    static const QSet<QString> t{"approval.responded", "approval_responded", "approval.response",
                                 "approval_response", "run_approval_response"};
    return t;
}

const QSet<QString> &motsOui()
{
    static const QSet<QString> m{"approve", "approved", "allow", "allowed", "accept", "accepted", "yes", "ok",
                                 "approuver"};
    return m;
}

const QSet<QString> &motsNon()
{
    static const QSet<QString> m{"reject", "rejected", "deny", "denied", "refuse", "refused", "decline",
                                 "declined", "no", "refuser"};
    return m;
}

} // namespace

std::optional<QString> cheminDArguments(const QJsonValue &arguments)
{
    if (arguments.isObject())
        return cheminDans(arguments.toObject());
    if (arguments.isString())
        if (auto o = objet(arguments.toString()))
            return cheminDans(*o);
    return std::nullopt;
}

std::optional<QString> cheminDOutil(const QJsonObject &d)
{
    for (const char *cle : {"input", "arguments", "args", "parameters"})
        if (auto chemin = cheminDArguments(d.value(QLatin1String(cle))))
            return chemin;
    return cheminDans(d);
}

Outil outil(const QString &nom, const QJsonValue &arguments)
{
    return Outil{.nom = nom, .chemin = cheminDArguments(arguments)};
}

std::optional<QString> sessionAnnoncee(const QJsonObject &d)
{
    if (auto id = premiereNonVide(d, {"session_id", "sessionId", "hermes_session_id", "conversation_id"}))
        return id;
    const QJsonValue s = d.value(QLatin1String("session"));
    if (s.isObject())
        return premiereNonVide(s.toObject(), {"id"});
    return std::nullopt;
}

std::optional<QString> sessionAnnoncee(const QString &charge)
{
    const auto d = objet(charge);
    return d ? sessionAnnoncee(*d) : std::nullopt;
}

std::optional<QString> identifiantDApprobation(const QJsonObject &d)
{
    if (auto id = premiereNonVide(d, {"approval_id", "approvalId", "id"}))
        return id;
    for (const char *cle : {"approval", "request", "data"}) {
        const QJsonValue v = d.value(QLatin1String(cle));
        if (v.isObject())
            if (auto id = identifiantDApprobation(v.toObject()))
                return id;
    }
    return std::nullopt;
}

std::optional<DecisionApprobation> decisionAnnoncee(const QJsonObject &d)
{
    for (const char *cle : {"approved", "allowed", "accepted"}) {
        const QJsonValue v = d.value(QLatin1String(cle));
        if (v.isBool())
            return v.toBool() ? DecisionApprobation::Approuver : DecisionApprobation::Refuser;
    }
    for (const char *cle : {"decision", "response", "result", "verdict", "status", "action"}) {
        const QJsonValue v = d.value(QLatin1String(cle));
        if (!v.isString())
            continue;
        const QString mot = Pliage::rognerEspacesTabs(v.toString().toLower());
        if (motsOui().contains(mot))
            return DecisionApprobation::Approuver;
        if (motsNon().contains(mot))
            return DecisionApprobation::Refuser;
    }
    for (const char *cle : {"approval", "response", "data"}) {
        const QJsonValue v = d.value(QLatin1String(cle));
        if (v.isObject())
            if (auto decision = decisionAnnoncee(v.toObject()))
                return decision;
    }
    return std::nullopt;
}

std::optional<DemandeApprobationHermes> demande(const QJsonObject &d)
{
    const auto id = identifiantDApprobation(d);
    if (!id)
        return std::nullopt;
    QJsonObject interne;
    for (const char *cle : {"approval", "request", "data"}) {
        const QJsonValue v = d.value(QLatin1String(cle));
        if (v.isObject()) {
            interne = v.toObject();
            break;
        }
    }
    DemandeApprobationHermes r;
    r.id = *id;
    r.outil = nomDOutil(d).value_or(nomDOutil(interne).value_or(QString()));
    r.titre = premiereChaine(d, interne, {"title", "summary", "description", "message", "prompt", "reason"})
                  .value_or(r.outil.isEmpty() ? QStringLiteral("action") : r.outil);
    r.detail = premiereChaine(d, interne, {"detail", "details", "command", "arguments", "args", "input"});
    if (!r.detail) {
        for (const QJsonObject *o : {&d, static_cast<const QJsonObject *>(&interne)}) {
            bool trouve = false;
            for (const char *cle : {"arguments", "args", "input"})
                if (o->contains(QLatin1String(cle))) {
                    r.detail = replier(o->value(QLatin1String(cle)));
                    trouve = true;
                    break;
                }
            if (trouve)
                break;
        }
    }
    r.expiration = dateDExpiration(d);
    if (!r.expiration)
        r.expiration = dateDExpiration(interne);
    return r;
}

Evenement lire(const QString &charge)
{
    const auto lu = objet(charge);
    return lu ? lire(*lu) : Evenement{Autre{}};
}

Evenement lire(const QJsonObject &d)
{
    if (d.contains(QLatin1String("error"))) {
        const QJsonValue e = d.value(QLatin1String("error"));
        if (e.isString() && !e.toString().isEmpty())
            return Erreur{e.toString()};
        if (e.isObject())
            if (auto m = premiereNonVide(e.toObject(), {"message"}))
                return Erreur{*m};
        return Erreur{QStringLiteral("erreur sans message")};
    }

    QString type;
    if (d.value(QLatin1String("type")).isString())
        type = d.value(QLatin1String("type")).toString();
    else if (d.value(QLatin1String("event")).isString())
        type = d.value(QLatin1String("event")).toString();

    if (typesDemande().contains(type)) {
        if (auto r = demande(d))
            return Approbation{*r};
        return Autre{};
    }
    if (typesTranche().contains(type)) {
        const auto id = identifiantDApprobation(d);
        const auto decision = decisionAnnoncee(d);
        if (id && decision)
            return ApprobationTranchee{*id, *decision};
        return Autre{};
    }

    std::optional<QJsonObject> delta;
    const QJsonValue choix = d.value(QLatin1String("choices"));
    if (choix.isArray() && !choix.toArray().isEmpty() && choix.toArray().first().isObject()) {
        const QJsonValue v = choix.toArray().first().toObject().value(QLatin1String("delta"));
        if (v.isObject())
            delta = v.toObject();
    }
    if (delta)
        if (auto contenu = premiereNonVide(*delta, {"content"}))
            return Texte{*contenu};

    if (type == u"text" || type == u"delta" || type == u"message.delta") {
        QString valeur;
        if (d.value(QLatin1String("text")).isString())
            valeur = d.value(QLatin1String("text")).toString();
        else if (d.value(QLatin1String("content")).isString())
            valeur = d.value(QLatin1String("content")).toString();
        if (!valeur.isEmpty())
            return Texte{valeur};
    }

    if (delta && delta->value(QLatin1String("tool_calls")).isArray()) {
        for (const QJsonValue appel : delta->value(QLatin1String("tool_calls")).toArray()) {
            const QJsonValue f = appel.toObject().value(QLatin1String("function"));
            if (!f.isObject())
                continue;
            if (auto nom = premiereNonVide(f.toObject(), {"name"}))
                return outil(*nom, f.toObject().value(QLatin1String("arguments")));
        }
        return Autre{};
    }

    if (type == u"tool_call" || type == u"tool.start" || type == u"tool_use") {
        if (auto nom = nomDOutil(d))
            return Outil{*nom, cheminDOutil(d)};
        return Autre{};
    }
    if (type == u"tool_result" || type == u"tool.end" || type == u"tool_call_result") {
        if (auto nom = nomDOutil(d))
            return OutilFini{*nom};
        return Autre{};
    }
    if (auto id = sessionAnnoncee(d))
        return Session{*id};
    return Autre{};
}

} // namespace EvenementGateway
