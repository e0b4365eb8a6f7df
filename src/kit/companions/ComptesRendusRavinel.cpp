#include "kit/companions/ComptesRendusRavinel.h"

#include "kit/companions/IntentionVoix.h"
#include "kit/texte/Pliage.h"
#include "kit/voice/ComptesRendusHarlune.h"

namespace ComptesRendusVoix {

namespace {

// Each name, with " : " and its state only when it has one.
QString entrees(const QList<EtatAgent> &liste)
{
    QStringList morceaux;
    for (const EtatAgent &e : liste)
        morceaux << (e.etat.isEmpty() ? e.nom : e.nom + QStringLiteral(" : ") + e.etat);
    return morceaux.join(QStringLiteral(", "));
}

} // namespace

QString dicte(const QString &agent, bool valide)
{
    return valide ? QStringLiteral("Envoyé à ") + agent + u'.'
                  : QStringLiteral("Tapé dans ") + agent + QStringLiteral(", pas encore envoyé.");
}

QString regarde(const QString &agent)
{
    return agent + QStringLiteral(" est à l'écran.");
}

QString touche(const ToucheTerminal &touche, const QString &agent)
{
    return touche.libelle + QStringLiteral(" envoyé à ") + agent + u'.';
}

QString ouvert(const QString &agent, const QString &cli, const QString &machine, bool consigne)
{
    QString t = cli + QStringLiteral(" ouvert");
    if (!machine.isEmpty())
        t += QStringLiteral(" sur ") + machine;
    t += QStringLiteral(" — il s'appelle ") + agent + u'.';
    if (consigne)
        t += QStringLiteral(" Je lui passe la consigne.");
    return t;
}

QString cliIntrouvable(const QString &entendu, const QStringList &connus)
{
    const QString liste = connus.mid(0, 6).join(QStringLiteral(", "));
    if (!Pliage::rognerEspaces(entendu).isEmpty())
        return QStringLiteral("Je ne connais pas d'agent « ") + entendu + QStringLiteral(" ». J'ai ") + liste + u'.';
    return QStringLiteral("Quel agent j'ouvre ? J'ai ") + liste + u'.';
}

QString rebranche(const QString &agent)
{
    return QStringLiteral("Je rebranche ") + agent + u'.';
}

QString detache(const QString &agent)
{
    return agent + QStringLiteral(" est détaché — il continue là-bas.");
}

QString lecture(const QString &agent, const QString &ecran)
{
    return ComptesRendusHarlune::lecture(agent, ecran);
}

QString etat(const QList<EtatAgent> &sessions)
{
    if (sessions.isEmpty())
        return QStringLiteral("Aucun agent au ravinel.");
    QStringList morceaux;
    for (const EtatAgent &e : sessions)
        morceaux << e.nom + QStringLiteral(" : ") + e.etat;
    return morceaux.join(QStringLiteral(", ")) + u'.';
}

QString etat(const QList<EtatAgent> &ravinel, const std::optional<PlateauMac> &mac)
{
    QStringList parties;
    if (mac && !mac->agents.isEmpty()) {
        QString t = QStringLiteral("Sur le Mac");
        if (!mac->scene.isEmpty())
            t += QStringLiteral(", scène ") + mac->scene;
        parties << t + QStringLiteral(" : ") + entrees(mac->agents) + u'.';
    }
    if (!ravinel.isEmpty())
        parties << QStringLiteral("Au ravinel : ") + entrees(ravinel) + u'.';
    else if (parties.isEmpty())
        return QStringLiteral("Aucun agent au ravinel.");
    else
        parties << QStringLiteral("Rien n'est branché au ravinel : pour taper chez l'un d'eux, il faut d'abord le "
                                  "brancher ici.");
    return parties.join(u' ');
}

QString agentIntrouvable(const QString &entendu, const QStringList &connus)
{
    if (connus.isEmpty())
        return QStringLiteral("Aucun agent au ravinel pour l'instant.");
    return QStringLiteral("Je ne vois pas d'agent « ") + entendu + QStringLiteral(" ». Il y a ") +
           connus.join(QStringLiteral(", ")) + u'.';
}

QString aucunAgentRegarde()
{
    return QStringLiteral("Aucun agent à l'écran — dites-moi lequel.");
}

QString inconnue(const QString &nom)
{
    return QStringLiteral("Je ne sais pas faire ça d'ici : ") + nom + u'.';
}

} // namespace ComptesRendusVoix
