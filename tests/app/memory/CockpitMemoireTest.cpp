#include "app/door/ClientPorte.h"
#include "kit/door/PorteControle.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

// The real cockpit, its door and its memory, as a user and an agent reach them.
namespace {

const QString sceneA = QStringLiteral("AAAAAAAA-0000-4000-8000-00000000000A");
const QString sceneB = QStringLiteral("BBBBBBBB-0000-4000-8000-00000000000B");

QString memoireDb()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Wexmoor/memoire.db");
}

QString sqlite(const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {memoireDb(), sql});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

struct Sortie {
    int code = -1;
    QString texte;
    qint64 ms = 0;
};

Sortie ctl(const QStringList &arguments)
{
    QElapsedTimer chrono;
    chrono.start();
    QProcess p;
    p.start(wxtest::builtProgram(QStringLiteral("harlunectl")), arguments);
    wxtest::attendre([&] { return p.state() == QProcess::NotRunning; }, 30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed(), chrono.elapsed()};
}

// One cockpit process over this test's home, state directory and session.
class Cockpit {
public:
    explicit Cockpit(const QString &etat) : m_etat(etat) {}
    ~Cockpit() { arreter(); }

    void demarrer()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WX_SUPPORT_DIR"), m_etat);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // A French user: the door's answers below are the French ones.
        for (const char *nom : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(nom));
        env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
        m_processus.setProcessEnvironment(env);
        m_processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processus.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
        ASSERT_TRUE(m_processus.waitForStarted());
        const qint64 pid = m_processus.processId();
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                const auto e = PorteControle::lireEndpoint();
                return e && e->pid == pid;
            },
            30000));
    }
    void arreter()
    {
        if (m_processus.state() == QProcess::NotRunning)
            return;
        m_processus.terminate();
        m_processus.waitForFinished(20000);
    }
    void tuer()
    {
        ::kill(pid_t(m_processus.processId()), SIGKILL);
        m_processus.waitForFinished(20000);
    }

private:
    QString m_etat;
    QProcess m_processus;
};

void session(const QString &etat, const QString &active, const QString &projet)
{
    const QJsonObject a{{"id", sceneA},
                        {"nom", "projet"},
                        {"agents", QJsonArray()},
                        {"terminaux", QJsonArray()},
                        {"epingles", QJsonArray()},
                        {"positions", QJsonObject()},
                        {"tailles", QJsonObject()},
                        {"plan", "grille"},
                        {"planAuto", true},
                        {"dossier", projet},
                        {"tmuxDistants", QJsonArray()},
                        {"tmuxLocaux", QJsonArray()},
                        {"filsLocaux", QJsonObject()}};
    QJsonObject b = a;
    b.insert("id", sceneB);
    b.insert("nom", "ailleurs");
    b.remove("dossier");
    const QJsonObject s{{"history", QJsonArray()}, {"sceneActive", active}, {"scenes", QJsonArray{a, b}}};
    wxtest::ecrireFichier(etat + "/session.json", QJsonDocument(s).toJson());
}

QJsonArray hits(const Sortie &s)
{
    return QJsonDocument::fromJson(s.texte.toUtf8()).object().value("data").toArray();
}

class CockpitMemoire : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(PorteControle::cheminEndpoint());
        QFile::remove(memoireDb());
        QProcess git;
        git.start("git", {"init", "-q", projet.path()});
        ASSERT_TRUE(git.waitForFinished(20000));
        session(etat.path(), sceneA, projet.path());
    }

    QTemporaryDir etat;
    QTemporaryDir projet;
};

} // namespace

TEST_F(CockpitMemoire, RemembersAndRecallsAcrossRestartsAndScenes)
{
    wxtest::ecrireFichier(QDir::homePath() + "/brelvo/knowledge/deploiement.md",
                          "---\ntags: infra\n---\nOn déploie le mardi.");
    Cockpit cockpit(etat.path());
    cockpit.demarrer();

    const QDate avant = QDateTime::currentDateTimeUtc().date();
    const Sortie retenu = ctl({"retiens", "le port dev est 5173"});
    EXPECT_EQ(retenu.code, 0);
    EXPECT_EQ(retenu.texte, "Retenu.");
    // Named after the UTC day it was written: the day before or after midnight, when the test
    // runs across it.
    const QStringList notes = QDir(projet.filePath(".harlune/memoire")).entryList({"*-le-port-dev-est-5173.md"});
    ASSERT_EQ(notes.size(), 1) << notes.join(' ').toStdString();
    const QString nom = notes.first();
    EXPECT_TRUE(nom.startsWith(avant.toString("yyyy-MM-dd")) ||
                nom.startsWith(QDateTime::currentDateTimeUtc().date().toString("yyyy-MM-dd")))
        << nom.toStdString();
    const QString note = QString::fromUtf8(wxtest::lireFichier(projet.filePath(".harlune/memoire/" + nom)));
    EXPECT_TRUE(
        QRegularExpression("^---\nportee: canvas\nscene: " + sceneA +
                           "\nscene_libelle: projet\necrit: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\n---\n"
                           "le port dev est 5173\n$")
            .match(note)
            .hasMatch())
        << note.toStdString();
    const QString gitignore = QString::fromUtf8("# Harlune — mémoire et état locaux du projet\n.harlune/\n");
    EXPECT_EQ(QString::fromUtf8(wxtest::lireFichier(projet.filePath(".gitignore"))), gitignore);
    ctl({"retiens", "le port de prod est 443"});
    EXPECT_EQ(QString::fromUtf8(wxtest::lireFichier(projet.filePath(".gitignore"))), gitignore);

    const Sortie rappel = ctl({"rappelle", "port"});
    EXPECT_EQ(rappel.code, 0);
    EXPECT_TRUE(rappel.texte.contains("le port dev est 5173")) << rappel.texte.toStdString();
    const QJsonArray json = hits(ctl({"rappelle", "5173", "--json"}));
    ASSERT_EQ(json.size(), 1);
    EXPECT_EQ(json[0]["source"].toString(), "note");
    EXPECT_EQ(json[0]["id"].toString(), nom);
    EXPECT_GT(json[0]["score"].toDouble(), 0);
    EXPECT_EQ(sqlite("SELECT source, source_id, artefact FROM memoire WHERE source_id = '" + nom + "'"),
              "note|" + nom + "|le port dev est 5173");
    // The knowledge folder was imported at start.
    EXPECT_TRUE(wxtest::attendre([] {
        return sqlite("SELECT source, source_id, stale FROM memoire WHERE source = "
                      "'markdown'") == "markdown|deploiement.md|0";
    }));

    // The MCP server's tool gives the same hits.
    QProcess mcp;
    mcp.start(wxtest::builtProgram("harlune-mcp"), {});
    ASSERT_TRUE(mcp.waitForStarted());
    mcp.write(
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
        "\n"
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"hrl_rappelle","arguments":{"requete":"5173"}}})"
        "\n");
    QByteArray reponses;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            reponses += mcp.readAllStandardOutput();
            return reponses.count('\n') >= 2;
        },
        20000));
    mcp.closeWriteChannel();
    mcp.waitForFinished(20000);
    const QByteArray appel = reponses.trimmed().split('\n').value(1);
    EXPECT_TRUE(appel.contains(nom.toUtf8())) << appel.constData();
    EXPECT_FALSE(appel.contains(R"("isError":true)")) << appel.constData();

    // After a restart, and after a kill right after the answer.
    cockpit.arreter();
    cockpit.demarrer();
    EXPECT_TRUE(ctl({"rappelle", "5173"}).texte.contains("le port dev est 5173"));
    EXPECT_EQ(ctl({"retiens", "la démo est jeudi"}).texte, "Retenu.");
    cockpit.tuer();
    cockpit.demarrer();
    EXPECT_TRUE(ctl({"rappelle", "démo jeudi"}).texte.contains("la démo est jeudi"));
    EXPECT_EQ(ctl({"retiens", "le mot de passe du wifi est au frigo", "--portee", "global"}).texte,
              "Retenu.");
    cockpit.arreter();

    // Scene B, without a folder: A's canvas notes are out of reach, global ones are not.
    session(etat.path(), sceneB, projet.path());
    cockpit.demarrer();
    EXPECT_EQ(ctl({"rappelle", "5173"}).texte, "Rien en mémoire pour ça.");
    EXPECT_TRUE(ctl({"rappelle", "wifi"}).texte.contains("frigo"));
    const Sortie ailleurs = ctl({"retiens", "ici pas de dossier", "--json"});
    const QString id = QJsonDocument::fromJson(ailleurs.texte.toUtf8())
                           .object()
                           .value("data")
                           .toObject()
                           .value("id")
                           .toString();
    EXPECT_TRUE(QRegularExpression("^porte-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(id)
                    .hasMatch())
        << ailleurs.texte.toStdString();
    EXPECT_TRUE(ctl({"rappelle", "dossier"}).texte.contains("ici pas de dossier"));
    cockpit.arreter();
}

TEST_F(CockpitMemoire, ReindexesTenThousandNotesAndStandsHostileQueries)
{
    const QString dossier = projet.filePath(".harlune/memoire");
    QDir().mkpath(dossier);
    static const char *mots[] = {"serveur", "build",   "tests", "docker",    "cache",
                                 "réseau",  "port",    "base",  "migration", "déploiement",
                                 "client",  "journal", "agent", "session",   "mémoire"};
    for (int i = 0; i < 10000; ++i) {
        QByteArray texte;
        for (int j = 0; j < 8; ++j)
            texte += QByteArray(mots[(i * 7 + j * 3 + i / 13) % 15]) + ' ';
        wxtest::ecrireFichier(dossier + QString("/2026-01-01-note-%1.md").arg(i),
                              "---\nportee: global\n---\n" + texte + QByteArray::number(i));
    }
    wxtest::ecrireFichier(dossier + "/2026-01-02-plante.md",
                          "---\nportee: global\n---\nle quokka zanzibar garde la clé");

    Cockpit cockpit(etat.path());
    cockpit.demarrer();
    // Closing the welcome screen starts the re-index; the door keeps answering meanwhile.
    EXPECT_EQ(ctl({"commande", "bonjour"}).code, 0);
    const Sortie etatPendant = ctl({"etat"});
    EXPECT_EQ(etatPendant.code, 0);
    EXPECT_LT(etatPendant.ms, 5000);
    // Notes only: the knowledge folder of the test home may hold documents of its own.
    const QString notes = QStringLiteral("SELECT count(*) FROM memoire WHERE source = 'note'");
    ASSERT_TRUE(wxtest::attendre([&] { return sqlite(notes) == "10001"; }, 90000))
        << sqlite(notes).toStdString();
    const QJsonArray plante = hits(ctl({"rappelle", "quokka zanzibar", "--json"}));
    ASSERT_FALSE(plante.isEmpty());
    EXPECT_EQ(plante[0]["id"].toString(), "2026-01-02-plante.md");

    const QStringList hostiles{"\"", "NEAR(", "-", "*", "{artefact}:", "'); DROP TABLE memoire; --"};
    for (const QString &h : hostiles) {
        SCOPED_TRACE(h.toStdString());
        const Sortie s = ctl({"rappelle", h});
        EXPECT_EQ(s.code, 0) << s.texte.toStdString();
        EXPECT_LT(s.ms, 10000);
        EXPECT_FALSE(s.texte.contains("SQL", Qt::CaseInsensitive)) << s.texte.toStdString();
    }
    // A request of just under 1 MiB, straight to the door: many distinct words.
    QByteArray requete;
    for (int i = 0; requete.size() < 1000000; ++i)
        requete += "mot" + QByteArray::number(i * 7919) + " serveur ";
    const QByteArray corps =
        QJsonDocument(QJsonObject{{"action", "rappelle"}, {"requete", QString::fromLatin1(requete)}})
            .toJson(QJsonDocument::Compact);
    ASSERT_LT(corps.size(), 1 << 20);
    const auto porte = *PorteControle::lireEndpoint();
    // A bound against a hang, not a speed figure: on a loaded machine this search of some
    // hundred thousand words has taken over ten seconds.
    QElapsedTimer chrono;
    chrono.start();
    const QByteArray reponse = clientporte::echanger(
        quint16(porte.port), {clientporte::requete(porte.token.toUtf8(), corps)}, 45000);
    EXPECT_LT(chrono.elapsed(), 45000);
    EXPECT_EQ(clientporte::statut(reponse), "HTTP/1.1 200 OK");
    EXPECT_TRUE(clientporte::corps(reponse).contains(R"("ok":true)"))
        << clientporte::corps(reponse).left(300).constData();

    // Such texts are kept word for word; the table is whole.
    const QString piege = QStringLiteral("'); DROP TABLE memoire; -- \"NEAR(\" {artefact}: *");
    const Sortie retenu = ctl({"retiens", piege, "--json"});
    const QString id = QJsonDocument::fromJson(retenu.texte.toUtf8())
                           .object()
                           .value("data")
                           .toObject()
                           .value("id")
                           .toString();
    EXPECT_EQ(sqlite("SELECT artefact FROM memoire WHERE source_id = '" + id + "'"), piege);
    EXPECT_EQ(sqlite(notes), "10002");
    cockpit.arreter();
}

// A file that is no database at all is put aside whole and a new memory starts: what is kept
// then is found.
TEST_F(CockpitMemoire, AFileThatIsNotADatabaseIsPutAsideAndANewMemoryStarts)
{
    const QByteArray contenu = QByteArray("pas une base SQLite\n").repeated(100);
    wxtest::ecrireFichier(memoireDb(), contenu);
    Cockpit cockpit(etat.path());
    cockpit.demarrer();
    const Sortie retiens = ctl({"retiens", "le port dev est 5173"});
    EXPECT_EQ(retiens.code, 0);
    EXPECT_EQ(retiens.texte, "Retenu.");
    EXPECT_TRUE(ctl({"rappelle", "5173"}).texte.contains("le port dev est 5173"));
    cockpit.arreter();
    const QFileInfo base(memoireDb());
    const QStringList deCote = base.dir().entryList({base.fileName() + ".*Z"}, QDir::Files);
    ASSERT_EQ(deCote.size(), 1) << base.dir().entryList(QDir::Files).join(' ').toStdString();
    EXPECT_EQ(wxtest::lireFichier(base.dir().filePath(deCote.first())), contenu);
}
