#include "files/voix/BadgeFichiers.h"

#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "files/LectureArbre.h"
#include "headless/JalonsTerminaux.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"

#include <QPointer>
#include <QThreadPool>

namespace BadgeFichiers {

namespace {

// Back on the GUI thread, when the state still exists.
void poser(const QPointer<AppState> &faible, const QString &id, std::optional<SommeFichiers> somme,
           std::optional<bool> deDossier)
{
    QMetaObject::invokeMethod(
        faible.data(),
        [faible, id, somme, deDossier] {
            if (!faible)
                return;
            FichiersStore &store = faible->fichiers();
            QHash<QString, SommeFichiers> sommes = store.sommes();
            if (somme)
                sommes.insert(id, *somme);
            else
                sommes.remove(id);
            store.setSommes(sommes);
            if (!deDossier)
                return;
            QSet<QString> dossier = store.jalonSommeDeDossier();
            if (*deDossier)
                dossier.insert(id);
            else
                dossier.remove(id);
            store.setJalonSommeDeDossier(dossier);
        },
        Qt::QueuedConnection);
}

} // namespace

std::optional<SommeFichiers> somme(const std::optional<ArbreTouche> &arbre)
{
    if (!arbre)
        return std::nullopt;
    SommeFichiers s;
    for (const SectionTouches &section : arbre->sections) {
        if (section.genre != SectionArbre::touche)
            continue;
        for (const NoeudTouche &f : LectureArbre::feuilles(section.noeuds)) {
            s.ajouts += f.ajouts.value_or(0);
            s.retraits += f.retraits.value_or(0);
        }
    }
    if (s.ajouts <= 0 && s.retraits <= 0)
        return std::nullopt;
    return s;
}

QString texte(const SommeFichiers &somme)
{
    return QStringLiteral("+%1 \u2212%2").arg(somme.ajouts).arg(somme.retraits);
}

void balayerSommesFichiers(AppState &app)
{
    FichiersStore &store = app.fichiers();
    for (const AgentFichiers &agent : FenetreFichiers::agentsFichiers(app)) {
        if (agent.racine.isEmpty() || agent.nature == NatureSourceFichiers::hermes)
            continue;
        // An agent on a host changes files over there, not in the local folder it came from.
        if (const auto s = app.terminaux().session(agent.id); s && s->hote) {
            if (store.sommes().contains(agent.id))
                poser(QPointer<AppState>(&app), agent.id, std::nullopt, false);
            continue;
        }
        // Recorded before any git work, whether or not it then succeeds.
        if (!store.debit().autorise(QStringLiteral("voliere:") + agent.id, app.horloge().maintenant()))
            continue;
        JalonsTerminaux::migrerJalonsSiIdentiteADerive(app, agent.id, agent.racine);
        const QString idDurable = JalonsTerminaux::idDurableTerminal(app, agent.id);
        QPointer<AppState> faible(&app);
        const QDateTime maintenant = app.horloge().maintenant();
        QThreadPool::globalInstance()->start([faible, id = agent.id, racine = agent.racine, idDurable, maintenant] {
            if (const auto changements = Jalons::changementsDepuis(racine, idDurable, 0)) {
                poser(faible, id, SommeJalon::somme(changements), false);
                return;
            }
            const auto releve = AdaptateurTerminal::relever(racine, 2);
            // No repository, git missing or too slow: the badge shown so far stays.
            if (!releve)
                return;
            const auto touches =
                AdaptateurTerminal::touches(releve->porcelain, releve->numstat, releve->racine, maintenant);
            const auto s = somme(ArbreTouche::fusionner({SourceTouches{releve->racine, touches, false}}, releve->racine));
            poser(faible, id, s, s ? std::optional(true) : std::nullopt);
        });
    }
}

} // namespace BadgeFichiers
