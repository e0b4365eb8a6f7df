#include "mainwindow/SurfaceStore.h"

#include "aviary/OperationsDocuments.h"
#include "canvas/Choregraphe.h"
#include "canvas/RaccourcisCanvas.h"
#include "drawing/StoreDessin.h"
#include "files/voix/VoixFichiers.h"
#include "focus/OperationsAmbiance.h"
#include "headless/CarteHeadless.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreFilsHermes.h"
#include "hosts/HotesStore.h"
#include "kit/texte/Pliage.h"
#include "mainwindow/SondePalette.h"
#include "platform/UserDefaults.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "scenes/NavigationScenes.h"
#include "scenes/ScenesDistantes.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "settings/DefautsReglages.h"
#include "settings/ReglagesWindow.h"
#include "settings/ThemeApplique.h"
#include "shell/AppLanguage.h"
#include "shell/BusWx.h"
#include "shell/ChronoPerf.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"
#include "state/CascadeEchap.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/StageFenetres.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace {

using namespace ActionsAppeau;

const QChar separateurUnite(0x1F);
const QChar separateurEnregistrement(0x1E);
const QString cleRecents = QStringLiteral("appeaux.recents");
const QString cleOutilsDansLaConsole = QStringLiteral("barre.outilsDansLaConsole");

constexpr int budgetRecherche = 8;
constexpr int budgetRepos = 20;

QString dernierComposant(const QString &chemin)
{
    QString c = chemin;
    while (c.size() > 1 && c.endsWith(QLatin1Char('/')))
        c.chop(1);
    return QFileInfo(c).fileName();
}

} // namespace

SurfaceStore &SurfaceStore::de(AppState &app)
{
    if (auto *s = app.findChild<SurfaceStore *>(QString(), Qt::FindDirectChildrenOnly))
        return *s;
    return *new SurfaceStore(app);
}

SurfaceStore::SurfaceStore(AppState &app) : QObject(&app), m_app(app)
{
    sources.dossier = [&app] { return dernierComposant(app.terminaux().dernierDossier()); };
    sources.sceneActive = [&app] { return app.geo().sceneActive(); };
    sources.hotes = [&app] { return app.hotes().hotes(); };
    // A host never probed counts as reachable.
    sources.joignable = [hotes = QPointer<HotesStore>(&app.hotes())](const QString &nom) {
        return hotes ? hotes->joignable(nom) : std::optional<bool>();
    };
    // A probe that ends while the suggestions show greys or ungreys its host at once.
    connect(&app.hotes(), &HotesStore::hotesChanged, this, &SurfaceStore::etatChanged);
    connect(&app.hotes(), &HotesStore::joignablesChanged, this, &SurfaceStore::etatChanged);
    sources.destination = [hotes = QPointer<HotesStore>(&app.hotes())](const HoteSSH &h) {
        return hotes ? hotes->destinationVue(h) : h.destination;
    };
    connect(&app.hotes(), &HotesStore::vuesChanged, this, &SurfaceStore::etatChanged);
    connect(&DefautsReglages::partage(), &DefautsReglages::changee, this, [this](const QString &cle) {
        if (cle.isEmpty() || cle == cleOutilsDansLaConsole)
            emit outilsDansLaConsoleChanged();
    });
    sources.scenes = [&app] {
        QList<Appeaux::IdNom> liste;
        for (const auto &s : app.geo().scenes())
            liste.append({s.id, s.nom});
        return liste;
    };
    sources.disponible = [](const AgentCLI &outil) { return outil.disponible(); };
    sources.agentsFichiers = [&app] {
        QList<Appeaux::IdNom> liste;
        for (const AgentVise &a : VoixFichiers::agentsFichiersPalette(app))
            liste.append({a.id, a.nom});
        return liste;
    };

    sources.musiqueEnCours = [&app] { return app.tuiles().musiqueEnCours; };
    sources.hoteChat = [&app] { return PosteChatHermes::de(app).hoteHermesPresenti(); };
    sources.filsHermes = [&app] {
        const StoreFilsHermes &fils = PosteChatHermes::de(app).fils();
        return qMakePair(fils.pourHote(), fils.fils());
    };

    operations.ouvrirTerminal = [&app](const AgentCLI &outil, const QString &raison) {
        PosteTerminaux::Ouverture o;
        o.reason = raison;
        app.posteTerminaux().ouvrirTerminal(outil, o);
    };
    operations.ouvrirHeadless = [&app](const AgentCLI &outil) {
        AgentHeadless::ouvrirAgentHeadless(app, outil);
    };
    operations.ouvrirShellNu = [&app](const QString &raison) { app.posteTerminaux().ouvrirShellNu(raison); };
    operations.toutVoir = [&app] { CadrageCanvas::toutVoir(app); };
    operations.recadrerCanvas = [&app] { CadrageCanvas::recadrerCanvas(app); };
    operations.basculerZen = [&app] { app.apparence().setZen(!app.apparence().zenMode()); };
    operations.basculerAimant = [&app] { RaccourcisCanvas::basculerAimantAuClavier(app); };
    operations.choisirPlan = [&app](PlanFenetres plan) { OperationsFenetres::appliquerPlan(app, plan); };
    operations.planAuto = [&app] { OperationsFenetres::activerPlanAuto(app); };
    operations.ouvrirSelecteurPlan = [&app] { OperationsFenetres::basculerSelecteurPlan(app, true); };
    operations.ouvrirVoliere = [&app] { OperationsFenetres::basculerVoliere(app, true); };
    operations.ouvrirNavigateur = [&app] { TuilesUtilitaires::setBrowser(app, true); };
    operations.ouvrirMusique = [&app] { TuilesUtilitaires::setFocus(app, true); };
    operations.apercuAgents = [&app] {
        TuilesUtilitaires::setBrowser(app, true);
        // The browser opened big is that mission's gesture: the plan it takes is not the tidying.
        std::function<void(GesteBrevet)> tutoriel = app.choregraphe().sources.observerBrevet.prendre();
        OperationsFenetres::appliquerPlan(app, PlanFenetres::PreviewAgents);
        if (tutoriel)
            app.choregraphe().sources.observerBrevet = std::move(tutoriel);
    };
    operations.ouvrirTerminalSurHote = [&app](const AgentCLI &outil, const HoteSSH &hote,
                                              const QString &raison) {
        app.posteTerminaux().ouvrirTerminalSurHote(outil, hote, raison);
    };
    operations.choisirAmbiance = [&app](const std::optional<QString> &id) {
        if (const auto a = Ambiance::parId(id))
            OperationsAmbiance::appliquerAmbiance(app, *a);
        else
            OperationsAmbiance::quitterAmbiance(app);
    };
    operations.ouvrirReglages = [](const QString &section) {
        ReglagesWindow::partage().present(SectionsReglages::fromRaw(section));
    };
    operations.choisirTheme = [&app](const QString &id) { ThemeApplique::appliquerThemeNomme(app, id); };
    operations.epinglerMusiqueAmbiance = [&app] { OperationsAmbiance::epinglerMusiqueALAmbiance(app); };
    operations.basculerStage = [&app] {
        if (app.fenetres().stageActif())
            StageFenetres::sortirDuStage(app);
        else if (!StageFenetres::entrerSurLeStage(app))
            app.showToast(L(QStringLiteral("Aucune fenêtre à mettre sur le stage")));
    };
    operations.submit = [&app](const QString &texte) { app.submit(texte, false); };
    operations.allerScene = [&app](const QString &id) { NavigationScenes::de(app).basculerScene(id); };
    operations.ouvrirGalerieScenes = [&app] { NavigationScenes::de(app).montrerGalerie(); };
    operations.nouvelleSceneDossier = [&app] { NavigationScenes::de(app).nouvelleSceneDossier(); };
    operations.ouvrirDocument = [&app] {
        OperationsDocuments::ouvrirDocument(app, std::nullopt, QStringLiteral("appeaux-doc"));
    };
    operations.nouvelleSceneDistante = [&app](const QString &hote) {
        ScenesDistantes::de(app).nouvelleSceneDistante(hote, std::nullopt);
    };
    operations.sonderHotes = [&app] {
        app.hotes().charger(QDir::homePath());
        app.hotes().sonder(app.horloge().maintenant());
    };
    operations.ouvrirFichiers = [&app](const std::optional<QString> &agent) {
        VoixFichiers::ouvrirDepuisPalette(app, agent);
    };
    operations.ouvrirChatHermes = [&app](const AgentCLI &outil, const std::optional<HoteSSH> &hote) {
        PosteChatHermes::de(app).ouvrirChatHermes(outil, hote, true, std::nullopt);
    };
    operations.reprendreFilHermes = [&app](const AgentCLI &outil, const std::optional<HoteSSH> &hote,
                                           const QString &sid, const std::optional<QString> &titre) {
        PosteChatHermes::de(app).reprendreFilHermes(outil, hote, sid, titre, std::nullopt);
    };

    // The Escape cascade folds a shown list, measured on the whole catalogue.
    app.cascadeEchap().installer(
        CascadeEchap::Etape::suggestionsPalette, [this] { return montreSurToutLeCatalogue(); },
        [this] {
            const int n = int(SurfaceFusion::suggestions(catalogueSurface()).size());
            setEtat(SurfaceFusion::echap(m_etat, n).first);
        });

    // Rows shown while the language changes read in the new one at once.
    BusWx::observer(NomsWx::appLanguageChanged, this, [this](const QVariant &) { emit etatChanged(); });

    BusWx::observer(NomsWx::wxToggleAppeaux, this, [this](const QVariant &) {
        ChronoPerf::t0Palette = ChronoPerf::actif() ? ChronoPerf::maintenant() : 0;
        ouvrirSurface();
    });
}

SurfaceStore::~SurfaceStore() = default;

void SurfaceStore::setEtat(const EtatSurface &etat)
{
    if (etat == m_etat)
        return;
    m_etat = etat;
    emit etatChanged();
}

void SurfaceStore::demanderFocus()
{
    ++m_demandeFocus;
    emit demandeFocusChanged();
}

QStringList SurfaceStore::recents()
{
    return RecentsAppeaux::assainir(UserDefaults::ouvrir()->value(cleRecents).toStringList());
}

bool SurfaceStore::outilsDansLaConsole()
{
    return UserDefaults::ouvrir()->value(cleOutilsDansLaConsole, false).toBool();
}

QString SurfaceStore::signatureCatalogue() const
{
    QStringList s;
    s.append(sources.dossier ? sources.dossier() : QString());
    s.append(sources.sceneActive ? sources.sceneActive() : QString());
    s.append(sources.hoteChat ? sources.hoteChat().value_or(HoteSSH{}).nom : QString());
    if (sources.filsHermes) {
        const auto [hote, fils] = sources.filsHermes();
        s.append(hote ? hote->nom : QString());
        for (const FilHermesDistant &f : fils)
            s.append(f.id + QLatin1Char(':') + f.nomAffiche() + QLatin1Char(':') + f.vuIlYA);
    }
    s.append(StoreDessin::partage().aimantGrille() ? QStringLiteral("1") : QStringLiteral("0"));
    s.append(UserDefaults::ouvrir()->value(QStringLiteral("ambianceCourante")).toString());
    s.append(sources.musiqueEnCours ? sources.musiqueEnCours().value_or(QString()) : QString());
    for (const AgentCLI &outil : AgentCLI::tous())
        s.append(sources.disponible && sources.disponible(outil) ? QStringLiteral("1") : QStringLiteral("0"));
    for (const HoteSSH &h : sources.hotes ? sources.hotes() : QList<HoteSSH>()) {
        const auto j = sources.joignable ? sources.joignable(h.nom) : std::nullopt;
        s.append(h.nom + (j ? (*j ? QStringLiteral("+") : QStringLiteral("-")) : QStringLiteral("?")) +
                 (sources.destination ? sources.destination(h) : h.destination));
    }
    for (const auto &[id, nom] : sources.scenes ? sources.scenes() : QList<Appeaux::IdNom>())
        s.append(id + QLatin1Char(':') + nom);
    for (const auto &[id, nom] : sources.agentsFichiers ? sources.agentsFichiers() : QList<Appeaux::IdNom>())
        s.append(QStringLiteral("fichiers:") + id + QLatin1Char(':') + nom);
    s.append(recents());
    // The entries' texts are built in the interface language.
    s.append(Langue::shortLanguageCode());
    return s.join(separateurUnite);
}

QList<AppeauFamille> SurfaceStore::construireCatalogueSurface()
{
    Appeaux::Entrees e;
    e.dossier = sources.dossier ? sources.dossier() : QString();
    e.hotes = sources.hotes ? sources.hotes() : QList<HoteSSH>();
    e.joignable = sources.joignable;
    e.destination = sources.destination;
    e.scenes = sources.scenes ? sources.scenes() : QList<Appeaux::IdNom>();
    e.agentsFichiers = sources.agentsFichiers ? sources.agentsFichiers() : QList<Appeaux::IdNom>();
    e.sceneActive = sources.sceneActive ? sources.sceneActive() : QString();
    e.recents = recents();
    e.aimant = StoreDessin::partage().aimantGrille();
    const QString ambiance = UserDefaults::ouvrir()->value(QStringLiteral("ambianceCourante")).toString();
    if (!ambiance.isEmpty())
        e.ambianceCourante = ambiance;
    if (sources.musiqueEnCours)
        e.musiqueEnCours = sources.musiqueEnCours();
    e.disponible = sources.disponible.fonction();
    e.hoteChat = sources.hoteChat ? sources.hoteChat() : std::nullopt;
    if (sources.filsHermes)
        std::tie(e.hoteFils, e.filsHermes) = sources.filsHermes();

    return Appeaux::toutes(e);
}

const QList<AppeauFamille> &SurfaceStore::catalogueSurface()
{
    const QString signature = signatureCatalogue();
    if (m_cacheCatalogue.signature != signature) {
        m_cacheCatalogue.signature = signature;
        m_cacheCatalogue.valeur = construireCatalogueSurface();
        m_cacheCatalogue.index = Appeaux::indexer(m_cacheCatalogue.valeur);
        ++m_cacheCatalogue.nbConstructions;
    }
    return m_cacheCatalogue.valeur;
}

const SurfaceFusion::Plafond &SurfaceStore::plafonneSurface()
{
    const QString signature = signatureCatalogue();
    const QString cle = signature + separateurEnregistrement + m_etat.texte + separateurEnregistrement +
                        (m_etat.toutMontrer ? QStringLiteral("1") : QStringLiteral("0"));
    if (m_cacheFiltre.cle == cle)
        return m_cacheFiltre.valeur;
    m_cacheFiltre.cle = cle;
    catalogueSurface();
    const QString texte = Pliage::rognerEspacesTabs(m_etat.texte);
    // Everything asked for is shown whole: the examples follow the catalogue, far past the rows
    // of the palette at rest, and typing to reach them would leave this list.
    const int budget = !texte.isEmpty() ? budgetRecherche : m_etat.toutMontrer ? 0 : budgetRepos;
    m_cacheFiltre.valeur = SurfaceFusion::plafonner(
        Appeaux::correspondances(texte, m_cacheCatalogue.index, m_etat.toutMontrer), budget);
    ++m_cacheFiltre.nbFiltrages;
    return m_cacheFiltre.valeur;
}

void SurfaceStore::ouvrirSurface()
{
    if (operations.sonderHotes)
        operations.sonderHotes();
    EtatSurface e = m_etat;
    e.deplie = true;
    e.surligne.reset();
    e.replie = false;
    setEtat(e);
    demanderFocus();
    if (const auto &observer = m_app.choregraphe().sources.observerBrevet)
        observer(GesteBrevet::paletteOuverte);
}

void SurfaceStore::fermerSurface()
{
    EtatSurface e = m_etat;
    e.deplie = false;
    e.surligne.reset();
    e.replie = true;
    e.toutMontrer = false;
    e.survole.reset();
    setEtat(e);
}

bool SurfaceStore::montreSurToutLeCatalogue()
{
    return m_etat.montreSuggestions(int(SurfaceFusion::suggestions(catalogueSurface()).size()));
}

void SurfaceStore::launchAppeau(const Appeau &appeau)
{
    if (!appeau.actif)
        return;
    if (est(appeau.action, Simple::montrerConsignes)) {
        EtatSurface e;
        e.deplie = true;
        e.toutMontrer = true;
        e.survole = m_etat.survole;
        setEtat(e);
        demanderFocus();
        return;
    }
    {
        const auto reglages = UserDefaults::ouvrir();
        reglages->setValue(cleRecents, RecentsAppeaux::ajouter(appeau.phrase, recents()));
    }
    setEtat(EtatSurface{});

    if (const auto *t = std::get_if<OuvrirTerminal>(&appeau.action)) {
        if (operations.ouvrirTerminal)
            operations.ouvrirTerminal(t->outil, QStringLiteral("appeaux"));
        return;
    }
    if (const auto *t = std::get_if<OuvrirTerminalHote>(&appeau.action)) {
        if (operations.ouvrirTerminalSurHote)
            operations.ouvrirTerminalSurHote(t->outil, t->hote, QStringLiteral("appeaux-distant"));
        return;
    }
    if (const auto *h = std::get_if<OuvrirHeadless>(&appeau.action)) {
        if (operations.ouvrirHeadless)
            operations.ouvrirHeadless(h->outil);
        return;
    }
    if (const auto *p = std::get_if<ChoisirPlan>(&appeau.action)) {
        if (operations.choisirPlan)
            operations.choisirPlan(p->plan);
        return;
    }
    if (const auto *a = std::get_if<AllerScene>(&appeau.action)) {
        if (operations.allerScene)
            operations.allerScene(a->id);
        return;
    }
    if (const auto *f = std::get_if<OuvrirFichiers>(&appeau.action)) {
        if (operations.ouvrirFichiers)
            operations.ouvrirFichiers(f->agent);
        return;
    }
    if (const auto *c = std::get_if<OuvrirChatHermes>(&appeau.action)) {
        if (operations.ouvrirChatHermes)
            operations.ouvrirChatHermes(c->outil, c->hote);
        return;
    }
    if (const auto *r = std::get_if<ReprendreFilHermes>(&appeau.action)) {
        if (operations.reprendreFilHermes)
            operations.reprendreFilHermes(r->outil, r->hote, r->id, r->titre);
        return;
    }
    if (const auto *a = std::get_if<ChoisirAmbiance>(&appeau.action)) {
        if (operations.choisirAmbiance)
            operations.choisirAmbiance(a->id);
        return;
    }
    if (const auto *r = std::get_if<OuvrirReglages>(&appeau.action)) {
        if (operations.ouvrirReglages)
            operations.ouvrirReglages(r->section);
        return;
    }
    if (const auto *t = std::get_if<ChoisirTheme>(&appeau.action)) {
        if (operations.choisirTheme)
            operations.choisirTheme(t->id);
        return;
    }
    if (const auto *d = std::get_if<NouvelleSceneDistante>(&appeau.action)) {
        if (operations.nouvelleSceneDistante)
            operations.nouvelleSceneDistante(d->hote.nom);
        return;
    }
    const auto *s = std::get_if<Simple>(&appeau.action);
    if (!s)
        return;
    switch (*s) {
    case Simple::consigne:
        if (operations.submit)
            operations.submit(L(appeau.phrase));
        break;
    case Simple::ouvrirShellNu:
        if (operations.ouvrirShellNu)
            operations.ouvrirShellNu(QStringLiteral("appeaux-shell"));
        break;
    case Simple::toutVoir:
        if (operations.toutVoir)
            operations.toutVoir();
        break;
    case Simple::recadrerCanvas:
        if (operations.recadrerCanvas)
            operations.recadrerCanvas();
        break;
    case Simple::basculerZen:
        if (operations.basculerZen)
            operations.basculerZen();
        break;
    case Simple::planAuto:
        if (operations.planAuto)
            operations.planAuto();
        break;
    case Simple::ouvrirSelecteurPlan:
        if (operations.ouvrirSelecteurPlan)
            operations.ouvrirSelecteurPlan();
        break;
    case Simple::basculerStage:
        if (operations.basculerStage)
            operations.basculerStage();
        break;
    case Simple::ouvrirGalerieScenes:
        if (operations.ouvrirGalerieScenes)
            operations.ouvrirGalerieScenes();
        break;
    case Simple::nouvelleSceneDossier:
        if (operations.nouvelleSceneDossier)
            operations.nouvelleSceneDossier();
        break;
    case Simple::ouvrirDocument:
        if (operations.ouvrirDocument)
            operations.ouvrirDocument();
        break;
    case Simple::ouvrirVoliere:
        if (operations.ouvrirVoliere)
            operations.ouvrirVoliere();
        break;
    case Simple::ouvrirNavigateur:
        if (operations.ouvrirNavigateur)
            operations.ouvrirNavigateur();
        break;
    case Simple::apercuAgents:
        if (operations.apercuAgents)
            operations.apercuAgents();
        break;
    case Simple::basculerAimant:
        if (operations.basculerAimant)
            operations.basculerAimant();
        break;
    case Simple::ouvrirMusique:
        if (operations.ouvrirMusique)
            operations.ouvrirMusique();
        break;
    case Simple::epinglerMusiqueAmbiance:
        if (operations.epinglerMusiqueAmbiance)
            operations.epinglerMusiqueAmbiance();
        break;
    default:
        break;
    }
}

bool SurfaceStore::appliquer(const SurfaceFusion::Transition &transition)
{
    const auto &[etat, effet] = transition;
    if (estRien(effet))
        return false;
    setEtat(etat);
    if (const auto *s = std::get_if<EffetsSurface::Soumettre>(&effet)) {
        if (operations.submit)
            operations.submit(s->texte);
    } else if (const auto *x = std::get_if<EffetsSurface::Executer>(&effet)) {
        launchAppeau(x->appeau);
    }
    return true;
}

void SurfaceStore::editer(const QString &texte)
{
    if (texte == m_etat.texte)
        return;
    const bool avant = montre();
    setEtat(SurfaceFusion::edite(m_etat, texte));
    // Suggestions that come into view show fresh hosts and verdicts, as an opened palette does.
    if (!avant && montre() && operations.sonderHotes)
        operations.sonderHotes();
}

bool SurfaceStore::toucheEntree()
{
    return appliquer(SurfaceFusion::entree(m_etat, SurfaceFusion::suggestions(plafonneSurface().familles)));
}

bool SurfaceStore::toucheBas()
{
    return appliquer(
        SurfaceFusion::bas(m_etat, int(SurfaceFusion::suggestions(plafonneSurface().familles).size())));
}

bool SurfaceStore::toucheHaut()
{
    return appliquer(
        SurfaceFusion::haut(m_etat, int(SurfaceFusion::suggestions(plafonneSurface().familles).size())));
}

bool SurfaceStore::toucheTab()
{
    return appliquer(SurfaceFusion::tab(m_etat, SurfaceFusion::suggestions(plafonneSurface().familles)));
}

bool SurfaceStore::toucheEchap()
{
    return appliquer(
        SurfaceFusion::echap(m_etat, int(SurfaceFusion::suggestions(plafonneSurface().familles).size())));
}

void SurfaceStore::basculerDepuisBouton()
{
    if (montreSurToutLeCatalogue())
        fermerSurface();
    else
        ouvrirSurface();
}

void SurfaceStore::lancerRangee(int index)
{
    const QList<Appeau> rangees = SurfaceFusion::rangees(plafonneSurface().familles);
    if (index >= 0 && index < rangees.size())
        launchAppeau(rangees[index]);
}

void SurfaceStore::survolerRangee(int index, int sortieDe)
{
    const QList<Appeau> rangees = SurfaceFusion::rangees(plafonneSurface().familles);
    const auto a = [&](int i) {
        return i >= 0 && i < rangees.size() ? std::optional<Appeau>(rangees[i]) : std::nullopt;
    };
    const auto entre = a(index);
    const auto sorti = a(sortieDe);
    const auto avant = m_sousLePointeur;
    EtatSurface e = m_etat;
    if (entre || !sorti) {
        e = SurfaceFusion::survoler(m_etat, entre).first;
        m_sousLePointeur = entre ? std::optional<int>(index) : std::nullopt;
    } else if (m_etat.survole == sorti &&
               SurfaceFusion::marques(m_etat, rangees, m_sousLePointeur).survolee == sortieDe) {
        // Leaving never clears what the next row already took, the other row of the same entry
        // included.
        e = SurfaceFusion::survoler(m_etat, std::nullopt).first;
        m_sousLePointeur.reset();
    }
    // From one row of an entry to its other row the state stays the same, the row marked does not.
    if (e == m_etat && e.survole && m_sousLePointeur != avant)
        emit etatChanged();
    else
        setEtat(e);
}

bool SurfaceStore::montre()
{
    return m_etat.montreSuggestions(int(SurfaceFusion::suggestions(plafonneSurface().familles).size()));
}

int SurfaceStore::masquees()
{
    return plafonneSurface().masquees;
}

QVariantList SurfaceStore::rangeesVue()
{
    const std::uint64_t debut = SondePalette::actif() ? ChronoPerf::maintenant() : 0;
    const auto &p = plafonneSurface();
    const QList<Appeau> rangees = SurfaceFusion::rangees(p.familles);
    const auto marques = SurfaceFusion::marques(m_etat, rangees, m_sousLePointeur);
    QVariantList liste;
    liste.reserve(rangees.size());
    for (int i = 0; i < rangees.size(); ++i) {
        const Appeau &a = rangees[i];
        const bool consigne = est(a.action, Simple::consigne);
        liste.append(QVariantMap{
            {QStringLiteral("titre"),
             consigne ? QStringLiteral("« ") + L(a.phrase) + QStringLiteral(" »") : L(a.phrase)},
            // A key a detail names reads as this keyboard's.
            {QStringLiteral("detail"), ToucheAffichee::texte(L(a.detail))},
            {QStringLiteral("chip"), libelle(a.categorie)},
            {QStringLiteral("actif"), a.actif},
            {QStringLiteral("retenue"), marques.retenue == i},
            {QStringLiteral("survolee"), marques.survolee == i},
        });
    }
    SondePalette::body(int(rangees.size()), debut);
    if (ChronoPerf::t0Palette && montre()) {
        const std::uint64_t t0 = ChronoPerf::t0Palette;
        ChronoPerf::t0Palette = 0;
        if (ChronoPerf::actif()) {
            ChronoPerf::ecrire(QStringLiteral("palette.body"), double(ChronoPerf::maintenant() - t0) / 1e6,
                               {{QStringLiteral("rangees"), int(rangees.size())}});
            QTimer::singleShot(0, this, [t0] {
                if (ChronoPerf::actif())
                    ChronoPerf::ecrire(QStringLiteral("palette.rendu"),
                                       double(ChronoPerf::maintenant() - t0) / 1e6);
            });
        }
    }
    return liste;
}

QVariantList SurfaceStore::raccourcis() const
{
    QVariantList liste;
    for (const auto &r : Appeaux::raccourcis())
        liste.append(QVariantMap{{QStringLiteral("touche"), ToucheAffichee::texte(L(r.touche))},
                                 {QStringLiteral("action"), L(r.action)}});
    return liste;
}

QString SurfaceStore::touches(const QString &texte) const
{
    return ToucheAffichee::texte(texte);
}

namespace ToucheAffichee {

QString texte(const QString &touche)
{
    QString t = touche;
    // While a terminal holds the keyboard, ⌘ is Ctrl+Shift and so ⌘⇧K would be ⌘K, the palette:
    // the Stage has a key of its own here.
    t.replace(QStringLiteral("⌘⇧K"), QStringLiteral("⌘⇧S"));
    t.replace(QStringLiteral("⌘"), QStringLiteral("Ctrl+"));
    t.replace(QStringLiteral("⌥"), QStringLiteral("Alt+"));
    t.replace(QStringLiteral("⇧"), QStringLiteral("Shift+"));
    return t;
}

} // namespace ToucheAffichee
