#include "browser/LecturePage.h"

#include "brains/JSONExtract.h"
#include "shell/Traduction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace {

std::optional<QJsonObject> objetJSON(const QString &reponse)
{
    const auto morceau = ExtractionParser::jsonObjectSubstring(reponse);
    if (!morceau)
        return std::nullopt;
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(morceau->toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// The user's request, trimmed; `defaut` when nothing is left of it.
QString demandeOu(const QString &request, const QString &defaut)
{
    const QString t = request.trimmed();
    return t.isEmpty() ? defaut : t;
}

QString stringValue(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    // A Boolean reads as the number it is on the wire of the model's vendors' readers.
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

} // namespace

QString PageReading::spoken() const
{
    if (result && !result->summary.isEmpty())
        return result->summary;
    if (result && !result->fields.isEmpty())
        return Lf(QStringLiteral("%@ : %@."), result->fields.first().label, result->fields.first().value);
    if (!rawExcerpt.isEmpty())
        return L(QStringLiteral("Voici le texte de la page."));
    return L(QStringLiteral("La page est vide."));
}

namespace ExtractionPrompt {

QString make(const QString &requestBrute, const QString &pageText)
{
    const QString request = demandeOu(requestBrute, QStringLiteral("Résume l'essentiel de la page."));
    return QStringLiteral("Tu lis le texte brut d'une page web. Demande de l'utilisateur : « ") + request
           + QStringLiteral(" »\n\n"
                            "Réponds UNIQUEMENT par un objet JSON de cette forme EXACTE, sans texte ni balise autour :\n"
                            "{\"fields\":[{\"label\":\"...\",\"value\":\"...\"}],\"summary\":\"...\"}\n"
                            "\n"
                            "- \"fields\" : les informations pertinentes pour la demande (paire libellé/valeur), tableau "
                            "éventuellement vide.\n"
                            "- \"summary\" : une à deux phrases en français, sans préambule.\n"
                            "N'invente rien : ne rapporte que ce qui figure dans le texte.\n"
                            "\n"
                            "--- TEXTE DE LA PAGE ---\n")
           + pageText + QStringLiteral("\n--- FIN DU TEXTE ---");
}

} // namespace ExtractionPrompt

namespace ExtractionParser {

std::optional<QString> jsonObjectSubstring(const QString &texte)
{
    // From the first brace: a later object is never tried when that one does not close.
    const qsizetype debut = texte.indexOf(u'{');
    if (debut < 0)
        return std::nullopt;
    return JSONExtract::firstBalanced(texte.mid(debut), QStringLiteral("{"), QStringLiteral("}"));
}

std::optional<ExtractionResult> parse(const QString &reponse)
{
    const auto objet = objetJSON(reponse);
    if (!objet)
        return std::nullopt;
    ExtractionResult r;
    const QJsonValue champs = objet->value(QStringLiteral("fields"));
    if (champs.isArray()) {
        const QJsonArray liste = champs.toArray();
        const bool tousObjets = std::all_of(liste.begin(), liste.end(), [](const QJsonValue &v) { return v.isObject(); });
        if (tousObjets)
            for (const QJsonValue &v : liste) {
                const QJsonObject o = v.toObject();
                ExtractedField f{stringValue(o.value(QStringLiteral("label"))), stringValue(o.value(QStringLiteral("value")))};
                if (!f.value.isEmpty())
                    r.fields.append(std::move(f));
            }
    }
    r.summary = stringValue(objet->value(QStringLiteral("summary"))).trimmed();
    if (r.fields.isEmpty() && r.summary.isEmpty())
        return std::nullopt;
    return r;
}

} // namespace ExtractionParser

namespace PageLocatePrompt {

QString make(const QString &requestBrute, const QString &inventory)
{
    const QString request = demandeOu(requestBrute, QStringLiteral("l'élément demandé"));
    return QStringLiteral("Une action a DÉJÀ été autorisée sur une page web : « ") + request
           + QStringLiteral(" ».\nVoici la liste des éléments interactifs de la page, au format JSON\n"
                            "(i = index, tag = balise, ty = type d'input, t = texte visible) :\n")
           + inventory
           + QStringLiteral("\n\nRéponds UNIQUEMENT par un objet JSON de cette forme EXACTE, sans texte autour :\n"
                            "{\"index\": N}   où N est la valeur « i » de l'élément qui correspond le mieux à la demande,\n"
                            "ou {\"index\": null}   si aucun élément ne correspond.\n"
                            "Ne choisis rien d'autre que l'élément demandé.");
}

} // namespace PageLocatePrompt

namespace PageLocateParser {

std::optional<int> parse(const QString &reponse)
{
    const auto objet = objetJSON(reponse);
    if (!objet)
        return std::nullopt;
    const QJsonValue index = objet->value(QStringLiteral("index"));
    if (!index.isDouble())
        return std::nullopt;
    const double n = index.toDouble();
    if (!std::isfinite(n) || n < 0 || n > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(std::trunc(n));
}

} // namespace PageLocateParser
