#pragma once

#include "canvas/GestesCanvas.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class AppState;

// What the canvas view shows of its layers and what its gestures do, from the state: the
// wallpaper and its veil, the grid's and the vignette's strength, the zen breathing, the
// star field; the pan, the tap on the empty canvas, the viewport's size, reduce motion, and
// the timing of a scene's first render.
namespace CouchesCanvas {

struct Etat {
    bool fondVisible = false;
    double opaciteFond = 0;
    double opaciteGrille = 1;
    bool vignetteVisible = true;
    double opaciteVignette = 1;
    double echelleZen = 1;
    bool etoilesVisibles = true;
    double opaciteEtoiles = 1;
    bool operator==(const Etat &) const = default;
};
Etat etat(double zenProgress, bool avecFond, bool mouvementReduit);

} // namespace CouchesCanvas

class ControleurCanvas : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool fondVisible READ fondVisible NOTIFY change)
    Q_PROPERTY(double opaciteFond READ opaciteFond NOTIFY change)
    Q_PROPERTY(bool fondVideo READ fondVideo NOTIFY change)
    Q_PROPERTY(QUrl urlFond READ urlFond NOTIFY change)
    Q_PROPERTY(QUrl affiche READ affiche NOTIFY change)
    Q_PROPERTY(double opaciteGrille READ opaciteGrille NOTIFY change)
    Q_PROPERTY(bool vignetteVisible READ vignetteVisible NOTIFY change)
    Q_PROPERTY(double opaciteVignette READ opaciteVignette NOTIFY change)
    Q_PROPERTY(double echelleZen READ echelleZen NOTIFY change)
    // The rubber band in view points while one is drawn, else an empty rectangle.
    Q_PROPERTY(QRectF rectSelection READ rectSelection NOTIFY rectSelectionChanged)
    // The rubber band while a drag selects, even a drag that has not moved yet, and as drawn.
    Q_PROPERTY(bool selectionPresente READ selectionPresente NOTIFY rectSelectionChanged)
    Q_PROPERTY(QRectF rectSelectionDessine READ rectSelectionDessine NOTIFY rectSelectionChanged)
    Q_PROPERTY(bool etoilesVisibles READ etoilesVisibles NOTIFY change)
    Q_PROPERTY(double opaciteEtoiles READ opaciteEtoiles NOTIFY change)
    Q_PROPERTY(bool gele READ gele NOTIFY change)
    Q_PROPERTY(bool mouvementReduit READ mouvementReduit NOTIFY change)
    Q_PROPERTY(QVariantList etoiles READ etoiles CONSTANT)
    // The world's sources: notes and terminals keyed by id, and the items waiting at the foot.
    Q_PROPERTY(QAbstractItemModel *notes READ notes NOTIFY appChanged)
    Q_PROPERTY(QAbstractItemModel *terminaux READ terminaux NOTIFY appChanged)
    // The raw roles of the open crew windows, in their order.
    Q_PROPERTY(QStringList fenetresAgents READ fenetresAgents NOTIFY fenetresAgentsChanged)
    Q_PROPERTY(QVariantList attentes READ attentes NOTIFY attentesChanged)
    // Role raw value → what the role asks of the user ("repos", "travaille", "besoinDeVous",
    // "fini"), from its panel and the missions.
    Q_PROPERTY(QVariantMap attentionsAgents READ attentionsAgents NOTIFY attentionsAgentsChanged)
    // The tmux sessions a previous run left behind.
    Q_PROPERTY(QObject *survivants READ survivants NOTIFY appChanged)
    // The conversation over the Agent Client Protocol, and whether its window shows (the
    // user default "spike.acp", read again at each redraw, never written).
    Q_PROPERTY(QObject *conversationACP READ conversationACP NOTIFY appChanged)
    Q_PROPERTY(bool spikeACP READ spikeACP NOTIFY change)
    // The journal windows switched on ("spike.codex", "spike.claude", "spike.kimi"): {id, conversation,
    // titre, symbole}.
    Q_PROPERTY(QVariantList journaux READ journaux NOTIFY journauxChanged)
public:
    explicit ControleurCanvas(QObject *parent = nullptr);

    QObject *appObjet() const;
    void setApp(QObject *app);
    void setApp(AppState *app);

    bool fondVisible() const { return m_etat.fondVisible; }
    double opaciteFond() const { return m_etat.opaciteFond; }
    bool fondVideo() const { return m_video; }
    QUrl urlFond() const { return m_url; }
    QUrl affiche() const { return m_affiche; }
    double opaciteGrille() const { return m_etat.opaciteGrille; }
    bool vignetteVisible() const { return m_etat.vignetteVisible; }
    double opaciteVignette() const { return m_etat.opaciteVignette; }
    double echelleZen() const { return m_etat.echelleZen; }
    bool etoilesVisibles() const { return m_etat.etoilesVisibles; }
    double opaciteEtoiles() const { return m_etat.opaciteEtoiles; }
    // The video wallpaper holds still: night watch, reduce motion or paused animations.
    bool gele() const { return m_gele; }
    bool mouvementReduit() const { return m_mouvementReduit; }
    QVariantList etoiles() const;
    QAbstractItemModel *notes() const { return m_notes.get(); }
    QAbstractItemModel *terminaux() const { return m_terminaux.get(); }
    QVariantList attentes() const { return m_attentes; }
    QObject *survivants() const;
    QStringList fenetresAgents() const;
    QObject *conversationACP() const;
    bool spikeACP() const { return m_spikeACP; }
    QVariantList journaux() const;
    // A journal window shown: its conversation pointed, started and tied.
    Q_INVOKABLE void actualiserJournal(const QString &id);
    // The survivors' probe, asked each time their layer comes on screen (it runs once).
    Q_INVOKABLE void sonderSurvivants();
    // A terminal's surface, while one is mounted; `version` is the mounts' counter.
    Q_INVOKABLE QObject *surface(const QString &sessionId, int version = 0) const;
    Q_PROPERTY(int versionSurfaces READ versionSurfaces NOTIFY surfacesChanged)
    int versionSurfaces() const { return m_versionSurfaces; }
    // The waiting items read again; their sources call it when they change.
    Q_INVOKABLE void rafraichirAttentes();

    QRectF rectSelection() const { return m_rectSelection.value_or(QRectF()); }
    bool selectionPresente() const { return m_rectSelection.has_value(); }
    QRectF rectSelectionDessine() const
    {
        return m_rectSelection ? GestesCanvas::rectDessine(*m_rectSelection) : QRectF();
    }
    QVariantMap attentionsAgents() const { return m_attentionsAgents; }
    Q_INVOKABLE void panChangement(QPointF translation);
    Q_INVOKABLE void panFin();
    // A drag on the empty canvas, in view points: it selects drawings or pans.
    Q_INVOKABLE void glisserFond(QPointF debut, QPointF courant);
    Q_INVOKABLE void finGlisserFond();
    // The drawings are painted at this zoom.
    Q_INVOKABLE bool peintLesDessins(double echelle) const;
    Q_INVOKABLE void tapVide();
    // The note card's close button.
    Q_INVOKABLE void fermerNote(const QString &noteId);
    // A tap on the far-zoom face that stands for a card not built.
    Q_INVOKABLE void tapNoeud(const QString &noeudId, bool double_);
    // An agent card's stop button: the role's running and queued works go.
    Q_INVOKABLE void arreterAgent(const QString &kind);
    // A tap on the stage's backdrop.
    Q_INVOKABLE void sortirDuStage();
    Q_INVOKABLE void viewport(QSizeF taille);
    // The system's reduce-motion setting, read when the canvas comes on screen.
    Q_INVOKABLE void lireMouvementReduit();
    Q_INVOKABLE void recalculer();

signals:
    void rectSelectionChanged();
    void appChanged();
    void fenetresAgentsChanged();
    void change();
    void attentesChanged();
    void attentionsAgentsChanged();
    void surfacesChanged();
    void journauxChanged();

private:
    void sceneRendue();
    void rafraichirAttentionsAgents();

    QPointer<AppState> m_app;
    QList<QMetaObject::Connection> m_liens;
    GestesCanvas::Pan m_pan;
    std::optional<QRectF> m_rectSelection;
    CouchesCanvas::Etat m_etat;
    bool m_video = false;
    QUrl m_url;
    QUrl m_affiche;
    bool m_gele = false;
    bool m_mouvementReduit = false;
    std::unique_ptr<QAbstractItemModel> m_notes;
    std::unique_ptr<QAbstractItemModel> m_terminaux;
    QVariantList m_attentes;
    QVariantMap m_attentionsAgents;
    int m_versionSurfaces = 0;
    bool m_spikeACP = false;
    QStringList m_journaux; // the ids of the journal windows switched on
};
