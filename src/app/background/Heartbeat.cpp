#include "background/Heartbeat.h"

#include "missions/MissionCalcul.h"
#include "shell/Traduction.h"

QString toRaw(CauseHeartbeat cause)
{
    switch (cause) {
    case CauseHeartbeat::besoinDeVous: return QStringLiteral("besoinDeVous");
    case CauseHeartbeat::missionTerminee: return QStringLiteral("missionTerminee");
    case CauseHeartbeat::echec: return QStringLiteral("echec");
    case CauseHeartbeat::quotaEpuiseSansReleve: return QStringLiteral("quotaEpuiseSansReleve");
    case CauseHeartbeat::retourDeVeille: return QStringLiteral("retourDeVeille");
    }
    return {};
}

std::optional<CauseHeartbeat> causeHeartbeatFromRaw(const QString &raw)
{
    for (const CauseHeartbeat c : CausesHeartbeat::tous)
        if (raw == toRaw(c))
            return c;
    return std::nullopt;
}

bool SignalHeartbeat::merite() const
{
    return cause == CauseHeartbeat::besoinDeVous || cause == CauseHeartbeat::echec
           || cause == CauseHeartbeat::quotaEpuiseSansReleve;
}

QString SignalHeartbeat::glyphe() const
{
    switch (cause) {
    case CauseHeartbeat::besoinDeVous: return QStringLiteral("✻");
    case CauseHeartbeat::missionTerminee: return QStringLiteral("✓");
    case CauseHeartbeat::echec:
    case CauseHeartbeat::quotaEpuiseSansReleve: return QStringLiteral("✕");
    case CauseHeartbeat::retourDeVeille: return QStringLiteral("☀");
    }
    return QStringLiteral("•");
}

namespace Heartbeat {

namespace {
const QString quotaId = QStringLiteral("quotaEpuiseSansReleve:quota");
}

QList<SignalHeartbeat> passe(const MondeHeartbeat &monde, PoulsEtat &etat)
{
    QList<SignalHeartbeat> nouveaux;
    const auto lever = [&](CauseHeartbeat cause, const QString &cle, const QString &ligne) {
        SignalHeartbeat s{cause, cle, ligne};
        if (etat.signales.contains(s.id()))
            return;
        etat.signales.insert(s.id());
        nouveaux.append(std::move(s));
    };
    for (const Mission &m : monde.missions) {
        if (m.statut == EtatMission::Annulee)
            continue;
        for (const TacheCrew &t : m.taches)
            if (t.etat == EtatTache::BesoinHumain)
                lever(CauseHeartbeat::besoinDeVous, t.id,
                      Lf(QStringLiteral("%@ attend de vous : %@"), m.titre, t.raison.value_or(t.titre)));
        if (MissionCalcul::statut(m) == EtatMission::Terminee)
            lever(CauseHeartbeat::missionTerminee, m.id, Lf(QStringLiteral("Mission terminée : %@"), m.titre));
        for (const TacheCrew &t : m.taches)
            if (t.etat == EtatTache::EnRevue && t.raison && !t.raison->trimmed().isEmpty())
                lever(CauseHeartbeat::echec, t.id, Lf(QStringLiteral("Échec sur « %@ » : %@"), t.titre, *t.raison));
    }
    for (const QString &id : monde.idsApprobations)
        lever(CauseHeartbeat::besoinDeVous, QStringLiteral("approbation.") + id,
              L(QStringLiteral("Une action attend votre verdict.")));
    if (monde.quotaEpuise && !etat.quotaEnCours) {
        etat.quotaEnCours = true;
        lever(CauseHeartbeat::quotaEpuiseSansReleve, QStringLiteral("quota"),
              L(QStringLiteral("Toutes les fenêtres d'abonnement sont épuisées — plus aucun cerveau ne prend la relève.")));
    } else if (!monde.quotaEpuise && etat.quotaEnCours) {
        etat.quotaEnCours = false;
        etat.signales.remove(quotaId);
    }
    if (monde.veilleAvecNeuf && !monde.idRapportNuit.isEmpty())
        lever(CauseHeartbeat::retourDeVeille, monde.idRapportNuit, L(QStringLiteral("Retour de veille — il y a du neuf.")));
    return nouveaux;
}

int periodeSecondes()
{
    return qEnvironmentVariable("WX_JOBS_FAST") == u"1" ? 1 : 30;
}

} // namespace Heartbeat
