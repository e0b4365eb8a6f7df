#pragma once

#include "shell/Cadence.h"
#include "shell/Crochet.h"
#include "terminals/EcranTerminal.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRawFont>
#include <QStaticText>

#include <cstdint>
#include <functional>
#include <optional>

class QQuickWindow;
class QTimer;

// Draws one terminal screen and turns keys and the mouse into what the child expects.
// It never owns the screen or the process: the surface does.
// The screen reaches the window as bands of a few rows, each its own opaque texture: a band
// is painted and uploaded again only when what it shows has changed. When most bands have
// changed (a full-screen redraw), the whole view goes up as one texture that every band draws
// from, in one batch, and stays so while such redraws keep coming. Bands are painted on the
// GUI thread while the items are polished, so the render thread only uploads them and draws
// the previous frame meanwhile. Under the software renderer, which draws every band itself on
// one thread, bands are painted at the size the view has on screen, once a zoom has settled,
// and only those that changed: a card shown small costs the pixels it shows.
class VueEmulateur : public QQuickItem {
    Q_OBJECT
public:
    static constexpr qreal largeurMin = 80;
    static constexpr qreal hauteurMin = 60;
    static constexpr int delaiEscamotageMs = 300;
    static constexpr qreal opaciteCurseur = 0.85;

    // An image the cockpit shows inline; it is drawn over the text, never parsed.
    struct Apercu {
        qint64 ligneAbsolue = 0; // history lines + screen row when it was placed
        int colonne = 0;
        int colonnes = 0; // width in cells
        int lignes = 0;   // height in cells
        QImage image;
    };

    static constexpr int rangeesParBande = 6;
    static constexpr int tenueEntiereMs = 250;
    // Output this soon after a key typed here is its echo: drawn at once.
    static constexpr int delaiEchoMs = 150;
    // Under the software renderer, output pouring in is drawn at every second tick of the
    // shared clock, about 15 times a second: a reader follows a scrolling log at that pace, and
    // there each frame costs the CPU the view's pixels. A GPU draws it at every tick.
    static constexpr int ticsSortieLogiciel = Cadence::ticsLogiciel;
    // A zoom still this long: the software renderer's bands are painted again at the new size.
    static constexpr int reglageEchelleMs = 150;

    explicit VueEmulateur(EcranTerminal *ecran, QQuickItem *parent = nullptr);

    // The whole view, as the window shows it.
    void paint(QPainter *painter);

    void definirPolice(const QFont &police);
    QFont police() const { return m_police; }
    QSizeF tailleCellule() const { return m_cellule; }
    void definirFond(const QColor &fond);

    // Scroll-back: how many lines above the live screen the view shows.
    int defilement() const { return m_defilement; }
    void defiler(int lignes);

    // Hides the view after a short delay unless shown again meanwhile (no flicker when a
    // window is moved between layers).
    void escamoter(bool cacher);
    bool escamotageVoulu() const { return m_escamotageVoulu; }

    void ajouterApercu(const Apercu &apercu);

    // The program has ended: nothing reads what is typed any more, so keys go on to the cockpit
    // (its shortcuts need no Shift then); only copying and scrolling the last screen stay.
    void fermerSaisie() { m_saisieFermee = true; }
    bool saisieFermee() const { return m_saisieFermee; }

    // Cell under a point of the view, if any.
    std::optional<PositionTerminal> celluleA(QPointF point) const;

    Crochet<void()> quandClic{"VueEmulateur::quandClic"};
    Crochet<bool()> quandCollageImage{"VueEmulateur::quandCollageImage"};
    Crochet<void(const QString &)> quandCheminClique{"VueEmulateur::quandCheminClique"};
    // Finds the file path on a line of text at or nearest a character position (Ctrl+click).
    Crochet<std::optional<QString>(const QString &, int)> chercheurChemin{"VueEmulateur::chercheurChemin"};
    // Opens a link that is not a file (a web address); the system opener by default.
    Crochet<void(const QString &)> ouvrirLien{"VueEmulateur::ouvrirLien"};
    // Monotonic nanoseconds: how long a redrawn view stays in one piece.
    Crochet<std::uint64_t()> horloge{"VueEmulateur::horloge"};

    // Activating an OSC 8 link: files go to the path handler, the rest is opened.
    void activerLien(const QString &lien);
    void collerPressePapiers();

    // The window shows the view as one texture rather than band by band (read between frames).
    bool dUnBloc() const { return m_dUnBloc; }
    // How much larger than its own size the view shows in the window.
    qreal echelleEcran() const;
    // The scale the bands are painted at: 1 on a GPU, where the texture is scaled as it is
    // drawn; under the software renderer, the view's scale on screen when it last settled.
    qreal echellePeinte() const;

    // Latency trace (WX_PERF=1): the child's output is about to reach the screen model.
    void noterSortieRecue();

    // The user typed, pasted or clicked into this terminal: what the child answers is drawn at once.
    void noterFrappe();
    // Output reached the screen and waits for the shared clock's tick, or for the view to show.
    bool sortieEnAttente() const { return m_sortieEnAttente; }
    // Ticks of the shared clock between two frames of output pouring in, in the window shown.
    // Output after a pause of that long, and the echo of a key, are drawn at once.
    int ticsParSortie() const;

signals:
    void grilleVoulue(int colonnes, int lignes);

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // What one row shows: its cells as drawn (selection folded into inverse) and where a
    // cursor sits on it (-1: none; the block under focus, else its outline).
    struct RangeeDessinee {
        QList<CelluleTerminal> cellules;
        int colonneCurseur = -1;
        bool curseurPlein = false;
        bool operator==(const RangeeDessinee &) const = default;
    };
    struct BandeDessinee {
        QList<RangeeDessinee> rangees;
        QRectF cadre;
        quint64 generation = 0;
        QRgb encreDefaut = 0;
        bool operator==(const BandeDessinee &) const = default;
    };
    // A band painted ahead of the scene graph's synchronisation; no image when the window
    // shows it already.
    struct BandePreparee {
        BandeDessinee etat;
        QImage image;
    };
    RangeeDessinee rangeeDessinee(int rangee) const;
    int nombreBandes() const;
    BandeDessinee bandeDessinee(int bande, int total, QRgb encreDefaut) const;
    QImage peindreBande(const BandeDessinee &etat, int bande, qreal dpr);
    // The whole view for one texture: its bands stacked, each lined with copies of its own
    // edge rows.
    QImage peindreTout(const QList<BandeDessinee> &etats, qreal dpr);
    static bool logiciel(const QQuickWindow *fenetre);
    // Device pixels per unit of the view in the bands painted for this window.
    qreal ratioPeinture(const QQuickWindow *fenetre) const;
    // At each frame the window draws: a zoom that has moved the view's scale on screen is
    // painted at that scale once it stays there.
    void suivreEchelle(QQuickWindow *fenetre);
    void surImageFenetre();
    // At least half the bands show something new against what the window shows: the view
    // goes up whole.
    bool plupartChangent(const QList<BandeDessinee> &etats) const;
    // The view is whole and most of its bands changed lately: it stays whole.
    bool tenueEnCours(const QList<BandeDessinee> &etats) const;
    std::uint64_t maintenant() const;
    // What the view shows has changed: paint again before the next frame.
    void rafraichir();
    // The screen changed under the child's output: drawn now, at the next tick, or once shown.
    void surSortie();
    void sortieAuTic();
    // Shown in its window, some of it inside the window's bounds.
    bool enVue() const;
    // Waits for the view to come into sight: at each frame the window draws (a camera moving),
    // whether it now is.
    void guetter();
    // Paints the view's rows from `premiere` to `derniere` (excluded) and what lies under them,
    // down to `bas` for the last band.
    void peindreRangees(QPainter *p, int premiere, int derniere, qreal haut, qreal bas);
    // Anything that changes every row's pixels at once (font, colours, scroll, previews).
    void toutRepeindre();

    // Position in the line's text of the character drawn in this cell.
    int caractereSous(PositionTerminal cel) const;
    // The drag that selected is over: its text becomes the primary selection.
    void finirSelection();
    void recalculerGrille();
    const QStaticText &texteStatique(const QString &texte, bool gras, bool italique);
    QColor couleur(const CelluleTerminal &c, bool fond) const;
    // The ink a cell is drawn with on its background: readable on a light one.
    QColor lisible(const QColor &encre, const QColor &fond) const;

    QPointer<EcranTerminal> m_ecran;
    QFont m_police;
    QFont m_policeGras, m_policeItalique, m_policeGrasItalique;
    QSizeF m_cellule{8, 16};
    qreal m_ascendante = 12;
    QColor m_fond{0x10, 0x10, 0x10};
    bool m_fondClair = false;
    int m_defilement = 0;
    bool m_escamotageVoulu = false;
    bool m_saisieFermee = false;
    QTimer *m_escamotage = nullptr;
    std::optional<PositionTerminal> m_ancreSelection;
    QHash<QString, QStaticText> m_glyphes;
    // Inks as drawn, by (ink, background): the last pair, and the others seen.
    mutable std::pair<quint64, QColor> m_dernierContraste{~quint64(0), QColor()};
    mutable QHash<quint64, QColor> m_contrastes;
    // Per style (bold 1, italic 2): the font as raw glyphs, and the glyph of each ASCII
    // character drawn in one cell (0: drawn on its own).
    QRawFont m_polices[4];
    quint32 m_glyphesAscii[4][128] = {};
    QList<Apercu> m_apercus;
    std::uint64_t m_t0Echo = 0; // monotonic ns of the first output not drawn yet
    // What each band of the window's nodes shows; read and written while the scene graph
    // synchronises (the GUI thread waits then).
    QList<BandeDessinee> m_bandes;
    quint64 m_generation = 1;
    // Counts the changes that reach the window, so a sync can tell that its polish is current.
    quint64 m_version = 1;
    // The window shows the whole view as one texture (after a change to most bands).
    bool m_dUnBloc = false;
    std::uint64_t m_toutChange = 0;     // when most bands last changed (monotonic ns)
    std::uint64_t m_derniereSortie = 0; // when output last reached the screen (ns)
    std::uint64_t m_derniereFrappe = 0; // when a key was last typed here (ns)
    bool m_sortieEnAttente = false;
    QMetaObject::Connection m_guet;
    QList<BandePreparee> m_preparees;
    QImage m_prepareeEntiere;
    quint64 m_versionPreparee = 0;
    qreal m_dprPrepare = 0;
    // Software renderer: the scale the bands are painted at (0 until the first), the scale
    // last seen on screen, and the wait for a zoom to settle.
    qreal m_echelle = 0;
    qreal m_echelleVue = 0;
    QTimer *m_reglageEchelle = nullptr;
    QMetaObject::Connection m_suiviEchelle;
};
