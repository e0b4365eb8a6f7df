#include "app/state/EtatDeTest.h"

#include "scenes/CommandesFocus.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"

#include "support/ImpressionQt.h"
#include "support/ServeurOpenAIFactice.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

using namespace CommandesFocus;
using wxtest::ServeurOpenAIFactice;

class Focus : public wxtest::EtatDeTest {
public:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        etat->tuiles().siteVideo = QUrl(serveur.racine());
    }
    TuilesStore &tuiles() { return etat->tuiles(); }
    QStringList toasts(const QSignalSpy &spy) const
    {
        QStringList l;
        for (const QVariantList &s : spy)
            l << s.first().toString();
        return l;
    }
    // The newest history line, glyph and text.
    QString derniereLigne() const
    {
        const auto &h = etat->history();
        return h.isEmpty() ? QString() : h.first().glyph + u' ' + h.first().text;
    }
    // The search reports in the history: wait for that line.
    QString attendreLigne(qsizetype avant)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return etat->history().size() > avant; }, 10000));
        return derniereLigne();
    }
    static wxtest::ReponseScriptee page(const QByteArray &corps)
    {
        return ServeurOpenAIFactice::statut(200, corps, {{"Content-Type", "text/html; charset=utf-8"}});
    }
    ServeurOpenAIFactice serveur;
};

TEST_F(Focus, MusicOrdersGoToTheShownTileEachWithANewIdAndTheirOwnWords)
{
    struct Cas {
        CommandeMusique commande;
        const char *ligne;
        const char *dit;
    };
    const Cas cas[] = {
        {{CommandeMusique::Volume{35}}, "✓ Volume à 35 %", "Volume à 35 pour cent."},
        {{CommandeMusique::Pause{}}, "✓ Musique en pause", "Musique coupée."},
        {{CommandeMusique::Pause{}}, "✓ Musique en pause", "Musique coupée."},
        {{CommandeMusique::Reprise{}}, "✓ Musique reprise", "Je remets la musique."},
        {{CommandeMusique::Volume{140}}, "✓ Volume à 140 %", "Volume à 140 pour cent."},
    };
    TuilesUtilitaires::setFocus(*etat, true);
    QSignalSpy ordres(&tuiles(), &TuilesStore::ordreMusiqueChanged);
    qint64 id = tuiles().compteurOrdreMusique;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.ligne);
        parole->dites.clear();
        // Two orders in a row are never equal, even for the same command.
        const auto avant = tuiles().ordreMusique();
        commandeMusique(*etat, c.commande);
        ASSERT_TRUE(tuiles().ordreMusique());
        EXPECT_EQ(*tuiles().ordreMusique(), (TuilesStore::OrdreMusique{++id, c.commande}));
        EXPECT_NE(tuiles().ordreMusique(), avant);
        EXPECT_EQ(derniereLigne(), QString::fromUtf8(c.ligne));
        EXPECT_EQ(parole->dites, QStringList{QString::fromUtf8(c.dit)});
    }
    EXPECT_EQ(ordres.count(), std::size(cas));
}

TEST_F(Focus, WithTheTileHiddenNoOrderLeavesAndTheUserHearsWhy)
{
    for (const CommandeMusique &c : {CommandeMusique{CommandeMusique::Volume{20}}, CommandeMusique{CommandeMusique::Pause{}},
                                     CommandeMusique{CommandeMusique::Reprise{}}}) {
        parole->dites.clear();
        const auto lignes = etat->history().size();
        commandeMusique(*etat, c);
        EXPECT_EQ(tuiles().ordreMusique(), std::nullopt);
        EXPECT_EQ(tuiles().compteurOrdreMusique, 0);
        EXPECT_EQ(etat->history().size(), lignes);
        EXPECT_EQ(parole->dites, QStringList{"Aucune musique en cours."});
    }
}

TEST_F(Focus, PlayingOpensTheTileHandsOverTheTargetAndRefusesForeignIds)
{
    struct Cas {
        const char *nom;
        CibleYouTube cible;
        bool joue;
        QStringList toasts;
    };
    const Cas cas[] = {
        {"a playlist, tile hidden: its opening toast, then the playlist's",
         CibleYouTube::playlist("PLx_9-A", "dQw4w9WgXcQ"), true,
         {"Focus ouvert — stations ou lien YouTube", "Focus — playlist YouTube"}},
        {"a playlist without a start video", CibleYouTube::playlist("PL1"), true,
         {"Focus ouvert — stations ou lien YouTube", "Focus — playlist YouTube"}},
        {"a video", CibleYouTube::video("dQw4w9WgXcQ"), true,
         {"Focus ouvert — stations ou lien YouTube", "Focus — lecture YouTube"}},
        {"a video id of 10 characters", CibleYouTube::video("dQw4w9WgXc"), false,
         {"Ce lien YouTube n'est pas lisible — rien n'est lancé."}},
        {"a video id that would leave the embed address", CibleYouTube::video("dQw4w9\"><x"), false,
         {"Ce lien YouTube n'est pas lisible — rien n'est lancé."}},
        {"a list id with a query in it", CibleYouTube::playlist("PL1&autoplay=1"), false,
         {"Ce lien YouTube n'est pas lisible — rien n'est lancé."}},
        {"an empty list id", CibleYouTube::playlist(""), false,
         {"Ce lien YouTube n'est pas lisible — rien n'est lancé."}},
        {"a start video that is no id", CibleYouTube::playlist("PL1", "../../x"), false,
         {"Ce lien YouTube n'est pas lisible — rien n'est lancé."}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        construire();
        QSignalSpy annonces(&etat->hud(), &HudStore::annonce);
        playYouTube(*etat, c.cible);
        EXPECT_EQ(toasts(annonces), c.toasts);
        EXPECT_EQ(tuiles().focusVisible(), c.joue);
        EXPECT_EQ(tuiles().pendingYouTube(), c.joue ? std::optional(c.cible) : std::nullopt);
        EXPECT_EQ(etat->fenetres().rangs().contains("card.focus"), c.joue);
        if (!c.joue) {
            EXPECT_EQ(derniereLigne(), "✕ YouTube — identifiant de vidéo refusé");
        }
    }
}

TEST_F(Focus, ASearchPlaysTheFirstResultOfThePageAndSaysSo)
{
    struct Cas {
        const char *nom;
        QString query;
        QByteArray page;
        const char *ligne;
        std::optional<QString> video;
        const char *dit;
    };
    const Cas cas[] = {
        {"a titled result", "daft punk",
         R"json({"videoRenderer":{"videoId":"dQw4w9WgXcQ","title":{"runs":[{"text":"Daft Punk - One More Time (Official)"}]}})json",
         "✓ Focus — One More Time", "dQw4w9WgXcQ", "One More Time — c'est parti."},
        {"a result whose short title is empty", "musique de fête",
         R"({"videoRenderer":{"videoId":"AAAAAAAAAAA","title":{"runs":[{"text":"[LIVE]"}]}})",
         "✓ YouTube — premier résultat pour « musique de fête »", "AAAAAAAAAAA", "musique de fête — c'est parti."},
        {"an error page", "rien", "<html>503</html>", "✕ YouTube — aucun résultat lisible pour « rien » (colle un lien)",
         std::nullopt, "Je n'ai pas trouvé. Collez un lien YouTube dans la barre."},
        {"a body that is not UTF-8", "octets", QByteArray("{\"videoId\":\"BBBBBBBBBBB\"}\xff\xfe"),
         "✕ YouTube — aucun résultat lisible pour « octets » (colle un lien)", std::nullopt,
         "Je n'ai pas trouvé. Collez un lien YouTube dans la barre."},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        construire();
        tuiles().siteVideo = QUrl(serveur.racine());
        serveur.toujours(page(c.page));
        QSignalSpy annonces(&etat->hud(), &HudStore::annonce);
        const auto lignes = etat->history().size();
        searchYouTube(*etat, c.query);
        EXPECT_EQ(toasts(annonces).value(0), QStringLiteral("Recherche YouTube : %1…").arg(c.query));
        EXPECT_EQ(attendreLigne(lignes), QString::fromUtf8(c.ligne));
        EXPECT_EQ(tuiles().pendingYouTube(), c.video ? std::optional(CibleYouTube::video(*c.video)) : std::nullopt);
        EXPECT_EQ(parole->dites.value(parole->dites.size() - 1), QString::fromUtf8(c.dit));
    }
}

TEST_F(Focus, TheRequestIsOneGetOfTheResultsPageWithTheWordsAsOneValue)
{
    serveur.toujours(page("<html></html>"));
    const auto lignes = etat->history().size();
    searchYouTube(*etat, QStringLiteral("rock & roll = été #1+2"));
    attendreLigne(lignes);
    ASSERT_EQ(serveur.requetes().size(), 1);
    const auto &r = serveur.requetes().first();
    EXPECT_EQ(r.methode, "GET");
    EXPECT_EQ(r.entetes.value("user-agent"), "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)");
    const QUrl recue(QStringLiteral("http://h") + QString::fromLatin1(r.chemin));
    EXPECT_EQ(recue.path(), "/results");
    EXPECT_EQ(QUrlQuery(recue).queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"search_query", "rock & roll = été #1+2"}}));
}

TEST_F(Focus, ASearchThatGetsNoPageOnlyWritesWhyAndSaysNothing)
{
    struct Cas {
        const char *nom;
        std::function<void(Focus &)> poser;
        const char *debut;
    };
    const Cas cas[] = {
        {"no answer within the time-out",
         [](Focus &f) {
             f.serveur.toujours(ServeurOpenAIFactice::silence());
             f.tuiles().delaiRechercheMs = 200;
         },
         "✕ YouTube — recherche impossible : délai dépassé"},
        {"nobody listens",
         [](Focus &f) {
             QTcpServer sonde;
             sonde.listen(QHostAddress::LocalHost, 0);
             f.tuiles().siteVideo = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(sonde.serverPort()));
         },
         "✕ YouTube — recherche impossible : "},
        {"a site in plain http away from this machine",
         [](Focus &f) { f.tuiles().siteVideo = QUrl("http://example.org"); },
         "✕ YouTube — recherche impossible : adresse du site refusée"},
        {"a site address without a host", [](Focus &f) { f.tuiles().siteVideo = QUrl("nulle-part"); },
         "✕ YouTube — requête invalide : « la requête »"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        construire();
        tuiles().siteVideo = QUrl(serveur.racine());
        c.poser(*this);
        const auto lignes = etat->history().size();
        searchYouTube(*etat, QStringLiteral("la requête"));
        EXPECT_TRUE(attendreLigne(lignes).startsWith(QString::fromUtf8(c.debut))) << derniereLigne().toStdString();
        EXPECT_TRUE(parole->dites.isEmpty());
        EXPECT_FALSE(tuiles().focusVisible());
    }
}

TEST_F(Focus, TheSiteAddressIsASettingWithTheSiteItselfByDefault)
{
    QProcessEnvironment env;
    EXPECT_EQ(TuilesStore(env).siteVideo, QUrl("https://www.youtube.com"));
    env.insert(QStringLiteral("WX_YOUTUBE_URL"), QStringLiteral("http://127.0.0.1:8080/"));
    EXPECT_EQ(TuilesStore(env).siteVideo, QUrl("http://127.0.0.1:8080"));
}

} // namespace
