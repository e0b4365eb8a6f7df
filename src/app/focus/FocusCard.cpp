#include "focus/FocusCard.h"

#include "brains/HTTPCerveau.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

namespace FocusCard {

namespace {

QString sansBarreFinale(QString texte)
{
    while (texte.endsWith(u'/'))
        texte.chop(1);
    return texte;
}

QString origine(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

QString echapperAttribut(QString texte)
{
    texte.replace(u'&', QStringLiteral("&amp;"));
    texte.replace(u'"', QStringLiteral("&quot;"));
    texte.replace(u'<', QStringLiteral("&lt;"));
    return texte;
}

} // namespace

QColor accent() { return QColor::fromRgbF(0.36f, 0.62f, 1.0f, 1.0f); }

Hotes Hotes::depuis(const QProcessEnvironment &env)
{
    Hotes h;
    const QUrl base(sansBarreFinale(env.value(QStringLiteral("WX_FOCUS_URL"))));
    if (base.isValid() && !base.host().isEmpty() && HTTPCerveau::adresseSure(base)) {
        h.embed = base;
        h.stations = base;
    }
    return h;
}

QString Hotes::origineEmbed() const { return origine(embed); }

std::optional<QString> youtubeID(const QString &texte, const QString &lienCourt)
{
    static const QRegularExpression nu(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    static const QRegularExpression mot(QStringLiteral("^[a-z-]{11}$"));
    static const QRegularExpression fin(QStringLiteral("[A-Za-z0-9_-]{11}$"));
    const QString t = texte.trimmed();
    if (nu.match(t).hasMatch())
        return mot.match(t).hasMatch() ? std::nullopt : std::optional(t);
    const QRegularExpression motifs[] = {
        QRegularExpression(QStringLiteral("[?&]v=([A-Za-z0-9_-]{11})")),
        QRegularExpression(QRegularExpression::escape(lienCourt) + QStringLiteral("/([A-Za-z0-9_-]{11})")),
        QRegularExpression(QStringLiteral("shorts/([A-Za-z0-9_-]{11})")),
        QRegularExpression(QStringLiteral("embed/([A-Za-z0-9_-]{11})")),
    };
    for (const QRegularExpression &m : motifs)
        if (const auto trouve = m.match(t); trouve.hasMatch())
            return fin.match(trouve.captured(0)).captured(0);
    return std::nullopt;
}

std::optional<CibleYouTube> cible(const QString &texte, const QString &lienCourt)
{
    static const QRegularExpression liste(QStringLiteral("[?&]list=([A-Za-z0-9_-]{2,})"));
    const QString t = texte.trimmed();
    const auto trouve = liste.match(t);
    if (!trouve.hasMatch()) {
        if (const auto id = youtubeID(t, lienCourt))
            return CibleYouTube::video(*id);
        return std::nullopt;
    }
    QString id = trouve.captured(0);
    id.remove(QStringLiteral("?list="));
    id.remove(QStringLiteral("&list="));
    const QString haut = id.toUpper();
    if (haut == u"WL" || haut == u"LL")
        return std::nullopt;
    return CibleYouTube::playlist(id, youtubeID(t, lienCourt));
}

QString texteLien(const CibleYouTube &c, const Hotes &hotes)
{
    if (const auto *p = std::get_if<CibleYouTube::Playlist>(&c.cas))
        return sansBarreFinale(hotes.web.toString()) + QStringLiteral("/playlist?list=") + p->id;
    return QStringLiteral("https://") + hotes.lienCourt + u'/' + std::get<CibleYouTube::Video>(c.cas).id;
}

std::optional<QString> pageLecteur(const CibleYouTube &c, const Hotes &hotes)
{
    if (!c.valide())
        return std::nullopt;
    const QString src = sansBarreFinale(hotes.embed.toString(QUrl::FullyEncoded)) + QStringLiteral("/embed/")
                        + c.cheminEmbed() + QStringLiteral("autoplay=1&enablejsapi=1&playsinline=1");
    // The page itself may fetch nothing: only the frame, and only from the embed host.
    return QStringLiteral("<!DOCTYPE html><html style=\"height:100%\"><head><meta charset=\"utf-8\">"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                          "style-src 'unsafe-inline'; frame-src %1\"></head>"
                          "<body style=\"margin:0;height:100%;background:#000;overflow:hidden\">"
                          "<iframe id=\"yt\" width=\"100%\" height=\"100%\" frameborder=\"0\" "
                          "allow=\"autoplay; encrypted-media\" src=\"%2\"></iframe></body></html>")
        .arg(echapperAttribut(hotes.origineEmbed()), echapperAttribut(src));
}

QString scriptCommande(const QString &fonction, const QString &arguments, const Hotes &hotes)
{
    return QStringLiteral("var f=document.getElementById('yt');if(f&&f.contentWindow){f.contentWindow.postMessage("
                          "JSON.stringify({event:'command',func:'")
           + fonction + QStringLiteral("',args:") + arguments + QStringLiteral("}),'") + hotes.origineEmbed()
           + QStringLiteral("');}");
}

} // namespace FocusCard
