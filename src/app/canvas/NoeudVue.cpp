#include "canvas/NoeudVue.h"

#include "canvas/Choregraphe.h"
#include "canvas/KindNoeud.h"
#include "canvas/ModeleNoeuds.h"
#include "canvas/TaillesCartes.h"
#include "drawing/StoreDessin.h"
#include "scenes/LayoutStore.h"
#include "shell/AgentFeedStore.h"
#include "shell/PulseStore.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"
#include "state/CartesCockpit.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/StageFenetres.h"

#include <tuple>

NoeudVue::NoeudVue(QObject *parent) : QObject(parent) {}

QObject *NoeudVue::appObjet() const { return m_app.get(); }

void NoeudVue::setApp(QObject *app) { setApp(qobject_cast<AppState *>(app)); }

void NoeudVue::setApp(AppState *app)
{
    if (app == m_app)
        return;
    m_app = app;
    brancher();
    emit appChanged();
}

void NoeudVue::setNoeudId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    suivrePosition();
    recalculer();
    emit noeudIdChanged();
}

void NoeudVue::brancher()
{
    for (const auto &l : std::as_const(m_liens))
        disconnect(l);
    m_liens.clear();
    if (!m_app)
        return;
    AppState &a = *m_app;
    const auto tout = [this] { recalculer(); };
    ModeleNoeuds *noeuds = a.choregraphe().noeuds();
    const auto position = [this] { suivrePosition(); };
    const auto surLeStage = [this] {
        if (m_app && m_app->fenetres().stageId() == m_id)
            recalculer();
    };
    m_liens << connect(noeuds, &QAbstractItemModel::dataChanged, this, position)
            << connect(noeuds, &QAbstractItemModel::rowsInserted, this, position)
            << connect(noeuds, &QAbstractItemModel::rowsRemoved, this, position)
            << connect(noeuds, &QAbstractItemModel::modelReset, this, position)
            << connect(&a.geo(), &LayoutStore::sizesChanged, this, tout)
            // The camera moves only the staged node's frame (the stage follows the view);
            // every other card keeps its world frame through a zoom or a pan.
            << connect(&a.geo(), &LayoutStore::cameraChanged, this, surLeStage)
            // The stage zone also follows the panels beside it (the tutorial's, the drawing
            // bar), which a pass or the drawing store announce.
            << connect(&a.choregraphe(), &Choregraphe::passe, this, surLeStage)
            << connect(&StoreDessin::partage(), &StoreDessin::change, this, surLeStage)
            << connect(&a.fenetres(), &FenetresStore::stageIdChanged, this, tout)
            << connect(&a.fenetres(), &FenetresStore::focusIdChanged, this, tout)
            << connect(&a.fenetres(), &FenetresStore::agrandieIdChanged, this, tout)
            << connect(&a.fenetres(), &FenetresStore::masqueesChanged, this, tout)
            << connect(&a.fenetres(), &FenetresStore::ordreChanged, this, tout)
            << connect(&a.fenetres(), &FenetresStore::voliereVisibleChanged, this, tout)
            << connect(&a.hud(), &HudStore::focusedCardIdChanged, this, tout)
            << connect(&a.choregraphe(), &Choregraphe::epinglesChanged, this, tout)
            << connect(&a.choregraphe(), &Choregraphe::viewportMisAJour, this, tout)
            << connect(&a.pulse(), &PulseStore::dimmedCardIdsChanged, this, tout)
            << connect(&a.agentFeed(), &QAbstractItemModel::dataChanged, this, tout)
            << connect(&a, &AppState::animationsPausedChanged, this, tout)
            << connect(&a.apparence(), &ApparenceCockpit::zenModeChanged, this, tout)
            << connect(&a.apparence(), &ApparenceCockpit::zenRevealAllChanged, this, tout)
            << connect(&a.apparence(), &ApparenceCockpit::zenRevealedAgentsChanged, this, tout)
            << connect(&a, &AppState::languageStampChanged, this, tout);
    suivrePosition();
    recalculer();
}

void NoeudVue::suivrePosition()
{
    if (!m_app || m_id.isEmpty())
        return;
    const ModeleNoeuds &noeuds = *m_app->choregraphe().noeuds();
    const auto r = noeuds.rangee(m_id);
    const QPointF avant = m_stockee;
    const bool avaitUnePosition = m_aUnePosition;
    m_aUnePosition = r.has_value();
    m_stockee = r ? noeuds.centre(*r) : QPointF(400, 400);
    if (m_stockee != avant || m_aUnePosition != avaitUnePosition) {
        m_animation = r ? noeuds.animation(*r).pourVue() : QVariantMap{};
        recalculer();
        annoncer();
    }
}

void NoeudVue::recalculer()
{
    if (!m_app || m_id.isEmpty())
        return;
    const AppState &a = *m_app;
    const FenetresStore &f = a.fenetres();
    const auto place = StageFenetres::placeStage(a, m_id);
    const auto avant = std::tuple(m_centre, m_taille, m_echelle, m_z, m_reduite, m_gel, m_actif, m_agrandie,
                                  m_epinglee, m_auRegard, m_fenetre, m_attenue, m_poignee, m_stage, m_libelle,
                                  m_agentVisible);
    if (m_deplacement.position())
        m_centre = *m_deplacement.position();
    else
        m_centre = place ? place->centre : m_stockee;
    m_taille = GestesCanvas::tailleAffichee(a, m_id);
    m_echelle = place ? place->echelle : 1;
    m_z = StageFenetres::zIndexFenetre(a, m_id);
    m_reduite = StageFenetres::fenetreReduite(a, m_id);
    m_gel = a.animationsPaused() || m_reduite;
    m_actif = f.focusId() == m_id;
    m_agrandie = f.agrandieId() == m_id;
    m_epinglee = a.choregraphe().epingles().contains(m_id);
    m_auRegard = a.hud().focusedCardId() == m_id;
    m_fenetre = KindsNoeud::pour(m_id).has_value();
    m_attenue = a.pulse().dimmedCardIds().contains(m_id);
    m_poignee = GestesCanvas::poigneeVisible(a, m_id);
    m_stage = f.stageActif();
    m_libelle = CartesCockpit::cardAccessibilityLabel(a, m_id);
    m_agentVisible = false;
    if (m_id.startsWith(QLatin1StringView("agent.")))
        if (const auto role = agentKindFromRaw(m_id.mid(6))) {
            const auto &revele = a.choregraphe().sources.agentRevele;
            m_agentVisible = (revele ? revele(*role) : !a.apparence().zenHidden(m_id)) && !f.aDesSurfacesDeTravail() &&
                             !TaillesCartes::isRoosted(a, *role);
        }
    const auto apres = std::tuple(m_centre, m_taille, m_echelle, m_z, m_reduite, m_gel, m_actif, m_agrandie,
                                  m_epinglee, m_auRegard, m_fenetre, m_attenue, m_poignee, m_stage, m_libelle,
                                  m_agentVisible);
    if (apres != avant)
        annoncer();
}

void NoeudVue::annoncer()
{
    // A change announced while the previous one is still being handed down (a card gone inert
    // gives up the keyboard, which moves the gaze) waits its turn: the card's bindings would
    // otherwise be asked again mid-evaluation.
    if (m_enAnnonce) {
        QMetaObject::invokeMethod(this, [this] { annoncer(); }, Qt::QueuedConnection);
        return;
    }
    m_enAnnonce = true;
    emit change();
    m_enAnnonce = false;
}

void NoeudVue::tapSimple()
{
    if (m_app)
        GestesCanvas::tapSimple(*m_app, m_id);
}

void NoeudVue::tapDouble()
{
    if (m_app)
        GestesCanvas::tapDouble(*m_app, m_id);
}

void NoeudVue::mettreEnVedette()
{
    if (m_app && m_app->fenetres().idsOrdonnes().contains(m_id))
        OperationsFenetres::appliquerPlan(*m_app, PlanFenetres::PreviewAgents, m_id);
}

bool NoeudVue::retour()
{
    return m_app && GestesCanvas::toucheRetour(*m_app, m_id);
}

void NoeudVue::glisser(QPointF translation)
{
    if (!m_app)
        return;
    m_deplacement.changement(*m_app, m_id, translation);
    recalculer();
}

void NoeudVue::lacher()
{
    if (!m_app)
        return;
    m_deplacement.fin(*m_app, m_id);
    suivrePosition();
    recalculer();
}

void NoeudVue::redimensionner(QPointF translation)
{
    if (m_app)
        m_redimension.changement(*m_app, m_id, translation);
}

void NoeudVue::finRedimension() { m_redimension.fin(); }

void NoeudVue::basculerEpingle()
{
    if (m_app)
        GestesCanvas::basculerEpingle(*m_app, m_id);
}

void NoeudVue::agrandir()
{
    if (m_app)
        StageFenetres::basculerAgrandirFenetre(*m_app, m_id);
}

void NoeudVue::focus()
{
    if (m_app)
        StageFenetres::focusFenetreLibre(*m_app, m_id);
}

void NoeudVue::ouvrir()
{
    if (m_app)
        CartesCockpit::focusCard(*m_app, m_id);
}

void NoeudVue::focusClavier(bool pris)
{
    if (!m_app)
        return;
    HudStore &hud = m_app->hud();
    if (pris)
        hud.setFocusedCardId(m_id);
    else if (hud.focusedCardId() == m_id)
        hud.setFocusedCardId(std::nullopt);
}
