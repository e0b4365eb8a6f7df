#include "kit/door/ReponsePorte.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"

namespace {

QString illisible()
{
    return QStringLiteral("ReponsePorte illisible");
}

} // namespace

ReponsePorte ReponsePorte::succes(std::optional<QString> spoken, std::optional<PorteJSON> data)
{
    return {.ok = true, .spoken_text = std::move(spoken), .data = std::move(data), .error = std::nullopt};
}

ReponsePorte ReponsePorte::echec(const QString &erreur)
{
    return {.ok = false, .spoken_text = std::nullopt, .data = std::nullopt, .error = erreur};
}

ReponsePorte ReponsePorte::pasCable()
{
    return echec(QStringLiteral("pas encore câblé"));
}

QCborMap ReponsePorte::versCbor() const
{
    QCborMap objet;
    objet.insert(QStringLiteral("ok"), ok);
    if (spoken_text)
        objet.insert(QStringLiteral("spoken_text"), *spoken_text);
    if (data)
        objet.insert(QStringLiteral("data"), data->versCbor());
    if (error)
        objet.insert(QStringLiteral("error"), *error);
    return objet;
}

QByteArray ReponsePorte::versJSON() const
{
    // What EcrivainJSON writes of versCbor(), written straight: the members are already in
    // the order of their bytes.
    QByteArray sortie;
    sortie.reserve(256);
    sortie.append('{');
    if (data) {
        sortie.append("\"data\":");
        data->ecrireJSON(sortie);
        sortie.append(',');
    }
    if (error) {
        sortie.append("\"error\":");
        EcrivainJSON::ecrireTexte(sortie, error->toUtf8());
        sortie.append(',');
    }
    sortie.append(ok ? "\"ok\":true" : "\"ok\":false");
    if (spoken_text) {
        sortie.append(",\"spoken_text\":");
        EcrivainJSON::ecrireTexte(sortie, spoken_text->toUtf8());
    }
    sortie.append('}');
    return sortie;
}

std::expected<ReponsePorte, QString> ReponsePorte::depuisCbor(const QCborValue &valeur)
{
    if (!valeur.isMap())
        return std::unexpected(illisible());
    const QCborMap objet = valeur.toMap();
    const QCborValue ok = objet.value(QStringLiteral("ok"));
    if (!ok.isBool())
        return std::unexpected(illisible());

    ReponsePorte reponse;
    reponse.ok = ok.toBool();
    auto texteFacultatif = [&](const QString &cle, std::optional<QString> &champ) {
        const QCborValue membre = objet.value(cle);
        if (membre.isUndefined() || membre.isNull())
            return true;
        if (!membre.isString())
            return false;
        champ = membre.toString();
        return true;
    };
    if (!texteFacultatif(QStringLiteral("spoken_text"), reponse.spoken_text)
        || !texteFacultatif(QStringLiteral("error"), reponse.error))
        return std::unexpected(illisible());

    const QCborValue data = objet.value(QStringLiteral("data"));
    if (!data.isUndefined() && !data.isNull()) {
        auto lu = PorteJSON::depuisCbor(data);
        if (!lu)
            return std::unexpected(lu.error());
        reponse.data = std::move(*lu);
    }
    return reponse;
}

std::expected<ReponsePorte, QString> ReponsePorte::depuisJSON(QByteArrayView texte)
{
    const auto lu = LecteurJSON::lire(texte);
    if (!lu)
        return std::unexpected(illisible());
    return depuisCbor(*lu);
}
