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
    // The members are moved in, never copied: a whole board is built at every `etat`. They
    // are put in the map's own order, each after the last, so that none is searched for.
    using Objet = PorteJSON::Objet;
    const auto texte = [](const QString &t) { return PorteJSON::texte(t); };
    const auto poser = [](Objet &objet, const QString &cle, PorteJSON valeur) {
        objet.emplace_hint(objet.end(), cle, std::move(valeur));
    };
    const QString cleNom = QStringLiteral("nom");
    // Activity and anchoring of a name, and its `cle` ("etat" or "scene") holding `valeur`;
    // idle and empty texts for a name with no terminal.
    auto decrire = [&](const QString &nom, const QString &cle, const QString &valeur) {
        const SessionPorte *s = parNom.value(nom, nullptr);
        PorteJSON::Tableau attentes;
        if (s) {
            attentes.reserve(size_t(s->enAttente.size()));
            for (const SessionPorte::Attente &a : s->enAttente) {
                Objet attente;
                poser(attente, QStringLiteral("raison"), texte(a.raison));
                poser(attente, QStringLiteral("texte"), texte(a.texte));
                attentes.push_back(PorteJSON::objet(std::move(attente)));
            }
        }
        Objet objet;
        poser(objet, QStringLiteral("activite"), texte(mot(s ? s->activite : SessionPorte::Activite::idle)));
        poser(objet, QStringLiteral("en_attente"), PorteJSON::tableau(std::move(attentes)));
        // "etat" comes before "fin", "scene" after "nom"; a hint that misses only costs a search.
        if (cle < cleNom)
            poser(objet, cle, texte(valeur));
        poser(objet, QStringLiteral("fin"), texte(s ? s->fin : QString()));
        poser(objet, QStringLiteral("hote"), texte(s ? s->hote : QString()));
        poser(objet, cleNom, texte(nom));
        if (!(cle < cleNom))
            poser(objet, cle, texte(valeur));
        poser(objet, QStringLiteral("tmux"), texte(s ? s->tmux : QString()));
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
    const QString cleEtat = QStringLiteral("etat");
    for (const auto &a : monde.agentsEnScene)
        agents.push_back(decrire(a.nom, cleEtat, a.etat));
    PorteJSON::Tableau ailleurs;
    ailleurs.reserve(size_t(monde.agentsAilleurs.size()));
    const QString cleScene = QStringLiteral("scene");
    for (const auto &a : monde.agentsAilleurs)
        ailleurs.push_back(decrire(a.nom, cleScene, a.scene));
    Objet resultat;
    poser(resultat, QStringLiteral("agents"), PorteJSON::tableau(std::move(agents)));
    poser(resultat, QStringLiteral("ailleurs"), PorteJSON::tableau(std::move(ailleurs)));
    poser(resultat, QStringLiteral("autres_scenes"), textes(monde.autresScenes));
    poser(resultat, QStringLiteral("crew"), textes(monde.crew));
    poser(resultat, QStringLiteral("dossier"), texte(dossier));
    poser(resultat, cleScene, texte(monde.sceneActive));
    poser(resultat, QStringLiteral("theme"), texte(theme));
    return PorteJSON::objet(std::move(resultat));
}

} // namespace EtatPorte
