#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The wallpaper thumbnails of the theme cards, by file name, kept for the life of the process.
// Files are decoded scaled on a worker thread; the cache lives on the GUI thread. A file that
// cannot be made into a thumbnail is not kept, so the next card that shows it tries again.
class VignettesFonds : public QObject {
    Q_OBJECT
public:
    static constexpr int largeur = 480;
    using Fabrique = std::function<std::optional<QImage>(const QString &chemin)>;

    // `fabrique` runs on a worker thread; the scaled decode of `miniature` when left out.
    explicit VignettesFonds(QString dossier, Fabrique fabrique = {}, QObject *parent = nullptr);
    // The cockpit's, on ~/brelvo/Wallpapers.
    static VignettesFonds &partage();

    // The thumbnail of `fichier` when it is made; otherwise it is asked for once, and `prete`
    // follows when it could be made.
    std::optional<QImage> vignette(const QString &fichier);
    std::optional<QImage> enCache(const QString &fichier) const;
    bool enCours(const QString &fichier) const { return m_enCours.contains(fichier); }

    // The file a thumbnail is made from: a video wallpaper is shown by the still image of the
    // same name beside it, with the extension "jpg".
    static QString source(const QString &dossier, const QString &fichier);
    // At most twice `largeur` pixels on the longer side, decoded scaled (never the full
    // picture where the format can help it), turned as the file says; none for a file that
    // is missing, corrupt, or declares a picture too large to be a wallpaper.
    static std::optional<QImage> miniature(const QString &chemin, int largeur);

signals:
    void prete(const QString &fichier);

private:
    QString m_dossier;
    Fabrique m_fabrique;
    QHash<QString, QImage> m_cache;
    QSet<QString> m_enCours;
};
