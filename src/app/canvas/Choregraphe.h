#pragma once

#include "canvas/SourcesCanvas.h"
#include "shell/NoteItem.h"
#include "windows/PlanFenetres.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class AppState;
class Echeance;
class ModeleNoeuds;

Q_MOC_INCLUDE("canvas/ModeleNoeuds.h")

// The one layout pass of the canvas and what surrounds it: the enrolment of the cards, the
// card columns, the placement of the windows by the plan, the camera's rest, the coalesced
// requests, pins, forgetting, births and the gaze that follows them. It keeps the layout's
// own memory (viewport, pins, births, rest date, camera flags, last plan). GUI thread only.
class Choregraphe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSizeF viewport READ viewport NOTIFY viewportMisAJour)
    Q_PROPERTY(QStringList epingles READ epinglesListe NOTIFY epinglesChanged)
    Q_PROPERTY(double posteColumnsBottom READ posteColumnsBottom NOTIFY posteColumnsBottomChanged)
    // Where each node sits, a row per node: what the canvas view draws from.
    Q_PROPERTY(ModeleNoeuds *noeuds READ noeuds CONSTANT)
public:
    static constexpr auto forgeMissionCardId = "card.forge.mission";
    static constexpr auto clarifyCardId = "card.clarify";
    static constexpr qint64 fraicheurMs = 600;   // a birth counts as fresh this long
    static constexpr qint64 reposMs = 2400;      // requested passes rest this long after one
    static constexpr qint64 delaiRegardMs = 350; // the gaze follows the last birth after this

    struct ColumnGeometry {
        double centres[4] = {};
        double largeurs[4] = {};
        bool split = false;
    };

    explicit Choregraphe(AppState &app);
    ~Choregraphe() override;

    // The hooks through which the stores of other subsystems plug in.
    SourcesCanvas sources;

    // ---- The pass ----
    // `retarget` is taken for the callers that pass it and has no effect.
    void choreograph(const QString &reason, bool animated = true, bool full = false,
                     const QSet<QString> &retarget = {});
    // A pass 0.28 s after the last request, never within the rest after the previous one.
    void demanderRangement(const QString &reason);
    // The user let go of a dragged node: a pending request is dropped and the layout rests.
    Q_INVOKABLE void snapDraggedCard(const QString &id);
    Q_INVOKABLE void epingler(const QString &id);
    void oublierLeNoeud(const QString &id);

    // ---- Births ----
    // Records the birth, runs `enregistrer`, places the window (re-tiling or not, after the
    // setting) and runs `paraitre`, all on one spring (or plainly and then a short fade under
    // reduced motion), then asks for the gaze.
    void naitreDansLaGrille(const QString &id, const QString &reason,
                            const std::function<void()> &enregistrer, const std::function<void()> &paraitre);
    // Places one window in the free space, moving nobody else.
    void poserSansDeranger(const QString &id);
    void noterNaissance(const QString &id);
    void demanderRegardNaissance();
    void poserLeRegardDeNaissance();
    // The births younger than `fenetre` at `maintenant`, and the one the gaze should go to.
    static QHash<QString, QDateTime> naissancesFraiches(const QHash<QString, QDateTime> &naissances,
                                                        const QDateTime &maintenant, qint64 fenetreMs);
    static std::optional<QString> cibleDuRegard(const QHash<QString, QDateTime> &naissances,
                                                const QDateTime &maintenant,
                                                const std::optional<QString> &focus, qint64 fenetreMs);

    // ---- Enrolment and the card columns ----
    void enrolerLesNoeuds();
    QStringList choreoVisibleCardIds() const;
    void assignSlots(const QStringList &visible);
    static ColumnGeometry columnGeometry(double viewportWidth, double gap);
    QSizeF choreoWorldSize(const QString &id) const;
    // The drawings' frames as obstacles, margin included.
    QList<QRectF> rectsDessins() const;

    // ---- The viewport ----
    QSizeF viewport() const { return m_viewport; }
    // The canvas view reports its size; a real change re-lays the canvas.
    Q_INVOKABLE void viewportChanged(QSizeF taille);

    // ---- The layout's memory ----
    const QSet<QString> &epingles() const { return m_epingles; }
    void setEpingles(QSet<QString> ids);
    bool cameraPanneeParLHumain = false;
    std::optional<QDateTime> gesteCameraJusqua;
    std::optional<QDateTime> reposLayoutJusqua;
    QHash<QString, QDateTime> naissances;
    QSet<QString> lastChoreoVisible;
    std::optional<PlanFenetres> dernierPlanEffectif;
    double posteColumnsBottom() const { return m_posteColumnsBottom; }
    std::optional<QString> lastActiveAgentId;
    bool hasRealViewport = false;
    bool rangementEnAttente() const { return m_rangement != nullptr; }
    bool regardEnAttente() const { return m_regard != nullptr; }
    ModeleNoeuds *noeuds() const { return m_noeuds.get(); }

signals:
    void viewportMisAJour();
    void epinglesChanged();
    void posteColumnsBottomChanged();
    // A pass has run and written what it decided.
    void passe(const QString &reason, bool animated, bool full);

private:
    void empiler(const QStringList &cartes, const ColumnGeometry &geometrie, double H,
                 QHash<QString, QPointF> &positions, QHash<QString, QSizeF> &tailles,
                 QStringList (&ordre)[4]);
    void tracer(const QString &reason, double W, double H, const QStringList (&colonnes)[4]) const;
    QStringList epinglesListe() const;

    AppState &m_app;
    QSizeF m_viewport{1224, 800};
    // The first enrolment takes in what was already there; the cards that come later are
    // births the gaze goes to.
    bool m_enrole = false;
    QHash<QString, QDateTime> m_cartesVenues;
    // The notes' node ids, newest first, kept from one enrolment to the next: a canvas may hold
    // thousands of notes, and the pass after one more must not write every id anew.
    QStringList m_noeudsNotes;
    // How far the application's notes were followed (their generation and their notes added
    // at the head), with no copy of the list kept, which would make its next add copy it all.
    std::optional<quint64> m_generationNotesVue;
    qsizetype m_notesEnTeteVues = 0;
    // The ranked nodes that are no note, and the ranks' version, as the last enrolment left them.
    QSet<QString> m_rangsHorsNotes;
    quint64 m_versionRangsVue = 0;
    QSet<QString> m_epingles;
    double m_posteColumnsBottom = 120;
    // The free windows the last pass laid out by the grid, in its frame, and the store's
    // version once written.
    struct Grille {
        QRectF cadre;
        QStringList libres;
        quint64 version = 0;
    };
    std::optional<Grille> m_grille;
    std::unique_ptr<Echeance> m_rangement;
    std::unique_ptr<Echeance> m_regard;
    std::unique_ptr<ModeleNoeuds> m_noeuds;
};
