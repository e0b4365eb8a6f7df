#include "app/door/LecteurRequete.h"

#include <gtest/gtest.h>

namespace {

using Etat = LecteurRequete::Etat;

QByteArray requeteBrute(const QByteArray &entetes, const QByteArray &corps)
{
    return "POST /action HTTP/1.1\r\n" + entetes + "Content-Length: " + QByteArray::number(corps.size()) +
           "\r\n\r\n" + corps;
}

// Feeds `octets` in chunks of `pas` bytes; returns the state and the number of bytes fed
// when the reader stopped asking for more.
std::pair<Etat, qsizetype> nourrir(LecteurRequete &lecteur, const QByteArray &octets, qsizetype pas)
{
    qsizetype donne = 0;
    while (donne < octets.size() && lecteur.etat() == Etat::enCours) {
        const qsizetype n = std::min(pas, octets.size() - donne);
        lecteur.ajouter(QByteArrayView(octets).sliced(donne, n));
        donne += n;
    }
    return {lecteur.etat(), donne};
}

} // namespace

// Whatever the chunking, even one byte at a time across the blank line, the request is
// complete exactly when its body has arrived, and its header is read once.
TEST(LecteurRequete, CompletesWhenTheBodyArrivesWhateverTheChunks)
{
    const QByteArray octets = requeteBrute("Authorization: Bearer abc\r\n", R"({"action":"etat"})");
    for (const qsizetype pas : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5), qsizetype(64), octets.size()}) {
        SCOPED_TRACE(pas);
        LecteurRequete lecteur{LimitesPorte{}};
        const auto [etat, donne] = nourrir(lecteur, octets, pas);
        EXPECT_EQ(etat, Etat::complete);
        EXPECT_EQ(donne, octets.size());
        ASSERT_TRUE(lecteur.entete().has_value());
        EXPECT_EQ(lecteur.entete()->token, QStringLiteral("abc"));
        EXPECT_EQ(lecteur.entete()->longueur, 17);
        EXPECT_EQ(lecteur.corps(), R"({"action":"etat"})");
    }
}

TEST(LecteurRequete, KnowsTheHeaderBeforeTheBody)
{
    LecteurRequete lecteur{LimitesPorte{}};
    const QByteArray octets = requeteBrute("Authorization: Bearer abc\r\n", QByteArray(500, 'x'));
    lecteur.ajouter(QByteArrayView(octets).first(octets.indexOf("\r\n\r\n") + 4));
    EXPECT_EQ(lecteur.etat(), Etat::enCours);
    ASSERT_TRUE(lecteur.entete().has_value());
    EXPECT_EQ(lecteur.entete()->methode, QStringLiteral("POST"));
    EXPECT_EQ(lecteur.entete()->longueur, 500);
}

TEST(LecteurRequete, RefusesWhatPassesItsBounds)
{
    const LimitesPorte limites{.tailleMax = 4096, .enteteMax = 1024, .lignesMax = 10};
    const auto lignes = [](int n) {
        QByteArray l;
        for (int i = 0; i < n; ++i)
            l += "X-" + QByteArray::number(i) + ": a\r\n";
        return l;
    };
    struct Cas {
        const char *nom;
        QByteArray octets;
        Etat etat;
    };
    const QList<Cas> cas{
        // The request line and nine header lines: ten lines.
        {"as many lines as allowed", requeteBrute(lignes(8), "{}"), Etat::complete},
        {"one line too many", requeteBrute(lignes(9), "{}"), Etat::illisible},
        {"one line too many, header never ends", "POST /action HTTP/1.1\r\n" + lignes(11), Etat::illisible},
        {"header too long, never ends", "POST /action HTTP/1.1\r\nX: " + QByteArray(2000, 'a'),
         Etat::illisible},
        {"header too long with its end", requeteBrute("X: " + QByteArray(1000, 'a') + "\r\n", "{}"),
         Etat::illisible},
        {"body within the request bound", requeteBrute({}, QByteArray(3000, 'b')), Etat::complete},
        {"request too long", requeteBrute({}, QByteArray(5000, 'b')), Etat::illisible},
        {"body past the bound without a length", "POST /action HTTP/1.1\r\n\r\n" + QByteArray(5000, 'b'),
         Etat::complete},
        {"header not UTF-8", requeteBrute("X: \xff\xfe\r\n", "{}"), Etat::illisible},
        {"request line of one word", "POST\r\n\r\n", Etat::illisible},
        {"chunked", "POST /action HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
         Etat::illisible},
        {"unknown coding", "POST /action HTTP/1.1\r\nTransfer-Encoding: chunked, gzip\r\n\r\n{}",
         Etat::illisible},
        {"coding and length", requeteBrute("Transfer-Encoding: chunked\r\n", "{}"), Etat::illisible},
        {"lengths that differ", requeteBrute("Content-Length: 3\r\n", "{}"), Etat::illisible},
        {"equal lengths", requeteBrute("Content-Length: 2\r\n", "{}"), Etat::complete},
        {"length with a sign", "POST /action HTTP/1.1\r\nContent-Length: +2\r\n\r\n{}", Etat::illisible},
        {"length as a list", "POST /action HTTP/1.1\r\nContent-Length: 2, 2\r\n\r\n{}", Etat::illisible},
        {"empty length", "POST /action HTTP/1.1\r\nContent-Length:\r\n\r\n{}", Etat::illisible},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        for (const qsizetype pas : {qsizetype(7), qsizetype(4096)}) {
            LecteurRequete lecteur(limites);
            EXPECT_EQ(nourrir(lecteur, c.octets, pas).first, c.etat) << pas;
        }
    }
}

// A long header trickled in tiny chunks is refused as soon as it passes a bound, without
// waiting for the rest: the reader never sees the 75,000 lines behind.
TEST(LecteurRequete, StopsAtTheBoundOfATrickledHeader)
{
    QByteArray octets = "POST /action HTTP/1.1\r\n";
    for (int i = 0; i < 75'000; ++i)
        octets += "X: y\r\n";
    LecteurRequete lecteur{LimitesPorte{}};
    const auto [etat, donne] = nourrir(lecteur, octets, 3);
    EXPECT_EQ(etat, Etat::illisible);
    EXPECT_LT(donne, 2000);
}

TEST(LecteurRequete, TheEndOfTheStreamServesWhatCameIfTheHeaderIsWhole)
{
    struct Cas {
        QByteArray octets;
        Etat etat;
        QByteArray corps;
    };
    const QList<Cas> cas{
        {"POST /action HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"a\":1}", Etat::complete, "{\"a\":1}"},
        {"POST /action HTTP/1.1\r\nContent-Length: 1", Etat::illisible, {}},
        {{}, Etat::illisible, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.octets.toStdString());
        LecteurRequete lecteur{LimitesPorte{}};
        lecteur.ajouter(c.octets);
        EXPECT_EQ(lecteur.finDuFlux(), c.etat);
        EXPECT_EQ(lecteur.corps(), c.corps);
    }
}
