#include "app/door/EtatPorte.h"

#include <QHash>

namespace EtatPorte {

QString mot(SessionPorte::Activite activite)
{
    switch (activite) {
    case SessionPorte::Activite::travaille:
        return QStringLiteral("travaille");
    case SessionPorte::Activite::besoin:
        return QStringLiteral("besoin");
    case SessionPorte::Activite::mort:
        // The word the door's waits already give an ended terminal.
        return QStringLiteral("mort");
    case SessionPorte::Activite::idle:
        break;
    }
    return QStringLiteral("idle");
}

PorteJSON donnees(const MondeVoix &monde, const QList<SessionPorte> &sessions, const QString &dossier,
                  const QString &theme)
{
    QHash<QString, const SessionPorte *> parNom;
    for (const SessionPorte &s : sessions) {
        if (!parNom.contains(s.nom))
            parNom.insert(s.nom, &s);
    }
    // Activity and anchoring of a name; idle and empty texts for a name with no terminal.
    auto decrire = [&](const QString &nom, PorteJSON::Objet objet) {
        const SessionPorte *s = parNom.value(nom, nullptr);
        objet.emplace(QStringLiteral("activite"),
                      PorteJSON::texte(mot(s ? s->activite : SessionPorte::Activite::idle)));
        objet.emplace(QStringLiteral("tmux"), PorteJSON::texte(s ? s->tmux : QString()));
        objet.emplace(QStringLiteral("hote"), PorteJSON::texte(s ? s->hote : QString()));
        objet.emplace(QStringLiteral("fin"), PorteJSON::texte(s ? s->fin : QString()));
        PorteJSON::Tableau attentes;
        for (const SessionPorte::Attente &a : s ? s->enAttente : QList<SessionPorte::Attente>{})
            attentes.push_back(PorteJSON::objet({{QStringLiteral("texte"), PorteJSON::texte(a.texte)},
                                                 {QStringLiteral("raison"), PorteJSON::texte(a.raison)}}));
        objet.emplace(QStringLiteral("en_attente"), PorteJSON::tableau(std::move(attentes)));
        return PorteJSON::objet(std::move(objet));
    };
    auto textes = [](const QStringList &liste) {
        PorteJSON::Tableau t;
        for (const QString &x : liste)
            t.push_back(PorteJSON::texte(x));
        return PorteJSON::tableau(std::move(t));
    };

    PorteJSON::Tableau agents;
    for (const auto &a : monde.agentsEnScene)
        agents.push_back(decrire(a.nom, {{QStringLiteral("nom"), PorteJSON::texte(a.nom)},
                                         {QStringLiteral("etat"), PorteJSON::texte(a.etat)}}));
    PorteJSON::Tableau ailleurs;
    for (const auto &a : monde.agentsAilleurs)
        ailleurs.push_back(decrire(a.nom, {{QStringLiteral("nom"), PorteJSON::texte(a.nom)},
                                           {QStringLiteral("scene"), PorteJSON::texte(a.scene)}}));
    return PorteJSON::objet({
        {QStringLiteral("scene"), PorteJSON::texte(monde.sceneActive)},
        {QStringLiteral("dossier"), PorteJSON::texte(dossier)},
        {QStringLiteral("agents"), PorteJSON::tableau(std::move(agents))},
        {QStringLiteral("ailleurs"), PorteJSON::tableau(std::move(ailleurs))},
        {QStringLiteral("autres_scenes"), textes(monde.autresScenes)},
        {QStringLiteral("crew"), textes(monde.crew)},
        {QStringLiteral("theme"), PorteJSON::texte(theme)},
    });
}

} // namespace EtatPorte
