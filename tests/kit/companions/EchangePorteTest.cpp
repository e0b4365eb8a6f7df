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
    EXPECT_TRUE(fini.wait(15000));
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
