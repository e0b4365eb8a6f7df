#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// The decoded wallpaper images, six at most, the least recently used leaving first. Files
// are read and decoded on a worker thread; the cache itself lives on the GUI thread. Nothing
// is written to disk, and a file that cannot be read or decoded is not kept, so a later
// request tries again.
class CacheFonds : public QObject {
    Q_OBJECT
public:
    static constexpr int capacite = 6;
    using Lecteur = std::function<std::optional<QImage>(const QString &chemin)>;

    // `lecteur` runs on a worker thread; the file's own decoder when left out.
    explicit CacheFonds(Lecteur lecteur = {}, QObject *parent = nullptr);
    static CacheFonds &partage();

    // Calls `rendu` on the GUI thread with the image of the file, or none.
    void image(const QString &chemin, std::function<void(std::optional<QImage>)> rendu);
    // For QML: `pret(chemin, ok)` follows.
    Q_INVOKABLE void demander(const QString &chemin);
    // The cached image, without touching the order.
    std::optional<QImage> enCache(const QString &chemin) const;
    // Paths from least to most recently used.
    const QStringList &ordre() const { return m_ordre; }

signals:
    void pret(const QString &chemin, bool ok);

private:
    void ranger(const QString &chemin, const QImage &image);
    void toucher(const QString &chemin);

    Lecteur m_lecteur;
    QHash<QString, QImage> m_images;
    QStringList m_ordre;
};
