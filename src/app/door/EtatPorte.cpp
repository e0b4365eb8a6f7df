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
    // Written straight to JSON, each object's members in the order of their bytes as every
    // reply of the door writes them: a whole board is written at every `etat`, and a tree of
    // values built and freed for it cost more than the rest of the call.
    QByteArray o;
    o.reserve(256 + 160 * (monde.agentsEnScene.size() + monde.agentsAilleurs.size()));
    const auto texte = [&o](QStringView t) { PorteJSON::ecrireTexte(o, t); };
    // Activity and anchoring of a name, and its `cle` ("etat" or "scene") holding `valeur`;
    // idle and empty texts for a name with no terminal.
    const auto decrire = [&](const QString &nom, bool enScene, const QString &valeur) {
        const SessionPorte *s = parNom.value(nom, nullptr);
        o.append("{\"activite\":");
        texte(mot(s ? s->activite : SessionPorte::Activite::idle));
        o.append(",\"en_attente\":[");
        if (s) {
            bool premier = true;
            for (const SessionPorte::Attente &a : s->enAttente) {
                o.append(premier ? "{\"raison\":" : ",{\"raison\":");
                premier = false;
                texte(a.raison);
                o.append(",\"texte\":");
                texte(a.texte);
                o.append('}');
            }
        }
        o.append(']');
        if (enScene) {
            o.append(",\"etat\":");
            texte(valeur);
        }
        o.append(",\"fin\":");
        texte(s ? QStringView(s->fin) : QStringView());
        o.append(",\"hote\":");
        texte(s ? QStringView(s->hote) : QStringView());
        o.append(",\"nom\":");
        texte(nom);
        if (!enScene) {
            o.append(",\"scene\":");
            texte(valeur);
        }
        o.append(",\"tmux\":");
        texte(s ? QStringView(s->tmux) : QStringView());
        o.append('}');
    };
    const auto textes = [&](const QStringList &liste) {
        o.append('[');
        for (qsizetype i = 0; i < liste.size(); ++i) {
            if (i)
                o.append(',');
            texte(liste[i]);
        }
        o.append(']');
    };

    o.append("{\"agents\":[");
    for (qsizetype i = 0; i < monde.agentsEnScene.size(); ++i) {
        if (i)
            o.append(',');
        decrire(monde.agentsEnScene[i].nom, true, monde.agentsEnScene[i].etat);
    }
    o.append("],\"ailleurs\":[");
    for (qsizetype i = 0; i < monde.agentsAilleurs.size(); ++i) {
        if (i)
            o.append(',');
        decrire(monde.agentsAilleurs[i].nom, false, monde.agentsAilleurs[i].scene);
    }
    o.append("],\"autres_scenes\":");
    textes(monde.autresScenes);
    o.append(",\"crew\":");
    textes(monde.crew);
    o.append(",\"dossier\":");
    texte(dossier);
    o.append(",\"scene\":");
    texte(monde.sceneActive);
    o.append(",\"theme\":");
    texte(theme);
    o.append('}');
    return PorteJSON::ecrit(std::move(o));
}

} // namespace EtatPorte
