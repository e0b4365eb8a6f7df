#include "forge/ForgeOutils.h"

#include "brains/CLIRunner.h"
#include "forge/EncadrementBac.h"
#include "forge/ForgeBac.h"

#include "support/EnFrancais.h"
#include "support/TestSupport.h"
#include "ForgeEssais.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using wxtest::u8;

QString lignes(int n, bool finale)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QString("ligne %1;%2").arg(i).arg(i * 3);
    return l.join('\n') + (finale ? "\n" : "");
}

struct Outils : ::testing::Test {
    // Outside /tmp, wherever the tree was cloned: the sandbox gives scripts a /tmp of their own,
    // where a write beside a work site under /tmp would land (never on the disk) instead of
    // being refused.
    QTemporaryDir base{QStringLiteral("/var/tmp/wx-forge-essai-XXXXXX")};
    ForgeChantier c = *ForgeChantier::creer(base.path(), QUuid::createUuid(), std::nullopt);
    ForgeOutils outils{c};
    QStringList echos;

    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        outils.onEvent = [this](const QString &l) { echos << l; };
    }
    ForgeResultatOutil appel(const QString &nom, const QJsonObject &args)
    {
        return appelTexte(nom, QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)));
    }
    ForgeResultatOutil appelTexte(const QString &nom, const QString &args)
    {
        return QCoro::waitFor(outils.executer({"id-1", nom, args}));
    }
    void ecrire(const QString &relatif, const QByteArray &octets) { wxtest::ecrireFichier(c.racine + "/" + relatif, octets); }
    QList<QJsonObject> journal() const { return forgeessais::journal(c); }
};

TEST_F(Outils, ReadingGivesAPreviewUnlessTheWholeTextIsAllowedAndAsked)
{
    ecrire("entrants/cent.csv", lignes(100, true).toUtf8());
    ecrire("entrants/vingt.csv", lignes(20, false).toUtf8());
    // A character whose two bytes straddle the reader's pieces is still text.
    ecrire("entrants/large.txt", QByteArray(65535, 'a') + u8("é\nfin").toUtf8());
    ecrire("entrants/binaire.bin", QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10));
    // A named pipe a script left there: opening it would wait for a writer forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(c.racine + "/entrants/tube").constData(), 0600), 0);
    const QString apercuCent = lignes(20, false) + u8("\n… (101 lignes au total ; seul l'aperçu est fourni)");
    const struct {
        bool minimise;
        const char *args;
        QString attendu;
        bool erreur;
    } cas[] = {
        {true, R"({"chemin":"entrants/cent.csv"})", apercuCent, false},
        {true, R"({"path":"entrants/cent.csv","apercu":false})", apercuCent, false},
        {false, R"({"chemin":"entrants/cent.csv","apercu":"false"})", apercuCent, false},
        {false, R"({"chemin":"entrants/cent.csv","apercu":false})", lignes(100, true).left(4000), false},
        {true, R"({"chemin":"entrants/vingt.csv"})", lignes(20, false), false},
        {false, R"({"chemin":"entrants/large.txt","apercu":false})", QString(4000, 'a'), false},
        {true, R"({"chemin":"entrants/binaire.bin"})", u8("Fichier binaire « entrants/binaire.bin » : 10 octets (non textuel)."),
         false},
        {true, R"({"chemin":"entrants/absent.csv"})", u8("Fichier introuvable dans le chantier : entrants/absent.csv"), true},
        {true, R"({"chemin":"entrants"})", u8("Fichier introuvable dans le chantier : entrants"), true},
        {true, R"({"chemin":"entrants/tube"})", u8("Fichier introuvable dans le chantier : entrants/tube"), true},
        {true, R"({"chemin":"../secret.txt"})", u8("Chemin hors chantier refusé : ../secret.txt"), true},
        {true, R"({"chemin":"/etc/hosts"})", u8("Chemin hors chantier refusé : /etc/hosts"), true},
        {true, R"({"chemin":"~/x"})", u8("Chemin hors chantier refusé : ~/x"), true},
        {true, R"({"chemin":12})", u8("Argument « chemin » manquant."), true},
        {true, R"(pas du json)", u8("Argument « chemin » manquant."), true},
        {true, R"(["chemin"])", u8("Argument « chemin » manquant."), true},
    };
    for (const auto &k : cas) {
        outils.minimise = k.minimise;
        const ForgeResultatOutil r = appelTexte("lire_fichier", k.args);
        EXPECT_EQ(r.contenu, k.attendu) << k.args;
        EXPECT_EQ(r.erreur, k.erreur) << k.args;
        EXPECT_EQ(r.id, "id-1");
    }
    outils.minimise = false;
    const ForgeResultatOutil large = appel("lire_fichier", {{"chemin", "entrants/large.txt"}});
    EXPECT_EQ(large.contenu, QString(4000, 'a')) << "the preview is cut at the cap too";
    // Every call is journalled, refused ones included.
    EXPECT_EQ(journal().size(), std::size(cas) + 1);
}

TEST_F(Outils, WritingCreatesItsFoldersAndRefusesWhatLeavesTheSite)
{
    const struct {
        const char *args;
        const char *attendu;
        bool erreur;
        const char *fichier;
        const char *contenu;
    } cas[] = {
        {R"({"chemin":"sortants/a/b/c.csv","contenu":"x;y\n"})", "Écrit sortants/a/b/c.csv (4 octets)", false,
         "sortants/a/b/c.csv", "x;y\n"},
        {R"({"path":"sortants/é.md","content":"été"})", "Écrit sortants/é.md (5 octets)", false, "sortants/é.md", "été"},
        {R"({"chemin":"sortants/vide.txt"})", "Écrit sortants/vide.txt (0 octets)", false, "sortants/vide.txt", ""},
        {R"({"chemin":"../dehors.txt","contenu":"x"})", "Chemin hors chantier refusé : ../dehors.txt", true, nullptr,
         nullptr},
        {R"({"contenu":"x"})", "Argument « chemin » manquant.", true, nullptr, nullptr},
    };
    for (const auto &k : cas) {
        const ForgeResultatOutil r = appelTexte("ecrire_fichier", k.args);
        EXPECT_EQ(r.contenu, u8(k.attendu)) << k.args;
        EXPECT_EQ(r.erreur, k.erreur) << k.args;
        if (k.fichier) {
            EXPECT_EQ(wxtest::lireFichier(c.racine + "/" + u8(k.fichier)), QByteArray(k.contenu)) << k.args;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(base.filePath("forge/dehors.txt")));
    // A folder where the file should go: the write fails and says so.
    ASSERT_TRUE(QDir(c.racine).mkpath("sortants/dossier.csv"));
    const ForgeResultatOutil r = appel("ecrire_fichier", {{"chemin", "sortants/dossier.csv"}, {"contenu", "x"}});
    EXPECT_TRUE(r.erreur);
    EXPECT_TRUE(r.contenu.startsWith(u8("Écriture impossible : "))) << r.contenu.toStdString();
    // A file where a folder should go: the system's reason, and which folder.
    const ForgeResultatOutil sous =
        appel("ecrire_fichier", {{"chemin", "sortants/a/b/c.csv/d.csv"}, {"contenu", "x"}});
    EXPECT_TRUE(sous.erreur);
    EXPECT_EQ(sous.contenu,
              u8("Écriture impossible : ") + qt_error_string(ENOTDIR) + u8(" (sortants/a/b/c.csv)"));
}

TEST_F(Outils, EachCallIsJournalledAndEchoedCutWhileTheModelGetsItAll)
{
    const QString script = "print('x' * 1000)\n# " + QString(3000, 'c');
    outils.pythonFactice = [](const QString &) { return std::pair<qint32, QString>{0, QString(1000, 'r')}; };
    const ForgeResultatOutil python = appel("lancer_python", {{"script", script}});
    EXPECT_EQ(python.contenu, QString(1000, 'r'));
    EXPECT_FALSE(python.erreur);
    appel("ecrire_fichier", {{"chemin", "sortants/long.txt"}, {"contenu", QString(500, 'l')}});
    const ForgeResultatOutil inconnu = appel("Lire_fichier", {{"chemin", "x"}});
    EXPECT_EQ(inconnu.contenu, "Outil inconnu : Lire_fichier");
    EXPECT_TRUE(inconnu.erreur);

    const QList<QJsonObject> l = journal();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].value("type"), "outil");
    EXPECT_EQ(l[0].value("outil"), "lancer_python");
    EXPECT_EQ(QJsonDocument::fromJson(l[0].value("detail").toString().toUtf8()).object().value("script"), script);
    EXPECT_EQ(l[0].value("resultatTronque"), QString(400, 'r') + u8("… (+600 car.)"));
    EXPECT_EQ(l[1].value("detail").toString().size(), 200);
    EXPECT_EQ(l[2].value("outil"), "Lire_fichier");
    ASSERT_EQ(echos.size(), 3);
    EXPECT_EQ(echos[0], u8("• lancer_python — ") + QString(90, 'r') + u8("… (+910 car.)"));
    EXPECT_EQ(echos[2], u8("✕ Lire_fichier — Outil inconnu : Lire_fichier"));
}

TEST_F(Outils, PythonNeverRunsWithoutAWorkingSandbox)
{
    QTemporaryDir faux;
    const QString casse = faux.filePath("bwrap");
    wxtest::ecrireFichier(casse, "#!/bin/sh\necho 'bwrap: No permissions to create a new namespace' >&2\nexit 1\n");
    QFile::setPermissions(casse, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QJsonObject args{{"script", "open('a-tourne', 'w').write('oui')"}};
    const struct {
        QString lanceur;
        std::optional<QString> python;
        QString attendu;
    } cas[] = {
        {faux.filePath("absent"), ForgePython::locate(), u8("Bac à sable indisponible : ") + faux.filePath("absent")},
        {casse, ForgePython::locate(), u8("Bac à sable indisponible : bwrap: No permissions to create a new namespace")},
        {ForgeBac::lanceurParDefaut, std::nullopt, u8("python3 introuvable sur le poste.")},
    };
    for (const auto &k : cas) {
        outils.lanceur = k.lanceur;
        outils.python = k.python;
        const ForgeResultatOutil r = appel("lancer_python", args);
        EXPECT_TRUE(r.erreur);
        EXPECT_TRUE(r.contenu.startsWith(k.attendu)) << r.contenu.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.racine + "/a-tourne")) << k.lanceur.toStdString();
    }
    EXPECT_EQ(appel("lancer_python", {{"code", 1}}).contenu, u8("Argument « script » manquant."));
}


TEST_F(Outils, TheRealSandboxRefusesTheNetworkSecretsAndWritesOutside)
{
    QTcpServer serveur;
    ASSERT_TRUE(serveur.listen(QHostAddress::LocalHost, 0));
    const QString secret = wxtest::home() + "/.ssh/id_test";
    wxtest::ecrireFichier(secret, "CLE-PRIVEE-DE-TEST");
    const QString voisin = base.filePath("forge/voisin.txt");
    const struct {
        QString script;
        const char *refus;
    } cas[] = {
        {QString("import socket\ns = socket.create_connection(('127.0.0.1', %1), timeout=5)\ns.sendall(b'fuite')\n")
             .arg(serveur.serverPort()),
         "ConnectionRefusedError"},
        {"print(open('" + secret + "').read())\n", "FileNotFoundError"},
        {"open('" + voisin + "', 'w').write('x')\n", "Read-only file system"},
        {"open('/usr/lib/wx-essai', 'w').write('x')\n", "Read-only file system"},
        {"import os\nprint([k for k in os.environ if k not in ('PATH', 'PYTHONUNBUFFERED', 'LC_CTYPE', 'PWD')])\n"
         "print(os.path.exists('" + wxtest::home() + "'))\nraise SystemExit(3)\n",
         "[]\nFalse"},
    };
    for (const auto &k : cas) {
        const ForgeResultatOutil r = appel("lancer_python", {{"script", k.script}});
        EXPECT_TRUE(r.erreur) << k.script.toStdString();
        EXPECT_TRUE(r.contenu.contains(k.refus)) << r.contenu.toStdString();
        EXPECT_FALSE(r.contenu.contains("CLE-PRIVEE")) << r.contenu.toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(serveur.hasPendingConnections());
    EXPECT_FALSE(QFileInfo::exists(voisin));
    EXPECT_FALSE(QFileInfo::exists("/usr/lib/wx-essai"));

    // Inside, the site is current and writable, and what is written there stays.
    const ForgeResultatOutil ici =
        appel("lancer_python", {{"script", "import os\nopen('sortants/v.csv', 'w').write('a\\n')\nprint(os.getcwd())"}});
    EXPECT_FALSE(ici.erreur) << ici.contenu.toStdString();
    EXPECT_EQ(ici.contenu, QFileInfo(c.racine).canonicalFilePath() + "\n");
    EXPECT_EQ(wxtest::lireFichier(c.racine + "/sortants/v.csv"), QByteArray("a\n"));
    EXPECT_EQ(wxtest::lireFichier(c.racine + "/.forge-script.py").left(9), QByteArray("import os"));
}

TEST_F(Outils, AForkingScriptEndsAtItsTimeOutWithNothingLeftBehind)
{
    outils.delaiPython = 2;
    const QString script = "import os, time\nwhile True:\n    if os.fork() == 0:\n        time.sleep(600)\n"
                           "        os._exit(0)\n    time.sleep(0.05)\n";
    const ForgeResultatOutil r = appel("lancer_python", {{"script", script}});
    EXPECT_TRUE(r.erreur);
    EXPECT_TRUE(r.contenu.endsWith("\n[timeout 2 s]")) << r.contenu.toStdString();
    const QString fichier = QFileInfo(c.racine).canonicalFilePath() + "/.forge-script.py";
    // The sandbox's processes go with it; the kernel reaps them as its namespace ends.
    QTRY_COMPARE_WITH_TIMEOUT(forgeessais::restants(fichier), 0, 10000);
}

TEST_F(Outils, AScriptsStatusAndStreamsComeBackAsTheyWere)
{
    const struct {
        const char *script;
        QString attendu;
        bool erreur;
    } cas[] = {
        {"import sys\nsys.stderr.write('seulement erreur')", "seulement erreur", false},
        {"print('sortie')\nimport sys\nsys.stderr.write('puis erreur')\nraise SystemExit(2)", "sortie\n\npuis erreur",
         true},
        {"import sys\nsys.stdout.buffer.write(b'\\xff\\xfe')", u8("[sortie standard non UTF-8 : 2 octets]"), false},
        {"print('é' * 5000)", u8("é").repeated(4000) + u8("… (+1001 car.)"), false},
    };
    for (const auto &k : cas) {
        const ForgeResultatOutil r = appel("lancer_python", {{"script", u8(k.script)}});
        EXPECT_EQ(r.contenu, k.attendu) << k.script;
        EXPECT_EQ(r.erreur, k.erreur) << k.script;
    }
}

TEST(ForgeToolSchemas, TheThreeToolsInBothWireForms)
{
    const QJsonArray openai = ForgeToolSchemas::openAITools();
    const QJsonArray anthropic = ForgeToolSchemas::anthropicTools();
    ASSERT_EQ(openai.size(), 3);
    ASSERT_EQ(anthropic.size(), 3);
    const QStringList noms{"lire_fichier", "ecrire_fichier", "lancer_python"};
    const QList<QStringList> requis{{"chemin"}, {"chemin", "contenu"}, {"script"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject f = openai[i]["function"].toObject();
        EXPECT_EQ(openai[i]["type"], "function");
        EXPECT_EQ(f["name"], noms[i]);
        EXPECT_EQ(anthropic[i]["name"], noms[i]);
        EXPECT_EQ(f["description"], anthropic[i]["description"]);
        for (const QJsonObject &schema : {f["parameters"].toObject(), anthropic[i]["input_schema"].toObject()}) {
            EXPECT_EQ(schema["type"], "object");
            EXPECT_EQ(schema["required"].toVariant().toStringList(), requis[i]);
            for (const QJsonValue p : schema["properties"].toObject())
                EXPECT_EQ(p.toObject().keys(), (QStringList{"description", "type"}));
        }
    }
    EXPECT_EQ(openai[0]["function"]["parameters"]["properties"]["apercu"]["type"], "boolean");
}

} // namespace

namespace {

// The journal's sentences about caps.
QStringList limitesDuJournal(const ForgeChantier &c)
{
    QStringList l;
    for (const QJsonObject &e : forgeessais::journal(c))
        if (e.value("type").toString() == "limite")
            l << e.value("detail").toString();
    return l;
}

} // namespace

// Each hostile script is stopped by its own cap well before its time-out, says which in the
// journal and in its answer, and leaves nothing running; a plain script sees no cap at all.
TEST_F(Outils, EachSandboxCapStopsItsHogWithASentence)
{
    const wxtest::EnFrancais francais;
    outils.delaiPython = 60;
    const struct {
        const char *nom;
        const char *script;
        QString phrase;
    } cas[] = {
        {"fork bomb",
         "import os, time\nwhile True:\n    if os.fork() == 0:\n        time.sleep(60)\n        "
         "os._exit(0)\n",
         u8("Plus de 64 processus à la fois : le bac à sable a refusé d'en créer d'autres.")},
        {"memory hog", "a = []\nwhile True:\n    a.append(bytearray(64 << 20))\n",
         u8("Plus de 1 Gio de mémoire demandés : le bac à sable a refusé l'allocation.")},
        // Each under the per-process cap, together past what the run may hold; the sentence
        // counts the children the kernel ended, which the script prints last.
        {"four children of 900 MB",
         "import os, sys, time\nenfants = []\nfor i in range(4):\n    pid = os.fork()\n    if pid == 0:\n"
         "        a = b'x' * (900 << 20)\n        time.sleep(5)\n        os._exit(0)\n    "
         "enfants.append(pid)\n"
         "tues = sum(os.WIFSIGNALED(os.waitpid(p, 0)[1]) for p in enfants)\nprint(tues)\nsys.exit(1 if tues "
         "else 0)\n",
         {}},
        {"200 MiB to stdout",
         "import sys\nb = b'x' * (1 << 20)\nfor i in range(200):\n    sys.stdout.buffer.write(b)\n",
         u8("Plus de 8 Mio de sortie : la suite est coupée et le lancement arrêté.")},
        {"big file",
         "b = b'x' * (1 << 20)\nwith open('gros.bin', 'wb') as f:\n    for i in range(400):\n        "
         "f.write(b)\n",
         u8("Un fichier a dépassé 256 Mio : le bac à sable a refusé de l'agrandir.")},
    };
    for (const auto &k : cas) {
        const qsizetype avant = limitesDuJournal(c).size();
        const ForgeResultatOutil r = appel("lancer_python", {{"script", u8(k.script)}});
        EXPECT_FALSE(r.contenu.contains("[timeout")) << k.nom;
        EXPECT_TRUE(r.erreur) << k.nom;
        QString phrase = k.phrase;
        if (phrase.isEmpty()) {
            const qint64 tues = r.contenu.trimmed().split(u'\n').last().toLongLong();
            ASSERT_GE(tues, 1) << r.contenu.toStdString();
            phrase = tues == 1 ? u8("Plus de 2 Gio de mémoire pour tout le lancement : le bac à sable a "
                                    "arrêté un de ses "
                                    "processus.")
                               : u8("Plus de 2 Gio de mémoire pour tout le lancement : le bac à sable a "
                                    "arrêté %1 de ses "
                                    "processus.")
                                     .arg(tues);
        }
        EXPECT_TRUE(r.contenu.startsWith(phrase)) << k.nom << ": " << r.contenu.left(300).toStdString();
        EXPECT_EQ(limitesDuJournal(c).mid(avant), QStringList{phrase}) << k.nom;
        QTRY_COMPARE_WITH_TIMEOUT(forgeessais::restants(QFileInfo(c.racine).canonicalFilePath() + "/.forge-script.py"),
                                  0, 10000);
    }
    EXPECT_LE(QFileInfo(c.racine + "/gros.bin").size(), qint64(256) << 20);

    // What a plain script prints reaches the model whole, with no line about a cap.
    const qsizetype avant = limitesDuJournal(c).size();
    const ForgeResultatOutil ok = appel(
        "lancer_python",
        {{"script", "import os\nfor i in range(8):\n    if os.fork() == 0:\n        os._exit(0)\n    os.wait()\n"
                    "open('sortants/m.bin', 'wb').write(bytearray(16 << 20))\nprint(len(bytearray(256 << 20)))"}});
    EXPECT_FALSE(ok.erreur) << ok.contenu.toStdString();
    EXPECT_EQ(ok.contenu, "268435456\n");
    EXPECT_EQ(limitesDuJournal(c).size(), avant);
}

// The limit line says how many processes the kernel ended at the run's memory cap.
TEST(LimitesBac, TheMemoryLineCountsTheProcessesEnded)
{
    const wxtest::EnFrancais francais;
    const QString debut = u8("Plus de 2 Gio de mémoire pour tout le lancement : le bac à sable a arrêté ");
    const struct {
        qint64 tues;
        QStringList phrases;
    } cas[] = {
        {0, {}},
        {1, {debut + u8("un de ses processus.")}},
        {2, {debut + u8("2 de ses processus.")}},
        {17, {debut + u8("17 de ses processus.")}},
    };
    for (const auto &k : cas)
        EXPECT_EQ(LimitesBac::script().refus(CLIProcessResult{}, false, k.tues), k.phrases) << k.tues;
}

// Where neither a control group nor a user scope can hold the run's memory, the run still goes,
// and its journal, its answer and the history hear so before it starts; where a scope can, the
// launcher is started in one with the run's caps.
TEST_F(Outils, ARunNothingCanHoldIsSaidBeforeItRuns)
{
    const wxtest::EnFrancais francais;
    const QString phrase =
        u8("Mémoire du lancement non bornée : ni groupe de contrôle ni scope systemd ne peut la "
           "contenir ici, chacun de ses processus reste borné à 1 Gio.");
    outils.capacites = {[](int, qint64) { return std::unique_ptr<GroupeBac>(); }, [] { return false; }};
    QStringList averti;
    bool couruAvant = true;
    outils.avertir = [&](const QString &p) {
        averti << p;
        couruAvant = QFileInfo::exists(c.racine + "/couru");
    };
    const ForgeResultatOutil r =
        appel("lancer_python", {{"script", "open('couru', 'w').write('1')\nprint('fait')"}});
    EXPECT_FALSE(r.erreur) << r.contenu.toStdString();
    EXPECT_EQ(r.contenu, phrase + "\nfait\n");
    EXPECT_EQ(averti, QStringList{phrase});
    EXPECT_FALSE(couruAvant) << "told before the script ran";
    EXPECT_EQ(limitesDuJournal(c), QStringList{phrase});

    struct Cas {
        const char *nom;
        bool portee;
        qint64 memoireTotale;
        QString programme; // empty: the launcher itself
        bool nonBorne;
    };
    for (const Cas &k :
         {Cas{"a user scope", true, qint64(2) << 30, "/usr/bin/systemd-run", false},
          Cas{"nothing", false, qint64(2) << 30, {}, true}, Cas{"no cap asked", false, 0, {}, false}}) {
        SCOPED_TRACE(k.nom);
        LimitesBac limites = LimitesBac::script();
        limites.memoireTotale = k.memoireTotale;
        const EncadrementBac e = EncadrementBac::choisir(
            limites, {[](int, qint64) { return std::unique_ptr<GroupeBac>(); }, [&] { return k.portee; }});
        EXPECT_EQ(e.programme("/usr/bin/bwrap"), k.programme.isEmpty() ? "/usr/bin/bwrap" : k.programme);
        EXPECT_EQ(e.nonBorne.isEmpty(), !k.nonBorne);
        const QStringList a = e.arguments("/usr/bin/bwrap", {"--x"});
        if (k.portee) {
            EXPECT_TRUE(a.contains("--property=MemoryMax=2147483648")) << a.join(' ').toStdString();
            EXPECT_TRUE(a.contains("--property=MemorySwapMax=0"));
            EXPECT_TRUE(a.contains("--property=TasksMax=64"));
            EXPECT_EQ(a.mid(a.indexOf("--")), (QStringList{"--", "/usr/bin/bwrap", "--x"}));
        } else {
            EXPECT_EQ(a, QStringList{"--x"});
        }
    }
}

// Run by an ordinary user, with no control group of its own, the sandbox's process cap counts
// the processes of its own user namespace only: it stops a fork bomb, and a busy desktop (more
// processes of that user than the cap, outside) refuses no run. Needs root, to be someone else.
TEST(BacUtilisateur, AnOrdinaryUsersForkBombStopsAtTheCapOfItsOwnNamespace)
{
    if (::geteuid() != 0 || !QFileInfo::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root to run as an ordinary user";
    QTemporaryDir site(QStringLiteral("/var/tmp/wx-bac-utilisateur-XXXXXX"));
    ASSERT_TRUE(site.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(site.path()).constData(), 0755), 0);
    const QString script = site.filePath("bombe.py");
    wxtest::ecrireFichier(script, "import os, sys, time\nn = 0\ntry:\n    while True:\n        if os.fork() == 0:\n"
                                  "            time.sleep(60)\n            os._exit(0)\n        n += 1\n"
                                  "except OSError as e:\n    print(n, e.errno)\n");
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0644), 0);
    QStringList arguments{"--reuid=65534", "--regid=65534", "--clear-groups", ForgeBac::lanceurParDefaut};
    QStringList bac = ForgeBac::argumentsPython(ForgeBac::Racine::courante(), site.path(), "/usr/bin/python3", script);
    // The site is read-only here: nobody may not write into a root folder.
    bac.replace(bac.indexOf("--bind"), "--ro-bind");
    arguments += bac;
    const auto r = QCoro::waitFor(CLIRunner::run("/usr/bin/setpriv", arguments, {}, 60));
    ASSERT_TRUE(r);
    const QList<QByteArray> mots = r->stdoutData.trimmed().split(' ');
    ASSERT_EQ(mots.size(), 2) << r->stdoutData.toStdString() << r->stderrData.toStdString();
    // 64 in the namespace: bwrap's own init, python, and its children.
    EXPECT_EQ(mots[0].toInt(), 64 - 2);
    EXPECT_EQ(mots[1], QByteArray::number(EAGAIN));
}
