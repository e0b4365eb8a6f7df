#include "kit/companions/Programme.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

using wxtest::Bac;
using wxtest::PorteFactice;
using wxtest::Sortie;

namespace {

QString mcp()
{
    return wxtest::builtProgram(QStringLiteral("harlune-mcp"));
}

QJsonObject objet(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Every line the server writes: one JSON object, keys sorted, one line feed.
QList<QJsonObject> messages(const QByteArray &sortie)
{
    QList<QJsonObject> liste;
    EXPECT_TRUE(sortie.isEmpty() || sortie.endsWith('\n'));
    for (const QByteArray &ligne : sortie.split('\n')) {
        if (ligne.isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(ligne);
        EXPECT_TRUE(doc.isObject()) << ligne.toStdString();
        // Qt writes members sorted and "/" unescaped: the same bytes mean the same layout.
        EXPECT_EQ(doc.toJson(QJsonDocument::Compact), ligne);
        liste << doc.object();
    }
    return liste;
}

QByteArray appel(const QJsonValue &id, const QString &outil, const QJsonObject &arguments = {})
{
    const QJsonObject message{
        {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
        {QStringLiteral("id"), id},
        {QStringLiteral("method"), QStringLiteral("tools/call")},
        {QStringLiteral("params"),
         QJsonObject{{QStringLiteral("name"), outil}, {QStringLiteral("arguments"), arguments}}}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// The result object of a tools/call reply: its one text and whether it is an error.
std::pair<QString, bool> contenu(const QJsonObject &reponse)
{
    const QJsonObject resultat = reponse.value(QStringLiteral("result")).toObject();
    const QJsonArray contenus = resultat.value(QStringLiteral("content")).toArray();
    EXPECT_EQ(contenus.size(), 1);
    EXPECT_EQ(contenus.at(0).toObject().value(QStringLiteral("type")), QStringLiteral("text"));
    return {contenus.at(0).toObject().value(QStringLiteral("text")).toString(),
            resultat.value(QStringLiteral("isError")).toBool(true)};
}

} // namespace

TEST(HarluneMcp, AnswersTheProtocolAndKeepsGoingOnBadLines)
{
    Bac bac;
    const QByteArray entree =
        R"({"jsonrpc":"2.0","id":7,"method":"initialize","params":{"protocolVersion":"1999"}}
{"jsonrpc":"2.0","method":"notifications/initialized"}
{"jsonrpc":"2.0","id":"abc","method":"ping"}


   
[1,2]
pas du json
{}
{"id":3}
{"id":4,"method":5}
{"jsonrpc":"2.0","method":"ping"}
{"jsonrpc":"2.0","method":"initialize","params":{}}
{"jsonrpc":"2.0","method":"tools/list"}
{"jsonrpc":"2.0","method":"tools/call","params":{"name":"hrl_etat"}}
{"jsonrpc":"2.0","id":null,"method":"tools/call","params":{"arguments":{}}}
{"jsonrpc":"2.0","id":9,"method":"tools/call","params":"x"}
{"jsonrpc":"2.0","id":10,"method":"resources/list"}
{"jsonrpc":"2.0","method":"resources/list"}
{"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":7}}
{"jsonrpc":"2.0","id":{"a":1},"method":"ping"}
)";
    const Sortie sortie = wxtest::lancer(mcp(), {}, bac.env(), entree);
    EXPECT_EQ(sortie.code, 0);
    EXPECT_TRUE(sortie.err.isEmpty());
    const QList<QJsonObject> recu = messages(sortie.out);
    const QList<QJsonObject> attendu{
        objet(R"({"id":7,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"protocolVersion":"2024-11-05",
                  "serverInfo":{"name":"harlune-mcp","version":"1.0.0"}}})"),
        objet(R"({"id":"abc","jsonrpc":"2.0","result":{}})"),
        objet(R"({"error":{"code":-32700,"message":"JSON illisible"},"id":null,"jsonrpc":"2.0"})"),
        objet(R"({"error":{"code":-32700,"message":"JSON illisible"},"id":null,"jsonrpc":"2.0"})"),
        // An id without a method is a request the server cannot read; a notification,
        // whatever it names, gets nothing.
        objet(R"({"error":{"code":-32600,"message":"Requête invalide"},"id":3,"jsonrpc":"2.0"})"),
        objet(R"({"error":{"code":-32600,"message":"Requête invalide"},"id":4,"jsonrpc":"2.0"})"),
        objet(
            R"({"error":{"code":-32602,"message":"tools/call sans nom d'outil"},"id":null,"jsonrpc":"2.0"})"),
        objet(R"({"error":{"code":-32602,"message":"tools/call sans nom d'outil"},"id":9,"jsonrpc":"2.0"})"),
        objet(
            R"({"error":{"code":-32601,"message":"Méthode inconnue : resources/list"},"id":10,"jsonrpc":"2.0"})"),
        objet(R"({"id":{"a":1},"jsonrpc":"2.0","result":{}})"),
    };
    EXPECT_EQ(recu, attendu);
}

// What an agent's tool list shows its user follows the cockpit's language, read at each listing.
TEST(HarluneMcp, TheToolDescriptionsFollowTheCockpitsLanguage)
{
    const struct {
        const char *langue;
        const char *guide;
        const char *etat;
    } cas[] = {
        {"fr", "Rend le guide de l'agent Harlune : ", "Dit ce qui se passe sur TOUT le plateau : "},
        {"en", "Returns the Harlune agent's guide: ", "Tells what is going on across the WHOLE board: "},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.langue);
        Bac bac;
        bac.langue(c.langue);
        const Sortie sortie = wxtest::lancer(mcp(), {}, bac.env(),
                                             R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"
                                             "\n");
        const QList<QJsonObject> recu = messages(sortie.out);
        ASSERT_EQ(recu.size(), 1);
        const QJsonArray outils =
            recu[0].value(QStringLiteral("result")).toObject().value(QStringLiteral("tools")).toArray();
        ASSERT_GT(outils.size(), 1);
        const auto description = [&](int i) {
            return outils.at(i).toObject().value(QStringLiteral("description")).toString();
        };
        EXPECT_TRUE(description(0).startsWith(QString::fromUtf8(c.guide))) << description(0).toStdString();
        EXPECT_TRUE(description(1).startsWith(QString::fromUtf8(c.etat))) << description(1).toStdString();
    }
}

TEST(HarluneMcp, ListsTheGuideThenOneToolPerVerb)
{
    Bac bac;
    const Sortie sortie = wxtest::lancer(mcp(), {}, bac.env(),
                                         R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"
                                         "\n");
    const QList<QJsonObject> recu = messages(sortie.out);
    ASSERT_EQ(recu.size(), 1);
    const QJsonArray outils =
        recu[0].value(QStringLiteral("result")).toObject().value(QStringLiteral("tools")).toArray();
    ASSERT_EQ(outils.size(), 34);
    const QJsonObject guide = outils.at(0).toObject();
    EXPECT_EQ(guide.value(QStringLiteral("name")), QStringLiteral("hrl_guide"));
    EXPECT_EQ(guide.value(QStringLiteral("inputSchema")).toObject(),
              objet(R"({"type":"object","properties":{},"required":[]})"));
    EXPECT_EQ(outils.at(1).toObject().value(QStringLiteral("name")), QStringLiteral("hrl_etat"));
    for (const QJsonValue &o : outils)
        EXPECT_TRUE(o.toObject().value(QStringLiteral("name")).toString().startsWith(QStringLiteral("hrl_")));
    const QJsonObject dicter = outils.at(4).toObject();
    EXPECT_EQ(dicter.value(QStringLiteral("name")), QStringLiteral("hrl_dicter"));
    const QJsonObject schema = dicter.value(QStringLiteral("inputSchema")).toObject();
    const QJsonObject proprietes = schema.value(QStringLiteral("properties")).toObject();
    EXPECT_EQ(proprietes.keys(),
              (QStringList{QStringLiteral("agent"), QStringLiteral("texte"), QStringLiteral("valider")}));
    EXPECT_EQ(proprietes.value(QStringLiteral("texte")).toObject().value(QStringLiteral("type")),
              QStringLiteral("string"));
    EXPECT_EQ(proprietes.value(QStringLiteral("valider")).toObject().value(QStringLiteral("type")),
              QStringLiteral("boolean"));
    EXPECT_EQ(schema.value(QStringLiteral("required")).toArray(), QJsonArray{QStringLiteral("texte")});
}

TEST(HarluneMcp, AnswersTheGuideItselfWithoutADoor)
{
    Bac bac;
    const Sortie sortie =
        wxtest::lancer(mcp(), {}, bac.env(),
                       appel(1, QStringLiteral("hrl_guide"), {{QStringLiteral("x"), 1}}) +
                           appel(2, QStringLiteral("guide")) + appel(3, QStringLiteral("HRL_GUIDE")));
    EXPECT_TRUE(sortie.err.isEmpty()) << sortie.err.toStdString();
    const QList<QJsonObject> recu = messages(sortie.out);
    ASSERT_EQ(recu.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const auto [texte, erreur] = contenu(recu[i]);
        EXPECT_FALSE(erreur);
        EXPECT_TRUE(texte.startsWith(QStringLiteral("# Guide de l'agent Harlune\n")));
        // Its own path stands for the MCP server; the CLI has no default here.
        EXPECT_TRUE(texte.contains(QStringLiteral("- `HARLUNE_MCP_SERVER=") + mcp() + QStringLiteral("`\n")));
        EXPECT_FALSE(texte.contains(QStringLiteral("- `HARLUNECTL=")));
    }
    // Not the guide: a door call, and there is no door.
    const auto [texte, erreur] = contenu(recu[2]);
    EXPECT_TRUE(erreur);
    EXPECT_EQ(
        objet(texte.toUtf8()),
        objet(
            R"({"error":"Porte introuvable : l'app Harlune tourne-t-elle, la porte de commande est-elle ouverte ?","ok":false})"));

    // The guide shows only the address its environment gives, never the endpoint file's.
    bac.endpoint(4242);
    const QList<QJsonObject> avecEndpoint =
        messages(wxtest::lancer(mcp(), {}, bac.env(), appel(1, QStringLiteral("guide"))).out);
    ASSERT_EQ(avecEndpoint.size(), 1);
    EXPECT_FALSE(contenu(avecEndpoint[0]).first.contains(QStringLiteral("HARLUNE_CONTROL_URL=")));

    // One French text for the agents, whatever language the cockpit speaks.
    bac.langue("en");
    const QList<QJsonObject> enAnglais =
        messages(wxtest::lancer(mcp(), {}, bac.env(), appel(1, QStringLiteral("hrl_guide"))).out);
    ASSERT_EQ(enAnglais.size(), 1);
    EXPECT_EQ(contenu(enAnglais[0]).first, contenu(avecEndpoint[0]).first);
}

TEST(HarluneMcp, ForwardsACallAsOnePostAndHandsBackTheDoorsBody)
{
    PorteFactice porte;
    porte.repondre(200, R"({"ok":true, "spoken_text":"C'est noté.", "data":{"url":"http://x/y"}})");
    Bac bac;
    bac.env().insert(QStringLiteral("HARLUNE_CONTROL_URL"),
                     QStringLiteral("http://127.0.0.1:%1/").arg(porte.port()));
    bac.env().insert(QStringLiteral("HARLUNE_CONTROL_TOKEN"), QStringLiteral("jeton-env"));
    bac.env().insert(QStringLiteral("HARLUNE_NODE_ID"), QStringLiteral(" term.2 "));
    const Sortie sortie = wxtest::lancer(mcp(), {}, bac.env(),
                                         appel(QStringLiteral("a"), QStringLiteral("hrl_pipe_done"),
                                               {{QStringLiteral("action"), QStringLiteral("etat")}}) +
                                             appel(8, QStringLiteral("hrl_capture"),
                                                   {{QStringLiteral("inline"), true},
                                                    {QStringLiteral("n"), 3},
                                                    {QStringLiteral("l"), QJsonArray{1}}}));
    EXPECT_TRUE(sortie.err.isEmpty()) << sortie.err.toStdString();
    // The two calls run side by side: answers and requests come in either order.
    QList<QJsonObject> recu = messages(sortie.out);
    ASSERT_EQ(recu.size(), 2);
    if (recu[0].value(QStringLiteral("id")) != QStringLiteral("a"))
        std::swap(recu[0], recu[1]);
    EXPECT_EQ(recu[0].value(QStringLiteral("id")), QStringLiteral("a"));
    EXPECT_EQ(recu[1].value(QStringLiteral("id")), 8);
    const auto [texte, erreur] = contenu(recu[0]);
    EXPECT_FALSE(erreur);
    EXPECT_EQ(texte,
              QStringLiteral(R"({"ok":true, "spoken_text":"C'est noté.", "data":{"url":"http://x/y"}})"));

    ASSERT_EQ(porte.requetes().size(), 2);
    QList<QJsonObject> corps;
    for (const auto &r : porte.requetes()) {
        EXPECT_EQ(r.methode, "POST");
        EXPECT_EQ(r.chemin, "/action");
        EXPECT_EQ(r.entetes.value("authorization"), "Bearer jeton-env");
        EXPECT_EQ(r.entetes.value("content-type"), "application/json");
        corps << objet(r.corps);
    }
    EXPECT_TRUE(corps.contains(objet(R"({"action":"fini","agent":"term.2"})")));
    EXPECT_TRUE(corps.contains(objet(R"({"action":"capture","inline":true,"n":3,"l":[1]})")));
}

TEST(HarluneMcp, RefusalsAndSilencesComeBackAsErrorResults)
{
    struct Cas {
        int statut;
        QByteArray corps;
        QByteArray texte; // empty: the body itself
    };
    const Cas cas[] = {
        {400, R"({"ok":false,"error":"Verbe inconnu."})", {}},
        {200, R"({"error":"sans ok"})", {}},
        {200, R"({"ok":"true"})", {}},
        {200, "pas du json", {}},
        {200, "", {}},
        {200, "\xff\xfe{}", R"({"error":"La porte n'a pas répondu (HTTP 200).","ok":false})"},
    };
    for (const Cas &c : cas) {
        PorteFactice porte;
        porte.repondre(c.statut, c.corps);
        Bac bac;
        bac.endpoint(porte.port());
        const QList<QJsonObject> recu =
            messages(wxtest::lancer(mcp(), {}, bac.env(), appel(1, QStringLiteral("hrl_etat"))).out);
        ASSERT_EQ(recu.size(), 1);
        const auto [texte, erreur] = contenu(recu[0]);
        EXPECT_TRUE(erreur) << c.corps.toStdString();
        EXPECT_EQ(texte.toUtf8(), c.texte.isEmpty() ? c.corps : c.texte);
    }
    Bac bac;
    bac.endpoint(wxtest::portFerme());
    const QList<QJsonObject> recu =
        messages(wxtest::lancer(mcp(), {}, bac.env(), appel(1, QStringLiteral("hrl_etat"))).out);
    ASSERT_EQ(recu.size(), 1);
    EXPECT_EQ(contenu(recu[0]).first,
              QStringLiteral(R"({"error":"La porte n'a pas répondu (HTTP -1).","ok":false})"));
}

TEST(HarluneMcp, FindsTheDoorAgainForEveryCall)
{
    PorteFactice premiere;
    PorteFactice seconde;
    Bac bac;
    // An address that does not parse sends the server to the endpoint file.
    bac.env().insert(QStringLiteral("HARLUNE_CONTROL_URL"), QStringLiteral("http://[pas une adresse"));
    bac.endpoint(premiere.port(), "jeton-1");

    QProcess serveur;
    serveur.setProcessEnvironment(bac.env());
    serveur.start(mcp(), {});
    ASSERT_TRUE(serveur.waitForStarted(5000));
    const auto echanger = [&](int id) {
        serveur.write(appel(id, QStringLiteral("hrl_etat")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return serveur.canReadLine(); }, 15000));
        return serveur.readLine();
    };
    EXPECT_FALSE(echanger(1).isEmpty());
    // The cockpit restarted: new port, new token.
    bac.endpoint(seconde.port(), "jeton-2");
    EXPECT_FALSE(echanger(2).isEmpty());
    serveur.closeWriteChannel();
    EXPECT_TRUE(serveur.waitForFinished(5000));

    ASSERT_EQ(premiere.requetes().size(), 1);
    EXPECT_EQ(premiere.requetes()[0].entetes.value("authorization"), "Bearer jeton-1");
    ASSERT_EQ(seconde.requetes().size(), 1);
    EXPECT_EQ(seconde.requetes()[0].entetes.value("authorization"), "Bearer jeton-2");
}

// Both companions give a silent door up after their ten seconds; run side by side.
TEST(Companions, ASilentDoorIsGivenUpAfterTheBound)
{
    PorteFactice porte;
    porte.mode(PorteFactice::Mode::Muette);
    Bac bac;
    bac.endpoint(porte.port());

    QProcess ctl;
    QProcess serveur;
    for (QProcess *p : {&ctl, &serveur}) {
        p->setProcessEnvironment(bac.env());
    }
    QSignalSpy finCtl(&ctl, &QProcess::finished);
    QSignalSpy finServeur(&serveur, &QProcess::finished);
    ctl.start(wxtest::builtProgram(QStringLiteral("harlunectl")), {QStringLiteral("etat")});
    serveur.start(mcp(), {});
    ASSERT_TRUE(serveur.waitForStarted(5000));
    serveur.write(appel(1, QStringLiteral("hrl_etat")));
    serveur.closeWriteChannel();
    EXPECT_TRUE(finCtl.count() > 0 || finCtl.wait(20000));
    EXPECT_TRUE(finServeur.count() > 0 || finServeur.wait(20000));
    EXPECT_EQ(ctl.exitCode(), 2);
    EXPECT_EQ(ctl.readAllStandardError(), "La porte n'a pas répondu (HTTP -1).\n");
    const QList<QJsonObject> recu = messages(serveur.readAllStandardOutput());
    ASSERT_EQ(recu.size(), 1);
    EXPECT_EQ(contenu(recu[0]),
              std::make_pair(QStringLiteral(R"({"error":"La porte n'a pas répondu (HTTP -1).","ok":false})"),
                             true));
    EXPECT_EQ(porte.requetes().size(), 2);
}

// `attendre` may hold its answer far longer than other verbs: neither companion gives up
// at the ordinary bound.
TEST(Companions, AttendreOutlivesTheOrdinaryBound)
{
    PorteFactice porte;
    porte.repondre(200, R"({"ok":true,"spoken_text":"Merlin a fini."})");
    porte.mode(PorteFactice::Mode::Tardive, 12000);
    Bac bac;
    bac.endpoint(porte.port());

    QProcess ctl;
    QProcess serveur;
    ctl.setProcessEnvironment(bac.env());
    serveur.setProcessEnvironment(bac.env());
    QSignalSpy finCtl(&ctl, &QProcess::finished);
    QSignalSpy finServeur(&serveur, &QProcess::finished);
    ctl.start(wxtest::builtProgram(QStringLiteral("harlunectl")),
              {QStringLiteral("wait"), QStringLiteral("Merlin"), QStringLiteral("--jusqu-a"),
               QStringLiteral("fini")});
    serveur.start(mcp(), {});
    ASSERT_TRUE(serveur.waitForStarted(5000));
    serveur.write(
        appel(1, QStringLiteral("hrl_attendre"), {{QStringLiteral("agent"), QStringLiteral("Merlin")}}));
    serveur.closeWriteChannel();
    EXPECT_TRUE(finCtl.count() > 0 || finCtl.wait(30000));
    EXPECT_TRUE(finServeur.count() > 0 || finServeur.wait(30000));
    EXPECT_EQ(ctl.exitCode(), 0);
    EXPECT_EQ(ctl.readAllStandardOutput(), "Merlin a fini.\n");
    const QList<QJsonObject> recu = messages(serveur.readAllStandardOutput());
    ASSERT_EQ(recu.size(), 1);
    EXPECT_EQ(contenu(recu[0]),
              std::make_pair(QStringLiteral(R"({"ok":true,"spoken_text":"Merlin a fini."})"), false));
}

// A door named by host name rather than address is reached, and neither companion says a
// word on stderr while looking the name up.
TEST(Companions, ReachADoorNamedByItsHostNameSilently)
{
    PorteFactice porte;
    porte.repondre(200, R"({"ok":true,"spoken_text":"vu"})");
    Bac bac;
    bac.endpointBrut(R"({"host":"localhost","pid":1,"port":)" + QByteArray::number(porte.port()) +
                     R"(,"token":"t"})");
    const Sortie ctl = wxtest::lancer(wxtest::builtProgram(QStringLiteral("harlunectl")),
                                      {QStringLiteral("etat")}, bac.env());
    EXPECT_EQ(ctl.code, 0);
    EXPECT_EQ(ctl.out, "vu\n");
    EXPECT_TRUE(ctl.err.isEmpty()) << ctl.err.toStdString();

    bac.env().insert(QStringLiteral("HARLUNE_CONTROL_URL"),
                     QStringLiteral("http://localhost:%1").arg(porte.port()));
    const Sortie serveur = wxtest::lancer(mcp(), {}, bac.env(), appel(1, QStringLiteral("hrl_etat")));
    EXPECT_TRUE(serveur.err.isEmpty()) << serveur.err.toStdString();
    const QList<QJsonObject> recu = messages(serveur.out);
    ASSERT_EQ(recu.size(), 1);
    EXPECT_EQ(contenu(recu[0]), std::make_pair(QStringLiteral(R"({"ok":true,"spoken_text":"vu"})"), false));
    EXPECT_EQ(porte.requetes().size(), 2);
}

// An endpoint file left by a cockpit that died names a port anybody may have taken since:
// both companions say no cockpit runs, and the token never reaches whoever listens there.
TEST(Companions, AnEndpointOfADeadCockpitIsNotADoor)
{
    QProcess mort;
    mort.start(QStringLiteral("true"), {});
    ASSERT_TRUE(mort.waitForStarted());
    const qint64 pid = mort.processId();
    ASSERT_TRUE(mort.waitForFinished());

    PorteFactice intrus;
    Bac bac;
    bac.endpointBrut(R"({"host":"127.0.0.1","pid":)" + QByteArray::number(pid) + R"(,"port":)" +
                     QByteArray::number(intrus.port()) + R"(,"token":"jeton-secret"})");
    const Sortie ctl = wxtest::lancer(wxtest::builtProgram(QStringLiteral("harlunectl")),
                                      {QStringLiteral("etat")}, bac.env());
    EXPECT_EQ(ctl.code, 2);
    EXPECT_TRUE(ctl.err.startsWith("Porte introuvable : Harlune tourne-t-il")) << ctl.err.toStdString();

    const QList<QJsonObject> recu =
        messages(wxtest::lancer(mcp(), {}, bac.env(), appel(1, QStringLiteral("hrl_etat"))).out);
    ASSERT_EQ(recu.size(), 1);
    EXPECT_EQ(
        contenu(recu[0]),
        std::make_pair(
            QStringLiteral(
                R"({"error":"Porte introuvable : l'app Harlune tourne-t-elle, la porte de commande est-elle ouverte ?","ok":false})"),
            true));
    EXPECT_EQ(intrus.connexions(), 0);
}

namespace {

// A pid no process has any more.
qint64 pidMort()
{
    QProcess mort;
    mort.start(QStringLiteral("true"), {});
    mort.waitForStarted();
    const qint64 pid = mort.processId();
    mort.waitForFinished();
    return pid;
}

QByteArray endpointDe(qint64 pid, quint16 port, const QByteArray &jeton)
{
    return R"({"host":"127.0.0.1","pid":)" + QByteArray::number(pid) + R"(,"port":)" +
           QByteArray::number(port) + R"(,"token":")" + jeton + R"("})";
}

// A cockpit's own endpoint file, written `ageS` seconds ago.
void porteDeCockpit(const Bac &bac, qint64 pid, quint16 port, const QByteArray &jeton, int ageS)
{
    const QString dossier = bac.donnees() + QStringLiteral("/Harlune/portes");
    QDir().mkpath(dossier);
    QFile f(dossier + QStringLiteral("/%1.json").arg(pid));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(endpointDe(pid, port, jeton));
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-ageS), QFileDevice::FileModificationTime));
}

} // namespace

// The endpoint file names the cockpit started last. When that one was killed, or its door
// takes no connection, both companions reach the newest other cockpit still running, with
// that cockpit's own token; a cockpit that is gone never gets a byte.
TEST(Companions, WithTheEndpointsCockpitGoneTheNewestRunningOneIsReached)
{
    const qint64 mort = pidMort();
    const qint64 autreMort = pidMort();
    // Three processes that run: this one, its parent and the first.
    const qint64 moi = QCoreApplication::applicationPid();
    const qint64 parent = ::getppid();
    const qint64 premier = 1;
    const quint16 ferme = wxtest::portFerme();
    struct Cas {
        const char *nom;
        qint64 pidEndpoint;
        bool endpointSurIntrus; // else on a port nobody listens on
        qint64 pidRecent;
        bool recentRepond;
        qint64 pidAncien;
        const char *jetonAttendu;
    };
    const Cas cas[] = {
        {"killed, two others running", mort, true, moi, true, premier, "recent"},
        {"running but its door is shut", moi, false, premier, true, parent, "recent"},
        {"killed, the newest other shut too", mort, true, moi, false, premier, "ancien"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        PorteFactice intrus, recent, ancien;
        Bac bac;
        const quint16 portEndpoint = c.endpointSurIntrus ? intrus.port() : ferme;
        bac.endpointBrut(endpointDe(c.pidEndpoint, portEndpoint, "jeton-du-dernier"));
        porteDeCockpit(bac, c.pidEndpoint, portEndpoint, "jeton-du-dernier", 0);
        porteDeCockpit(bac, c.pidRecent, c.recentRepond ? recent.port() : ferme, "recent", 60);
        porteDeCockpit(bac, c.pidAncien, ancien.port(), "ancien", 600);
        porteDeCockpit(bac, autreMort, intrus.port(), "jeton-d-un-mort", 30);

        const Sortie ctl = wxtest::lancer(wxtest::builtProgram(QStringLiteral("harlunectl")),
                                          {QStringLiteral("etat")}, bac.env());
        EXPECT_EQ(ctl.code, 0) << ctl.err.toStdString();
        const QList<QJsonObject> recu =
            messages(wxtest::lancer(mcp(), {}, bac.env(), appel(1, QStringLiteral("hrl_etat"))).out);
        ASSERT_EQ(recu.size(), 1);
        EXPECT_FALSE(contenu(recu[0]).second) << contenu(recu[0]).first.toStdString();

        PorteFactice &atteinte = QByteArray(c.jetonAttendu) == "recent" ? recent : ancien;
        ASSERT_EQ(atteinte.requetes().size(), 2);
        for (const auto &requete : atteinte.requetes())
            EXPECT_EQ(requete.entetes.value("authorization"), "Bearer " + QByteArray(c.jetonAttendu));
        EXPECT_EQ(recent.requetes().size() + ancien.requetes().size(), 2);
        EXPECT_EQ(intrus.connexions(), 0);
    }
}

// An id comes back byte for byte, whatever its size or form: read as a number, 2^63 and
// beyond would be rounded and the client could not match its answer.
TEST(HarluneMcp, IdsComeBackExactlyAsTheyWereWritten)
{
    const QList<QByteArray> ids{"9223372036854775808",
                                "18446744073709551617",
                                "123456789012345678901234567890",
                                "-0",
                                "1.50",
                                "1e3",
                                R"("a\/b\u00e9")",
                                R"(["x",1])"};
    QByteArray entree;
    for (const QByteArray &id : ids)
        entree += R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"ping"})" + '\n';
    Bac bac;
    const Sortie sortie = wxtest::lancer(mcp(), {}, bac.env(), entree);
    QList<QByteArray> attendues;
    for (const QByteArray &id : ids)
        attendues << R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":{}})";
    EXPECT_EQ(sortie.out.trimmed().split('\n'), attendues);
}

// A line past the bound is answered as unreadable and forgotten; the next one is served.
TEST(HarluneMcp, ALineTooLongIsRefusedAndTheNextOneServed)
{
    Bac bac;
    const QByteArray longue = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":")" +
                              QByteArray(5 * 1024 * 1024, 'a') + R"("}})";
    const Sortie sortie = wxtest::lancer(
        mcp(), {}, bac.env(), longue + '\n' + R"({"jsonrpc":"2.0","id":2,"method":"ping"})" + '\n');
    const QList<QJsonObject> recu = messages(sortie.out);
    ASSERT_EQ(recu.size(), 2);
    EXPECT_EQ(recu[0].value(QStringLiteral("error")).toObject().value(QStringLiteral("code")), -32700);
    EXPECT_EQ(recu[0].value(QStringLiteral("id")), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(recu[1], objet(R"({"id":2,"jsonrpc":"2.0","result":{}})"));
}

// A tool call waiting on a slow door holds nothing back, and a call the client cancels
// gets no answer at all; the server still ends once its input has and the rest is answered.
TEST(HarluneMcp, ACallWaitingOnTheDoorHoldsNothingBackAndCanBeCancelled)
{
    PorteFactice porte;
    porte.repondre(200, R"({"ok":true,"spoken_text":"lent"})");
    porte.mode(PorteFactice::Mode::Tardive, 1500);
    Bac bac;
    bac.endpoint(porte.port());
    const QByteArray annulation =
        R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"trois","reason":"x"}})"
        "\n";
    const Sortie sortie =
        wxtest::lancer(mcp(), {}, bac.env(),
                       appel(1, QStringLiteral("hrl_etat")) +
                           R"({"jsonrpc":"2.0","id":2,"method":"ping"})"
                           "\n" +
                           appel(QStringLiteral("trois"), QStringLiteral("hrl_etat")) + annulation +
                           R"({"jsonrpc":"2.0","id":4,"method":"ping"})"
                           "\n");
    EXPECT_EQ(sortie.code, 0);
    const QList<QJsonObject> recu = messages(sortie.out);
    ASSERT_EQ(recu.size(), 3);
    EXPECT_EQ(recu[0], objet(R"({"id":2,"jsonrpc":"2.0","result":{}})"));
    EXPECT_EQ(recu[1], objet(R"({"id":4,"jsonrpc":"2.0","result":{}})"));
    EXPECT_EQ(recu[2].value(QStringLiteral("id")), 1);
    EXPECT_EQ(contenu(recu[2]), std::make_pair(QStringLiteral(R"({"ok":true,"spoken_text":"lent"})"), false));
}
