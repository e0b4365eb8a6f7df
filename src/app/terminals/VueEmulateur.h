#pragma once

#include "terminals/EcranTerminal.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRawFont>
#include <QStaticText>

#include <cstdint>
#include <functional>
#include <optional>

class QTimer;

// Draws one terminal screen and turns keys and the mouse into what the child expects.
// It never owns the screen or the process: the surface does.
class VueEmulateur : public QQuickPaintedItem {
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

    explicit VueEmulateur(EcranTerminal *ecran, QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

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

    // Cell under a point of the view, if any.
    std::optional<PositionTerminal> celluleA(QPointF point) const;

    std::function<void()> quandClic;
    std::function<bool()> quandCollageImage;
    std::function<void(const QString &)> quandCheminClique;
    // Finds the file path on a line of text at or nearest a character position (Ctrl+click).
    std::function<std::optional<QString>(const QString &, int)> chercheurChemin;
    // Opens a link that is not a file (a web address); the system opener by default.
    std::function<void(const QString &)> ouvrirLien;

    // Activating an OSC 8 link: files go to the path handler, the rest is opened.
    void activerLien(const QString &lien);
    void collerPressePapiers();

    // Latency trace (WX_PERF=1): the child's output is about to reach the screen model.
    void noterSortieRecue();

signals:
    void grilleVoulue(int colonnes, int lignes);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Position in the line's text of the character drawn in this cell.
    int caractereSous(PositionTerminal cel) const;
    void recalculerGrille();
    const QStaticText &texteStatique(const QString &texte, bool gras, bool italique);
    QColor couleur(const CelluleTerminal &c, bool fond) const;

    QPointer<EcranTerminal> m_ecran;
    QFont m_police;
    QFont m_policeGras, m_policeItalique, m_policeGrasItalique;
    QSizeF m_cellule{8, 16};
    qreal m_ascendante = 12;
    QColor m_fond{0x10, 0x10, 0x10};
    int m_defilement = 0;
    bool m_escamotageVoulu = false;
    QTimer *m_escamotage = nullptr;
    std::optional<PositionTerminal> m_ancreSelection;
    QHash<QString, QStaticText> m_glyphes;
    // Per style (bold 1, italic 2): the font as raw glyphs, and the glyph of each ASCII
    // character drawn in one cell (0: drawn on its own).
    QRawFont m_polices[4];
    quint32 m_glyphesAscii[4][128] = {};
    QList<Apercu> m_apercus;
    std::uint64_t m_t0Echo = 0; // monotonic ns of the first output not drawn yet
};
