#include "app/door/PorteCommande.h"

#include "ClientPorte.h"

#include "app/door/EndpointsPorte.h"
#include "kit/door/PorteControle.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <filesystem>

using namespace clientporte;

namespace {

// Answers every verb at once with its position in the list of verbs received, unless told
// to keep the callbacks for later.
class ExecuteurFactice : public QObject, public ExecuteurPorte {
public:
    void executer(const CommandeControle &commande, Repondre repondre) override
    {
        recus.append(commande);
        if (differer) {
            enAttente.append(std::move(repondre));
            return;
        }
        repondre(ReponsePorte::succes(QStringLiteral("reçu"), PorteJSON::entier(recus.size())));
    }

    QList<CommandeControle> recus;
    QList<Repondre> enAttente;
    bool differer = false;
};

class PorteCommandeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(PorteControle::cheminEndpoint());
        porte = std::make_unique<PorteCommande>(&executeur, limites);
        porte->demarrer();
        ASSERT_TRUE(porte->ecoute());
        jeton = porte->token().toUtf8();
    }

    QByteArray envoyer(const QByteArray &octets) { return echanger(porte->port(), {octets}); }

    ExecuteurFactice executeur;
    LimitesPorte limites;
    std::unique_ptr<PorteCommande> porte;
    QByteArray jeton;
};

int modePosixCommande(const QString &chemin)
{
    return int(std::filesystem::status(chemin.toStdString()).permissions() & std::filesystem::perms::mask);
}

QJsonObject objetJSON(const QByteArray &reponse)
{
    return QJsonDocument::fromJson(corps(reponse)).object();
}

} // namespace

TEST_F(PorteCommandeTest, AnswersTheStateVerbWithTheExecutorsReply)
{
    const QByteArray reponse = envoyer(requete(jeton, R"({"action":"etat"})"));
    EXPECT_EQ(statut(reponse), "HTTP/1.1 200 OK");
    EXPECT_TRUE(reponse.contains("\r\nContent-Type: application/json; charset=utf-8\r\n"));
    EXPECT_TRUE(reponse.contains("\r\nConnection: close\r\n\r\n"));
    EXPECT_TRUE(
        reponse.contains("\r\nContent-Length: " + QByteArray::number(corps(reponse).size()) + "\r\n"));
    EXPECT_EQ(corps(reponse), R"({"data":1,"ok":true,"spoken_text":"reçu"})");
    ASSERT_EQ(executeur.recus.size(), 1);
    EXPECT_EQ(executeur.recus[0], CommandeControle{CommandeControle::Etat{}});
}

TEST_F(PorteCommandeTest, RefusesWhatTheDoorCannotServe)
{
    const QByteArray bon = R"({"action":"etat"})";
    struct Cas {
        const char *nom;
        QByteArray octets;
        QByteArray statut;
        QString erreur;
    };
    const QList<Cas> cas{
        {"no token", requete(QByteArray(), bon), "HTTP/1.1 401 Unauthorized", "jeton refusé"},
        // Its first character changed, whatever the drawn token begins with.
        {"wrong token", requete((jeton.startsWith('x') ? "y" : "x") + jeton.mid(1), bon),
         "HTTP/1.1 401 Unauthorized", "jeton refusé"},
        {"token prefix", requete(jeton.left(10), bon), "HTTP/1.1 401 Unauthorized", "jeton refusé"},
        {"tab after bearer",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer\t" + jeton + "\r\nContent-Length: 17\r\n\r\n" + bon,
         "HTTP/1.1 401 Unauthorized", "jeton refusé"},
        {"first of two authorizations is wrong",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer nope\r\nAuthorization: Bearer " + jeton +
             "\r\nContent-Length: 17\r\n\r\n" + bon,
         "HTTP/1.1 401 Unauthorized", "jeton refusé"},
        {"GET with the right token", requete(jeton, bon, "GET /action HTTP/1.1"), "HTTP/1.1 404 Not Found",
         "route inconnue"},
        {"lower-case method", requete(jeton, bon, "post /action HTTP/1.1"), "HTTP/1.1 404 Not Found",
         "route inconnue"},
        {"another method without the token", requete(QByteArray(), bon, "PUT /action HTTP/1.1"),
         "HTTP/1.1 404 Not Found", "route inconnue"},
        {"query string", requete(jeton, bon, "POST /action?x=1 HTTP/1.1"), "HTTP/1.1 404 Not Found",
         "route inconnue"},
        {"other path", requete(jeton, bon, "POST /etat HTTP/1.1"), "HTTP/1.1 404 Not Found",
         "route inconnue"},
        {"route checked before token", requete(QByteArray(), bon, "GET / HTTP/1.1"), "HTTP/1.1 404 Not Found",
         "route inconnue"},
        {"request line of one word", "POST\r\n\r\n", "HTTP/1.1 400 Bad Request", "requête illisible"},
        {"header not UTF-8", "POST /action HTTP/1.1\r\nX: \xff\xfe\r\n\r\n", "HTTP/1.1 400 Bad Request",
         "requête illisible"},
        {"body is an array", requete(jeton, "[1]"), "HTTP/1.1 400 Bad Request", "action manquante"},
        {"empty object", requete(jeton, "{}"), "HTTP/1.1 400 Bad Request", "action manquante"},
        {"action is a number", requete(jeton, R"({"action":3})"), "HTTP/1.1 400 Bad Request",
         "action manquante"},
        {"no action", requete(jeton, R"({"texte":"x"})"), "HTTP/1.1 400 Bad Request", "action manquante"},
        {"bytes after the object", requete(jeton, R"({"action":"etat"} {})"), "HTTP/1.1 400 Bad Request",
         "action manquante"},
        // The body's end is read one way only: by one Content-Length of digits. Any other
        // framing is unreadable, and said so before the token is looked at.
        {"chunked body",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton +
             "\r\nTransfer-Encoding: chunked\r\n\r\n11\r\n{\"action\":\"etat\"}\r\n0\r\n\r\n",
         "HTTP/1.1 400 Bad Request", "requête illisible"},
        {"chunked body without the token",
         "POST /action HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
         "11\r\n{\"action\":\"etat\"}\r\n0\r\n\r\n",
         "HTTP/1.1 400 Bad Request", "requête illisible"},
        {"unknown transfer coding",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\nTransfer-Encoding: gzip\r\n\r\n" +
             bon,
         "HTTP/1.1 400 Bad Request", "requête illisible"},
        {"transfer coding and length",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton +
             "\r\nTransfer-Encoding: chunked\r\nContent-Length: 17\r\n\r\n" + bon,
         "HTTP/1.1 400 Bad Request", "requête illisible"},
        {"two lengths that differ",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton +
             "\r\nContent-Length: 17\r\nContent-Length: 5\r\n\r\n" + bon,
         "HTTP/1.1 400 Bad Request", "requête illisible"},
        {"signed length",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\nContent-Length: +17\r\n\r\n" + bon,
         "HTTP/1.1 400 Bad Request", "requête illisible"},
        {"negative length",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\nContent-Length: -1\r\n\r\n" + bon,
         "HTTP/1.1 400 Bad Request", "requête illisible"},
        {"length past 64 bits",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton +
             "\r\nContent-Length: 99999999999999999999\r\n\r\n" + bon,
         "HTTP/1.1 400 Bad Request", "requête illisible"},
        {"length past the bound",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\nContent-Length: 3145728\r\n\r\n" +
             bon,
         "HTTP/1.1 400 Bad Request", "requête illisible"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const QByteArray reponse = envoyer(c.octets);
        // The door's own refusal: three headers and a body of ok and error only.
        EXPECT_EQ(reponse.toStdString(),
                  PorteCommande::reponseHTTP(c.statut.sliced(9),
                                             R"({"error":")" + c.erreur.toUtf8() + R"(","ok":false})")
                      .toStdString());
    }
    EXPECT_TRUE(executeur.recus.isEmpty());
}

// Two equal lengths say one thing, and are read.
TEST_F(PorteCommandeTest, TwoEqualLengthsAreOne)
{
    const QByteArray bon = R"({"action":"etat"})";
    EXPECT_EQ(statut(envoyer("POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton +
                             "\r\nContent-Length: 17\r\ncontent-length:17\r\n\r\n" + bon)),
              "HTTP/1.1 200 OK");
}

TEST_F(PorteCommandeTest, ReadsTheTokenAndHeadersTolerantly)
{
    const QByteArray bon = R"({"action":"etat"})";
    const QList<QByteArray> requetes{
        "POST /action HTTP/1.1\r\nauthorization:   bEaReR    " + jeton + "  \r\nCONTENT-length: 17\r\n\r\n" +
            bon,
        "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton +
            "\r\nAuthorization: Bearer faux\r\n"
            "Content-Length: 17\r\n\r\n" +
            bon,
        // Without Content-Length, the bytes that came with the blank line are the body.
        "POST  /action\r\nAuthorization: Bearer " + jeton + "\r\n\r\n" + bon,
    };
    for (const QByteArray &r : requetes) {
        SCOPED_TRACE(r.toStdString());
        EXPECT_EQ(statut(envoyer(r)), "HTTP/1.1 200 OK");
    }
}

TEST_F(PorteCommandeTest, WaitsForTheBodyToReachItsLength)
{
    const QByteArray entier = requete(jeton, R"({"action":"fini","agent":"term.3","note":"fait"})");
    const qsizetype coupe = entier.indexOf("\r\n\r\n") + 8;
    const QByteArray reponse =
        echanger(porte->port(), {entier.left(20), entier.mid(20, coupe - 20), entier.mid(coupe)});
    EXPECT_EQ(statut(reponse), "HTTP/1.1 200 OK");
    ASSERT_EQ(executeur.recus.size(), 1);
    EXPECT_EQ(executeur.recus[0], (CommandeControle{CommandeControle::Fini{"term.3", "fait"}}));
}

TEST_F(PorteCommandeTest, PassesUnknownVerbsToTheExecutor)
{
    EXPECT_EQ(statut(envoyer(requete(jeton, R"({"action":"  Danser "})"))), "HTTP/1.1 200 OK");
    ASSERT_EQ(executeur.recus.size(), 1);
    EXPECT_EQ(executeur.recus[0], (CommandeControle{CommandeControle::Inconnue{"Danser"}}));
}

TEST_F(PorteCommandeTest, ServesOneRequestPerConnection)
{
    const QByteArray un = requete(jeton, R"({"action":"etat"})");
    // Bytes after the first request would spoil its body: the second comes a little later.
    const QByteArray reponse = echanger(porte->port(), {un, un});
    EXPECT_EQ(reponse.count("HTTP/1.1 "), 1);
    EXPECT_EQ(executeur.recus.size(), 1);
}

TEST_F(PorteCommandeTest, RefusesAnOversizedRequest)
{
    QByteArray enorme = "POST /action HTTP/1.1\r\nX-Bourre: ";
    enorme += QByteArray(1'048'600, 'a');
    const QByteArray reponse = envoyer(enorme);
    EXPECT_EQ(statut(reponse), "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(objetJSON(reponse), (QJsonObject{{"ok", false}, {"error", "requête illisible"}}));
    // A body past the bound, sent whole as a client sends a 3 MB post-it: refused at its
    // header, and the client, still sending, gets the refusal.
    const QByteArray postit = R"({"action":"postit","texte":")" + QByteArray(3 * 1024 * 1024, 'p') + R"("})";
    const QByteArray gros = envoyer(requete(jeton, postit));
    EXPECT_EQ(statut(gros), "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(objetJSON(gros), (QJsonObject{{"ok", false}, {"error", "requête illisible"}}));
}

// A client that stops sending before its request is complete is served with what it sent.
TEST_F(PorteCommandeTest, ServesWhatArrivedWhenTheClientStopsSending)
{
    struct Cas {
        const char *nom;
        QByteArray octets;
        QByteArray statut;
    };
    const QList<Cas> cas{
        {"no end of header", "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"nothing at all", QByteArray(), "HTTP/1.1 400 Bad Request"},
        {"body shorter than announced",
         "POST /action HTTP/1.1\r\nAuthorization: Bearer " + jeton +
             "\r\nContent-Length: 100\r\n\r\n{\"action\":\"etat\"}",
         "HTTP/1.1 200 OK"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(statut(envoyerPuisFinir(porte->port(), c.octets)), c.statut);
    }
    EXPECT_EQ(objetJSON(envoyerPuisFinir(porte->port(), "POST /action HTTP/1.1\r\n")),
              (QJsonObject{{"ok", false}, {"error", "requête illisible"}}));
    ASSERT_EQ(executeur.recus.size(), 1);
    EXPECT_EQ(executeur.recus[0], CommandeControle{CommandeControle::Etat{}});
}

// Bytes the client sends after its request are never read; they must not cost it the
// reply (closing on unread bytes resets the connection).
TEST_F(PorteCommandeTest, TheReplySurvivesBytesSentAfterTheRequest)
{
    executeur.differer = true;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, porte->port());
    ASSERT_TRUE(attendre([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    QByteArray recu;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { recu += client.readAll(); });
    client.write(requete(jeton, R"({"action":"etat"})"));
    ASSERT_TRUE(attendre([&] { return executeur.enAttente.size() == 1; }));
    // The door reads nothing while the verb runs: these bytes are still unread at the reply.
    const qint64 surplus = 4 * 1024 * 1024;
    client.write(QByteArray(surplus, 'z'));
    ASSERT_TRUE(attendre([&] { return client.bytesToWrite() < surplus - 64 * 1024; }));
    executeur.enAttente.takeFirst()(ReponsePorte::succes(QStringLiteral("reçu"), PorteJSON::entier(1)));
    ASSERT_TRUE(attendre([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    recu += client.readAll();
    EXPECT_EQ(statut(recu), "HTTP/1.1 200 OK");
    EXPECT_EQ(corps(recu), R"({"data":1,"ok":true,"spoken_text":"reçu"})");
}

TEST_F(PorteCommandeTest, AnswersWhenTheExecutorIsReadyAndSurvivesAClientThatLeft)
{
    executeur.differer = true;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, porte->port());
    ASSERT_TRUE(attendre([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    client.write(requete(jeton, R"({"action":"attendre","agent":"Merlin"})"));
    ASSERT_TRUE(attendre([&] { return executeur.enAttente.size() == 1; }));
    EXPECT_EQ(client.bytesAvailable(), 0);
    executeur.enAttente.takeFirst()(ReponsePorte::echec(QStringLiteral("trop tard")));
    ASSERT_TRUE(attendre([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(objetJSON(client.readAll()), (QJsonObject{{"ok", false}, {"error", "trop tard"}}));

    // A client that hung up before the answer: the late reply goes nowhere, quietly.
    {
        QTcpSocket parti;
        parti.connectToHost(QHostAddress::LocalHost, porte->port());
        ASSERT_TRUE(attendre([&] { return parti.state() == QAbstractSocket::ConnectedState; }));
        parti.write(requete(jeton, R"({"action":"attendre"})"));
        ASSERT_TRUE(attendre([&] { return executeur.enAttente.size() == 1; }));
        parti.abort();
    }
    QTest::qWait(20);
    executeur.enAttente.takeFirst()(ReponsePorte::succes());
    executeur.differer = false;
    EXPECT_EQ(statut(envoyer(requete(jeton, R"({"action":"etat"})"))), "HTTP/1.1 200 OK");
}

// Connections reuse the places of those that ended: a reply that comes after its client
// left must not reach the client that took its place.
TEST_F(PorteCommandeTest, ALateReplyNeverReachesTheConnectionThatTookItsPlace)
{
    executeur.differer = true;
    {
        QTcpSocket parti;
        parti.connectToHost(QHostAddress::LocalHost, porte->port());
        ASSERT_TRUE(attendre([&] { return parti.state() == QAbstractSocket::ConnectedState; }));
        parti.write(requete(jeton, R"({"action":"attendre"})"));
        ASSERT_TRUE(attendre([&] { return executeur.enAttente.size() == 1; }));
        // A reset, not a polite close: the door ends the connection while its verb runs.
        const linger sec{.l_onoff = 1, .l_linger = 0};
        ::setsockopt(int(parti.socketDescriptor()), SOL_SOCKET, SO_LINGER, &sec, sizeof sec);
        parti.abort();
    }
    ASSERT_TRUE(attendre([&] { return porte->connexionsOuvertes() == 0; }));

    QTcpSocket client;
    QByteArray recu;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { recu += client.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, porte->port());
    ASSERT_TRUE(attendre([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    client.write(requete(jeton, R"({"action":"attendre"})"));
    ASSERT_TRUE(attendre([&] { return executeur.enAttente.size() == 2; }));

    executeur.enAttente.takeFirst()(ReponsePorte::echec(QStringLiteral("pour le client parti")));
    QTest::qWait(50);
    EXPECT_TRUE(recu.isEmpty());
    EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);

    executeur.enAttente.takeFirst()(ReponsePorte::echec(QStringLiteral("pour le client resté")));
    ASSERT_TRUE(attendre([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    recu += client.readAll();
    EXPECT_EQ(objetJSON(recu), (QJsonObject{{"ok", false}, {"error", "pour le client resté"}}));
}

TEST(PorteCommandeSeule, CutsOffASlowClientWithoutAReply)
{
    ExecuteurFactice executeur;
    PorteCommande porte(&executeur, LimitesPorte{.lecture = std::chrono::milliseconds(150)});
    porte.demarrer();
    QTcpSocket lent;
    lent.connectToHost(QHostAddress::LocalHost, porte.port());
    ASSERT_TRUE(attendre([&] { return lent.state() == QAbstractSocket::ConnectedState; }));
    lent.write("POST /action HTTP/1.1\r\nContent-Le");
    ASSERT_TRUE(attendre([&] { return lent.state() == QAbstractSocket::UnconnectedState; }, 3000));
    EXPECT_TRUE(lent.readAll().isEmpty());
    EXPECT_TRUE(executeur.recus.isEmpty());
}

TEST(PorteCommandeSeule, SaysSoWhenTheExecutorIsGone)
{
    const wxtest::EnFrancais francais;
    auto executeur = std::make_unique<ExecuteurFactice>();
    PorteCommande porte(executeur.get());
    porte.demarrer();
    executeur.reset();
    const QByteArray reponse =
        echanger(porte.port(), {requete(porte.token().toUtf8(), R"({"action":"etat"})")});
    EXPECT_EQ(statut(reponse), "HTTP/1.1 200 OK");
    EXPECT_EQ(objetJSON(reponse), (QJsonObject{{"ok", false}, {"error", "aucun exécuteur branché"}}));
}

TEST(PorteCommandeSeule, PublishesItsEndpointOwnerOnlyAndWithdrawsOnlyItsOwn)
{
    QFile::remove(PorteControle::cheminEndpoint());
    ExecuteurFactice executeur;
    PorteCommande premiere(&executeur);
    premiere.demarrer();
    ASSERT_TRUE(premiere.endpointPublie());

    const auto lu = PorteControle::lireEndpoint();
    ASSERT_TRUE(lu.has_value());
    EXPECT_EQ(*lu, (EndpointPorte{"127.0.0.1", QCoreApplication::applicationPid(), premiere.port(),
                                  premiere.token()}));
    EXPECT_EQ(premiere.token().size(), 44);
    EXPECT_TRUE(premiere.token().endsWith(u'=') && !premiere.token().endsWith(QStringLiteral("==")));
    EXPECT_EQ(modePosixCommande(PorteControle::cheminEndpoint()), 0600);
    EXPECT_EQ(modePosixCommande(PorteControle::dossierSupport()), 0700);

    // Switched off and on quickly: the new door writes its file before the old one stops.
    PorteCommande seconde(&executeur);
    seconde.demarrer();
    EXPECT_NE(seconde.token(), premiere.token());
    premiere.arreter();
    EXPECT_FALSE(premiere.ecoute());
    ASSERT_TRUE(PorteControle::lireEndpoint().has_value());
    EXPECT_EQ(PorteControle::lireEndpoint()->token, seconde.token());

    seconde.arreter();
    EXPECT_FALSE(QFile::exists(PorteControle::cheminEndpoint()));

    // A file this door never wrote is left alone.
    ASSERT_TRUE(PorteControle::ecrireEndpoint({"127.0.0.1", 1, 9, "autre"}).has_value());
    PorteCommande jamaisOuverte(&executeur);
    jamaisOuverte.arreter();
    EXPECT_TRUE(QFile::exists(PorteControle::cheminEndpoint()));
}

TEST(PorteCommandeLecture, KnowsWhenARequestIsComplete)
{
    struct Cas {
        QByteArray octets;
        bool complete;
    };
    const QList<Cas> cas{
        {"POST /action HTTP/1.1\r\nContent-Length: 3\r\n", false},
        {"POST /action HTTP/1.1\r\nContent-Length: 3\r\n\r\nab", false},
        {"POST /action HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", true},
        {"POST /action HTTP/1.1\r\ncontent-LENGTH:\t+3 \r\n\r\nab", false},
        {"POST /action HTTP/1.1\r\n\r\n", true},
        {"POST /action HTTP/1.1\r\nContent-Length: 3x\r\n\r\n", true},
        {"POST /action HTTP/1.1\r\nContent-Length: -3\r\n\r\n", true},
        {"POST /action HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", true},
        {"POST /action HTTP/1.1\r\nContent-Length: 4\r\nContent-Length: 1\r\n\r\nab", false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.octets.toStdString());
        EXPECT_EQ(PorteCommande::estComplete(c.octets), c.complete);
    }
}

// A client without the token used to hold the GUI thread with a huge header sent line by
// line, then a body trickled byte by byte. The door now reads on its own thread: the long
// header is refused at its bound, a trickle within the bounds is cut at its deadline from
// accept, and others are served meanwhile.
TEST(PorteCommandeSeule, ATricklingClientDelaysNobodyAndIsCutAtItsDeadline)
{
    using namespace std::chrono_literals;
    ExecuteurFactice executeur;
    const LimitesPorte limites{.lecture = 3000ms};
    PorteCommande porte(&executeur, limites);
    porte.demarrer();

    QByteArray lignes = "POST /action HTTP/1.1\r\n";
    for (int i = 0; i < 75'000; ++i)
        lignes += "X: y\r\n";
    Goutteur entete(porte.port(), lignes, "b", 1ms);
    Goutteur lent(porte.port(), "POST /action HTTP/1.1\r\nX-Lent: ", "a", 1ms);
    ASSERT_TRUE(entete.connecte() && lent.connecte());

    ASSERT_TRUE(attendre([&] { return entete.ferme(); }, 10000));
    EXPECT_EQ(statut(entete.recu()), "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(objetJSON(entete.recu()), (QJsonObject{{"ok", false}, {"error", "requête illisible"}}));

    const QByteArray reponse = echanger(porte.port(), {requete(porte.token().toUtf8(), R"({"action":"etat"})")});
    EXPECT_EQ(statut(reponse), "HTTP/1.1 200 OK");
    EXPECT_FALSE(lent.ferme()) << "served while the trickle goes on";

    ASSERT_TRUE(attendre([&] { return lent.ferme(); }, 15000));
    EXPECT_TRUE(lent.recu().isEmpty());
    EXPECT_GE(lent.duree(), limites.lecture);
    EXPECT_EQ(executeur.recus.size(), 1);
}

// Route and token are judged when the header ends: a client that announces a body and
// never sends it gets its refusal at once, and none of its body is kept.
TEST_F(PorteCommandeTest, RefusesARouteOrTokenAsSoonAsTheHeaderEnds)
{
    using namespace std::chrono_literals;
    struct Cas {
        const char *nom;
        QByteArray entete;
        QByteArray statut;
    };
    const QList<Cas> cas{
        {"no token", "POST /action HTTP/1.1\r\nContent-Length: 100000\r\n\r\n", "HTTP/1.1 401 Unauthorized"},
        {"wrong token", "POST /action HTTP/1.1\r\nAuthorization: Bearer faux\r\nContent-Length: 100000\r\n\r\n",
         "HTTP/1.1 401 Unauthorized"},
        {"wrong route", "POST /etat HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\nContent-Length: 100000\r\n\r\n",
         "HTTP/1.1 404 Not Found"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Goutteur client(porte->port(), c.entete, QByteArray(512, 'x'), 5ms);
        ASSERT_TRUE(attendre([&] { return client.ferme(); }));
        EXPECT_EQ(statut(client.recu()), c.statut);
        EXPECT_EQ(porte->octetsRetenus(), 0);
    }
    EXPECT_TRUE(executeur.recus.isEmpty());
}

namespace {

// `n` clients that begin a request and say no more, each holding a place of the door.
std::vector<std::unique_ptr<Goutteur>> occuper(PorteCommande &porte, int n)
{
    std::vector<std::unique_ptr<Goutteur>> tenants;
    for (int i = 0; i < n; ++i)
        tenants.push_back(std::make_unique<Goutteur>(porte.port(), "POST /action HTTP/1.1\r\n", QByteArray(),
                                                     std::chrono::milliseconds(10)));
    attendre([&] { return porte.connexionsOuvertes() == n; });
    return tenants;
}

} // namespace

// Past its number of connections still sending, once they have been there a while, the
// door makes room for a newcomer by turning the oldest client without its token away (503 at
// once, then closed) rather than letting idle clients fill the descriptor table: a companion
// that connects before it writes its request is served, however many strangers hold.
TEST(PorteCommandeSeule, AFullDoorTurnsTheOldestStrangerAwayForANewcomer)
{
    using namespace std::chrono_literals;
    ExecuteurFactice executeur;
    PorteCommande porte(&executeur, LimitesPorte{.connexionsMax = 3, .patience = 0ms});
    porte.demarrer();
    auto tenants = occuper(porte, 3);
    ASSERT_EQ(porte.connexionsOuvertes(), 3);

    QTcpSocket nouveau;
    nouveau.connectToHost(QHostAddress::LocalHost, porte.port());
    ASSERT_TRUE(attendre([&] { return tenants.front()->ferme(); }));
    EXPECT_EQ(statut(tenants.front()->recu()), "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(objetJSON(tenants.front()->recu()), (QJsonObject{{"ok", false}, {"error", "porte saturée"}}));
    EXPECT_EQ(porte.connexionsOuvertes(), 3);
    EXPECT_FALSE(tenants[1]->ferme() || tenants[2]->ferme());

    // Only now does the newcomer write its request.
    QByteArray recu;
    QObject::connect(&nouveau, &QTcpSocket::readyRead, [&] { recu += nouveau.readAll(); });
    nouveau.write(requete(porte.token().toUtf8(), R"({"action":"etat"})"));
    ASSERT_TRUE(attendre([&] { return nouveau.state() == QAbstractSocket::UnconnectedState; }));
    recu += nouveau.readAll();
    EXPECT_EQ(statut(recu), "HTTP/1.1 200 OK");
    EXPECT_EQ(executeur.recus.size(), 1);
}

// A client that has shown the token and is still sending its body keeps its place, however
// long it has held it: the stranger behind it is the one that leaves.
TEST(PorteCommandeSeule, AClientPastTheTokenKeepsItsPlaceInAFullDoor)
{
    using namespace std::chrono_literals;
    ExecuteurFactice executeur;
    PorteCommande porte(&executeur, LimitesPorte{.connexionsMax = 2, .patience = 0ms});
    porte.demarrer();
    const QByteArray entete =
        "POST /action HTTP/1.1\r\nAuthorization: Bearer " + porte.token().toUtf8() + "\r\nContent-Length: 17\r\n\r\n";
    Goutteur muni(porte.port(), entete, QByteArray(), 10ms);
    // Its header read: the door knows it has the token.
    ASSERT_TRUE(attendre([&] { return porte.octetsRetenus() == entete.size(); }));
    Goutteur etranger(porte.port(), "POST /action HTTP/1.1\r\n", QByteArray(), 10ms);
    ASSERT_TRUE(attendre([&] { return porte.connexionsOuvertes() == 2; }));

    Goutteur nouveau(porte.port(), QByteArray(), QByteArray(), 10ms);
    ASSERT_TRUE(attendre([&] { return etranger.ferme(); }));
    EXPECT_EQ(statut(etranger.recu()), "HTTP/1.1 503 Service Unavailable");
    EXPECT_FALSE(attendre([&] { return muni.ferme() || nouveau.ferme(); }, 300));
}

// A door full of connections that have just arrived (a burst, or strangers replaced as fast
// as they go) has nobody it may send away: a newcomer is let in beside them for a moment, so
// its request, once whole, is served at once; one that stays silent is turned away when its
// moment ends, and the others keep their places.
TEST(PorteCommandeSeule, ANewcomerToADoorFullOfNewArrivalsIsServedOrSentAwaySoon)
{
    using namespace std::chrono_literals;
    ExecuteurFactice executeur;
    const LimitesPorte limites{.connexionsMax = 3, .patience = 60s, .sursis = 300ms};
    PorteCommande porte(&executeur, limites);
    porte.demarrer();
    auto tenants = occuper(porte, 3);
    ASSERT_EQ(porte.connexionsOuvertes(), 3);

    Goutteur patient(porte.port(), requete(porte.token().toUtf8(), R"({"action":"etat"})"), QByteArray(), 10ms);
    ASSERT_TRUE(attendre([&] { return patient.ferme(); }, 2000));
    EXPECT_EQ(statut(patient.recu()), "HTTP/1.1 200 OK");
    EXPECT_EQ(executeur.recus.size(), 1);

    Goutteur muet(porte.port(), QByteArray(), QByteArray(), 10ms);
    ASSERT_TRUE(attendre([&] { return muet.ferme(); }));
    EXPECT_EQ(statut(muet.recu()), "HTTP/1.1 503 Service Unavailable");
    EXPECT_GE(muet.duree(), limites.sursis);
    EXPECT_LT(muet.duree(), limites.lecture);
    for (const auto &t : tenants)
        EXPECT_FALSE(t->ferme());
    // The refused one's socket goes on the door's next turn, after the client has seen it close.
    EXPECT_TRUE(attendre([&] { return porte.connexionsOuvertes() == 3; }));

    // A place freed during its moment is its own.
    Goutteur tardif(porte.port(), QByteArray(), QByteArray(), 10ms);
    ASSERT_TRUE(attendre([&] { return porte.connexionsOuvertes() == 4; }));
    tenants.pop_back();
    EXPECT_FALSE(attendre([&] { return tardif.ferme(); }, int(2 * limites.sursis.count())));
}

// What clients hold unanswered is bounded for the whole door: past the bound a client is
// turned away, and a small request still fits.
TEST(PorteCommandeSeule, BufferedBytesStayWithinTheDoorsBound)
{
    using namespace std::chrono_literals;
    ExecuteurFactice executeur;
    const LimitesPorte limites{.octetsMax = 256 * 1024};
    PorteCommande porte(&executeur, limites);
    porte.demarrer();
    QByteArray entete = "POST /action HTTP/1.1\r\n";
    for (int i = 0; i < 120; ++i)
        entete += "X-Bourre: " + QByteArray(400, 'a') + "\r\n";
    std::vector<std::unique_ptr<Goutteur>> tenants;
    for (int i = 0; i < 10; ++i)
        tenants.push_back(std::make_unique<Goutteur>(porte.port(), entete, QByteArray(), 10ms));
    // Each holder either holds its header or was turned away.
    int refuses = 0;
    ASSERT_TRUE(attendre([&] {
        refuses = 0;
        for (const auto &t : tenants)
            refuses += t->ferme() ? 1 : 0;
        return porte.octetsRetenus() == (10 - refuses) * qint64(entete.size());
    }));
    EXPECT_LE(porte.octetsRetenus(), limites.octetsMax);
    EXPECT_GE(refuses, 5);
    for (const auto &t : tenants) {
        if (t->ferme()) {
            EXPECT_EQ(statut(t->recu()), "HTTP/1.1 503 Service Unavailable");
        }
    }
    EXPECT_EQ(statut(echanger(porte.port(), {requete(porte.token().toUtf8(), R"({"action":"etat"})")})),
              "HTTP/1.1 200 OK");
}

// Other cockpits keep their own endpoint beside the shared one: a door that stops hands
// the shared file to the newest cockpit still running, clearing those that died.
TEST(PorteCommandeSeule, AStoppingDoorHandsTheSharedFileToTheNewestLiveCockpit)
{
    QDir(EndpointsPorte::dossier()).removeRecursively();
    QProcess mort;
    mort.start(QStringLiteral("true"), {});
    ASSERT_TRUE(mort.waitForStarted());
    const qint64 pidMort = mort.processId();
    ASSERT_TRUE(mort.waitForFinished());

    const EndpointPorte ancien{"127.0.0.1", ::getppid(), 1001, "ancien"};
    const EndpointPorte recent{"127.0.0.1", 1, 1002, "recent"};
    const EndpointPorte disparu{"127.0.0.1", pidMort, 1003, "disparu"};
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QList<std::pair<EndpointPorte, QDateTime>> autres{
        {ancien, maintenant.addSecs(-60)}, {recent, maintenant.addSecs(-30)}, {disparu, maintenant.addSecs(-10)}};
    for (const auto &[e, quand] : autres) {
        ASSERT_TRUE(EndpointsPorte::publier(e).has_value());
        QFile f(EndpointsPorte::cheminPropre(e.pid));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
    }

    ExecuteurFactice executeur;
    PorteCommande porte(&executeur);
    porte.demarrer();
    EXPECT_EQ(PorteControle::lireEndpoint()->token, porte.token());
    porte.arreter();
    EXPECT_EQ(PorteControle::lireEndpoint(), recent);
    EXPECT_FALSE(QFile::exists(EndpointsPorte::cheminPropre(QCoreApplication::applicationPid())));
    EXPECT_FALSE(QFile::exists(EndpointsPorte::cheminPropre(pidMort)));
    EXPECT_TRUE(QFile::exists(EndpointsPorte::cheminPropre(ancien.pid)));
}

TEST(PorteCommandeLecture, ReadsAHeaderOnce)
{
    using E = PorteCommande::Entete;
    // Its body's end cannot be read.
    constexpr bool illisible = false;
    struct Cas {
        QByteArray entete;
        std::optional<E> lu;
    };
    const QList<Cas> cas{
        {"POST /action HTTP/1.1\r\nAuthorization: Bearer abc\r\nContent-Length: 17\r\n\r\n",
         E{"POST", "/action", QStringLiteral("abc"), 17}},
        // A length is digits only, and one: anything else leaves the body's end unknown.
        {"  POST   /a?b  HTTP/1.1\r\naUtHoRiZaTiOn:\t BEARER  x y \t\r\ncontent-LENGTH : -4\r\n\r\n",
         E{"POST", "/a?b", QStringLiteral("x y"), 0, illisible}},
        {"POST /action\r\nContent-Length: 4\r\nContent-Length: 04\r\n\r\n",
         E{"POST", "/action", std::nullopt, 4, illisible}},
        {"POST /action\r\nContent-Length: 4\r\nContent-Length: 4\r\n\r\n",
         E{"POST", "/action", std::nullopt, 4}},
        {"POST /action\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n",
         E{"POST", "/action", std::nullopt, 0, illisible}},
        {"POST /action\r\nTransfer-Encoding: gzip\r\n\r\n", E{"POST", "/action", std::nullopt, 0, illisible}},
        {"POST /action\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n",
         E{"POST", "/action", std::nullopt, 4, illisible}},
        // Only the first of two; "bearer" must be followed by one space, not a tab.
        {"POST /action\r\nAuthorization: Bearer un\r\nAuthorization: Bearer deux\r\n\r\n",
         E{"POST", "/action", QStringLiteral("un"), 0}},
        {"POST /action\r\nAuthorization: Bearer\tun\r\nContent-Length: 3x\r\n\r\n",
         E{"POST", "/action", std::nullopt, 0, illisible}},
        {"POST /action\r\nAuthorization: Basic un\r\n\r\n", E{"POST", "/action", std::nullopt, 0}},
        {"\xEF\xBB\xBFPOST /\xC3\xA9t\xC3\xA9\r\n\r\n", E{"POST", QStringLiteral("/été"), std::nullopt, 0}},
        {"POST\r\n\r\n", std::nullopt},
        {"\r\nPOST /action\r\n\r\n", std::nullopt},
        {"POST /action\r\nX: \xff\r\n\r\n", std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.entete.toStdString());
        EXPECT_EQ(PorteCommande::analyserEntete(c.entete), c.lu);
    }
}
