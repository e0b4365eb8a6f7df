#include "scenes/TuilesStore.h"

#include <QProcessEnvironment>

TuilesStore::TuilesStore(const QProcessEnvironment &env, QObject *parent) : QObject(parent)
{
    QString site = env.value(QStringLiteral("WX_YOUTUBE_URL"));
    while (site.endsWith(u'/'))
        site.chop(1);
    siteVideo = QUrl(site.isEmpty() ? QStringLiteral("https://www.youtube.com") : site);
}

void TuilesStore::setFocusVisible(bool valeur)
{
    if (m_focusVisible == valeur)
        return;
    m_focusVisible = valeur;
    emit focusVisibleChanged();
}

void TuilesStore::setBrowserVisible(bool valeur)
{
    if (m_browserVisible == valeur)
        return;
    m_browserVisible = valeur;
    emit browserVisibleChanged();
}

void TuilesStore::setOrdreMusique(OrdreMusique ordre)
{
    m_ordreMusique = std::move(ordre);
    emit ordreMusiqueChanged();
}

void TuilesStore::effacerOrdreMusique()
{
    if (!m_ordreMusique)
        return;
    m_ordreMusique.reset();
    emit ordreMusiqueChanged();
}

void TuilesStore::setPendingYouTube(std::optional<CibleYouTube> cible)
{
    if (m_pendingYouTube == cible)
        return;
    m_pendingYouTube = std::move(cible);
    emit pendingYouTubeChanged();
}
