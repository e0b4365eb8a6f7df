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
    // From the last to the first, each insertion replacing: the first in store order stays.
    QHash<QString, const SessionPorte *> parNom;
    parNom.reserve(sessions.size());
    for (auto it = sessions.crbegin(); it != sessions.crend(); ++it)
        parNom.insert(it->nom, &*it);
    // The members are moved in, never copied: a whole board is built at every `etat`.
    using Objet = PorteJSON::Objet;
    const auto texte = [](const QString &t) { return PorteJSON::texte(t); };
    // Activity and anchoring of a name; idle and empty texts for a name with no terminal.
    auto decrire = [&](const QString &nom, Objet objet) {
        const SessionPorte *s = parNom.value(nom, nullptr);
        objet.emplace(QStringLiteral("activite"), texte(mot(s ? s->activite : SessionPorte::Activite::idle)));
        objet.emplace(QStringLiteral("tmux"), texte(s ? s->tmux : QString()));
        objet.emplace(QStringLiteral("hote"), texte(s ? s->hote : QString()));
        objet.emplace(QStringLiteral("fin"), texte(s ? s->fin : QString()));
        PorteJSON::Tableau attentes;
        if (s) {
            attentes.reserve(size_t(s->enAttente.size()));
            for (const SessionPorte::Attente &a : s->enAttente) {
                Objet attente;
                attente.emplace(QStringLiteral("texte"), texte(a.texte));
                attente.emplace(QStringLiteral("raison"), texte(a.raison));
                attentes.push_back(PorteJSON::objet(std::move(attente)));
            }
        }
        objet.emplace(QStringLiteral("en_attente"), PorteJSON::tableau(std::move(attentes)));
        return PorteJSON::objet(std::move(objet));
    };
    auto textes = [&](const QStringList &liste) {
        PorteJSON::Tableau t;
        t.reserve(size_t(liste.size()));
        for (const QString &x : liste)
            t.push_back(texte(x));
        return PorteJSON::tableau(std::move(t));
    };

    PorteJSON::Tableau agents;
    agents.reserve(size_t(monde.agentsEnScene.size()));
    for (const auto &a : monde.agentsEnScene) {
        Objet objet;
        objet.emplace(QStringLiteral("nom"), texte(a.nom));
        objet.emplace(QStringLiteral("etat"), texte(a.etat));
        agents.push_back(decrire(a.nom, std::move(objet)));
    }
    PorteJSON::Tableau ailleurs;
    ailleurs.reserve(size_t(monde.agentsAilleurs.size()));
    for (const auto &a : monde.agentsAilleurs) {
        Objet objet;
        objet.emplace(QStringLiteral("nom"), texte(a.nom));
        objet.emplace(QStringLiteral("scene"), texte(a.scene));
        ailleurs.push_back(decrire(a.nom, std::move(objet)));
    }
    Objet resultat;
    resultat.emplace(QStringLiteral("scene"), texte(monde.sceneActive));
    resultat.emplace(QStringLiteral("dossier"), texte(dossier));
    resultat.emplace(QStringLiteral("agents"), PorteJSON::tableau(std::move(agents)));
    resultat.emplace(QStringLiteral("ailleurs"), PorteJSON::tableau(std::move(ailleurs)));
    resultat.emplace(QStringLiteral("autres_scenes"), textes(monde.autresScenes));
    resultat.emplace(QStringLiteral("crew"), textes(monde.crew));
    resultat.emplace(QStringLiteral("theme"), texte(theme));
    return PorteJSON::objet(std::move(resultat));
}

} // namespace EtatPorte
