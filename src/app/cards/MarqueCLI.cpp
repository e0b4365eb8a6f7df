#include "cards/MarqueCLI.h"

#include "kit/theme/FormeMarque.h"

#include <QPainter>

MarqueCLI::MarqueCLI(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitWidth(m_cote);
    setImplicitHeight(m_cote);
}

QColor MarqueCLI::couleur(const MarqueEditeur &marque, const QColor &monochrome)
{
    if (marque.couleur)
        if (const auto c = MarqueEditeur::couleurHex(*marque.couleur))
            return *c;
    return monochrome;
}

void MarqueCLI::paint(QPainter *p)
{
    if (!m_marque || m_cote <= 0)
        return;
    const QRectF cadre((width() - m_cote) / 2, (height() - m_cote) / 2, m_cote, m_cote);
    QPainterPath chemin = FormeMarque::chemin(*m_marque, cadre);
    // Where traces overlap an even number of times the mark has a hole.
    chemin.setFillRule(Qt::OddEvenFill);
    p->setRenderHint(QPainter::Antialiasing);
    p->fillPath(chemin, couleur(*m_marque, m_monochrome));
}

void MarqueCLI::setCli(const QString &id)
{
    if (id == m_cli)
        return;
    m_cli = id;
    m_marque = MarqueEditeur::pour(id);
    changer();
}

void MarqueCLI::setMarque(const std::optional<MarqueEditeur> &marque)
{
    if (marque == m_marque)
        return;
    m_marque = marque;
    changer();
}

void MarqueCLI::setCote(double cote)
{
    if (cote == m_cote)
        return;
    m_cote = cote;
    setImplicitWidth(cote);
    setImplicitHeight(cote);
    changer();
}

void MarqueCLI::setMonochrome(const QColor &couleur)
{
    if (couleur == m_monochrome)
        return;
    m_monochrome = couleur;
    changer();
}

void MarqueCLI::changer()
{
    emit change();
    update();
}
