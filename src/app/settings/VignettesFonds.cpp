#include "settings/VignettesFonds.h"

#include "settings/ThemeApplique.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace {

// Beyond this a file is no wallpaper but a trap: its decode alone would hold a worker for long.
constexpr qint64 pixelsMax = qint64(16384) * 16384;

} // namespace

VignettesFonds::VignettesFonds(QString dossier, Fabrique fabrique, QObject *parent)
    : QObject(parent), m_dossier(std::move(dossier)),
      m_fabrique(fabrique ? std::move(fabrique)
                          : Fabrique([](const QString &chemin) { return miniature(chemin, largeur); }))
{
}

VignettesFonds &VignettesFonds::partage()
{
    static auto *vignettes = new VignettesFonds(ThemeApplique::dossierFonds(), {}, qApp);
    return *vignettes;
}

QString VignettesFonds::source(const QString &dossier, const QString &fichier)
{
    const QFileInfo info(fichier);
    const QString ext = info.suffix().toLower();
    QString nom = fichier;
    if (ext == QLatin1String("mp4") || ext == QLatin1String("mov") || ext == QLatin1String("m4v"))
        nom = fichier.left(fichier.size() - info.suffix().size()) + QStringLiteral("jpg");
    return QDir(dossier).filePath(nom);
}

std::optional<QImage> VignettesFonds::miniature(const QString &chemin, int largeur)
{
    QImageReader lecteur(chemin);
    lecteur.setAutoTransform(true);
    const QSize taille = lecteur.size();
    if (!taille.isValid() || taille.isEmpty() || qint64(taille.width()) * taille.height() > pixelsMax)
        return std::nullopt;
    const int cote = 2 * largeur;
    if (std::max(taille.width(), taille.height()) > cote)
        lecteur.setScaledSize(taille.scaled(cote, cote, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = lecteur.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> VignettesFonds::enCache(const QString &fichier) const
{
    const auto it = m_cache.constFind(fichier);
    return it == m_cache.cend() ? std::nullopt : std::optional(*it);
}

std::optional<QImage> VignettesFonds::vignette(const QString &fichier)
{
    if (auto deja = enCache(fichier))
        return deja;
    if (fichier.isEmpty() || m_enCours.contains(fichier))
        return std::nullopt;
    m_enCours.insert(fichier);
    QPointer<VignettesFonds> moi(this);
    QThreadPool::globalInstance()->start(
        [moi, fichier, chemin = source(m_dossier, fichier), fabrique = m_fabrique] {
            std::optional<QImage> image = fabrique(chemin);
            // Back on the GUI thread, where alone the cache is touched.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [moi, fichier, image = std::move(image)] {
                    if (!moi)
                        return;
                    moi->m_enCours.remove(fichier);
                    if (!image)
                        return;
                    moi->m_cache.insert(fichier, *image);
                    emit moi->prete(fichier);
                },
                Qt::QueuedConnection);
        });
    return std::nullopt;
}
