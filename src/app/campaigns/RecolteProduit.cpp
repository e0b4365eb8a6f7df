#include "campaigns/RecolteProduit.h"

#include "aviary/ReferencesDoc.h"
#include "files/FichiersStore.h"
#include "memory/Memoire.h"
#include "memory/MemoireCrew.h"
#include "memory/SkillsStore.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/RecettesStore.h"
#include "scenes/TuilesStore.h"
#include "settings/ThemeApplique.h"
#include "shell/PulseStore.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

namespace {

// Three words of a request every project's memory is likely to answer.
const QString requeteMemoire = QStringLiteral("lancer tests projet");

} // namespace

namespace RecolteProduit {

QStringList &refusVus()
{
    static QStringList refus;
    return refus;
}

QString nom(const AppState &app, const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return {};
    for (const SessionTerminal &s : app.terminaux().sessions())
        if (s.sessionId == *id)
            return s.nom;
    return *id;
}

QStringList memoireVue(AppState &app)
{
    Memoire *memoire = app.memoireCrew().memoire();
    if (!memoire)
        return {};
    const auto hits = memoire->search(requeteMemoire, 8, app.horloge().maintenant(), std::nullopt);
    QStringList textes;
    if (hits)
        for (const MemoireHit &h : *hits)
            textes.append(h.brut);
    return textes;
}

qint64 volumeCourant(const AppState &app)
{
    const auto &ordre = app.tuiles().ordreMusique();
    if (ordre)
        if (const auto *v = std::get_if<CommandeMusique::Volume>(&ordre->commande.cas))
            return v->niveau;
    return 100;
}

EtatObserve photographier(AppState &app)
{
    EtatObserve e;
    const TerminauxStore &terminaux = app.terminaux();
    for (const SessionTerminal &s : terminaux.sessions()) {
        e.sessions.append({.nom = s.nom, .cli = s.cli.id, .cwd = s.cwd});
        const auto surface = terminaux.surface(s.sessionId);
        e.terminaux.insert(s.nom, surface ? surface->tampon() : QString());
    }

    const FenetresStore &fenetres = app.fenetres();
    e.vedette = nom(app, fenetres.vedetteId());
    e.agrandie = nom(app, fenetres.agrandieId());
    e.plan = toRaw(fenetres.plan());
    e.planAuto = fenetres.planAuto();

    const FichiersStore &fichiers = app.fichiers();
    e.fichiersOuverte = fichiers.ouverte();
    e.fichiersAgent = nom(app, fichiers.verrou() ? fichiers.verrou() : fichiers.dernierAffiche());
    e.fichiersSelection = fichiers.selection().value_or(QString());
    for (const CarteFichier &c : fichiers.cartes())
        e.cartesFichiers.append(c.chemin);

    for (const Mission &m : app.missionStore().missions()) {
        e.missions.append(m.id);
        for (const TacheCrew &t : m.taches) {
            e.missionsTachesActives += t.etat == EtatTache::Active;
            e.missionsTachesEnAttente += t.etat == EtatTache::EnAttente;
            e.missionsTachesAnnulees += t.etat == EtatTache::Annulee;
        }
    }

    for (const ActionEnAttente &a : app.approbations().attentes())
        e.approbations.append(a.cible && !a.cible->isEmpty() ? a.titre + QStringLiteral(" — ") + *a.cible : a.titre);
    e.refus = refusVus();
    e.memoire = memoireVue(app);

    for (const Skill &s : app.memoireCrew().skillsStore().skills())
        if (s.active)
            e.skillsActives.append(s.nom);

    if (const auto &ordre = app.tuiles().ordreMusique())
        e.ordreMusique = ordre->commande.tag();
    e.volumeMusique = volumeCourant(app);
    if (const auto theme = ThemeApplique::themeNommeCourant())
        e.theme = theme->id;

    for (const FenetreDoc &d : fenetres.docs()) {
        e.documents.append(d.titre);
        e.tachesDocuments += ReferencesDoc::taches(d.texte);
    }
    // The list as the store holds it: a photograph never loads the recipes file.
    for (const RecetteScene &r : OperationsRecettes::recettes(app).recettes())
        e.recettes.append(r.nom);
    e.sceneActive = app.geo().sceneCourante().nom;

    e.paroles = app.voiceStore().phrasesDites;
    e.entreesHistorique = app.history().size();
    e.toursRealtime = 0;
    return e;
}

} // namespace RecolteProduit
