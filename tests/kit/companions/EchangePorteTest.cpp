#include "kit/companions/EchangePorte.h"

#include "kit/companions/Programme.h"
#include "support/PorteFactice.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using wxtest::PorteFactice;

namespace {

// The exchange blocks its thread; the stand-in door needs this thread's event loop.
EchangePorte::Coffre posterEnFond(const QUrl &url, const QByteArray &corps, std::chrono::milliseconds delai)
{
    EchangePorte::Coffre coffre;
    std::unique_ptr<QThread> fil(
        QThread::create([&] { coffre = EchangePorte::poster(url, QStringLiteral("jeton"), corps, delai); }));
    QSignalSpy fini(fil.get(), &QThread::finished);
    fil->start();
    // The thread may be done before the wait begins, which would then wait for a second end.
    EXPECT_TRUE(fini.count() > 0 || fini.wait(15000));
    return coffre;
}

} // namespace

TEST(EchangePorte, PostsOneJsonRequestWithTheBearerAndReadsTheAnswer)
{
    PorteFactice porte;
    porte.repondre(200, R"({"ok":true,"spoken_text":"Fait."})");
    const auto coffre = posterEnFond(porte.url(), R"({"action":"etat"})", 5s);
    EXPECT_EQ(coffre.statut, 200);
    EXPECT_EQ(coffre.reponse, QByteArray(R"({"ok":true,"spoken_text":"Fait."})"));
    ASSERT_EQ(porte.requetes().size(), 1);
    const auto &r = porte.requetes().front();
    EXPECT_EQ(r.methode, "POST");
    EXPECT_EQ(r.chemin, "/action");
    EXPECT_EQ(r.entetes.value("authorization"), "Bearer jeton");
    EXPECT_EQ(r.entetes.value("content-type"), "application/json");
    EXPECT_EQ(r.corps, R"({"action":"etat"})");
}

TEST(EchangePorte, KeepsTheBodyOfAnyStatusAndAnEmptyBody)
{
    PorteFactice porte;
    porte.repondre(401, R"({"ok":false,"error":"jeton"})");
    EXPECT_EQ(posterEnFond(porte.url(), "{}", 5s),
              (EchangePorte::Coffre{QByteArray(R"({"ok":false,"error":"jeton"})"), 401}));
    porte.repondre(204, QByteArray());
    EXPECT_EQ(posterEnFond(porte.url(), "{}", 5s), (EchangePorte::Coffre{QByteArray(""), 204}));
}

TEST(EchangePorte, ReadsToTheCloseWhenNoLengthIsGiven)
{
    PorteFactice porte;
    porte.repondreBrut("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"ok\":true}");
    EXPECT_EQ(posterEnFond(porte.url(), "{}", 5s), (EchangePorte::Coffre{QByteArray(R"({"ok":true})"), 200}));
}

TEST(EchangePorte, NoHttpAnswerGivesAnEmptyBox)
{
    const EchangePorte::Coffre vide;
    // Nobody listening.
    EXPECT_EQ(
        posterEnFond(QUrl(QStringLiteral("http://127.0.0.1:%1/action").arg(wxtest::portFerme())), "{}", 5s),
        vide);
    // Not HTTP, or an answer cut short of its announced length.
    PorteFactice porte;
    porte.repondreBrut("bonjour\r\n\r\n");
    EXPECT_EQ(posterEnFond(porte.url(), "{}", 5s), vide);
    porte.repondreBrut("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"ok\":");
    EXPECT_EQ(posterEnFond(porte.url(), "{}", 5s), vide);
    // Only loopback http is spoken.
    EXPECT_EQ(EchangePorte::poster(QUrl(QStringLiteral("https://127.0.0.1:1/action")), {}, {}, 1s), vide);
    EXPECT_EQ(EchangePorte::poster(QUrl(QStringLiteral("/action")), {}, {}, 1s), vide);
}

TEST(EchangePorte, ASilentOrLateDoorEndsAtTheDeadlineAndTheLateAnswerIsHarmless)
{
    PorteFactice porte;
    porte.mode(PorteFactice::Mode::Muette);
    EXPECT_EQ(posterEnFond(porte.url(), "{}", 300ms), EchangePorte::Coffre{});

    porte.mode(PorteFactice::Mode::Tardive, 600);
    EXPECT_EQ(posterEnFond(porte.url(), "{}", 200ms), EchangePorte::Coffre{});
    // Let the late answer go out to the closed socket, then exchange again normally.
    EXPECT_TRUE(QTest::qWaitFor([&] { return porte.tardivesParties() == 1; }, 5000));
    porte.mode(PorteFactice::Mode::Immediate);
    EXPECT_EQ(posterEnFond(porte.url(), "{}", 5s).statut, 200);
}

// HTTP/1.1 lets a server send its answer in chunks: they are put back together, split
// anywhere, with extensions and trailers; broken framing is no answer.
TEST(EchangePorte, PutsAChunkedAnswerBackTogether)
{
    struct Cas {
        const char *nom;
        QByteArray brut;
        EchangePorte::Coffre attendu;
    };
    const QByteArray entete = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QList<Cas> cas{
        {"two chunks", entete + "5\r\n{\"ok\"\r\n6\r\n:true}\r\n0\r\n\r\n",
         EchangePorte::Coffre{QByteArray(R"({"ok":true})"), 200}},
        {"extension, trailer, a length the chunks override",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
         "B;x=y\r\n{\"ok\":true}\r\n0\r\nX-Fin: 1\r\n\r\n",
         EchangePorte::Coffre{QByteArray(R"({"ok":true})"), 200}},
        {"empty body", entete + "0\r\n\r\n", EchangePorte::Coffre{QByteArray(""), 200}},
        {"sizes in capitals, with 0x and a sign", entete + "0X5\r\n{\"ok\"\r\n+6\r\n:true}\r\n0\r\n\r\n",
         EchangePorte::Coffre{QByteArray(R"({"ok":true})"), 200}},
        {"a negative size", entete + "-5\r\n{\"ok\"\r\n0\r\n\r\n", EchangePorte::Coffre{}},
        {"size that is not hexadecimal", entete + "zz\r\nabc\r\n0\r\n\r\n", EchangePorte::Coffre{}},
        {"chunk longer than said", entete + "2\r\nabc\r\n0\r\n\r\n", EchangePorte::Coffre{}},
        {"closed before the last chunk", entete + "3\r\nabc\r\n", EchangePorte::Coffre{}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        PorteFactice porte;
        porte.repondreBrut(c.brut);
        EXPECT_EQ(posterEnFond(porte.url(), "{}", 5s), c.attendu);
    }
}

// Past the bound nothing of the answer is kept, however it is framed; an announced length
// past it is refused before a byte of the body is read.
TEST(EchangePorte, AnAnswerPastTheBoundIsNotKept)
{
    const EchangePorte::Coffre trop{.reponse = std::nullopt, .statut = 200, .tropGrande = true};
    struct Cas {
        const char *nom;
        QByteArray brut;
    };
    const QByteArray gros(2000, 'x');
    const QList<Cas> cas{
        {"announced length", "HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\n{}"},
        {"chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7D0\r\n" + gros + "\r\n0\r\n\r\n"},
        {"up to the close", "HTTP/1.1 200 OK\r\n\r\n" + gros},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        PorteFactice porte;
        porte.repondreBrut(c.brut);
        EchangePorte::Coffre coffre;
        std::unique_ptr<QThread> fil(QThread::create([&] {
            coffre = EchangePorte::poster(porte.url(), QStringLiteral("jeton"), "{}", 5s, nullptr, 1000);
        }));
        QSignalSpy fini(fil.get(), &QThread::finished);
        fil->start();
        ASSERT_TRUE(fini.count() > 0 || fini.wait(15000));
        EXPECT_EQ(coffre, trop);
    }
    EXPECT_EQ(EchangePorte::messageTropGrande(), QStringLiteral("La réponse de la porte dépasse 16 Mio : elle n'est pas lue."));
}

// Another thread may end an exchange that waits on a silent door: it returns at once.
TEST(EchangePorte, ACancelledExchangeReturnsAtOnceWithNothing)
{
    PorteFactice porte;
    porte.mode(PorteFactice::Mode::Muette);
    EchangePorte::Annulation annulation;
    EchangePorte::Coffre coffre{QByteArray("pas encore"), 0};
    std::unique_ptr<QThread> fil(QThread::create(
        [&] { coffre = EchangePorte::poster(porte.url(), QStringLiteral("jeton"), "{}", 60s, &annulation); }));
    QSignalSpy fini(fil.get(), &QThread::finished);
    fil->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return porte.requetes().size() == 1; }, 5000));
    EXPECT_FALSE(fini.count() > 0 || fini.wait(100));
    annulation.annuler();
    ASSERT_TRUE(fini.count() > 0 || fini.wait(5000));
    EXPECT_EQ(coffre, EchangePorte::Coffre{});
}
