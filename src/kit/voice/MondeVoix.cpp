#include "kit/voice/MondeVoix.h"

#include <QJsonArray>

namespace {

QString guillemets(const QString &texte)
{
    return QStringLiteral("« ") + texte + QStringLiteral(" »");
}

std::expected<QStringList, QString> textes(const QJsonObject &objet, const QString &cle)
{
    const QJsonValue valeur = objet.value(cle);
    if (!valeur.isArray())
        return std::unexpected(QStringLiteral("MondeVoix : « %1 » manque.").arg(cle));
    QStringList liste;
    for (const QJsonValue &v : valeur.toArray()) {
        if (!v.isString())
            return std::unexpected(
                QStringLiteral("MondeVoix : « %1 » n'est pas une liste de textes.").arg(cle));
        liste.append(v.toString());
    }
    return liste;
}

// A list of objects, each with two required text members.
std::expected<QList<std::pair<QString, QString>>, QString>
paires(const QJsonObject &objet, const QString &cle, const QString &a, const QString &b)
{
    const QJsonValue valeur = objet.value(cle);
    if (!valeur.isArray())
        return std::unexpected(QStringLiteral("MondeVoix : « %1 » manque.").arg(cle));
    QList<std::pair<QString, QString>> liste;
    for (const QJsonValue &v : valeur.toArray()) {
        const QJsonObject o = v.toObject();
        if (!v.isObject() || !o.value(a).isString() || !o.value(b).isString())
            return std::unexpected(
                QStringLiteral("MondeVoix : une entrée de « %1 » est illisible.").arg(cle));
        liste.append({o.value(a).toString(), o.value(b).toString()});
    }
    return liste;
}

} // namespace

QString MondeVoix::recit() const
{
    if (estVide())
        return {};
    QStringList phrases;
    if (!sceneActive.isEmpty())
        phrases << QStringLiteral("SCÈNE VISIBLE : ") + guillemets(sceneActive) + u'.';
    if (agentsEnScene.isEmpty()) {
        phrases << QStringLiteral("Aucun agent de terminal n'est ouvert sur cette scène.");
    } else {
        QStringList entrees;
        for (const AgentEnScene &a : agentsEnScene)
            entrees << a.nom + QStringLiteral(" (") + a.etat + u')';
        phrases << QStringLiteral("Agents SOUS LES YEUX : ") + entrees.join(QStringLiteral(", ")) + u'.';
    }
    if (!agentsAilleurs.isEmpty()) {
        QStringList entrees;
        for (const AgentAilleurs &a : agentsAilleurs)
            entrees << a.nom + QStringLiteral(" sur ") + guillemets(a.scene);
        phrases << QStringLiteral("Agents vivants AILLEURS (il faut changer de scène pour les voir) : ") +
                       entrees.join(QStringLiteral(", ")) + u'.';
    }
    if (!autresScenes.isEmpty()) {
        QStringList entrees;
        for (const QString &s : autresScenes)
            entrees << guillemets(s);
        phrases << QStringLiteral("Autres scènes : ") + entrees.join(QStringLiteral(", ")) + u'.';
    }
    if (!crew.isEmpty())
        phrases << QStringLiteral("Membres du crew du cockpit (des fenêtres, pas des terminaux) : ") +
                       crew.join(QStringLiteral(", ")) + u'.';
    if (!hotes.isEmpty())
        phrases << QStringLiteral("Hôtes distants connus : ") + hotes.join(QStringLiteral(", ")) + u'.';
    return phrases.join(u' ');
}

QStringList MondeVoix::nomsAgents() const
{
    QStringList noms;
    for (const AgentEnScene &a : agentsEnScene)
        noms << a.nom;
    for (const AgentAilleurs &a : agentsAilleurs)
        noms << a.nom;
    return noms;
}

bool MondeVoix::estVide() const
{
    return sceneActive.isEmpty() && agentsEnScene.isEmpty() && autresScenes.isEmpty() &&
           agentsAilleurs.isEmpty() && crew.isEmpty() && hotes.isEmpty();
}

QJsonObject MondeVoix::versJSON() const
{
    QJsonArray enScene;
    for (const AgentEnScene &a : agentsEnScene)
        enScene.append(QJsonObject{{QStringLiteral("nom"), a.nom}, {QStringLiteral("etat"), a.etat}});
    QJsonArray ailleurs;
    for (const AgentAilleurs &a : agentsAilleurs)
        ailleurs.append(QJsonObject{{QStringLiteral("nom"), a.nom}, {QStringLiteral("scene"), a.scene}});
    return {
        {QStringLiteral("sceneActive"), sceneActive},
        {QStringLiteral("agentsEnScene"), enScene},
        {QStringLiteral("autresScenes"), QJsonArray::fromStringList(autresScenes)},
        {QStringLiteral("agentsAilleurs"), ailleurs},
        {QStringLiteral("crew"), QJsonArray::fromStringList(crew)},
        {QStringLiteral("hotes"), QJsonArray::fromStringList(hotes)},
    };
}

std::expected<MondeVoix, QString> MondeVoix::depuisJSON(const QJsonObject &objet)
{
    if (!objet.value(QStringLiteral("sceneActive")).isString())
        return std::unexpected(QStringLiteral("MondeVoix : « sceneActive » manque."));
    const auto enScene =
        paires(objet, QStringLiteral("agentsEnScene"), QStringLiteral("nom"), QStringLiteral("etat"));
    const auto ailleurs =
        paires(objet, QStringLiteral("agentsAilleurs"), QStringLiteral("nom"), QStringLiteral("scene"));
    const auto autres = textes(objet, QStringLiteral("autresScenes"));
    const auto crew = textes(objet, QStringLiteral("crew"));
    const auto hotes = textes(objet, QStringLiteral("hotes"));
    for (const auto *erreur : {enScene ? nullptr : &enScene.error(), ailleurs ? nullptr : &ailleurs.error(),
                               autres ? nullptr : &autres.error(), crew ? nullptr : &crew.error(),
                               hotes ? nullptr : &hotes.error()}) {
        if (erreur)
            return std::unexpected(*erreur);
    }
    MondeVoix monde;
    monde.sceneActive = objet.value(QStringLiteral("sceneActive")).toString();
    for (const auto &[nom, etat] : *enScene)
        monde.agentsEnScene.append({nom, etat});
    monde.autresScenes = *autres;
    for (const auto &[nom, scene] : *ailleurs)
        monde.agentsAilleurs.append({nom, scene});
    monde.crew = *crew;
    monde.hotes = *hotes;
    return monde;
}
