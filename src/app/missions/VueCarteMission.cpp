#include "missions/VueCarteMission.h"

#include "missions/AttentionCalcul.h"
#include "missions/HeadlessTexte.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionGraphe.h"
#include "shell/Traduction.h"

#include <QHash>
#include <QVariantList>

namespace {

QString symboleAgent(AgentKind k)
{
    switch (k) {
    case AgentKind::Chef: return QStringLiteral("flag.fill");
    case AgentKind::Codeur: return QStringLiteral("hammer.fill");
    case AgentKind::Chercheur: return QStringLiteral("binoculars.fill");
    case AgentKind::Verificateur: return QStringLiteral("checkmark.seal.fill");
    case AgentKind::Scribe: return QStringLiteral("text.book.closed.fill");
    }
    return {};
}

QString couleurAgent(AgentKind k)
{
    switch (k) {
    case AgentKind::Chef: return QStringLiteral("warn");
    case AgentKind::Codeur: return QStringLiteral("forge");
    case AgentKind::Chercheur: return QStringLiteral("ok");
    case AgentKind::Verificateur: return QStringLiteral("danger");
    case AgentKind::Scribe: return QStringLiteral("cyanEdge");
    }
    return {};
}

} // namespace

VueCarteMission VueCarteMission::de(const Mission &mission, const Rappels &rappels)
{
    VueCarteMission v;
    const EtatMission statut = MissionCalcul::statut(mission);
    v.titre = mission.titre.isEmpty() ? L(QStringLiteral("Mission")) : mission.titre;
    v.detail = libelle(statut);
    v.attention = AttentionCalcul::mission(mission);
    v.actif = v.attention == Attention::Travaille || v.attention == Attention::BesoinDeVous;

    const MissionCalcul::Progression p = MissionCalcul::progression(mission);
    for (qint64 i = 0; i < std::max<qint64>(1, p.vagues); ++i)
        v.capsules << (i + 1 < p.vague ? QStringLiteral("ok")
                       : i + 1 == p.vague ? QStringLiteral("warnCourant")
                                          : QStringLiteral("stroke"));
    v.resume = MissionCalcul::resume(mission);

    QHash<QString, int> vagueDe;
    const QList<QStringList> vagues = MissionGraphe::vagues(mission.taches);
    for (qsizetype i = 0; i < vagues.size(); ++i)
        for (const QString &id : vagues.at(i))
            vagueDe.insert(id, int(i + 1));
    for (const TacheCrew &t : mission.taches) {
        Ligne l;
        l.id = t.id;
        l.titre = t.titre;
        l.vague = QStringLiteral("V%1").arg(vagueDe.value(t.id, 1));
        l.symbole = symboleAgent(t.agent);
        l.couleur = couleurAgent(t.agent);
        l.echec = MissionCalcul::enEchec(t);
        l.refuse = t.etat == EtatTache::Terminee && t.gestesRefuses > 0;
        l.estompe = t.etat == EtatTache::Terminee && !l.refuse;
        if ((t.etat == EtatTache::BesoinHumain || t.etat == EtatTache::RateLimited || l.echec) && t.raison)
            l.raison = t.raison;
        else if (l.refuse)
            l.raison = Lf(QStringLiteral("%lld geste(s) refusé(s) par le feu vert"), t.gestesRefuses);
        if (t.etat == EtatTache::Active && t.outilCourant)
            l.outil = t.outilCourant;
        if (t.coutUSD > 0)
            l.cout = MissionHeadlessTexte::cout(t.coutUSD);
        l.attention = AttentionCalcul::tache(t);
        l.oeil = t.sessionHeadless.has_value() && rappels.montrer;
        l.pause = t.etat == EtatTache::Active && rappels.suspendre;
        l.accessible = t.titre + QStringLiteral(" — ") + libelle(t.etat);
        v.lignes << l;
    }
    int faits = 0;
    for (const CritereFin &c : mission.definitionOfDone) {
        v.criteres << Critere{c.id, c.texte, c.satisfait};
        faits += c.satisfait;
    }
    v.compteur = QStringLiteral("%1/%2").arg(faits).arg(mission.definitionOfDone.size());
    const bool enSuspens = MissionCalcul::criteresEnSuspens(mission);
    if (enSuspens)
        v.noteDod =
            L(QStringLiteral("Critères non confirmés — à vous de décider : reprendre ou tout arrêter."));

    const bool reprenable =
        std::any_of(mission.taches.begin(), mission.taches.end(), [](const TacheCrew &t) { return t.reprenable; });
    if (mission.attenteValidation) {
        v.pied = Pied::validation;
        v.abandonner = rappels.annuler;
        v.partir = rappels.partir;
    } else if (reprenable || enSuspens || rappels.annuler) {
        v.pied = Pied::reprise;
        // Unconfirmed criteria: resuming asks the judge again.
        v.reprendre = (reprenable || enSuspens) && rappels.reprendre;
        // A cancelled mission has nothing left to stop.
        v.toutArreter = rappels.annuler && statut != EtatMission::Terminee && statut != EtatMission::Annulee;
    }
    return v;
}

QVariantMap VueCarteMission::versCarte() const
{
    QVariantList lignesVue;
    for (const Ligne &l : lignes)
        lignesVue << QVariantMap{{"id", l.id},
                                 {"titre", l.titre},
                                 {"vague", l.vague},
                                 {"symbole", l.symbole},
                                 {"couleur", l.couleur},
                                 {"estompe", l.estompe},
                                 {"echec", l.echec},
                                 {"refuse", l.refuse},
                                 {"raison", l.raison.value_or(QString())},
                                 {"outil", l.outil.value_or(QString())},
                                 {"cout", l.cout.value_or(QString())},
                                 {"attention", toRaw(l.attention)},
                                 {"oeil", l.oeil},
                                 {"pause", l.pause},
                                 {"accessible", l.accessible}};
    QVariantList criteresVue;
    for (const Critere &c : criteres)
        criteresVue << QVariantMap{{"id", c.id}, {"texte", c.texte}, {"satisfait", c.satisfait}};
    const char *pieds[] = {"aucun", "validation", "reprise"};
    return {{"titre", titre},
            {"detail", detail},
            {"attention", toRaw(attention)},
            {"actif", actif},
            {"capsules", capsules},
            {"resume", resume},
            {"lignes", lignesVue},
            {"criteres", criteresVue},
            {"compteur", compteur},
            {"noteDod", noteDod.value_or(QString())},
            {"pied", QString::fromLatin1(pieds[int(pied)])},
            {"reprendre", reprendre},
            {"abandonner", abandonner},
            {"partir", partir},
            {"toutArreter", toutArreter}};
}
