#include "focus/FocusCard.h"

#include "support/ImpressionQt.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using C = CibleYouTube;

TEST(LiensYouTube, LinksBareIdsAndRequestsGiveTheirTarget)
{
    struct Cas {
        const char *texte;
        std::optional<C> cible;
    };
    const Cas cas[] = {
        {"  dQw4w9WgXcQ \n", C::video("dQw4w9WgXcQ")},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", C::video("dQw4w9WgXcQ")},
        {"https://www.youtube.com/watch?feature=share&v=dQw4w9WgXcQ", C::video("dQw4w9WgXcQ")},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQx", C::video("dQw4w9WgXcQ")},
        {"https://youtu.be/dQw4w9WgXcQ?t=3", C::video("dQw4w9WgXcQ")},
        {"https://www.youtube.com/shorts/aBcDeFgHiJ1", C::video("aBcDeFgHiJ1")},
        {"https://www.youtube-nocookie.com/embed/aBcDeFgHiJ1", C::video("aBcDeFgHiJ1")},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PLx0sYbCqOb8", C::playlist("PLx0sYbCqOb8", "dQw4w9WgXcQ")},
        {"https://www.youtube.com/playlist?list=PLx0sYbCqOb8", C::playlist("PLx0sYbCqOb8")},
        {"https://www.youtube.com/embed/videoseries?list=PLx0sYbCqOb8", C::playlist("PLx0sYbCqOb8", "videoseries")},
        // A one-character list is no list: the video readers take over.
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=P", C::video("dQw4w9WgXcQ")},
        // The user's own lists are never played, even with a video beside them.
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=WL", std::nullopt},
        {"https://www.youtube.com/playlist?list=lL", std::nullopt},
        // A bare word of lower-case letters and hyphens is something to search for.
        {"lofi-hiphop", std::nullopt},
        {"programming", std::nullopt},
        {"mets du jazz", std::nullopt},
        {"", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(FocusCard::cible(QString::fromUtf8(c.texte)), c.cible) << c.texte;
}

TEST(LiensYouTube, KeysAndEmbedPathsTellTargetsApart)
{
    struct Cas {
        C cible;
        const char *cle;
        const char *chemin;
    };
    const Cas cas[] = {
        {C::video("dQw4w9WgXcQ"), "v:dQw4w9WgXcQ", "dQw4w9WgXcQ?"},
        {C::playlist("PLx0sYbCqOb8", "dQw4w9WgXcQ"), "pl:PLx0sYbCqOb8:dQw4w9WgXcQ", "dQw4w9WgXcQ?list=PLx0sYbCqOb8&"},
        {C::playlist("PLx0sYbCqOb8"), "pl:PLx0sYbCqOb8:", "videoseries?list=PLx0sYbCqOb8&"},
        {C::playlist("PLx0sYbCqOb8", QString()), "pl:PLx0sYbCqOb8:", "videoseries?list=PLx0sYbCqOb8&"},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(c.cible.cle(), QString::fromLatin1(c.cle));
        EXPECT_EQ(c.cible.cheminEmbed(), QString::fromLatin1(c.chemin));
    }
}

TEST(LiensYouTube, ThePageFramesOnlyTheEmbedHostAndTalksOnlyToIt)
{
    QProcessEnvironment env;
    env.insert("WX_FOCUS_URL", "http://127.0.0.1:4567/");
    const auto hotes = FocusCard::Hotes::depuis(env);
    const auto page = FocusCard::pageLecteur(C::video("dQw4w9WgXcQ"), hotes);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->contains(
        R"(<iframe id="yt" width="100%" height="100%" frameborder="0" allow="autoplay; encrypted-media" )"
        R"(src="http://127.0.0.1:4567/embed/dQw4w9WgXcQ?autoplay=1&amp;enablejsapi=1&amp;playsinline=1">)"))
        << page->toStdString();
    EXPECT_TRUE(page->contains("default-src 'none'"));
    EXPECT_TRUE(page->contains("frame-src http://127.0.0.1:4567\"")) << page->toStdString();
    EXPECT_TRUE(FocusCard::scriptCommande("setVolume", "[40]", hotes)
                    .endsWith("{event:'command',func:'setVolume',args:[40]}),'http://127.0.0.1:4567');}"));

    // An id that slipped past the readers never reaches the page.
    EXPECT_FALSE(FocusCard::pageLecteur(C::video("x\"><script>"), hotes));
    EXPECT_FALSE(FocusCard::pageLecteur(C::playlist("PL1", "a b"), hotes));
}

TEST(LiensYouTube, OnlyASecureOrLocalServerReplacesTheRealHosts)
{
    struct Cas {
        const char *valeur;
        const char *embed;
        const char *stations;
    };
    const Cas cas[] = {
        {"", "https://www.youtube-nocookie.com", ""},
        {"http://127.0.0.1:80", "http://127.0.0.1:80", "http://127.0.0.1:80"},
        {"https://musique.example", "https://musique.example", "https://musique.example"},
        {"http://musique.example", "https://www.youtube-nocookie.com", ""},
        {"file:///etc", "https://www.youtube-nocookie.com", ""},
    };
    for (const Cas &c : cas) {
        QProcessEnvironment env;
        env.insert("WX_FOCUS_URL", c.valeur);
        const auto h = FocusCard::Hotes::depuis(env);
        EXPECT_EQ(h.embed.toString(), QString::fromLatin1(c.embed)) << c.valeur;
        EXPECT_EQ(h.stations.toString(), QString::fromLatin1(c.stations)) << c.valeur;
    }
}

TEST(LiensYouTube, TheFieldShowsThePlaylistPageOrTheShortLink)
{
    const FocusCard::Hotes h;
    EXPECT_EQ(FocusCard::texteLien(C::playlist("PLx0sYbCqOb8", "dQw4w9WgXcQ"), h),
              "https://www.youtube.com/playlist?list=PLx0sYbCqOb8");
    EXPECT_EQ(FocusCard::texteLien(C::video("dQw4w9WgXcQ"), h), "https://youtu.be/dQw4w9WgXcQ");
}

} // namespace
