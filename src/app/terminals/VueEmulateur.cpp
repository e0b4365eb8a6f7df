#include "terminals/VueEmulateur.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTimer>
#include <QUrl>
#include <QVarLengthArray>

#include "kit/agents/GeometrieTerminal.h"
#include "kit/transfer/BecqueeRetour.h"
#include "platform/OuvreurFichiers.h"
#include "shell/Cadence.h"
#include "shell/ChronoPerf.h"
#include "terminals/ContrasteTerminal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

Q_LOGGING_CATEGORY(lcTerminaux, "wx.terminaux", QtWarningMsg)

namespace {

double msDepuis(std::uint64_t t0)
{
    return static_cast<double>(ChronoPerf::maintenant() - t0) / 1e6;
}

int boutonSouris(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 0;
    }
}

// Scales this close are the same: a band painted at one and shown at the other loses or
// repeats at most a column of pixels in five hundred.
constexpr qreal toleranceEchelle = 0.002;

bool memeEchelle(qreal a, qreal b)
{
    return std::abs(a - b) <= toleranceEchelle * std::max(a, b);
}

} // namespace

VueEmulateur::VueEmulateur(EcranTerminal *ecran, QQuickItem *parent) : QQuickItem(parent), m_ecran(ecran)
{
    setFlag(QQuickItem::ItemHasContents, true);
    setAcceptedMouseButtons(Qt::AllButtons);
    setFlag(QQuickItem::ItemAcceptsInputMethod, true);
    setFlag(QQuickItem::ItemIsFocusScope, false);
    setImplicitSize(640, 400);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    definirPolice(mono);
    connect(ecran, &EcranTerminal::change, this, [this] { surSortie(); });
    // Output held while the view could not be seen: shown once it can.
    const auto reexaminer = [this] {
        if (m_sortieEnAttente && !Cadence::partagee().attend(this))
            sortieAuTic();
    };
    connect(this, &QQuickItem::visibleChanged, this, reexaminer);
    connect(this, &QQuickItem::windowChanged, this, reexaminer);
    connect(this, &QQuickItem::windowChanged, this,
            [this](QQuickWindow *fenetre) { suivreEchelle(fenetre); });
    chercheurChemin = &BecqueeRetour::cheminSousLaColonne;
    // Web addresses go to the system's default handler unless the owner says otherwise.
    ouvrirLien = [](const QString &lien) { OuvreurFichiers::ouvrir(lien); };
}

void VueEmulateur::definirPolice(const QFont &police)
{
    m_police = police;
    m_police.setStyleHint(QFont::Monospace);
    m_police.setKerning(false);
    m_policeGras = m_police;
    m_policeGras.setBold(true);
    m_policeItalique = m_police;
    m_policeItalique.setItalic(true);
    m_policeGrasItalique = m_policeGras;
    m_policeGrasItalique.setItalic(true);
    const QFontMetricsF fm(m_police);
    m_cellule = QSizeF(std::max<qreal>(1, fm.horizontalAdvance(u'M')),
                       std::max<qreal>(1, std::ceil(fm.lineSpacing())));
    m_ascendante = fm.ascent();
    m_glyphes.clear();
    const QFont *styles[4] = {&m_police, &m_policeGras, &m_policeItalique, &m_policeGrasItalique};
    for (int style = 0; style < 4; ++style) {
        m_polices[style] = QRawFont::fromFont(*styles[style]);
        // Only glyphs of the font itself, at its own advance: a fallback font's glyph could
        // be wider than a cell.
        const bool memeChasse =
            qFuzzyCompare(QFontMetricsF(*styles[style]).horizontalAdvance(u'M'), m_cellule.width());
        for (char16_t u = 0; u < 128; ++u) {
            quint32 glyphe = 0;
            int n = 1;
            const QChar ch(u);
            if (memeChasse && u > 32 && u < 127 && m_polices[style].isValid() &&
                m_polices[style].glyphIndexesForChars(&ch, 1, &glyphe, &n) && n == 1 &&
                m_polices[style].supportsCharacter(ch))
                m_glyphesAscii[style][u] = glyphe;
            else
                m_glyphesAscii[style][u] = 0;
        }
    }
    recalculerGrille();
    toutRepeindre();
}

void VueEmulateur::toutRepeindre()
{
    ++m_generation;
    rafraichir();
}

void VueEmulateur::rafraichir()
{
    // Whatever asks for this paint, it shows the screen as it is now, output waiting included.
    if (std::exchange(m_sortieEnAttente, false)) {
        Cadence::partagee().annuler(this);
        QObject::disconnect(m_guet);
    }
    ++m_version;
    polish();
    update();
}

void VueEmulateur::surSortie()
{
    const std::uint64_t t = maintenant();
    const std::uint64_t avant = std::exchange(m_derniereSortie, t);
    const bool echo = m_derniereFrappe != 0 && t - m_derniereFrappe < std::uint64_t(delaiEchoMs) * 1'000'000;
    // The echo of a key goes before the output waiting with it.
    if (m_sortieEnAttente && !(echo && enVue()))
        return;
    const int tics = ticsParSortie();
    const bool apresUnePause =
        avant == 0 || t - avant >= std::uint64_t(tics * Cadence::periodeMs) * 1'000'000;
    if (enVue() && (echo || apresUnePause)) {
        // The first output after a pause, or the echo of a key: no reason to wait.
        rafraichir();
        return;
    }
    m_sortieEnAttente = true;
    if (!enVue()) {
        guetter();
        return;
    }
    Cadence::partagee().auProchainTic(
        this, [this] { sortieAuTic(); }, tics);
}

int VueEmulateur::ticsParSortie() const
{
    const QQuickWindow *fenetre = window();
    return fenetre && fenetre->rendererInterface() && logiciel(fenetre) ? ticsSortieLogiciel : 1;
}

void VueEmulateur::sortieAuTic()
{
    if (!enVue()) {
        guetter();
        return;
    }
    rafraichir();
}

bool VueEmulateur::enVue() const
{
    const QQuickWindow *fenetre = window();
    if (!fenetre || !isVisible() || width() <= 0 || height() <= 0)
        return false;
    return mapRectToScene(boundingRect()).intersects(QRectF(QPointF(0, 0), fenetre->size()));
}

void VueEmulateur::guetter()
{
    QObject::disconnect(m_guet);
    // A hidden view hears of its showing from visibleChanged; one off the window's bounds only
    // comes into them through a frame that moves it (the camera, the layout).
    if (QQuickWindow *fenetre = window(); fenetre && isVisible())
        m_guet = connect(fenetre, &QQuickWindow::afterAnimating, this, [this] {
            if (enVue())
                sortieAuTic();
        });
}

void VueEmulateur::noterFrappe()
{
    m_derniereFrappe = maintenant();
}

void VueEmulateur::definirFond(const QColor &fond)
{
    if (fond == m_fond)
        return;
    m_fond = fond;
    m_fondClair = ContrasteTerminal::fondClair(fond.rgba());
    toutRepeindre();
}

void VueEmulateur::defiler(int lignes)
{
    if (!m_ecran)
        return;
    const int borne = m_ecran->lignesHistorique();
    const int nouveau = std::clamp(m_defilement + lignes, 0, borne);
    if (nouveau == m_defilement)
        return;
    m_defilement = nouveau;
    toutRepeindre();
}

void VueEmulateur::escamoter(bool cacher)
{
    if (cacher == m_escamotageVoulu)
        return;
    m_escamotageVoulu = cacher;
    if (!cacher) {
        if (m_escamotage)
            m_escamotage->stop();
        setVisible(true);
        rafraichir();
        return;
    }
    if (!m_escamotage) {
        m_escamotage = new QTimer(this);
        m_escamotage->setSingleShot(true);
        connect(m_escamotage, &QTimer::timeout, this, [this] {
            if (m_escamotageVoulu)
                setVisible(false);
        });
    }
    m_escamotage->start(delaiEscamotageMs);
}

void VueEmulateur::ajouterApercu(const Apercu &apercu)
{
    m_apercus.push_back(apercu);
    while (m_apercus.size() > 32)
        m_apercus.removeFirst();
    toutRepeindre();
}

int VueEmulateur::caractereSous(PositionTerminal cel) const
{
    // The line's text holds a wide glyph once, its screen two cells.
    int n = 0;
    for (int c = 0; c < cel.colonne; ++c)
        n += m_ecran->cellule(cel.ligne, c).largeur != 0 ? 1 : 0;
    if (n > 0 && m_ecran->cellule(cel.ligne, cel.colonne).largeur == 0)
        --n;
    return n;
}

std::optional<PositionTerminal> VueEmulateur::celluleA(QPointF point) const
{
    if (!m_ecran)
        return std::nullopt;
    const GrilleTerminal g = m_ecran->grille();
    if (g.cols <= 0 || g.rows <= 0 || point.y() < 0 || point.x() < 0)
        return std::nullopt;
    const int rangee = static_cast<int>(point.y() / m_cellule.height());
    if (rangee >= g.rows)
        return std::nullopt;
    const int colonne = std::min(g.cols - 1, static_cast<int>(point.x() / m_cellule.width()));
    return PositionTerminal{rangee - m_defilement, colonne};
}

QColor VueEmulateur::lisible(const QColor &encre, const QColor &fond) const
{
    const quint64 cle = (quint64(encre.rgba()) << 32) | fond.rgba();
    if (cle == m_dernierContraste.first)
        return m_dernierContraste.second;
    auto it = m_contrastes.constFind(cle);
    if (it == m_contrastes.cend()) {
        if (m_contrastes.size() > 4096)
            m_contrastes.clear();
        it =
            m_contrastes.insert(cle, QColor::fromRgba(ContrasteTerminal::lisible(encre.rgba(), fond.rgba())));
    }
    m_dernierContraste = {cle, *it};
    return *it;
}

QColor VueEmulateur::couleur(const CelluleTerminal &c, bool fond) const
{
    if (fond)
        return c.fondDefaut ? m_fond : QColor(c.fond);
    return c.encreDefaut ? m_ecran->encreParDefaut() : QColor(c.encre);
}

const QStaticText &VueEmulateur::texteStatique(const QString &texte, bool gras, bool italique)
{
    const QString cle = QString(QChar(u'0' + (gras ? 1 : 0) + (italique ? 2 : 0))) + texte;
    auto it = m_glyphes.find(cle);
    if (it != m_glyphes.end())
        return *it;
    if (m_glyphes.size() > 8192)
        m_glyphes.clear();
    QStaticText st(texte);
    st.setTextFormat(Qt::PlainText);
    st.setPerformanceHint(QStaticText::AggressiveCaching);
    st.prepare(QTransform(), gras ? (italique ? m_policeGrasItalique : m_policeGras)
                                  : (italique ? m_policeItalique : m_police));
    return *m_glyphes.insert(cle, st);
}

void VueEmulateur::noterSortieRecue()
{
    if (ChronoPerf::actif() && m_t0Echo == 0)
        m_t0Echo = ChronoPerf::maintenant();
}

void VueEmulateur::paint(QPainter *p)
{
    peindreRangees(p, 0, m_ecran ? m_ecran->grille().rows : 0, 0, height());
}

VueEmulateur::RangeeDessinee VueEmulateur::rangeeDessinee(int rangee) const
{
    RangeeDessinee d;
    if (!m_ecran)
        return d;
    const GrilleTerminal g = m_ecran->grille();
    if (rangee >= g.rows)
        return d;
    const int ligne = rangee - m_defilement;
    d.cellules.reserve(g.cols);
    for (int c = 0; c < g.cols; ++c) {
        CelluleTerminal cel = m_ecran->cellule(ligne, c);
        if (m_ecran->estSelectionnee(ligne, c))
            cel.inverse = !cel.inverse;
        d.cellules.push_back(std::move(cel));
    }
    const CurseurTerminal cur = m_ecran->curseur();
    if (m_defilement == 0 && cur.visible && cur.ligne == ligne) {
        d.colonneCurseur = cur.colonne;
        d.curseurPlein = hasActiveFocus();
    }
    return d;
}

int VueEmulateur::nombreBandes() const
{
    return std::max(1, int(std::ceil(height() / (m_cellule.height() * rangeesParBande))));
}

VueEmulateur::BandeDessinee VueEmulateur::bandeDessinee(int bande, int total, QRgb encreDefaut) const
{
    const int premiere = bande * rangeesParBande, derniere = premiere + rangeesParBande;
    const qreal haut = premiere * m_cellule.height();
    const qreal bas = bande == total - 1 ? height() : std::min(height(), derniere * m_cellule.height());
    BandeDessinee etat;
    etat.cadre = QRectF(0, haut, width(), bas - haut);
    etat.generation = m_generation;
    etat.encreDefaut = encreDefaut;
    etat.rangees.reserve(rangeesParBande);
    for (int r = premiere; r < derniere; ++r)
        etat.rangees.push_back(rangeeDessinee(r));
    return etat;
}

QImage VueEmulateur::peindreBande(const BandeDessinee &etat, int bande, qreal dpr)
{
    // A new image each time: the texture made from the last one may not have uploaded it yet.
    QImage image(std::max(1, int(std::ceil(etat.cadre.width() * dpr))),
                 std::max(1, int(std::ceil(etat.cadre.height() * dpr))), QImage::Format_RGB32);
    // The image keeps the window's ratio; the scale the view shows at, below it, is the
    // painter's (an image's ratio under 1 places what it holds wrongly).
    const qreal dprFenetre = window() ? window()->effectiveDevicePixelRatio() : dpr;
    image.setDevicePixelRatio(dprFenetre);
    // The picture's last row and column are only partly the band's: the painter's fill rounds
    // them away when less than half is, and they would show whatever the memory held. Only
    // they are filled first: the painter fills the rest.
    const QRgb fond = qRgb(m_fond.red(), m_fond.green(), m_fond.blue());
    auto *derniere = reinterpret_cast<QRgb *>(image.scanLine(image.height() - 1));
    std::fill_n(derniere, image.width(), fond);
    for (int y = 0; y < image.height() - 1; ++y)
        reinterpret_cast<QRgb *>(image.scanLine(y))[image.width() - 1] = fond;
    QPainter p(&image);
    p.scale(dpr / dprFenetre, dpr / dprFenetre);
    p.translate(0, -etat.cadre.top());
    const int premiere = bande * rangeesParBande;
    peindreRangees(&p, premiere, premiere + rangeesParBande, etat.cadre.top(), etat.cadre.bottom());
    return image;
}

bool VueEmulateur::logiciel(const QQuickWindow *fenetre)
{
    return fenetre->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

qreal VueEmulateur::echelleEcran() const
{
    if (width() <= 0 || height() <= 0)
        return 1;
    const QRectF vu = mapRectToScene(QRectF(0, 0, width(), height()));
    // A card turning over shows narrower than it is: its height still tells its scale.
    return std::clamp<qreal>(std::max(vu.width() / width(), vu.height() / height()), 1.0 / 16, 4);
}

qreal VueEmulateur::echellePeinte() const
{
    const QQuickWindow *fenetre = window();
    return fenetre && logiciel(fenetre) && m_echelle > 0 ? m_echelle : 1;
}

qreal VueEmulateur::ratioPeinture(const QQuickWindow *fenetre) const
{
    return fenetre->effectiveDevicePixelRatio() * (logiciel(fenetre) && m_echelle > 0 ? m_echelle : 1);
}

void VueEmulateur::suivreEchelle(QQuickWindow *fenetre)
{
    QObject::disconnect(m_suiviEchelle);
    if (fenetre && logiciel(fenetre))
        m_suiviEchelle = connect(fenetre, &QQuickWindow::afterAnimating, this, [this] { surImageFenetre(); });
}

void VueEmulateur::surImageFenetre()
{
    if (m_echelle <= 0 || !isVisible())
        return;
    const qreal vue = echelleEcran();
    if (vue == m_echelleVue)
        return;
    m_echelleVue = vue;
    if (!m_reglageEchelle) {
        m_reglageEchelle = new QTimer(this);
        m_reglageEchelle->setSingleShot(true);
        m_reglageEchelle->setInterval(reglageEchelleMs);
        // While the camera moves, the bands are drawn scaled as they are; painting each step
        // of a zoom anew would cost more than the zoom's frames.
        connect(m_reglageEchelle, &QTimer::timeout, this, [this] {
            if (memeEchelle(m_echelleVue, m_echelle))
                return;
            m_echelle = m_echelleVue;
            toutRepeindre();
        });
    }
    if (memeEchelle(vue, m_echelle))
        m_reglageEchelle->stop();
    else
        m_reglageEchelle->start();
}

bool VueEmulateur::plupartChangent(const QList<BandeDessinee> &etats) const
{
    // A band the window does not show yet counts as changed. A still row or two (a status
    // line) does not keep a redrawn screen in pieces.
    if (etats.size() < 2)
        return false;
    qsizetype changees = 0;
    for (qsizetype b = 0; b < etats.size(); ++b)
        changees += b >= m_bandes.size() || !(etats[b] == m_bandes[b]);
    return 2 * changees >= etats.size();
}

std::uint64_t VueEmulateur::maintenant() const
{
    return horloge ? horloge() : ChronoPerf::maintenant();
}

bool VueEmulateur::tenueEnCours(const QList<BandeDessinee> &etats) const
{
    // A screen redrawn again and again (a TUI, a progress display) reaches the view in pieces
    // at times: it stays in one piece until the redraws stop, rather than going to bands and
    // back, every band painted and sent up again each way.
    return m_dUnBloc && etats.size() == m_bandes.size() &&
           maintenant() - m_toutChange < std::uint64_t(tenueEntiereMs) * 1'000'000;
}

QImage VueEmulateur::peindreTout(const QList<BandeDessinee> &etats, qreal dpr)
{
    // The bands one under the other, each between copies of its own first and last rows of
    // pixels: drawn between two pixels, a band blends with its own edge as its own texture
    // would, never with its neighbour's, so the picture is the same in one piece or in bands.
    QList<QImage> bandes;
    int hauteur = 0;
    for (int b = 0; b < etats.size(); ++b) {
        bandes.push_back(peindreBande(etats[b], b, dpr));
        hauteur += bandes.back().height() + 2;
    }
    QImage image(bandes.isEmpty() ? 1 : bandes.first().width(), std::max(1, hauteur), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    int y = 0;
    for (const QImage &bande : bandes) {
        const auto octets = size_t(bande.bytesPerLine());
        std::memcpy(image.scanLine(y), bande.constScanLine(0), octets);
        for (int r = 0; r < bande.height(); ++r)
            std::memcpy(image.scanLine(y + 1 + r), bande.constScanLine(r), octets);
        std::memcpy(image.scanLine(y + 1 + bande.height()), bande.constScanLine(bande.height() - 1), octets);
        y += bande.height() + 2;
    }
    return image;
}

void VueEmulateur::updatePolish()
{
    m_preparees.clear();
    m_prepareeEntiere = QImage();
    QQuickWindow *fenetre = window();
    if (!fenetre || !isVisible() || width() <= 0 || height() <= 0)
        return;
    const bool soft = logiciel(fenetre);
    if (soft && m_echelle <= 0)
        m_echelle = m_echelleVue = echelleEcran();
    const qreal dpr = ratioPeinture(fenetre);
    const QRgb encreDefaut = m_ecran ? m_ecran->encreParDefaut().rgb() : 0;
    const int n = nombreBandes();
    QList<BandeDessinee> etats;
    etats.reserve(n);
    for (int b = 0; b < n; ++b)
        etats.push_back(bandeDessinee(b, n, encreDefaut));
    // The bands the window shows are only read here: the render thread writes them while
    // this thread waits for the synchronisation.
    const bool entiere = !soft && (plupartChangent(etats) || tenueEnCours(etats));
    if (entiere)
        m_prepareeEntiere = peindreTout(etats, dpr);
    m_preparees.reserve(n);
    for (int b = 0; b < n; ++b) {
        BandePreparee bande{std::move(etats[b]), {}};
        // Leaving the single texture, every band needs one of its own. The software renderer
        // draws each band from a texture of its own in any case: only the changed ones.
        const bool change = b >= m_bandes.size() || !(bande.etat == m_bandes[b]);
        if (!entiere && (change || (m_dUnBloc && !soft)))
            bande.image = peindreBande(bande.etat, b, dpr);
        m_preparees.push_back(std::move(bande));
    }
    m_versionPreparee = m_version;
    m_dprPrepare = dpr;
}

QSGNode *VueEmulateur::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *fenetre = window();
    // What the polish painted holds if nothing changed since.
    QList<BandePreparee> preparees = std::exchange(m_preparees, {});
    QImage prepareeEntiere = std::exchange(m_prepareeEntiere, {});
    if (!fenetre || width() <= 0 || height() <= 0) {
        delete ancien;
        m_bandes.clear();
        m_dUnBloc = false;
        return nullptr;
    }
    QSGNode *racine = ancien;
    if (!racine) {
        racine = new QSGNode;
        m_bandes.clear();
        m_dUnBloc = false;
    }
    const int n = nombreBandes();
    const bool soft = logiciel(fenetre);
    if (soft && m_echelle <= 0)
        m_echelle = m_echelleVue = echelleEcran();
    const qreal dpr = ratioPeinture(fenetre);
    // Painted at the scale it shows at, a band maps pixel for pixel: sampled, not blended.
    const bool net = soft && memeEchelle(echelleEcran(), m_echelle);
    if (m_versionPreparee != m_version || m_dprPrepare != dpr || preparees.size() != n) {
        preparees.clear();
        prepareeEntiere = QImage();
    }
    const QRgb encreDefaut = m_ecran ? m_ecran->encreParDefaut().rgb() : 0;
    QList<BandeDessinee> etats;
    etats.reserve(n);
    for (int b = 0; b < n; ++b)
        etats.push_back(preparees.isEmpty() ? bandeDessinee(b, n, encreDefaut)
                                            : std::move(preparees[b].etat));
    // When most bands changed (a full-screen redraw), the view goes up as one texture that
    // every band's node draws from, in one batch, rather than a texture and a draw per band.
    const bool plupart = plupartChangent(etats);
    if (plupart)
        m_toutChange = maintenant();
    const bool entiere = plupart || tenueEnCours(etats);
    const bool quitteEntiere = m_dUnBloc && !entiere;

    while (racine->childCount() > n) {
        QSGNode *dernier = racine->lastChild();
        racine->removeChildNode(dernier);
        delete dernier;
    }
    while (racine->childCount() < n) {
        QSGImageNode *bande = fenetre->createImageNode();
        bande->setOwnsTexture(true);
        // A band joins a tree already on screen with a texture: the software renderer reads the
        // texture of a node the moment it is added, and a view grown taller crashed it.
        QImage vide(1, 1, QImage::Format_RGB32);
        vide.fill(Qt::black);
        bande->setTexture(fenetre->createTextureFromImage(vide, QQuickWindow::TextureIsOpaque));
        racine->appendChildNode(bande);
    }
    // Textures the nodes drop go once every node has its new one: a node's change is compared
    // with the other nodes of its batch, which may still draw from the former shared texture.
    QList<QSGTexture *> aJeter;
    const auto poser = [&](QSGNode *enfant, QSGTexture *texture, bool proprietaire, const QRectF &source,
                           const QRectF &cadre) {
        auto *noeud = static_cast<QSGImageNode *>(enfant);
        if (noeud->ownsTexture() && noeud->texture() && noeud->texture() != texture)
            aJeter.push_back(noeud->texture());
        noeud->setOwnsTexture(false);
        noeud->setTexture(texture);
        noeud->setOwnsTexture(proprietaire);
        noeud->setSourceRect(source.isEmpty() ? QRectF(QPointF(0, 0), texture->textureSize()) : source);
        noeud->setRect(cadre);
        noeud->setFiltering(smooth() && !net ? QSGTexture::Linear : QSGTexture::Nearest);
        noeud->markDirty(QSGNode::DirtyMaterial | QSGNode::DirtyGeometry);
    };
    m_bandes.resize(n);

    bool peint = false;
    if (entiere && !soft) {
        // One texture for every band's node, owned by the first: the nodes draw as one batch.
        const QImage image = prepareeEntiere.isNull() ? peindreTout(etats, dpr) : prepareeEntiere;
        QSGTexture *texture = fenetre->createTextureFromImage(image, QQuickWindow::TextureIsOpaque);
        QSGNode *enfant = racine->firstChild();
        int y = 0;
        for (int b = 0; b < n; ++b, enfant = enfant->nextSibling()) {
            const int h = std::max(1, int(std::ceil(etats[b].cadre.height() * dpr)));
            poser(enfant, texture, b == 0, QRect(0, y + 1, image.width(), h), etats[b].cadre);
            y += h + 2;
            m_bandes[b] = std::move(etats[b]);
        }
        peint = true;
    } else {
        QSGNode *enfant = racine->firstChild();
        for (int b = 0; b < n; ++b, enfant = enfant->nextSibling()) {
            auto *noeud = static_cast<QSGImageNode *>(enfant);
            // The software renderer's bands have textures of their own even in one piece.
            if ((soft || !quitteEntiere) && noeud->texture() && etats[b] == m_bandes[b])
                continue;
            QImage image = preparees.isEmpty() ? QImage() : std::move(preparees[b].image);
            if (image.isNull()) {
                // Not painted ahead: a new node, or a change the polish did not see.
                image = peindreBande(etats[b], b, dpr);
            }
            // The software renderer draws a picture in whole pixels: a band shown in its own
            // fractional height leaves the row it shares with the next one to neither, so it
            // reaches down to the last row its picture has (the next band covers the rest).
            // Painted at the scale it shows at, it is shown at its picture's own size: squeezed
            // into the band's fractional width, its last pixel column short, a nearest-pixel copy
            // dropped one column inside it, the stroke of the glyph that stood there.
            QRectF cadre = etats[b].cadre;
            if (net)
                cadre.setSize(QSizeF(image.size()) / (fenetre->effectiveDevicePixelRatio() * echelleEcran()));
            else if (soft && b + 1 < n)
                cadre.setHeight(std::max(cadre.height(), image.height() / dpr));
            poser(noeud, fenetre->createTextureFromImage(image, QQuickWindow::TextureIsOpaque), true,
                  QRectF(QPointF(0, 0), image.size()), cadre);
            m_bandes[b] = std::move(etats[b]);
            peint = true;
        }
    }
    qDeleteAll(aJeter);
    m_dUnBloc = entiere;
    if (peint) {
        if (m_t0Echo != 0) {
            ChronoPerf::ecrire(QStringLiteral("tui.echo.dessin"), msDepuis(m_t0Echo));
            m_t0Echo = 0;
        }
        // Set by the application's key monitor when a key went to a terminal.
        if (ChronoPerf::t0FrappeTUI != 0 && hasActiveFocus()) {
            ChronoPerf::ecrire(QStringLiteral("tui.frappe.dessin"), msDepuis(ChronoPerf::t0FrappeTUI));
            ChronoPerf::t0FrappeTUI = 0;
        }
    }
    return racine;
}

void VueEmulateur::peindreRangees(QPainter *p, int premiere, int derniere, qreal haut, qreal bas)
{
    p->fillRect(QRectF(0, haut, width(), bas - haut), QColor(m_fond.red(), m_fond.green(), m_fond.blue()));
    if (!m_ecran)
        return;
    const GrilleTerminal g = m_ecran->grille();
    const qreal cw = m_cellule.width(), ch = m_cellule.height();
    const CurseurTerminal cur = m_ecran->curseur();
    const bool curseurVu = m_defilement == 0 && cur.visible;

    // Per row: the backgrounds first, then the text in runs of one style and one ink drawn
    // as glyph runs at the cells' own positions (one call per run rather than per cell), then
    // the lines. A glyph the font lacks, or any other text, is drawn in its cell alone.
    QGlyphRun suite;
    QList<quint32> glyphes;
    QList<QPointF> positions;
    int styleSuite = -1;
    QColor encreSuite;
    for (int r = std::max(0, premiere); r < std::min(derniere, g.rows); ++r) {
        const int ligne = r - m_defilement;
        const qreal y = r * ch;
        struct Trait {
            qreal x0, x1, y;
            QColor encre;
        };
        QVarLengthArray<Trait, 8> traits;
        // Backgrounds, neighbours of one colour in one rectangle.
        QColor fondSuite;
        qreal debutFond = 0, finFond = 0;
        const auto peindreFond = [&] {
            if (finFond > debutFond)
                p->fillRect(QRectF(debutFond, y, finFond - debutFond, ch), fondSuite);
            debutFond = finFond = 0;
        };
        // A run is drawn once the backgrounds under its cells are.
        const auto vider = [&] {
            if (glyphes.isEmpty())
                return;
            peindreFond();
            suite.setRawFont(m_polices[styleSuite]);
            suite.setGlyphIndexes(glyphes);
            suite.setPositions(positions);
            p->setPen(encreSuite);
            p->drawGlyphRun(QPointF(0, y + m_ascendante), suite);
            glyphes.clear();
            positions.clear();
        };
        for (int c = 0; c < g.cols; ++c) {
            const CelluleTerminal cel = m_ecran->cellule(ligne, c);
            if (cel.largeur == 0)
                continue;
            QColor encre = couleur(cel, false), fond = couleur(cel, true);
            bool fondPropre = !cel.fondDefaut;
            if (cel.inverse != m_ecran->estSelectionnee(ligne, c)) {
                std::swap(encre, fond);
                fondPropre = true;
            }
            // Only a light terminal, where programs' colours for dark screens fade: a dark theme
            // draws every program's colours as they are.
            if (m_fondClair)
                encre = lisible(encre, fond);
            const qreal x = c * cw, largeur = cw * cel.largeur;
            const bool sousCurseur = curseurVu && hasActiveFocus() && ligne == cur.ligne && c == cur.colonne;
            if (sousCurseur) {
                peindreFond();
                QColor bloc = m_ecran->encreParDefaut();
                bloc.setAlphaF(opaciteCurseur);
                p->fillRect(QRectF(x, y, largeur, ch), fond);
                p->fillRect(QRectF(x, y, largeur, ch), bloc);
                encre = fond;
            } else if (fondPropre) {
                if (finFond > debutFond && (fond != fondSuite || finFond != x))
                    peindreFond();
                if (finFond <= debutFond) {
                    fondSuite = fond;
                    debutFond = x;
                }
                finFond = x + largeur;
            }
            if (!cel.texte.isEmpty() && cel.texte != QLatin1String(" ")) {
                const int style = (cel.gras ? 1 : 0) + (cel.italique ? 2 : 0);
                const QChar premier = cel.texte.at(0);
                const quint32 glyphe = cel.texte.size() == 1 && premier.unicode() < 128
                                           ? m_glyphesAscii[style][premier.unicode()]
                                           : 0;
                if (glyphe != 0) {
                    if (style != styleSuite || encre != encreSuite) {
                        vider();
                        styleSuite = style;
                        encreSuite = encre;
                    }
                    glyphes.push_back(glyphe);
                    positions.push_back(QPointF(x, 0));
                } else {
                    // Drawn after the row's backgrounds, like the runs.
                    traits.push_back({x, -1, y, encre});
                }
            }
            if (cel.souligne || cel.lien)
                traits.push_back({x, x + largeur, y + m_ascendante + 1.5, encre});
            if (cel.barre)
                traits.push_back({x, x + largeur, y + ch / 2, encre});
        }
        vider();
        peindreFond();
        for (const Trait &t : traits) {
            p->setPen(t.encre);
            if (t.x1 >= 0) {
                p->drawLine(QPointF(t.x0, t.y), QPointF(t.x1, t.y));
                continue;
            }
            const CelluleTerminal cel = m_ecran->cellule(ligne, int(std::lround(t.x0 / cw)));
            p->setFont(cel.gras ? (cel.italique ? m_policeGrasItalique : m_policeGras)
                                : (cel.italique ? m_policeItalique : m_police));
            p->drawStaticText(QPointF(t.x0, t.y), texteStatique(cel.texte, cel.gras, cel.italique));
        }
    }
    const int rangeeCurseur = cur.ligne + m_defilement;
    if (curseurVu && !hasActiveFocus() && rangeeCurseur >= premiere && rangeeCurseur < derniere) {
        QColor bord = m_ecran->encreParDefaut();
        bord.setAlphaF(opaciteCurseur);
        p->setPen(bord);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(cur.colonne * cw + 0.5, (cur.ligne + m_defilement) * ch + 0.5, cw - 1, ch - 1));
    }
    const qint64 historique = m_ecran->lignesHistorique();
    for (const Apercu &a : m_apercus) {
        const qint64 rangee = a.ligneAbsolue - historique + m_defilement;
        const QRectF cadre(a.colonne * cw, rangee * ch, a.colonnes * cw, a.lignes * ch);
        if (cadre.intersects(QRectF(0, haut, width(), bas - haut)))
            p->drawImage(cadre, a.image);
    }
}

void VueEmulateur::recalculerGrille()
{
    if (!m_ecran || width() < largeurMin || height() < hauteurMin)
        return;
    const GrilleTerminal voulue = GeometrieTerminal::grille(size(), m_cellule);
    if (GeometrieTerminal::doitRedimensionner(m_ecran->grille(), voulue))
        emit grilleVoulue(voulue.cols, voulue.rows);
}

void VueEmulateur::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    if (nouvelle.size() != ancienne.size()) {
        recalculerGrille();
        rafraichir();
    }
}

void VueEmulateur::collerPressePapiers()
{
    if (m_saisieFermee)
        return;
    if (quandCollageImage && quandCollageImage())
        return;
    const QString texte = QGuiApplication::clipboard()->text();
    if (m_ecran && !texte.isEmpty()) {
        noterFrappe();
        m_ecran->coller(texte);
    }
}

void VueEmulateur::activerLien(const QString &lien)
{
    qCDebug(lcTerminaux, "becquée · lien OSC 8 : %s", qUtf8Printable(lien));
    const QUrl url(lien);
    if (url.isValid() && url.scheme() == QLatin1String("file")) {
        if (quandCheminClique)
            quandCheminClique(url.path());
        return;
    }
    if (lien.startsWith(u'/') || lien.startsWith(QLatin1String("~/"))) {
        if (quandCheminClique)
            quandCheminClique(lien);
        return;
    }
    if (ouvrirLien)
        ouvrirLien(lien);
}

void VueEmulateur::keyPressEvent(QKeyEvent *e)
{
    if (!m_ecran) {
        e->ignore();
        return;
    }
    if (ChronoPerf::actif()) {
        // The event's stamp is in milliseconds of the monotonic clock on most platforms;
        // an X server's own clock is not, and then the entry measure is left out.
        const std::uint64_t maintenant = ChronoPerf::maintenant();
        const double ecart = double(maintenant / 1'000'000) - double(e->timestamp());
        if (e->timestamp() != 0 && ecart >= 0 && ecart < 10'000)
            ChronoPerf::ecrire(QStringLiteral("tui.frappe.entree"), ecart);
        ChronoPerf::t0FrappeTUI = maintenant;
    }
    const auto mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Ctrl belongs to the terminal; Ctrl+Shift is the cockpit's, except copy and paste.
        if (e->key() == Qt::Key_V && !m_saisieFermee) {
            collerPressePapiers();
            e->accept();
        } else if (e->key() == Qt::Key_C && m_ecran->aUneSelection()) {
            QGuiApplication::clipboard()->setText(m_ecran->texteSelectionne());
            e->accept();
        } else {
            e->ignore();
        }
        return;
    }
    if (mods == Qt::ShiftModifier && (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown)) {
        const int page = std::max(1, m_ecran->grille().rows - 1);
        defiler(e->key() == Qt::Key_PageUp ? page : -page);
        e->accept();
        return;
    }
    if (m_saisieFermee) {
        e->ignore();
        return;
    }
    noterFrappe();
    if (m_ecran->clavier(e->key(), e->modifiers(), e->text())) {
        m_defilement = 0;
        m_ecran->effacerSelection();
        e->accept();
    } else {
        e->ignore();
    }
}

void VueEmulateur::inputMethodEvent(QInputMethodEvent *e)
{
    if (m_ecran && !m_saisieFermee && !e->commitString().isEmpty()) {
        noterFrappe();
        m_ecran->clavier(0, Qt::NoModifier, e->commitString());
    }
    e->accept();
}

void VueEmulateur::mousePressEvent(QMouseEvent *e)
{
    if (quandClic)
        quandClic();
    noterFrappe();
    forceActiveFocus(Qt::MouseFocusReason);
    const auto cel = celluleA(e->position());
    if (!m_ecran || !cel) {
        e->accept();
        return;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        const QString lien = m_ecran->lien(cel->ligne, cel->colonne);
        if (!lien.isEmpty()) {
            activerLien(lien);
            e->accept();
            return;
        }
        if (chercheurChemin) {
            if (const auto chemin = chercheurChemin(m_ecran->texteLigne(cel->ligne), caractereSous(*cel))) {
                if (quandCheminClique)
                    quandCheminClique(*chemin);
                e->accept();
                return;
            }
        }
    }
    if (m_ecran->sourisSuivie() && !(e->modifiers() & Qt::ShiftModifier) && m_defilement == 0) {
        m_ecran->souris(cel->ligne, cel->colonne, boutonSouris(e->button()), true, e->modifiers());
        setKeepMouseGrab(true);
    } else if (e->button() == Qt::LeftButton) {
        m_ecran->effacerSelection();
        m_ancreSelection = cel;
        // A drag here selects text (or goes to the program): the card it lies on must not take
        // it over to move itself.
        setKeepMouseGrab(true);
    } else if (e->button() == Qt::MiddleButton) {
        const QString texte = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!texte.isEmpty())
            m_ecran->coller(texte);
    }
    e->accept();
}

void VueEmulateur::mouseMoveEvent(QMouseEvent *e)
{
    const auto cel = celluleA(QPointF(std::clamp<qreal>(e->position().x(), 0, width() - 1),
                                      std::clamp<qreal>(e->position().y(), 0, height() - 1)));
    if (!m_ecran || !cel)
        return;
    if (m_ancreSelection)
        m_ecran->selectionner(*m_ancreSelection, *cel);
    else if (m_ecran->sourisSuivie())
        m_ecran->souris(cel->ligne, cel->colonne, 0, true, e->modifiers());
}

void VueEmulateur::mouseReleaseEvent(QMouseEvent *e)
{
    setKeepMouseGrab(false);
    const auto cel = celluleA(e->position());
    if (m_ancreSelection)
        finirSelection();
    else if (m_ecran && cel && m_ecran->sourisSuivie())
        m_ecran->souris(cel->ligne, cel->colonne, boutonSouris(e->button()), false, e->modifiers());
}

void VueEmulateur::mouseUngrabEvent()
{
    // The press went elsewhere before its release (a popup, the window losing the pointer): the
    // text selected so far is the selection.
    setKeepMouseGrab(false);
    if (m_ancreSelection)
        finirSelection();
}

void VueEmulateur::finirSelection()
{
    m_ancreSelection.reset();
    // What is selected is the X primary selection, as in every terminal of this desktop: the
    // middle button pastes it in another program.
    if (m_ecran && m_ecran->aUneSelection() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(m_ecran->texteSelectionne(), QClipboard::Selection);
}

void VueEmulateur::wheelEvent(QWheelEvent *e)
{
    const int crans = e->angleDelta().y() / 40;
    if (!m_ecran || crans == 0)
        return;
    noterFrappe();
    const auto cel = celluleA(e->position());
    if (m_ecran->sourisSuivie() && cel) {
        for (int i = 0; i < std::abs(crans); ++i)
            m_ecran->souris(cel->ligne, cel->colonne, crans > 0 ? 4 : 5, true, e->modifiers());
    } else if (m_ecran->ecranAlterne()) {
        for (int i = 0; i < std::abs(crans); ++i)
            m_ecran->clavier(crans > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier, {});
    } else {
        defiler(crans);
    }
    e->accept();
}

void VueEmulateur::focusInEvent(QFocusEvent *e)
{
    QQuickItem::focusInEvent(e);
    rafraichir();
}

void VueEmulateur::focusOutEvent(QFocusEvent *e)
{
    QQuickItem::focusOutEvent(e);
    rafraichir();
}
