#include "missions/HeadlessTexte.h"

#include "forge/ForgeChantier.h"
#include "kit/texte/Graphemes.h"
#include "missions/MissionReprise.h"
#include "shell/Traduction.h"

#include <cmath>

namespace ChoixExecuteur {

ExecuteurCible pour(const TacheCrew &tache, bool claudeDispo)
{
    switch (tache.executeur) {
    case ExecuteurCible::Forge:
        return ExecuteurCible::Forge;
    case ExecuteurCible::ClaudeHeadless:
        return ExecuteurCible::ClaudeHeadless;
    case ExecuteurCible::Auto:
        break;
    }
    if (!claudeDispo || tache.agent == AgentKind::Chef || tache.agent == AgentKind::Scribe)
        return ExecuteurCible::Forge;
    return ForgeRouting::looksLikeForge(tache.titre) ? ExecuteurCible::Forge : ExecuteurCible::ClaudeHeadless;
}

} // namespace ChoixExecuteur

namespace ConsigneHeadless {

QString corps(const TacheCrew &tache, const Mission &mission)
{
    if (mission.taches.size() == 1 && !tache.reprenable && mission.demande.contains(tache.titre) &&
        Graphemes::compter(tache.titre) < Graphemes::compter(mission.demande))
        return mission.demande;
    return MissionContexte::consigne(tache, mission);
}

QString contrat(const QString &chantier)
{
    const QString texte = QStringLiteral(
        "Tu travailles sous le contrat Harlune. Tout ce qui est réversible et confiné à ton dossier de "
        "travail passe "
        "sans rien demander ; tout geste irréversible (push, suppression, réseau sortant, commande inconnue) "
        "est "
        "soumis à l'humain et peut être refusé — dans ce cas, propose une alternative confinée plutôt que "
        "d'insister.");
    if (chantier.isEmpty())
        return texte;
    return texte + QStringLiteral("\nTon dossier de travail : ") + chantier;
}

QString reprise(const QString &raison)
{
    const QString phrase = QStringLiteral("Reprends là où tu en étais et va au bout de la tâche.");
    const QString r = raison.trimmed();
    return r.isEmpty() ? phrase : phrase + u' ' + r;
}

} // namespace ConsigneHeadless

namespace QuotaHeadless {

const QSet<QString> &statutsEpuises()
{
    static const QSet<QString> statuts{QStringLiteral("rejected"), QStringLiteral("exceeded"),
                                       QStringLiteral("exhausted"), QStringLiteral("blocked"),
                                       QStringLiteral("rate_limited")};
    return statuts;
}

} // namespace QuotaHeadless

namespace MissionHeadlessTexte {

QStringList journalDuFlux(const SuiviHeadless &suivi, qsizetype max)
{
    QStringList lignes;
    const qsizetype debut = std::max<qsizetype>(0, suivi.outils.size() - std::max<qsizetype>(0, max));
    for (qsizetype i = debut; i < suivi.outils.size(); ++i)
        lignes << Lf(QStringLiteral("outil : %@"), suivi.outils.at(i));
    if (suivi.tours > 0)
        lignes << Lf(QStringLiteral("%lld tour(s) · %@"), qint64(suivi.tours), cout(suivi.coutUSD));
    if (suivi.refus > 0)
        lignes << Lf(QStringLiteral("%lld geste(s) refusé(s) par le feu vert"), qint64(suivi.refus));
    return lignes;
}

} // namespace MissionHeadlessTexte

namespace MissionContexte {

QString consigne(const TacheCrew &tache, const Mission &mission)
{
    QString texte = tache.titre.trimmed();
    const QString titre = mission.titre.trimmed();
    if (!titre.isEmpty() && !texte.contains(titre, Qt::CaseInsensitive))
        texte += QStringLiteral("\n\n(") + Lf(QStringLiteral("mission : %@"), titre) + u')';
    if (tache.reprenable)
        return MissionReprise::prompt(texte, tache.journalExtrait);
    return texte;
}

} // namespace MissionContexte
