#include "terminals/VueTerminal.h"

#include "terminals/AdaptateurEmulateur.h"
#include "terminals/VueEmulateur.h"

#include <QGuiApplication>
#include <QHash>
#include <QQuickWindow>
#include <QtQml>

#include <optional>

namespace {

// The wrappers given each surface, oldest first; the last one holds the view. An old card
// torn down after its replacement shrinks to nothing as it goes: were it still to place the
// view, it would take it back, shrink the terminal's grid and leave it with no parent.
QHash<const QObject *, QList<VueTerminal *>> &hotes()
{
    static QHash<const QObject *, QList<VueTerminal *>> parSurface;
    return parSurface;
}

} // namespace

VueTerminal::VueTerminal(QQuickItem *parent) : QQuickItem(parent) {}

VueTerminal::~VueTerminal()
{
    lacher();
}

bool VueTerminal::tientLaVue() const
{
    const auto it = hotes().constFind(m_surface.get());
    return m_surface && it != hotes().cend() && !it->isEmpty() && it->last() == this;
}

void VueTerminal::lacher()
{
    if (!m_surface)
        return;
    const bool tenait = tientLaVue();
    QList<VueTerminal *> &liste = hotes()[m_surface.get()];
    liste.removeAll(this);
    if (!tenait)
        return;
    // The view is the surface's: hand it back untouched.
    if (m_surface->vue() && m_surface->vue()->parentItem() == this)
        m_surface->vue()->setParentItem(nullptr);
    if (!liste.isEmpty())
        liste.last()->poser();
}

QObject *VueTerminal::surface() const
{
    return m_surface;
}

void VueTerminal::setSurface(QObject *surface)
{
    auto *adaptateur = qobject_cast<AdaptateurEmulateur *>(surface);
    if (adaptateur == m_surface)
        return;
    lacher();
    m_surface = adaptateur;
    if (adaptateur) {
        if (!hotes().contains(adaptateur))
            QObject::connect(adaptateur, &QObject::destroyed, [adaptateur] { hotes().remove(adaptateur); });
        hotes()[adaptateur].append(this);
    }
    poser();
    emit surfaceChanged();
}

void VueTerminal::setEscamotee(bool escamotee)
{
    if (escamotee == m_escamotee)
        return;
    m_escamotee = escamotee;
    poser();
    emit escamoteeChanged();
}

void VueTerminal::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    poser();
}

void VueTerminal::poser()
{
    if (!tientLaVue())
        return;
    VueEmulateur *vue = m_surface->vue();
    if (vue->parentItem() != this)
        vue->setParentItem(this);
    vue->escamoter(m_escamotee);
    if (vue->position() != QPointF(0, 0))
        vue->setPosition(QPointF(0, 0));
    // A card being made has no size until its layout runs: the view keeps the one it has, since
    // the terminal's grid follows it and a program cut to a passing size may not draw again
    // what it lost.
    if (width() <= 0 || height() <= 0)
        return;
    const QSizeF taille(std::max<qreal>(width(), VueEmulateur::largeurMin),
                        std::max<qreal>(height(), VueEmulateur::hauteurMin));
    if (vue->size() != taille)
        vue->setSize(taille);
}

void VueTerminal::enregistrerTypeQml()
{
    qmlRegisterType<VueTerminal>("Wexmoor.Terminaux", 1, 0, "VueTerminal");
}

namespace FocusTerminal {

bool tientLeClavier()
{
    auto *fenetre = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
    if (!fenetre)
        return false;
    for (QQuickItem *item = fenetre->activeFocusItem(); item; item = item->parentItem())
        if (const auto *vue = qobject_cast<VueEmulateur *>(item))
            return !vue->saisieFermee();
    return false;
}

namespace {

// Counts each press once: the window gets it from the platform before handing it to its items.
class CompteurGestes : public QObject {
public:
    quint64 n = 0;

protected:
    bool eventFilter(QObject *cible, QEvent *e) override
    {
        const auto type = e->type();
        if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && cible->isWindowType())
            ++n;
        return false;
    }
};

CompteurGestes *compteur()
{
    static CompteurGestes *unique = [] {
        auto *c = new CompteurGestes;
        if (auto *app = QCoreApplication::instance()) {
            c->setParent(app);
            app->installEventFilter(c);
        }
        return c;
    }();
    return unique;
}

} // namespace

quint64 gestesUtilisateur() { return compteur()->n; }

void clavierDonneAilleurs() { ++compteur()->n; }

namespace {
std::optional<quint64> s_demande;
}

DemandeAnterieure::DemandeAnterieure(quint64 geste) : m_avant(s_demande)
{
    s_demande = geste;
}

DemandeAnterieure::~DemandeAnterieure()
{
    s_demande = m_avant;
}

quint64 gesteDeLaDemande() { return s_demande.value_or(gestesUtilisateur()); }

} // namespace FocusTerminal
