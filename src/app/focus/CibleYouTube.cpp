#include "focus/CibleYouTube.h"

#include <QRegularExpression>

namespace {

bool idVideo(const QString &id)
{
    static const QRegularExpression motif(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return motif.match(id).hasMatch();
}

bool idListe(const QString &id)
{
    static const QRegularExpression motif(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return motif.match(id).hasMatch();
}

} // namespace

bool CibleYouTube::valide() const
{
    if (const auto *v = std::get_if<Video>(&cas))
        return idVideo(v->id);
    const auto &p = std::get<Playlist>(cas);
    return idListe(p.id) && (!p.depart || p.depart->isEmpty() || idVideo(*p.depart));
}

QString CibleYouTube::cle() const
{
    if (const auto *v = std::get_if<Video>(&cas))
        return QStringLiteral("v:") + v->id;
    const auto &p = std::get<Playlist>(cas);
    return QStringLiteral("pl:") + p.id + u':' + p.depart.value_or(QString());
}

QString CibleYouTube::cheminEmbed() const
{
    if (const auto *v = std::get_if<Video>(&cas))
        return v->id + u'?';
    const auto &p = std::get<Playlist>(cas);
    if (p.depart && !p.depart->isEmpty())
        return *p.depart + QStringLiteral("?list=") + p.id + u'&';
    return QStringLiteral("videoseries?list=") + p.id + u'&';
}
