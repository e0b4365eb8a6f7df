#include "files/FenetreFichiers.h"

#include "canvas/Choregraphe.h"
#include "files/DatationTouches.h"
#include "files/FichiersTouches.h"
#include "files/JournauxFichiers.h"
#include "files/SelectionFichiers.h"
#include "files/voix/BadgeFichiers.h"
#include "files/voix/CrochetsFichiers.h"
#include "headless/CarteHeadless.h"
#include "kit/fichiers/CheminStandard.h"
#include "kit/temps/Horloge.h"
#include "settings/RangementFenetres.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "cards/Palette.h"
#include "windows/CarteTerminal.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace FenetreFichiers {

namespace {

const QString idFenetre = QString::fromLatin1(FichiersStore::idFenetre);

// Why the git survey of `chantier` failed; none when git ran there and still gave nothing
// (a time-out), which says nothing sure.
std::optional<EtatVideFichiers> pourquoiSansReleve(const QString &chantier)
{
    if (!QFileInfo(chantier).isDir())
        return EtatVideFichiers::dossierDisparu;
    if (!AdaptateurTerminal::git({QStringLiteral("--version")}, QStringLiteral("/"), FichiersStore::delaiReleveS))
        return EtatVideFichiers::gitAbsent;
    if (!AdaptateurTerminal::git({QStringLiteral("rev-parse"), QStringLiteral("--git-dir")}, chantier,
                                 FichiersStore::delaiReleveS))
        return EtatVideFichiers::horsDepot;
    return EtatVideFichiers::releveEchoue;
}

ToucheFichier depuisJournal(const FichiersTouches::EvenementFichier &e, const QDateTime &maintenant)
{
    ToucheFichier t;
    t.chemin = e.chemin;
    t.nature = e.nature == FichiersTouches::NatureToucher::lu ? NatureTouche::lu : NatureTouche::modifie;
    t.date = e.date ? e.date : DatationTouches::mtimeSurDisque(e.chemin);
    if (!t.date)
        t.date = maintenant;
    return t;
}

// A path the agent gave relative to its folder, made absolute and real as git's are, so that
// one file is one record and keeps git's line counts.
QString ancrerChemin(const QString &chemin, const QString &chantier)
{
    if (chantier.isEmpty() || chemin.startsWith(u'/'))
        return chemin;
    return FichiersTouches::normaliser(chantier + u'/' + chemin);
}

QList<ToucheFichier> ancrer(QList<ToucheFichier> touches, const QString &chantier)
{
    for (ToucheFichier &t : touches)
        t.chemin = ancrerChemin(t.chemin, chantier);
    return touches;
}

} // namespace

QList<AgentFichiers> agentsFichiers(const AppState &app)
{
    QList<AgentFichiers> agents;
    for (const SessionTerminal &s : app.terminaux().sessions())
        agents.append({.id = s.sessionId,
                       .nom = s.nom,
                       .symbole = s.cli.symbole,
                       .marque = MarqueEditeur::pour(s.cli.id),
                       .teinte = CarteTerminal::teinte(s.cli.teinte),
                       .racine = s.cwd,
                       .nature = NatureSourceFichiers::terminal,
                       .debut = s.preteA,
                       .outil = s.cli.teinte});
    for (const CarteHeadless *c : app.cartesHeadless().cartes())
        agents.append({.id = c->id(),
                       .nom = Lf(QStringLiteral("%@ — headless"), c->cli().titre),
                       .symbole = c->cli().symbole,
                       .marque = MarqueEditeur::pour(c->cli().id),
                       .teinte = Palette::couleur(Palette::Couleur::orchestrator),
                       .racine = c->chantier(),
                       .nature = NatureSourceFichiers::headless,
                       .debut = {},
                       .outil = TeinteLanceur::accent});
    if (app.fichiers().agentsChat)
        agents.append(app.fichiers().agentsChat());
    return agents;
}

std::optional<AgentFichiers> agentFichiers(const AppState &app)
{
    const QList<AgentFichiers> agents = agentsFichiers(app);
    const auto trouver = [&agents](const std::optional<QString> &id) -> std::optional<AgentFichiers> {
        if (!id)
            return std::nullopt;
        for (const AgentFichiers &a : agents)
            if (a.id == *id)
                return a;
        return std::nullopt;
    };
    const FichiersStore &store = app.fichiers();
    if (auto a = trouver(store.verrou()))
        return a;
    if (auto a = trouver(app.fenetres().focusId()))
        return a;
    if (auto a = trouver(store.dernierAffiche()))
        return a;
    if (!agents.isEmpty())
        return agents.first();
    return std::nullopt;
}

void ouvrirFenetreFichiers(AppState &app, const std::optional<QString> &sur, const QString &reason)
{
    FichiersStore &store = app.fichiers();
    if (sur) {
        const QList<AgentFichiers> agents = agentsFichiers(app);
        if (std::any_of(agents.cbegin(), agents.cend(), [&sur](const AgentFichiers &a) { return a.id == *sur; }))
            store.setDernierAffiche(*sur);
    }
    if (store.ouverte()) {
        app.fenetres().setFocusId(idFenetre);
    } else {
        FenetresStore &fenetres = app.fenetres();
        app.choregraphe().naitreDansLaGrille(
            idFenetre, reason,
            [&fenetres] {
                QHash<QString, double> rangs = fenetres.rangs();
                rangs.insert(idFenetre, fenetres.prochainRang());
                fenetres.setRangs(std::move(rangs));
            },
            [&store] { store.setOuverte(true); });
        app.choregraphe().demanderRegardNaissance();
        app.fenetres().setFocusId(idFenetre);
        app.addHistory(QStringLiteral("•"), L(QStringLiteral("Fenêtre Fichiers ouverte.")));
    }
    rafraichirFichiers(app, true);
}

void fermerFenetreFichiers(AppState &app)
{
    FichiersStore &store = app.fichiers();
    if (!store.ouverte())
        return;
    store.setOuverte(false);
    store.oublierLesVeilles();
    if (app.fenetres().focusId() == idFenetre)
        app.fenetres().setFocusId(std::nullopt);
    app.choregraphe().oublierLeNoeud(idFenetre);
    StageFenetres::rangerAgrandissementOrphelin(app);
    if (RangementFenetres::aLaFermeture())
        app.choregraphe().demanderRangement(QStringLiteral("fichiers-fermer"));
}

void basculerVerrouFichiers(AppState &app)
{
    FichiersStore &store = app.fichiers();
    if (!store.verrou()) {
        const auto agent = agentFichiers(app);
        store.setVerrou(agent ? std::optional<QString>(agent->id) : std::nullopt);
    } else {
        store.setVerrou(std::nullopt);
    }
    rafraichirFichiers(app, true);
}

void rafraichirFichiers(AppState &app, bool force)
{
    FichiersStore &store = app.fichiers();
    if (!store.ouverte())
        return;
    const auto agent = agentFichiers(app);
    if (!agent)
        return;
    store.setDernierAffiche(agent->id);
    if (!force && !store.debit().autorise(agent->id, app.horloge().maintenant()))
        return;
    // The tree's root is git's top folder, which differs from the folder of an agent working
    // in a subfolder: only another agent or another folder starts over.
    if (store.agentDuChantier() != agent->id || store.chantier() != agent->racine)
        store.recommencer(agent->id, agent->racine);
    surveillerChantierFichiers(app, *agent);

    const quint64 demande = store.prochaineDemande();
    QPointer<AppState> faible(&app);
    const QString id = agent->id, chantier = agent->racine, base = app.dossierEtat();
    const NatureSourceFichiers nature = agent->nature;
    const QDateTime maintenant = app.horloge().maintenant();
    QThreadPool::globalInstance()->start([=] {
        const Calcul c = calculer(id, chantier, nature, base, maintenant);
        QMetaObject::invokeMethod(
            faible.data(),
            [faible, c, id, demande] {
                if (faible)
                    poserArbreFichiers(*faible, c.arbre, id, c.vuDuFlux, demande, c.sansReleve);
            },
            Qt::QueuedConnection);
    });
}

Calcul calculer(const QString &id, const QString &chantier, NatureSourceFichiers nature, const QString &base,
                const QDateTime &maintenant)
{
    if (nature == NatureSourceFichiers::hermes) {
        const auto r = JournalHermesFichiers::retenue(id);
        return {.arbre = ArbreTouche::fusionner({SourceTouches{QString(), r.touches, r.saitLire}}, chantier),
                .vuDuFlux = r.vuDuFlux,
                .sansReleve = std::nullopt};
    }
    const RetenueHeadless headless =
        nature == NatureSourceFichiers::headless ? JournalHeadlessFichiers::retenue(id) : RetenueHeadless{};
    if (chantier.isEmpty()) {
        if (nature == NatureSourceFichiers::terminal)
            return {.arbre = ArbreTouche::fusionner({}, QString()), .vuDuFlux = true, .sansReleve = std::nullopt};
        return {.arbre = ArbreTouche::fusionner({SourceTouches{QString(), headless.touches, headless.vuDuFlux}}, QString()),
                .vuDuFlux = headless.vuDuFlux,
                .sansReleve = std::nullopt};
    }
    const auto releve = AdaptateurTerminal::relever(chantier, FichiersStore::delaiReleveS);
    const QString racine = releve ? releve->racine : chantier;
    QList<ToucheFichier> touches;
    bool journal = false;
    if (nature == NatureSourceFichiers::terminal) {
        const auto evenements = FichiersTouches::evenementsSurDisque(base, id);
        journal = !evenements.isEmpty();
        for (FichiersTouches::EvenementFichier e : evenements) {
            // Anchored before its date is looked up on disk.
            e.chemin = ancrerChemin(e.chemin, chantier);
            touches.append(depuisJournal(e, maintenant));
        }
    }
    if (releve)
        touches.append(AdaptateurTerminal::touches(releve->porcelain, releve->numstat, racine, maintenant));
    QList<SourceTouches> sources{SourceTouches{racine, touches, journal}};
    if (nature == NatureSourceFichiers::headless)
        sources.append(SourceTouches{racine, ancrer(headless.touches, chantier), headless.vuDuFlux});
    return {.arbre = ArbreTouche::fusionner(sources, racine),
            .vuDuFlux = nature == NatureSourceFichiers::terminal ? true : headless.vuDuFlux,
            .sansReleve = releve ? std::nullopt : pourquoiSansReleve(chantier)};
}

void poserArbreFichiers(AppState &app, const ArbreTouche &arbre, const QString &agent, bool vuDuFlux, quint64 demande,
                        std::optional<EtatVideFichiers> sansReleve)
{
    FichiersStore &store = app.fichiers();
    if (!store.ouverte())
        return;
    const auto montre = agentFichiers(app);
    if (!montre || montre->id != agent)
        return;
    // Refreshes run side by side: one that started earlier but ends later is stale.
    if (demande && !store.resultatAJour(demande))
        return;
    store.poserArbre(arbre, vuDuFlux, arbre.racine, sansReleve);
    store.recalculerYeux();
    // The header badge shows the same totals as the tree on show.
    QHash<QString, SommeFichiers> sommes = store.sommes();
    if (const auto somme = BadgeFichiers::somme(arbre))
        sommes.insert(agent, *somme);
    else
        sommes.remove(agent);
    store.setSommes(sommes);
    store.setOnglet(OngletsFichiers::retenu(store.onglet(), natureSourceDe(agent), LectureArbre::aDesTours(arbre)));
}

void surveillerChantierFichiers(AppState &app, const AgentFichiers &agent)
{
    QPointer<AppState> faible(&app);
    // The watcher calls on its own thread: the refresh is taken back to the GUI thread.
    app.fichiers().veillerChantier(agent.racine, [faible] {
        QMetaObject::invokeMethod(
            faible.data(),
            [faible] {
                if (faible)
                    rafraichirFichiers(*faible, false);
            },
            Qt::QueuedConnection);
    });
}

void brancher(AppState &app)
{
    QObject::connect(&app.fenetres(), &FenetresStore::focusIdChanged, &app, [&app] {
        const FichiersStore &store = app.fichiers();
        if (!store.ouverte())
            return;
        const auto agent = agentFichiers(app);
        if (agent && agent->id != store.dernierAffiche())
            rafraichirFichiers(app, true);
    });
}

void brancherCrochets(AppState &app)
{
    CrochetsFichiers &c = app.crochetsFichiers();
    c.selectionnerFichier = [&app](const QString &chemin) { SelectionFichiers::selectionnerFichier(app, chemin); };
    c.epinglerApercuFichier = [&app] { SelectionFichiers::epinglerApercuFichier(app); };
    c.montrerEnTexte = [&app](const QString &chemin) { SelectionFichiers::montrerEnTexte(app, chemin); };
}

void oublierFichiersDe(AppState &app, const QString &session)
{
    if (!session.isEmpty()) {
        JournalHeadlessFichiers::oublier(session);
        JournalHermesFichiers::oublier(session);
    }
    FichiersStore &store = app.fichiers();
    QHash<QString, SommeFichiers> sommes = store.sommes();
    sommes.remove(session);
    store.setSommes(std::move(sommes));
    if (store.verrou() == session)
        store.setVerrou(std::nullopt);
    if (store.dernierAffiche() == session) {
        store.setDernierAffiche(std::nullopt);
        store.recommencer(QString(), QString());
    }
    if (store.ouverte())
        rafraichirFichiers(app, true);
}

} // namespace FenetreFichiers
