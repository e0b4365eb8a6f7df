#include "intents/MissionsVoix.h"

#include "intents/CrewName.h"
#include "intents/Resolve.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "missions/ApprobationsEtat.h"
#include "missions/AttentionCalcul.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionStore.h"
#include "shell/AgentFeedStore.h"
#include "shell/BadgeDock.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QRegularExpression>

namespace MissionsVoix {

std::optional<Mission> missionARegarder(const AppState &app)
{
    const QList<Mission> &missions = app.missionStore().missions();
    for (const Mission &m : missions)
        if (m.attenteValidation)
            return m;
    // The store keeps the newest first: the mission the user speaks of is the latest one.
    for (const Mission &m : missions)
        if (MissionCalcul::statut(m) != EtatMission::Terminee)
            return m;
    if (!missions.isEmpty())
        return missions.first();
    return std::nullopt;
}

void annulerTacheNommee(AppState &app, const QString &nom)
{
    const QString plie = Pliage::plier(nom);
    static const QRegularExpression chiffres(QStringLiteral("\\d+"));
    const qsizetype nombreDeRuns = [&] {
        qsizetype n = 0;
        for (auto it = chiffres.globalMatch(plie); it.hasNext(); it.next())
            ++n;
        return n;
    }();
    for (const Mission &m : app.missionStore().missions()) {
        std::optional<TacheCrew> candidate;
        const std::optional<qint64> rang = Resolve::firstInt(plie);
        if (rang && *rang >= 1 && *rang <= m.taches.size() && nombreDeRuns == 1) {
            candidate = m.taches.at(*rang - 1);
        } else {
            for (const TacheCrew &t : m.taches)
                if (Pliage::plier(t.titre).contains(plie)) {
                    candidate = t;
                    break;
                }
        }
        if (!candidate || candidate->etat == EtatTache::Terminee || candidate->etat == EtatTache::Annulee)
            continue;
        app.missionStore().transition(m.id, candidate->id, EtatTache::Annulee,
                                      L(QStringLiteral("annulée par l'humain")));
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Tâche annulée : %@"), candidate->titre));
        app.say(Lf(QStringLiteral("Tâche annulée : %@."), candidate->titre));
        app.choreograph(QStringLiteral("mission-maj"), true, false);
        rafraichirBadgeDock(app);
        app.scheduleSave();
        return;
    }
    app.say(L(QStringLiteral("Je ne trouve pas cette tâche.")));
}

void refuserAvecRaison(AppState &app, const QString &motif, const QString &raison)
{
    const QList<ActionEnAttente> attentes = app.approbations().attentes();
    if (attentes.isEmpty()) {
        app.say(L(QStringLiteral("Rien n'attend votre feu vert.")));
        return;
    }
    QList<ActionEnAttente> cibles;
    if (motif.isEmpty()) {
        cibles = attentes;
    } else {
        const QString plie = Pliage::plier(motif);
        if (Graphemes::compter(plie) >= 2)
            for (const ActionEnAttente &a : attentes)
                if (a.texteCherchable().contains(plie))
                    cibles << a;
    }
    if (cibles.isEmpty()) {
        app.say(Lf(QStringLiteral("Rien ne correspond à « %@ »."), motif));
        return;
    }
    for (const ActionEnAttente &a : std::as_const(cibles))
        trancherApprobation(app, a.id, DecisionApprobation::Refuser, raison);
    const QString phrase =
        Lf(QStringLiteral("%lld action(s) refusée(s) — la raison est retenue."), qint64(cibles.size()));
    app.addHistory(QStringLiteral("✕"), phrase);
    app.say(phrase);
}

QString ligneEtatCrew(const AppState &app)
{
    QStringList noms;
    for (const AgentPanel &p : app.agentFeed().agents())
        if (p.status == AgentStatus::Working)
            noms << crewName(p.kind);
    const qint64 points =
        AttentionCalcul::compteBesoin(app.missionStore().missions(), app.approbations().attentes().size());
    if (noms.isEmpty() && points == 0)
        return L(QStringLiteral("Le crew est au repos."));
    QStringList parties;
    if (!noms.isEmpty())
        parties << Lf(QStringLiteral("%@ au travail"), noms.join(QStringLiteral(", ")));
    if (points > 0)
        parties << Lf(QStringLiteral("%lld point(s) qui vous attendent"), points);
    return parties.join(QStringLiteral(" ; ")) + u'.';
}

QString ligneBlocages(const AppState &app)
{
    QStringList parties;
    for (const Mission &m : app.missionStore().missions())
        for (const TacheCrew &t : m.taches)
            if (t.etat == EtatTache::BesoinHumain || t.etat == EtatTache::RateLimited)
                parties << t.titre + QStringLiteral(" — ") + t.raison.value_or(libelle(t.etat));
    if (!app.approbations().attentes().isEmpty())
        parties << Lf(QStringLiteral("%lld action(s) attendent votre feu vert"),
                      qint64(app.approbations().attentes().size()));
    if (parties.isEmpty())
        return L(QStringLiteral("Rien ne bloque."));
    return parties.mid(0, 3).join(QStringLiteral(" ; ")) + u'.';
}

} // namespace MissionsVoix
