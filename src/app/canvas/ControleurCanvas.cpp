#include "canvas/ControleurCanvas.h"

#include "background/VeilleStore.h"
#include "canvas/TaillesCartes.h"
#include "missions/AttentionCalcul.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "orchestrator/Orchestrator.h"
#include "platform/UserDefaults.h"
#include "shell/AgentFeedStore.h"
#include "transcripts/ConversationACP.h"
#include "transcripts/ConversationJournal.h"
#include "transcripts/SourceJournal.h"
#include "windows/StageFenetres.h"

#include "browser/ActionsPage.h"
#include "canvas/Choregraphe.h"
#include "canvas/FondsCanvas.h"
#include "canvas/GestesCanvas.h"
#include "canvas/ModeleNotes.h"
#include "canvas/PalierCanvas.h"
#include "canvas/PileAttente.h"
#include "door/LedgerPorte.h"
#include "drawing/StoreDessin.h"
#include "mcp/CockpitMCP.h"
#include "platform/MouvementReduit.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "scenes/NotesCanvas.h"
#include "shell/ChronoPerf.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"
#include "terminals/ModeleTerminaux.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "transcripts/ConversationACP.h"
#include "transcripts/ConversationJournal.h"
#include "transcripts/SourceJournal.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

#include <QQmlEngine>
#include <QTimer>
#include <QVariantMap>

#include <cmath>
#include <numbers>

namespace CouchesCanvas {

Etat etat(double zp, bool avecFond, bool mouvementReduit)
{
    Etat e;
    const bool horsZen = 1 - zp > 0.001;
    e.fondVisible = horsZen && avecFond;
    e.opaciteFond = 1 - zp;
    e.opaciteGrille = avecFond ? 0.25 + 0.75 * zp : 1;
    e.vignetteVisible = horsZen;
    e.opaciteVignette = (1 - zp) * (avecFond ? 0.3 : 1);
    e.echelleZen = mouvementReduit ? 1 : 1 + 0.015 * std::sin(-std::numbers::pi * zp);
    e.etoilesVisibles = zp < 0.9952502098060213;
    e.opaciteEtoiles = 1 - zp;
    return e;
}

} // namespace CouchesCanvas

ControleurCanvas::ControleurCanvas(QObject *parent) : QObject(parent)
{
    // The desktop's switch is read again whenever it changes, not only as the canvas comes.
    connect(&MouvementReduit::avis(), &MouvementReduit::Avis::change, this,
            &ControleurCanvas::lireMouvementReduit);
}

QObject *ControleurCanvas::appObjet() const
{
    return m_app.get();
}

void ControleurCanvas::setApp(QObject *app)
{
    setApp(qobject_cast<AppState *>(app));
}

void ControleurCanvas::setApp(AppState *app)
{
    if (app == m_app)
        return;
    for (const auto &l : std::as_const(m_liens))
        disconnect(l);
    m_liens.clear();
    m_app = app;
    m_notes.reset();
    m_terminaux.reset();
    if (app) {
        m_notes = std::make_unique<ModeleNotes>(app);
        m_terminaux = std::make_unique<ModeleTerminaux>(&app->terminaux());
        const auto tout = [this] { recalculer(); };
        ApparenceCockpit &ap = app->apparence();
        m_liens << connect(&ap, &ApparenceCockpit::zenProgressChanged, this, tout)
                << connect(&ap, &ApparenceCockpit::wallpaperURLChanged, this, tout)
                << connect(app, &AppState::veilleuseChanged, this, tout)
                << connect(app, &AppState::animationsPausedChanged, this, tout)
                << connect(&app->geo(), &LayoutStore::sceneActiveChanged, this,
                           &ControleurCanvas::sceneRendue)
                // The journal windows follow the scene's folder and the terminals open in it.
                << connect(&app->geo(), &LayoutStore::sceneActiveChanged, this,
                           [this] {
                               for (const QString &id : std::as_const(m_journaux))
                                   actualiserJournal(id);
                           })
                << connect(&app->terminaux(), &TerminauxStore::sessionsChanged, this,
                           [this] {
                               for (const QString &id : std::as_const(m_journaux))
                                   actualiserJournal(id);
                           })
                << connect(&app->approbations(), &FileApprobations::attentesChanged, this,
                           &ControleurCanvas::rafraichirAttentes)
                << connect(app, &AppState::capacitesVisibleChanged, this,
                           &ControleurCanvas::rafraichirAttentes)
                << connect(&app->veille(), &VeilleStore::nightReportChanged, this,
                           &ControleurCanvas::rafraichirAttentes)
                << connect(&app->missionStore(), &MissionStore::missionsChanged, this,
                           &ControleurCanvas::rafraichirAttentionsAgents)
                << connect(&app->agentFeed(), &QAbstractItemModel::dataChanged, this,
                           &ControleurCanvas::rafraichirAttentionsAgents)
                << connect(app, &AppState::pendingFormChanged, this, &ControleurCanvas::rafraichirAttentes)
                << connect(&app->ledgerPorte(), &LedgerPorte::tachesChanged, this,
                           &ControleurCanvas::rafraichirAttentes)
                << connect(&app->ledgerPorte(), &LedgerPorte::noeudMasqueChanged, this,
                           &ControleurCanvas::rafraichirAttentes)
                << connect(&app->mcpCockpit(), &CockpitMCP::pendingToolChanged, this,
                           &ControleurCanvas::rafraichirAttentes)
                << connect(&ActionsPage::de(*app), &ActionsPage::pendingPageActionChanged, this,
                           &ControleurCanvas::rafraichirAttentes)
                << connect(&app->fenetres(), &FenetresStore::fenetresChanged, this,
                           &ControleurCanvas::fenetresAgentsChanged)
                << connect(&app->terminaux(), &TerminauxStore::surfacesMonteesChanged, this, [this] {
                       ++m_versionSurfaces;
                       emit surfacesChanged();
                   });
    }
    recalculer();
    rafraichirAttentes();
    rafraichirAttentionsAgents();
    emit appChanged();
    emit fenetresAgentsChanged();
}

QVariantList ControleurCanvas::journaux() const
{
    QVariantList liste;
    if (!m_app)
        return liste;
    for (const QString &id : m_journaux) {
        for (const SourceJournal *source :
             {&SourceJournal::codex(), &SourceJournal::claude(), &SourceJournal::kimi()}) {
            if (source->id != id)
                continue;
            QObject *c = &ConversationJournal::partagee(*m_app, *source);
            QQmlEngine::setObjectOwnership(c, QQmlEngine::CppOwnership);
            liste.push_back(QVariantMap{{QStringLiteral("id"), id},
                                        {QStringLiteral("conversation"), QVariant::fromValue(c)},
                                        {QStringLiteral("titre"), source->titre},
                                        {QStringLiteral("symbole"), source->symbole}});
        }
    }
    return liste;
}

void ControleurCanvas::actualiserJournal(const QString &id)
{
    if (!m_app)
        return;
    for (const SourceJournal *source :
         {&SourceJournal::codex(), &SourceJournal::claude(), &SourceJournal::kimi()})
        if (source->id == id)
            ConversationJournal::actualiserFenetre(*m_app, ConversationJournal::partagee(*m_app, *source));
}

QObject *ControleurCanvas::conversationACP() const
{
    return m_app ? &ConversationACP::partage(*m_app) : nullptr;
}

QStringList ControleurCanvas::fenetresAgents() const
{
    QStringList roles;
    if (m_app)
        for (const FenetreAgent &f : m_app->fenetres().fenetres())
            roles.append(toRaw(f.kind));
    return roles;
}

QObject *ControleurCanvas::surface(const QString &sessionId, int) const
{
    if (!m_app)
        return nullptr;
    QObject *objet = dynamic_cast<QObject *>(m_app->terminaux().surface(sessionId).get());
    // The store's shared pointer owns the surface. A parentless object handed to QML is
    // otherwise the JavaScript engine's, whose collector would delete it a second time.
    if (objet)
        QQmlEngine::setObjectOwnership(objet, QQmlEngine::CppOwnership);
    return objet;
}

QObject *ControleurCanvas::survivants() const
{
    return m_app ? &m_app->posteTerminaux().survivants() : nullptr;
}

void ControleurCanvas::sonderSurvivants()
{
    if (m_app)
        m_app->posteTerminaux().sonderSurvivants();
}

void ControleurCanvas::rafraichirAttentionsAgents()
{
    QVariantMap m;
    if (m_app)
        for (const AgentPanel &p : m_app->agentFeed().agents())
            m.insert(toRaw(p.kind),
                     toRaw(AttentionCalcul::agent(p.kind, p.status, m_app->missionStore().missions())));
    if (m == m_attentionsAgents)
        return;
    m_attentionsAgents = m;
    emit attentionsAgentsChanged();
}

void ControleurCanvas::rafraichirAttentes()
{
    QVariantList a =
        m_app ? PileAttente::pourVue(PileAttente::attentes(m_app->choregraphe().sources)) : QVariantList();
    // Each card at the size it would have on the canvas: its stage frame, else its node's size.
    for (QVariant &v : a) {
        QVariantMap item = v.toMap();
        const QString id = item.value(QStringLiteral("id")).toString();
        const auto place = StageFenetres::placeStage(*m_app, id);
        item.insert(QStringLiteral("taille"),
                    place && place->cadre ? *place->cadre : TaillesCartes::tailleRangee(*m_app, id));
        v = item;
    }
    if (a == m_attentes)
        return;
    m_attentes = a;
    emit attentesChanged();
}

void ControleurCanvas::recalculer()
{
    if (!m_app)
        return;
    const ApparenceCockpit &ap = m_app->apparence();
    const auto url = ap.wallpaperURL();
    const CouchesCanvas::Etat e = CouchesCanvas::etat(ap.zenProgress(), url.has_value(), m_mouvementReduit);
    const bool video = url && FondsCanvas::estVideo(*url);
    const QUrl affiche =
        video ? QUrl::fromLocalFile(FondsCanvas::affiche(url->toLocalFile()).value_or(QString())) : QUrl();
    const bool gele = m_app->veilleuse() || m_mouvementReduit || m_app->animationsPaused();
    const QUrl u = url.value_or(QUrl());
    const bool spikeACP = UserDefaults::valeur(QStringLiteral("spike.acp")).toBool();
    QStringList journaux;
    for (const SourceJournal *source :
         {&SourceJournal::codex(), &SourceJournal::claude(), &SourceJournal::kimi()})
        if (UserDefaults::valeur(QStringLiteral("spike.") +
                                 QString(source->id).remove(QStringLiteral(".spike")))
                .toBool())
            journaux.push_back(source->id);
    if (journaux != m_journaux) {
        m_journaux = journaux;
        emit journauxChanged();
    }
    if (e == m_etat && video == m_video && u == m_url && affiche == m_affiche && gele == m_gele &&
        spikeACP == m_spikeACP)
        return;
    m_spikeACP = spikeACP;
    m_etat = e;
    m_video = video;
    m_url = u;
    m_affiche = affiche.isLocalFile() && !affiche.toLocalFile().isEmpty() ? affiche : QUrl();
    m_gele = gele;
    emit change();
}

QVariantList ControleurCanvas::etoiles() const
{
    QVariantList liste;
    for (const FondsCanvas::Etoile &e : FondsCanvas::etoiles(QSizeF(3200, 2200)))
        liste.append(QVariantMap{{QStringLiteral("x"), e.coin.x()},
                                 {QStringLiteral("y"), e.coin.y()},
                                 {QStringLiteral("d"), e.diametre},
                                 {QStringLiteral("o"), e.opacite}});
    return liste;
}

void ControleurCanvas::panChangement(QPointF translation)
{
    if (m_app)
        m_pan.changement(*m_app, translation);
}

void ControleurCanvas::panFin()
{
    m_pan.fin();
}

void ControleurCanvas::glisserFond(QPointF debut, QPointF courant)
{
    if (!m_app)
        return;
    if (m_rectSelection || GestesCanvas::selectionneLesDessins(*m_app)) {
        m_rectSelection = GestesCanvas::rectElastique(debut, courant);
        emit rectSelectionChanged();
        const LayoutStore &geo = m_app->geo();
        StoreDessin::partage().selectionner(
            GestesCanvas::versMonde(*m_rectSelection, geo.canvasOffset(), geo.canvasScale()));
        return;
    }
    m_pan.changement(*m_app, courant - debut);
}

void ControleurCanvas::finGlisserFond()
{
    if (m_rectSelection) {
        m_rectSelection.reset();
        emit rectSelectionChanged();
        return;
    }
    m_pan.fin();
}

bool ControleurCanvas::peintLesDessins(double echelle) const
{
    return !ReglagePalier::actif() || echelle >= 0.2;
}

void ControleurCanvas::tapVide()
{
    if (!m_app)
        return;
    StageFenetres::defocaliserFenetres(*m_app);
    StoreDessin &dessin = StoreDessin::partage();
    if (dessin.editionIdCourant())
        dessin.finirEdition();
    dessin.setSelectionIds({});
}

void ControleurCanvas::arreterAgent(const QString &kind)
{
    if (const auto role = agentKindFromRaw(kind); m_app && role)
        m_app->orchestrator().stopAgent(*role);
}

void ControleurCanvas::fermerNote(const QString &noteId)
{
    if (m_app)
        NotesCanvas::removeNote(*m_app, noteId);
}

void ControleurCanvas::tapNoeud(const QString &noeudId, bool double_)
{
    if (!m_app)
        return;
    if (double_)
        GestesCanvas::tapDouble(*m_app, noeudId);
    else
        GestesCanvas::tapSimple(*m_app, noeudId);
}

void ControleurCanvas::sortirDuStage()
{
    if (m_app)
        StageFenetres::sortirDuStage(*m_app);
}

void ControleurCanvas::viewport(QSizeF taille)
{
    if (m_app)
        m_app->choregraphe().viewportChanged(taille);
}

void ControleurCanvas::lireMouvementReduit()
{
    const bool avant = m_mouvementReduit;
    m_mouvementReduit = MouvementReduit::actif();
    if (m_app)
        m_app->geo().reduceMotion = m_mouvementReduit;
    recalculer();
    if (m_mouvementReduit != avant)
        emit change();
}

void ControleurCanvas::sceneRendue()
{
    const std::uint64_t t0 = ChronoPerf::t0Scene;
    if (t0 == 0)
        return;
    ChronoPerf::t0Scene = 0;
    QTimer::singleShot(0, this, [t0] {
        if (ChronoPerf::actif())
            ChronoPerf::ecrire(QStringLiteral("scene.rendu"), double(ChronoPerf::maintenant() - t0) / 1e6);
    });
}
