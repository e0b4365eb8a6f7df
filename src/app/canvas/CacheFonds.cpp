#include "canvas/CacheFonds.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

namespace {

std::optional<QImage> lireFichier(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader lecteur(&f);
    lecteur.setAutoTransform(true);
    QImage image = lecteur.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

CacheFonds::CacheFonds(Lecteur lecteur, QObject *parent)
    : QObject(parent), m_lecteur(lecteur ? std::move(lecteur) : Lecteur(lireFichier))
{
}

CacheFonds &CacheFonds::partage()
{
    static auto *cache = new CacheFonds;
    return *cache;
}

std::optional<QImage> CacheFonds::enCache(const QString &chemin) const
{
    const auto it = m_images.constFind(chemin);
    return it == m_images.cend() ? std::nullopt : std::optional(*it);
}

void CacheFonds::toucher(const QString &chemin)
{
    m_ordre.removeAll(chemin);
    m_ordre.append(chemin);
}

void CacheFonds::ranger(const QString &chemin, const QImage &image)
{
    m_images.insert(chemin, image);
    toucher(chemin);
    while (m_ordre.size() > capacite)
        m_images.remove(m_ordre.takeFirst());
}

void CacheFonds::image(const QString &chemin, std::function<void(std::optional<QImage>)> rendu)
{
    if (const auto deja = enCache(chemin)) {
        toucher(chemin);
        rendu(*deja);
        return;
    }
    QPointer<CacheFonds> moi(this);
    QThreadPool::globalInstance()->start([moi, chemin, lecteur = m_lecteur, rendu = std::move(rendu)]() mutable {
        std::optional<QImage> image = lecteur(chemin);
        // Back on the GUI thread, where alone the cache may be looked at.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [moi, chemin, image = std::move(image), rendu = std::move(rendu)] {
                // Two requests for one file may both read it; the later store wins.
                if (!moi)
                    return;
                if (image)
                    moi->ranger(chemin, *image);
                rendu(image);
            },
            Qt::QueuedConnection);
    });
}

void CacheFonds::demander(const QString &chemin)
{
    QPointer<CacheFonds> moi(this);
    image(chemin, [moi, chemin](std::optional<QImage> image) {
        if (moi)
            emit moi->pret(chemin, image.has_value());
    });
}
