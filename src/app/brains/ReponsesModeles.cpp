#include "brains/ReponsesModeles.h"

#include "kit/hermes/FluxSSE.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ReponsesModeles {

namespace {

QJsonObject premierChoix(const QJsonObject &o)
{
    return o.value(QStringLiteral("choices")).toArray().at(0).toObject();
}

std::optional<QJsonObject> usageDe(const QJsonObject &o)
{
    const QJsonValue usage = o.value(QStringLiteral("usage"));
    return usage.isObject() ? std::optional(usage.toObject()) : std::nullopt;
}

} // namespace

Lue anthropic(const QByteArray &corps)
{
    const QJsonDocument doc = QJsonDocument::fromJson(corps);
    const QJsonValue contenu = doc.object().value(QStringLiteral("content"));
    if (!doc.isObject() || !contenu.isArray())
        return {};
    Lue lue;
    for (const QJsonValue &bloc : contenu.toArray()) {
        const QJsonObject o = bloc.toObject();
        if (o.value(QStringLiteral("type")).toString() == QLatin1String("text") &&
            o.value(QStringLiteral("text")).isString())
            lue.texte += o.value(QStringLiteral("text")).toString();
    }
    lue.usage = usageDe(doc.object());
    return lue;
}

Lue openAI(const QByteArray &corps)
{
    const QJsonObject objet = QJsonDocument::fromJson(corps).object();
    return {premierChoix(objet)
                .value(QStringLiteral("message"))
                .toObject()
                .value(QStringLiteral("content"))
                .toString(),
            usageDe(objet)};
}

void FluxAnthropic::lire(const QList<QString> &lignes, const std::function<void(const QString &)> &surTexte)
{
    for (const QString &ligne : lignes) {
        if (erreur)
            return;
        if (ligne.startsWith(QLatin1String("event:"))) {
            m_evenement = ligne.mid(6).trimmed();
            continue;
        }
        const FluxSSE::Ligne l = FluxSSE::lire(ligne);
        const auto *charge = std::get_if<FluxSSE::Charge>(&l);
        if (!charge) {
            if (ligne.isEmpty())
                m_evenement.clear();
            continue;
        }
        // Those events carry nothing read here: not parsed.
        if (m_evenement == QLatin1String("ping") || m_evenement == QLatin1String("content_block_start") ||
            m_evenement == QLatin1String("content_block_stop"))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(charge->texte.toUtf8());
        const QJsonValue type = doc.object().value(QStringLiteral("type"));
        if (!doc.isObject() || !type.isString())
            continue;
        const QJsonObject o = doc.object();
        const QString t = type.toString();
        if (t == QLatin1String("message_start")) {
            const QJsonValue u = o.value(QStringLiteral("message")).toObject().value(QStringLiteral("usage"));
            if (u.isObject())
                usage = u.toObject();
        } else if (t == QLatin1String("content_block_delta")) {
            const QJsonObject delta = o.value(QStringLiteral("delta")).toObject();
            const QString morceau = delta.value(QStringLiteral("text")).toString();
            if (delta.value(QStringLiteral("type")).toString() == QLatin1String("text_delta") &&
                !morceau.isEmpty()) {
                texte += morceau;
                if (surTexte)
                    surTexte(texte);
            }
        } else if (t == QLatin1String("message_delta")) {
            const QJsonValue u = o.value(QStringLiteral("usage"));
            if (u.isObject()) {
                QJsonObject courant = usage.value_or(QJsonObject{});
                if (u.toObject().contains(QStringLiteral("output_tokens")))
                    courant.insert(QStringLiteral("output_tokens"),
                                   u.toObject().value(QStringLiteral("output_tokens")));
                usage = courant;
            }
        } else if (t == QLatin1String("message_stop")) {
            arrete = true;
        } else if (t == QLatin1String("error")) {
            const QJsonObject e = o.value(QStringLiteral("error")).toObject();
            erreur = e.value(QStringLiteral("type")).toString() + QStringLiteral(" : ") +
                     e.value(QStringLiteral("message")).toString();
        }
    }
}

void FluxOpenAI::lire(const QList<QString> &lignes, const std::function<void(const QString &)> &surTexte)
{
    for (const QString &ligne : lignes) {
        const FluxSSE::Ligne l = FluxSSE::lire(ligne);
        if (std::holds_alternative<FluxSSE::Fin>(l)) {
            fin = true;
            return;
        }
        const auto *charge = std::get_if<FluxSSE::Charge>(&l);
        if (!charge)
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(charge->texte.toUtf8());
        if (!doc.isObject())
            continue;
        const QJsonObject o = doc.object();
        if (o.value(QStringLiteral("usage")).isObject())
            usage = o.value(QStringLiteral("usage")).toObject();
        const QJsonObject choix = premierChoix(o);
        if (choix.value(QStringLiteral("finish_reason")).isString())
            termine = true;
        const QString morceau =
            choix.value(QStringLiteral("delta")).toObject().value(QStringLiteral("content")).toString();
        if (!morceau.isEmpty()) {
            texte += morceau;
            if (surTexte)
                surTexte(texte);
        }
    }
}

} // namespace ReponsesModeles
