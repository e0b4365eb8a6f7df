#include "canvas/Choregraphe.h"

#include "canvas/KindNoeud.h"
#include "canvas/ModeleNoeuds.h"
#include "canvas/TaillesCartes.h"
#include "canvas/TraceLayout.h"
#include "scenes/LayoutStore.h"
#include "settings/RangementFenetres.h"
#include "shell/AgentFeedStore.h"
#include "shell/ChronoPerf.h"
#include "shell/PulseStore.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"
#include "state/Horloge.h"
#include "windows/FenetreLayout.h"
#include "windows/FenetresStore.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double hautColonnes = 120; // the column stacks start here
constexpr double basReserve = 106;   // the console bar's share at the viewport's foot
constexpr double hautZone = 32;      // the toolbar's share at the top
constexpr QSizeF tailleFenetre(700, 450);

QRectF rectCentre(QPointF centre, QSizeF taille)
{
    return QRectF(centre.x() - taille.width() / 2, centre.y() - taille.height() / 2, taille.width(),
                  taille.height());
}

// The ease-out that carries a pass's moves, by the event that asked for it.
double dureeAnimation(const QString &reason)
{
    if (reason.startsWith(QLatin1StringView("fold")) || reason.startsWith(QLatin1StringView("defocus")))
        return 0.22;
    if (reason.startsWith(QLatin1StringView("overview")))
        return 0.22;
    if (reason == QLatin1StringView("scene"))
        return 0.18;
    return 0.25;
}

// The first free rectangle that suits, else the first reaching the zone's right and bottom
// edges, else the strip beside the obstacles.
QRectF choisirCadre(const QRectF &zone, const QList<QRectF> &obstacles,
                    const std::function<bool(const QRectF &)> &convient)
{
    const QList<QRectF> rects = FenetreLayout::rectsLibres(zone, obstacles);
    for (const QRectF &r : rects)
        if (convient(r))
            return r;
    for (const QRectF &r : rects)
        if (r.right() >= zone.right() - 0.5 && r.bottom() >= zone.bottom() - 0.5)
            return r;
    return FenetreLayout::panAccole(zone, obstacles);
}

// The chosen rectangle grown to the floor, from the same origin.
QRectF cadrePlein(const QRectF &cadre)
{
    return QRectF(cadre.topLeft(), QSizeF(std::max(cadre.width(), FenetreLayout::plancherLargeur),
                                          std::max(cadre.height(), FenetreLayout::plancherHauteur)));
}

QList<FenetreLayout::Case> ranger(PlanFenetres plan, const QStringList &ids, const QRectF &cadre,
                                  const std::optional<QString> &vedette)
{
    const QRectF pleine = cadrePlein(cadre);
    switch (plan) {
    case PlanFenetres::Grille:
        return FenetreLayout::rangerGrille(ids, cadre, pleine);
    case PlanFenetres::Colonnes:
        return FenetreLayout::rangerColonnes(ids, cadre);
    case PlanFenetres::Scene:
        return FenetreLayout::rangerScene(ids, cadre, pleine);
    case PlanFenetres::PreviewAgents:
        return FenetreLayout::rangerApercuAgents(ids, cadre, pleine, vedette);
    }
    return {};
}

QString nomScene(const CanvasScene &scene)
{
    return std::holds_alternative<Scenes::Overview>(scene) ? QStringLiteral("overview")
                                                           : QStringLiteral("agentWork");
}

} // namespace

Choregraphe::Choregraphe(AppState &app) : m_app(app), m_noeuds(std::make_unique<ModeleNoeuds>(&app.geo())) {}

Choregraphe::~Choregraphe() = default;

// ---- The pass ----

void Choregraphe::choreograph(const QString &reason, bool animated, bool full, const QSet<QString> &)
{
    LayoutStore &geo = m_app.geo();
    FenetresStore &fenetres = m_app.fenetres();

    if (SourcesCanvas::lire<bool>(sources.brevetOuvert, false) && OrigineRangement::parLOperateur(reason) &&
        sources.observerBrevet)
        sources.observerBrevet(GesteBrevet::plateauRange);
    const bool chrono = ChronoPerf::actif();
    const std::uint64_t t0 = chrono ? ChronoPerf::maintenant() : 0;

    enrolerLesNoeuds();

    const double W = std::max(m_viewport.width(), 700.0);
    const double H = std::max(m_viewport.height(), 400.0);

    const QStringList visibles = choreoVisibleCardIds();
    assignSlots(visibles);
    const ColumnGeometry geometrie = columnGeometry(W, 16);
    QStringList cartes;
    for (const QString &id : visibles)
        if (!m_epingles.contains(id))
            cartes.append(id);

    // What the pass writes, over the store's: a canvas may hold thousands of nodes, and a pass
    // that places one more must not copy them all.
    QHash<QString, QPointF> positions;
    QHash<QString, QSizeF> tailles;
    const auto positionDe = [&](const QString &id) {
        const auto p = positions.constFind(id);
        return p != positions.cend() ? std::optional(*p) : geo.position(id);
    };
    const auto tailleDe = [&](const QString &id) {
        const auto t = tailles.constFind(id);
        return t != tailles.cend() ? *t : geo.size(id).value_or(tailleFenetre);
    };
    const QStringList ids = fenetres.idsOrdonnes();
    const QDateTime maintenant = m_app.horloge().maintenant();

    // A lone fresh birth, last in order and already placed, keeps its place; not in a pass the
    // user asked for by choosing the layout (a plan, the tidy, a scene), which must deliver it.
    std::optional<QString> nouveauNe;
    const auto fraiches = naissancesFraiches(naissances, maintenant, fraicheurMs);
    if (!full && fraiches.size() == 1 && !ids.isEmpty() && ids.last() == fraiches.begin().key() &&
        geo.position(ids.last()))
        nouveauNe = ids.last();

    QStringList libres;
    for (const QString &id : ids)
        if (!m_epingles.contains(id) && id != nouveauNe)
            libres.append(id);
    const qsizetype n = ids.size();

    const bool voliere = fenetres.voliereAvantStage.value_or(fenetres.voliereVisible());
    const bool brevet = SourcesCanvas::lire<bool>(sources.brevetOuvert, false);
    const double reserveDroite = (voliere ? 306 : 14) + (brevet ? 322 : 0);
    const bool carteSansKind = std::any_of(cartes.begin(), cartes.end(), [](const QString &id) {
        return !KindsNoeud::pour(id) && !id.startsWith(QLatin1StringView("agent."));
    });
    const double t = n > 0 && carteSansKind ? geometrie.centres[0] + geometrie.largeurs[0] / 2 + 16 : 14;

    QStringList colonnes[4];
    empiler(cartes, geometrie, H, positions, tailles, colonnes);

    QList<QRectF> obstacles;
    for (const QString &id : ids) {
        if (!m_epingles.contains(id) && id != nouveauNe)
            continue;
        if (const auto p = positionDe(id))
            obstacles.append(rectCentre(*p, tailleDe(id)));
    }
    obstacles += rectsDessins();

    fenetres.oublierLaVedetteDisparue(geo);
    const PlanFenetres plan = fenetres.planPour(int(libres.size()));

    std::optional<Grille> grilleFaite;
    if (!libres.isEmpty()) {
        const QRectF zone(t, hautZone,
                          std::max(std::max(m_viewport.width(), 400.0) - t - reserveDroite, 240.0),
                          std::max(std::max(m_viewport.height(), 300.0) - hautZone - basReserve, 180.0));
        const int compte = int(libres.size());
        const QRectF cadre = choisirCadre(zone, obstacles, [compte, plan](const QRectF &r) {
            return !FenetreLayout::plancherMord(compte, r.size(), plan);
        });
        const QRectF pleine = cadrePlein(cadre);
        const std::optional<QString> &agrandie = fenetres.agrandieId();
        // A grid that keeps its frame and its shape, whose windows all stayed where the last
        // pass put them, with new ones after them: only the new ones are laid out.
        const bool grille = plan == PlanFenetres::Grille && !agrandie;
        qsizetype depuis = 0;
        if (grille && m_grille && m_grille->version == geo.version() && m_grille->cadre == cadre &&
            libres.size() >= m_grille->libres.size() &&
            FenetreLayout::grilleAuto(int(libres.size()), cadre.size()) ==
                FenetreLayout::grilleAuto(int(m_grille->libres.size()), cadre.size())) {
            const QStringList &avant = m_grille->libres;
            qsizetype i = 0;
            while (i < avant.size() &&
                   (avant[i].constData() == libres[i].constData() || avant[i] == libres[i]))
                ++i;
            if (i == avant.size())
                depuis = i;
        }
        QList<FenetreLayout::Case> cases = grille ? FenetreLayout::rangerGrilleDepuis(libres, cadre, depuis)
                                                  : ranger(plan, libres, cadre, fenetres.vedetteId());
        for (FenetreLayout::Case &c : cases) {
            if (agrandie && c.id == *agrandie) {
                c.centre = pleine.center();
                c.taille = pleine.size();
            }
            tailles.insert(c.id, c.taille);
            positions.insert(c.id, c.centre);
        }
        if (grille)
            grilleFaite = Grille{cadre, libres, 0};
    }

    const bool stage = fenetres.stageActif();
    const bool planChange = dernierPlanEffectif && *dernierPlanEffectif != plan && !stage;
    if (!stage)
        dernierPlanEffectif = plan;

    bool reset;
    if (stage || cameraPanneeParLHumain)
        reset = full || planChange;
    else
        // The camera that nobody moved is held at rest, whatever lies past the screen's edge:
        // a window born there draws the gaze.
        reset = geo.canvasOffset() != QPointF(0, 0) || full || planChange || geo.canvasScale() != 1;

    geo.changerTailles(tailles);

    PulseStore &pulse = m_app.pulse();
    pulse.setDimmedAnimationMs(animated ? 120 : 0);
    pulse.setDimmedCardIds({});

    const QSet<QString> cetteFois(visibles.begin(), visibles.end());
    QStringList nouvelles;
    for (const QString &id : visibles)
        if (!lastChoreoVisible.contains(id))
            nouvelles.append(id);
    lastChoreoVisible = cetteFois;

    std::optional<AnimationLayout> animation; // plainly: whatever the caller's transaction carries
    if (animated) {
        if (!nouvelles.isEmpty()) {
            // A card that just appeared must not fly in from nowhere.
            QHash<QString, QPointF> avant;
            for (const QString &id : nouvelles)
                if (const auto p = positions.constFind(id); p != positions.cend())
                    avant.insert(id, *p);
            geo.changerPositions(avant, AnimationLayout::aucune());
        }
        if (!geo.reduceMotion)
            animation = AnimationLayout::easeOut(dureeAnimation(reason));
    }
    geo.changerPositions(positions, animation);
    if (reset) {
        geo.setCamera(QPointF(0, 0), 1, animation);
        cameraPanneeParLHumain = false;
    }
    m_grille = std::move(grilleFaite);
    if (m_grille)
        m_grille->version = geo.version();

    if (qEnvironmentVariableIsSet("OV_LAYOUT_DEBUG"))
        tracer(reason, W, H, colonnes);
    if (chrono)
        ChronoPerf::ecrire(QStringLiteral("layout.choreograph"), double(ChronoPerf::maintenant() - t0) / 1e6,
                           {{QStringLiteral("reason"), reason}});
    emit passe(reason, animated, full);
}

void Choregraphe::empiler(const QStringList &cartes, const ColumnGeometry &geometrie, double H,
                          QHash<QString, QPointF> &positions, QHash<QString, QSizeF> &tailles,
                          QStringList (&ordre)[4])
{
    const LayoutStore &geo = m_app.geo();
    const bool desFenetres = !m_app.fenetres().noeuds().isEmpty();
    for (const QString &id : cartes) {
        int colonne = 0;
        if (!desFenetres) {
            const auto c = geo.cardColumn.constFind(id);
            colonne = c == geo.cardColumn.cend() ? 3 : *c;
            if (colonne == 2 && !geometrie.split)
                colonne = 1;
            colonne = std::clamp(colonne, 0, 3);
        }
        ordre[colonne].append(id);
    }
    for (QStringList &colonne : ordre)
        std::stable_sort(colonne.begin(), colonne.end(), [&geo](const QString &a, const QString &b) {
            return geo.cardOrder.value(a, 0) < geo.cardOrder.value(b, 0);
        });
    const QString forge = QLatin1StringView(forgeMissionCardId);
    if (SourcesCanvas::lire<std::optional<SourcesCanvas::CarteForge>>(sources.forgeMissionCard,
                                                                      std::nullopt) &&
        cartes.contains(forge)) {
        for (QStringList &colonne : ordre)
            colonne.removeAll(forge);
        ordre[2].prepend(forge);
    }

    const double bas = H - basReserve;
    double plusBas = hautColonnes;
    for (int c = 0; c < 4; ++c) {
        double y = hautColonnes;
        for (const QString &id : ordre[c]) {
            const QSizeF taille = choreoWorldSize(id);
            double h = taille.height();
            if (y + h > bas + 0.5 && y < bas - 0.5) {
                h = std::max(bas - y, 140.0);
                tailles.insert(id, QSizeF(taille.width(), h));
            }
            positions.insert(id, QPointF(geometrie.centres[c], y + h / 2));
            y += h + 16;
        }
        plusBas = std::max(plusBas, y);
    }
    if (plusBas != m_posteColumnsBottom) {
        m_posteColumnsBottom = plusBas;
        emit posteColumnsBottomChanged();
    }
}

void Choregraphe::tracer(const QString &reason, double W, double H, const QStringList (&colonnes)[4]) const
{
    QString bloc = QStringLiteral("choreograph reason=%1 W=%2 H=%3 scene=%4\n")
                       .arg(reason)
                       .arg(qint64(W))
                       .arg(qint64(H))
                       .arg(nomScene(m_app.scene()));
    for (int i = 0; i < 4; ++i)
        bloc += QStringLiteral("col%1: %2\n").arg(i).arg(colonnes[i].join(QStringLiteral(" → ")));
    TraceLayout::ajouter(m_app.dossierEtat(), bloc.toUtf8());
}

// ---- Requests, pins and forgetting ----

void Choregraphe::demanderRangement(const QString &reason)
{
    m_rangement.reset();
    Horloge &horloge = m_app.horloge();
    const QDateTime maintenant = horloge.maintenant();
    const QDateTime echeance = CoalescenceRangement::echeance(maintenant, reposLayoutJusqua);
    const qint64 delai = std::max<qint64>(maintenant.msecsTo(echeance), 0);
    m_rangement = horloge.apres(std::chrono::milliseconds(delai), [this, reason] {
        const auto faite = std::move(m_rangement);
        choreograph(reason, true, false);
        reposLayoutJusqua = m_app.horloge().maintenant().addMSecs(reposMs);
    });
}

void Choregraphe::snapDraggedCard(const QString &id)
{
    if (!m_app.geo().positions().contains(id))
        return;
    m_rangement.reset();
    reposLayoutJusqua = m_app.horloge().maintenant().addMSecs(reposMs);
}

void Choregraphe::epingler(const QString &id)
{
    if (!m_app.geo().positions().contains(id) || m_epingles.contains(id))
        return;
    QSet<QString> ids = m_epingles;
    ids.insert(id);
    setEpingles(std::move(ids));
}

void Choregraphe::setEpingles(QSet<QString> ids)
{
    if (ids == m_epingles)
        return;
    m_epingles = std::move(ids);
    emit epinglesChanged();
}

QStringList Choregraphe::epinglesListe() const
{
    QStringList ids(m_epingles.begin(), m_epingles.end());
    ids.sort();
    return ids;
}

void Choregraphe::oublierLeNoeud(const QString &id)
{
    LayoutStore &geo = m_app.geo();
    geo.retirerPosition(id);
    geo.retirerSize(id);
    if (m_epingles.contains(id)) {
        QSet<QString> ids = m_epingles;
        ids.remove(id);
        setEpingles(std::move(ids));
    }
    FenetresStore &fenetres = m_app.fenetres();
    if (fenetres.rangs().contains(id)) {
        QHash<QString, double> rangs = fenetres.rangs();
        rangs.remove(id);
        fenetres.setRangs(std::move(rangs));
    }
}

// ---- Births ----

QHash<QString, QDateTime> Choregraphe::naissancesFraiches(const QHash<QString, QDateTime> &naissances,
                                                          const QDateTime &maintenant, qint64 fenetreMs)
{
    QHash<QString, QDateTime> fraiches;
    for (auto it = naissances.cbegin(); it != naissances.cend(); ++it)
        if (it.value().msecsTo(maintenant) < fenetreMs)
            fraiches.insert(it.key(), it.value());
    return fraiches;
}

std::optional<QString> Choregraphe::cibleDuRegard(const QHash<QString, QDateTime> &naissances,
                                                  const QDateTime &maintenant,
                                                  const std::optional<QString> &focus, qint64 fenetreMs)
{
    const auto fraiches = naissancesFraiches(naissances, maintenant, fenetreMs);
    if (fraiches.isEmpty())
        return std::nullopt;
    if (focus && fraiches.contains(*focus))
        return focus;
    auto derniere = fraiches.cbegin();
    for (auto it = fraiches.cbegin(); it != fraiches.cend(); ++it)
        if (it.value() > derniere.value() || (it.value() == derniere.value() && it.key() > derniere.key()))
            derniere = it;
    return derniere.key();
}

void Choregraphe::noterNaissance(const QString &id)
{
    const QDateTime maintenant = m_app.horloge().maintenant();
    naissances = naissancesFraiches(naissances, maintenant, fraicheurMs);
    naissances.insert(id, maintenant);
}

void Choregraphe::naitreDansLaGrille(const QString &id, const QString &reason,
                                     const std::function<void()> &enregistrer,
                                     const std::function<void()> &paraitre)
{
    noterNaissance(id);
    LayoutStore &geo = m_app.geo();
    const auto placer = [&] {
        if (RangementFenetres::aLOuverture()) {
            m_rangement.reset();
            choreograph(reason, false, false);
            reposLayoutJusqua = m_app.horloge().maintenant().addMSecs(reposMs);
        } else {
            poserSansDeranger(id);
        }
    };
    if (geo.reduceMotion) {
        {
            LayoutStore::Ambiance sansAnimation(geo, AnimationLayout::aucune());
            if (enregistrer)
                enregistrer();
            placer();
        }
        LayoutStore::Ambiance fondu(geo, AnimationLayout::easeOut(0.14));
        if (paraitre)
            paraitre();
    } else {
        LayoutStore::Ambiance ressort(geo, AnimationLayout::ressort(0.38, 0.92));
        if (enregistrer)
            enregistrer();
        placer();
        if (paraitre)
            paraitre();
    }
    demanderRegardNaissance();
}

void Choregraphe::poserSansDeranger(const QString &id)
{
    LayoutStore &geo = m_app.geo();
    FenetresStore &fenetres = m_app.fenetres();
    const QStringList ids = fenetres.idsOrdonnes();
    QList<QRectF> obstacles;
    for (const QString &autre : ids) {
        if (autre == id)
            continue;
        if (const auto p = geo.position(autre))
            obstacles.append(rectCentre(*p, geo.size(autre).value_or(tailleFenetre)));
    }
    obstacles += rectsDessins();
    const PlanFenetres plan = fenetres.planPour(int(ids.size()));
    const QRectF zone(20, hautColonnes, std::max(std::max(m_viewport.width(), 400.0) - 20 - 12, 240.0),
                      std::max(std::max(m_viewport.height(), 300.0) - hautColonnes - basReserve, 180.0));
    const QRectF cadre = choisirCadre(zone, obstacles, [](const QRectF &r) {
        return r.width() >= FenetreLayout::plancherLargeur && r.height() >= FenetreLayout::plancherHauteur;
    });
    const QList<FenetreLayout::Case> cases = ranger(plan, {id}, cadre, std::nullopt);
    if (cases.isEmpty())
        return;
    geo.setPosition(id, cases.first().centre);
    geo.setSize(id, cases.first().taille);
}

void Choregraphe::demanderRegardNaissance()
{
    m_regard.reset();
    m_regard = m_app.horloge().apres(std::chrono::milliseconds(delaiRegardMs), [this] {
        const auto faite = std::move(m_regard);
        poserLeRegardDeNaissance();
    });
}

void Choregraphe::poserLeRegardDeNaissance()
{
    const QDateTime maintenant = m_app.horloge().maintenant();
    if (gesteCameraJusqua && *gesteCameraJusqua > maintenant)
        return;
    const FenetresStore &fenetres = m_app.fenetres();
    if (fenetres.stageActif())
        return;
    // The cards that came since are born to the gaze as well, though not to the layout.
    m_cartesVenues = naissancesFraiches(m_cartesVenues, maintenant, fraicheurMs);
    QHash<QString, QDateTime> venues = naissances;
    venues.insert(m_cartesVenues);
    const auto cible = cibleDuRegard(venues, maintenant, fenetres.focusId(), fraicheurMs);
    if (!cible)
        return;
    LayoutStore &geo = m_app.geo();
    const auto centre = geo.position(*cible);
    if (!centre)
        return;
    const QSizeF taille = geo.size(*cible).value_or(choreoWorldSize(*cible));
    if (m_viewport.width() <= 1 || m_viewport.height() <= 1 || taille.width() <= 0 || taille.height() <= 0)
        return;

    const double s = std::max(geo.canvasScale(), 0.01);
    const QPointF o = geo.canvasOffset();
    const QRectF monde = rectCentre(*centre, taille);
    const QRectF ecran(o.x() + s * monde.left(), o.y() + s * monde.top(), s * monde.width(),
                       s * monde.height());
    const QRectF vue(14, 32, std::max(m_viewport.width() - 14 - 12, 1.0),
                     std::max(m_viewport.height() - 32 - 106, 1.0));

    double dx = 0;
    if (vue.width() < ecran.width())
        dx = vue.center().x() - ecran.center().x();
    else if (ecran.left() < vue.left())
        dx = vue.left() - ecran.left();
    else if (ecran.right() > vue.right())
        dx = vue.right() - ecran.right();
    double dy = 0;
    if (vue.height() < ecran.height())
        dy = vue.center().y() - ecran.center().y();
    else if (ecran.top() < vue.top())
        dy = vue.top() - ecran.top();
    else if (ecran.bottom() > vue.bottom())
        dy = vue.bottom() - ecran.bottom();
    else if (std::abs(dx) <= 1)
        return;

    if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
        return;
    geo.setCanvasOffset(o + QPointF(dx, dy), geo.reduceMotion
                                                 ? std::nullopt
                                                 : std::optional(AnimationLayout::ressort(0.42, 0.92)));
}

// ---- Enrolment ----

void Choregraphe::enrolerLesNoeuds()
{
    const QList<AgentPanel> &panneaux = m_app.agentFeed().agents();
    for (auto it = panneaux.crbegin(); it != panneaux.crend(); ++it)
        if (it->status == AgentStatus::Working) {
            lastActiveAgentId = QStringLiteral("agent.") + toRaw(it->kind);
            break;
        }

    FenetresStore &fenetres = m_app.fenetres();
    const QHash<QString, double> &rangs = fenetres.rangs();

    // The notes' node ids, newest first. New notes come at the head: the ids of the others are
    // kept, and while the ranks are as the last pass left them, those notes are all ranked still
    // and none of them needs looking at again.
    const QList<NoteItem> &notes = m_app.notes();
    qsizetype notesVenues = 0;
    bool notesEnTete = true;
    const quint64 generation = m_app.notesGeneration();
    const qsizetype enTete = m_app.notesEnTete();
    if (generation != m_generationNotesVue || enTete != m_notesEnTeteVues) {
        const qsizetype venues = notes.size() - m_noeudsNotes.size();
        bool suite = venues >= 0;
        if (generation == m_generationNotesVue) {
            suite = venues == enTete - m_notesEnTeteVues;
        } else {
            // Set anew: the ids kept still stand for the list's tail when it only gained a head.
            const QLatin1StringView prefixe("note.");
            for (qsizetype i = 0; suite && i < m_noeudsNotes.size(); ++i)
                suite = QStringView(m_noeudsNotes[i]).sliced(prefixe.size()) == notes[venues + i].id;
        }
        if (suite) {
            for (qsizetype i = venues - 1; i >= 0; --i)
                m_noeudsNotes.prepend(QStringLiteral("note.") + notes[i].id);
        } else {
            m_noeudsNotes.clear();
            m_noeudsNotes.reserve(notes.size());
            for (const NoteItem &n : notes)
                m_noeudsNotes.append(QStringLiteral("note.") + n.id);
        }
        m_generationNotesVue = generation;
        m_notesEnTeteVues = enTete;
        notesVenues = suite ? venues : m_noeudsNotes.size();
        notesEnTete = suite;
    }
    const bool parLesVenues = m_enrole && notesEnTete && m_versionRangsVue == fenetres.versionRangs();

    // (id, own rank) in the sources' order; of the notes, only those to look at.
    QList<std::pair<QString, std::optional<double>>> candidats;
    const auto ajouter = [&candidats](const QString &id, std::optional<double> rang = std::nullopt) {
        candidats.append({id, rang});
    };
    const auto depuisLaFin = [&ajouter](const QStringList &ids, const QString &prefixe) {
        for (auto it = ids.crbegin(); it != ids.crend(); ++it)
            ajouter(prefixe + *it);
    };
    for (const QString &id : SourcesCanvas::lire<QStringList>(sources.cartesChat, {}))
        ajouter(id);
    for (const QString &id : SourcesCanvas::lire<QStringList>(sources.cartesHeadless, {}))
        ajouter(id);
    for (const QString &id : SourcesCanvas::lire<QStringList>(sources.missions, {}))
        ajouter(QStringLiteral("mission.") + id);
    for (const FenetreDoc &d : m_app.fenetres().docs())
        ajouter(d.docId, d.rang);
    const qsizetype debutNotes = candidats.size();
    const qsizetype aVoir = parLesVenues ? notesVenues : m_noeudsNotes.size();
    for (qsizetype i = aVoir - 1; i >= 0; --i)
        ajouter(m_noeudsNotes[i]);
    const qsizetype finNotes = candidats.size();
    depuisLaFin(SourcesCanvas::lire<QStringList>(sources.memoireCards, {}), QStringLiteral("mem."));
    if (SourcesCanvas::lire<bool>(sources.pageReading, false))
        ajouter(QStringLiteral("card.pagereading"));
    depuisLaFin(SourcesCanvas::lire<QStringList>(sources.toolResults, {}), QStringLiteral("tool."));
    depuisLaFin(SourcesCanvas::lire<QStringList>(sources.classeurCards, {}), QStringLiteral("classeur."));
    depuisLaFin(SourcesCanvas::lire<QStringList>(sources.generativeCards, {}), QStringLiteral("gen."));
    if (SourcesCanvas::lire<bool>(sources.souteVisible, false))
        ajouter(QStringLiteral("card.soute"));
    const bool desCartes = !candidats.isEmpty() || !m_noeudsNotes.isEmpty();
    const int jobs = SourcesCanvas::lire<int>(sources.jobs, 0);
    if (jobs > 0)
        ajouter(QStringLiteral("card.jobs"));

    // Read in place, changed in place: a canvas may hold thousands of notes, and a pass that
    // adds one card must not copy and compare every rank.
    if (jobs == 0 && !desCartes && fenetres.fenetres().isEmpty() &&
        !std::any_of(rangs.keyBegin(), rangs.keyEnd(), [](const QString &id) {
            const auto kind = KindsNoeud::pour(id);
            return kind == KindNoeud::terminal || kind == KindNoeud::utilitaire;
        })) {
        for (const AgentPanel &p : panneaux) {
            const QString id = QStringLiteral("agent.") + toRaw(p.kind);
            const bool occupe = p.status != AgentStatus::Idle || id == lastActiveAgentId;
            const bool revele =
                sources.agentRevele ? sources.agentRevele(p.kind) : !m_app.apparence().zenHidden(id);
            if (occupe && revele)
                ajouter(id);
        }
    }

    // New cards take the next free rank, counting the ones just given.
    double prochain = fenetres.prochainRang();
    // The cards held by a source other than the notes.
    QSet<QString> autres;
    QList<std::pair<QString, double>> ajouts;
    QSet<QString> ajoutes;
    bool venue = false;
    for (qsizetype i = 0; i < candidats.size(); ++i) {
        const auto &[id, rang] = candidats[i];
        if (i < debutNotes || i >= finNotes)
            autres.insert(id);
        if (rangs.contains(id) || ajoutes.contains(id))
            continue;
        // A card that comes after the first pass (a hold's answer, a result) is a birth: the
        // gaze makes sure the user sees it, wherever the camera was left.
        if (m_enrole) {
            m_cartesVenues.insert(id, m_app.horloge().maintenant());
            venue = true;
        }
        const double r = rang.value_or(prochain);
        ajouts.append({id, r});
        ajoutes.insert(id);
        if (KindsNoeud::pour(id))
            prochain = std::max(prochain, r + 1);
    }
    // An automatically enrolled card whose source no longer holds it loses its rank. The ranks
    // that are not the notes' are kept aside: after an add at the head of the notes, with the
    // ranks as the last pass left them, only those can have lost their card.
    const auto fraiches = naissancesFraiches(naissances, m_app.horloge().maintenant(), fraicheurMs);
    const auto perdue = [&](const QString &id) {
        const auto kind = KindsNoeud::pour(id);
        return kind && KindsNoeud::estAuto(*kind) && !fraiches.contains(id);
    };
    QStringList retraits;
    if (parLesVenues) {
        for (const QString &id : std::as_const(m_rangsHorsNotes))
            if (!autres.contains(id) && perdue(id))
                retraits.append(id);
    } else {
        const QSet<QString> desNotes(m_noeudsNotes.cbegin(), m_noeudsNotes.cend());
        m_rangsHorsNotes.clear();
        for (auto it = rangs.cbegin(); it != rangs.cend(); ++it) {
            if (desNotes.contains(it.key()))
                continue;
            if (!autres.contains(it.key()) && perdue(it.key()))
                retraits.append(it.key());
            else
                m_rangsHorsNotes.insert(it.key());
        }
    }
    for (const QString &id : std::as_const(retraits))
        m_rangsHorsNotes.remove(id);
    for (const auto &[id, rang] : std::as_const(ajouts))
        if (autres.contains(id))
            m_rangsHorsNotes.insert(id);
    fenetres.changerRangs(ajouts, retraits);
    m_versionRangsVue = fenetres.versionRangs();
    m_enrole = true;
    if (venue)
        demanderRegardNaissance();
}

// ---- Card columns ----

QStringList Choregraphe::choreoVisibleCardIds() const
{
    QStringList ids;
    if (SourcesCanvas::lire<std::optional<SourcesCanvas::CarteForge>>(sources.forgeMissionCard, std::nullopt))
        ids.append(QString::fromLatin1(forgeMissionCardId));
    const SourcesCanvas::Relais relais = SourcesCanvas::lire<SourcesCanvas::Relais>(sources.relais, {});
    if (relais.armes + relais.autres > 0)
        ids.append(QStringLiteral("card.relais"));
    return ids;
}

void Choregraphe::assignSlots(const QStringList &visible)
{
    LayoutStore &geo = m_app.geo();
    for (const QString &id : visible) {
        if (geo.cardColumn.contains(id))
            continue;
        int colonne = 3;
        if (id == QLatin1StringView(forgeMissionCardId))
            colonne = 2;
        else if (id == QLatin1StringView("noeud-taches"))
            colonne = 0;
        geo.cardColumn.insert(id, colonne);
        if (!geo.cardOrder.contains(id)) {
            double plusGrand = 0;
            for (double o : std::as_const(geo.cardOrder))
                plusGrand = std::max(plusGrand, o);
            geo.cardOrder.insert(id, geo.cardOrder.isEmpty() ? 1 : plusGrand + 1);
        }
    }
}

Choregraphe::ColumnGeometry Choregraphe::columnGeometry(double V, double g)
{
    const double deuxLarges = g + 430 + 240;
    const double gauche1 = g + 330;
    const double milieu = std::max(V - 12 - 300 - g - gauche1, 360.0);
    ColumnGeometry geo;
    geo.split = deuxLarges <= milieu;
    double largeur1 = milieu, largeur2 = milieu;
    if (geo.split) {
        largeur2 = std::max((milieu - g) * 0.38, 240.0);
        largeur1 = milieu - g - largeur2;
    }
    geo.largeurs[0] = 310;
    geo.largeurs[1] = largeur1;
    geo.largeurs[2] = largeur2;
    geo.largeurs[3] = 300;
    geo.centres[0] = 175;
    geo.centres[1] = gauche1 + largeur1 / 2;
    geo.centres[2] = geo.split ? gauche1 + largeur1 + g + largeur2 / 2 : gauche1 + largeur1 / 2;
    geo.centres[3] = V - 12 - 150;
    return geo;
}

QSizeF Choregraphe::choreoWorldSize(const QString &id) const
{
    const LayoutStore &geo = m_app.geo();
    if (id == QLatin1StringView(clarifyCardId)) {
        if (const auto champs =
                SourcesCanvas::lire<std::optional<QList<bool>>>(sources.pendingForm, std::nullopt))
            return {360, TaillesCartes::clarifyFormHeight(*champs)};
    }
    if (id.startsWith(QLatin1StringView("gen."))) {
        const std::optional<double> autoH =
            sources.generativeAutoHeight ? sources.generativeAutoHeight(id) : std::nullopt;
        const double hauteurAuto = autoH.value_or(240);
        if (const auto stockee = geo.size(id))
            return {stockee->width(), std::max(hauteurAuto, stockee->height())};
        return {430, hauteurAuto};
    }
    if (!id.startsWith(QLatin1StringView("mem.")))
        return TaillesCartes::tailleRangee(m_app, id);
    return geo.size(id).value_or(QSizeF(420, 320));
}

QList<QRectF> Choregraphe::rectsDessins() const
{
    QList<QRectF> cadres;
    for (const SourcesCanvas::Forme &f :
         SourcesCanvas::lire<QList<SourcesCanvas::Forme>>(sources.formesDessin, {})) {
        if (f.points.isEmpty()) {
            cadres.append(QRectF());
            continue;
        }
        if (f.cadreTexte) {
            cadres.append(*f.cadreTexte);
            continue;
        }
        // Qt's united() skips empty rectangles, so the box of the points is taken by hand.
        double x0 = f.points.first().x(), x1 = x0, y0 = f.points.first().y(), y1 = y0;
        for (const QPointF &p : f.points) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        const double marge = std::max(f.epaisseur, 8.0);
        cadres.append(QRectF(x0 - marge, y0 - marge, x1 - x0 + 2 * marge, y1 - y0 + 2 * marge));
    }
    return FenetreLayout::obstaclesDessins(cadres);
}

// ---- The viewport ----

void Choregraphe::viewportChanged(QSizeF taille)
{
    if (taille.width() <= 100 || taille.height() <= 100)
        return;
    const QSizeF avant = m_viewport;
    m_viewport = taille;
    emit viewportMisAJour();
    const double ecart =
        std::abs(taille.width() - avant.width()) + std::abs(taille.height() - avant.height());
    if (!hasRealViewport || ecart > 40) {
        const bool dejaReel = hasRealViewport;
        hasRealViewport = true;
        choreograph(QStringLiteral("apply-layout"), dejaReel, true);
    }
}
