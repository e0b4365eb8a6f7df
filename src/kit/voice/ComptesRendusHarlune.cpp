#include "kit/voice/ComptesRendusHarlune.h"

namespace ComptesRendusHarlune {

namespace {

// Spaces and line breaks at both ends.
QString rogner(const QString &texte)
{
    return texte.trimmed();
}

} // namespace

QString dicte(const QString &agent, bool valide)
{
    return valide ? QStringLiteral("Envoyé à ") + agent + u'.'
                  : QStringLiteral("Posé chez ") + agent + QStringLiteral(", pas encore envoyé.");
}

QString focus(const QString &agent)
{
    return agent + QStringLiteral(" prend la scène.");
}

QString scene(const QString &libelle)
{
    return QStringLiteral("Scène ") + libelle + u'.';
}

QString sceneIntrouvable(const QString &nom, const QStringList &connues)
{
    if (connues.isEmpty())
        return QStringLiteral("Je ne trouve aucune scène nommée « ") + nom + QStringLiteral(" ».");
    return QStringLiteral("Je ne trouve aucune scène « ") + nom + QStringLiteral(" ». Il y a ") +
           connues.join(QStringLiteral(", ")) + u'.';
}

QString lecture(const QString &agent, const QString &ecran)
{
    const QString t = rogner(ecran);
    return t.isEmpty() ? QStringLiteral("L'écran de ") + agent + QStringLiteral(" est vide.")
                       : QStringLiteral("Écran de ") + agent + QStringLiteral(" :\n") + t;
}

QString lectureDepuisPrompt(const QString &agent, const QString &ecran)
{
    const QString t = rogner(ecran);
    return t.isEmpty()
               ? agent + QStringLiteral(" n'a rien répondu depuis.")
               : QStringLiteral("Réponse de ") + agent + QStringLiteral(" depuis votre consigne :\n") + t;
}

QString lectureSansRepere(const QString &agent, const QString &ecran)
{
    const QString t = rogner(ecran);
    return t.isEmpty() ? QStringLiteral("L'écran de ") + agent + QStringLiteral(" est vide.")
                       : QStringLiteral("Je ne retrouve pas où en était ") + agent +
                             QStringLiteral(" — voici le bas de son écran :\n") + t;
}

QString etat(const MondeVoix &monde)
{
    QStringList parties;
    if (!monde.sceneActive.isEmpty())
        parties << QStringLiteral("Scène ") + monde.sceneActive;
    if (monde.agentsEnScene.isEmpty()) {
        parties << QStringLiteral("aucun agent ouvert ici");
    } else {
        QStringList entrees;
        for (const auto &a : monde.agentsEnScene)
            entrees << a.nom + u' ' + a.etat;
        parties << entrees.join(QStringLiteral(", "));
    }
    if (!monde.agentsAilleurs.isEmpty()) {
        QStringList entrees;
        for (const auto &a : monde.agentsAilleurs)
            entrees << a.nom + QStringLiteral(" sur ") + a.scene;
        parties << QStringLiteral("ailleurs : ") + entrees.join(QStringLiteral(", "));
    }
    return parties.join(QStringLiteral(" — ")) + u'.';
}

QString agentIntrouvable(const QString &nom, const QStringList &connus)
{
    if (connus.isEmpty())
        return QStringLiteral("Aucun agent n'est ouvert pour l'instant.");
    return QStringLiteral("Je ne vois pas d'agent « ") + nom + QStringLiteral(" ». Il y a ") +
           connus.join(QStringLiteral(", ")) + u'.';
}

QString aucunAgentRegarde()
{
    return QStringLiteral("Aucun agent à l'écran — dites-moi lequel.");
}

QString rienADicter()
{
    return QStringLiteral("Je n'ai rien entendu à taper.");
}

QString repliDiffere()
{
    return QStringLiteral("Lancé — je te préviens sur le canvas.");
}

QString inconnue(const QString &nom)
{
    return QStringLiteral("Je ne sais pas faire ça d'ici : ") + nom + u'.';
}

} // namespace ComptesRendusHarlune
