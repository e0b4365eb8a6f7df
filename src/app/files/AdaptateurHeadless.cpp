#include "files/AdaptateurHeadless.h"

#include "files/FichiersTouches.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace AdaptateurHeadless {

QList<ToucheFichier> touches(const QString &ligne, const QDateTime &date, std::optional<qint64> tour)
{
    const QJsonDocument doc = QJsonDocument::fromJson(ligne.toUtf8());
    if (!doc.isObject())
        return {};
    const QJsonObject objet = doc.object();
    if (objet.value(QLatin1String("type")).toString() != u"assistant")
        return {};
    const QJsonValue message = objet.value(QLatin1String("message"));
    const QJsonObject corps = message.isObject() ? message.toObject() : objet;
    const QJsonValue contenu = corps.value(QLatin1String("content"));
    if (!contenu.isArray())
        return {};
    QList<ToucheFichier> resultat;
    for (const QJsonValue &v : contenu.toArray()) {
        const QJsonObject bloc = v.toObject();
        if (bloc.value(QLatin1String("type")).toString() != u"tool_use")
            continue;
        const QString nom = bloc.value(QLatin1String("name")).toString();
        NatureTouche nature;
        if (FichiersTouches::outilsModifiants.contains(nom))
            nature = NatureTouche::modifie;
        else if (FichiersTouches::outilsLus.contains(nom))
            nature = NatureTouche::lu;
        else
            continue;
        const auto chemin = FichiersTouches::chemin(nom, bloc.value(QLatin1String("input")).toObject());
        if (!chemin)
            continue;
        resultat.append({.chemin = FichiersTouches::normaliser(*chemin), .nature = nature, .ajouts = {}, .retraits = {}, .date = date, .tour = tour});
    }
    return resultat;
}

} // namespace AdaptateurHeadless
