#include "review/GouttiereDiff.h"

#include "kit/theme/Tailles.h"

#include <QPainter>

GouttiereDiff::GouttiereDiff(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitWidth(largeur);
}

void GouttiereDiff::paint(QPainter *p)
{
    const double h = height() - haut;
    p->setPen(m_teinteNumeros);
    static const QFont numeros = policeNumeros();
    p->setFont(numeros);
    if (!m_ancien.isEmpty())
        p->drawText(QRectF(xAncien, haut, largeurNumero, h), Qt::AlignRight | Qt::AlignTop, m_ancien);
    if (!m_nouveau.isEmpty())
        p->drawText(QRectF(xNouveau, haut, largeurNumero, h), Qt::AlignRight | Qt::AlignTop, m_nouveau);
    if (!m_signe.isEmpty()) {
        p->setPen(m_teinteSigne);
        p->setFont(m_policeSigne);
        p->drawText(QRectF(xSigne, haut, largeur - xSigne, h), Qt::AlignLeft | Qt::AlignTop, m_signe);
    }
}

namespace {

// Whether `valeur` replaced what `champ` held.
template <typename T> bool poser(T &champ, const T &valeur)
{
    if (champ == valeur)
        return false;
    champ = valeur;
    return true;
}

} // namespace

void GouttiereDiff::setAncien(const QString &texte)
{
    if (poser(m_ancien, texte))
        changer();
}

void GouttiereDiff::setNouveau(const QString &texte)
{
    if (poser(m_nouveau, texte))
        changer();
}

void GouttiereDiff::setSigne(const QString &texte)
{
    if (poser(m_signe, texte))
        changer();
}

void GouttiereDiff::setTeinteNumeros(const QColor &couleur)
{
    if (poser(m_teinteNumeros, couleur))
        changer();
}

void GouttiereDiff::setTeinteSigne(const QColor &couleur)
{
    if (poser(m_teinteSigne, couleur))
        changer();
}

void GouttiereDiff::setPoliceSigne(const QFont &police)
{
    if (poser(m_policeSigne, police))
        changer();
}

QFont GouttiereDiff::policeNumeros()
{
    return Tailles::police(QFont(), 9);
}

void GouttiereDiff::changer()
{
    emit change();
    update();
}
