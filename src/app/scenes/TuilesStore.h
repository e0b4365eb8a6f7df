#pragma once

#include "focus/CibleYouTube.h"
#include "intents/CommandeMusique.h"
#include "shell/Crochet.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class QProcessEnvironment;

// What the two utility tiles show and are asked to do: whether the focus tile and the
// browser tile are on the canvas, the last music order and the video waiting for the focus
// tile's player. The players read it; until they are in the cockpit, nobody takes the orders.
class TuilesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool focusVisible READ focusVisible NOTIFY focusVisibleChanged)
    Q_PROPERTY(bool browserVisible READ browserVisible NOTIFY browserVisibleChanged)
public:
    struct OrdreMusique {
        qint64 id = 0;
        CommandeMusique commande;
        bool operator==(const OrdreMusique &) const = default;
    };

    explicit TuilesStore(const QProcessEnvironment &env, QObject *parent = nullptr);

    bool focusVisible() const { return m_focusVisible; }
    void setFocusVisible(bool valeur);
    bool browserVisible() const { return m_browserVisible; }
    void setBrowserVisible(bool valeur);
    const std::optional<OrdreMusique> &ordreMusique() const { return m_ordreMusique; }
    void setOrdreMusique(OrdreMusique ordre);
    // No order pending any more; the players keep what they last did.
    void effacerOrdreMusique();
    // The focus tile takes the target and clears it.
    const std::optional<CibleYouTube> &pendingYouTube() const { return m_pendingYouTube; }
    void setPendingYouTube(std::optional<CibleYouTube> cible);
    // The id of the last order; raised before each new one.
    qint64 compteurOrdreMusique = 0;
    // The link text of what the focus tile's video player was last given (the ambiances pin it).
    std::optional<QString> musiqueEnCours;
    // A volume, in percent, the focus tile applies once with the next pending video.
    std::optional<int> volumeMusiqueALOuverture;

    // The video site searched for a spoken query: https, or plain http to this machine only
    // (WX_YOUTUBE_URL, the site itself when unset).
    QUrl siteVideo;
    int delaiRechercheMs = 60000;

    // Loads a page in the browser card (wired to the browser store where the cockpit is composed).
    Crochet<void(const QUrl &)> loadURL{"TuilesStore::loadURL"};

signals:
    void focusVisibleChanged();
    void browserVisibleChanged();
    void ordreMusiqueChanged();
    void pendingYouTubeChanged();

private:
    bool m_focusVisible = false;
    bool m_browserVisible = false;
    std::optional<OrdreMusique> m_ordreMusique;
    std::optional<CibleYouTube> m_pendingYouTube;
};
