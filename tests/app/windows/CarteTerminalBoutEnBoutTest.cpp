#include "cards/Palette.h"
#include "support/Attente.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every byte the fake agent read, in order.
QString luParLAgent(const QString &journal)
{
    QString lu;
    for (const QByteArray &ligne : lire(journal).split('\n'))
        lu += QJsonDocument::fromJson(ligne).object().value(QStringLiteral("octets")).toString();
    return lu;
}

// The screen of the X server, photographed by the capture program of the tests.
QImage ecran(const QProcessEnvironment &env, const QString &fichier)
{
    QProcess capture;
    capture.setProcessEnvironment(env);
    capture.start(wxtest::builtProgram(QStringLiteral("capture-ecran")), {fichier});
    if (!capture.waitForFinished(20000) || capture.exitCode() != 0)
        return {};
    return QImage(fichier).convertToFormat(QImage::Format_RGB32);
}

// The focused card's gaze border: the claude tint (the accent) at 0.9 over the night.
QRect cadreDuLiseret(const QImage &image)
{
    const QColor a = Palette::couleur(Palette::Couleur::orchestrator);
    const auto proche = [&](QRgb p) {
        return std::abs(qRed(p) - a.red() * 0.9) + std::abs(qGreen(p) - a.green() * 0.9) +
                   std::abs(qBlue(p) - a.blue() * 0.9) < 45;
    };
    QRect cadre;
    for (int y = 40; y < image.height() - 110; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (proche(image.pixel(x, y)))
                cadre |= QRect(x, y, 1, 1);
    return cadre;
}

// Light pixels (text) in a band of the screen.
int clairs(const QImage &image, const QRect &bande)
{
    int n = 0;
    for (int y = std::max(0, bande.top()); y <= std::min(image.height() - 1, bande.bottom()); ++y)
        for (int x = std::max(0, bande.left()); x <= std::min(image.width() - 1, bande.right()); ++x)
            n += qGray(image.pixel(x, y)) > 150;
    return n;
}

// The real cockpit under Xvfb: Ctrl+T opens a terminal whose card shows its header (mark and
// call sign) over the live terminal, and typing reaches that agent with no click; with three
// cards, the door's "ranger" lays them out in columns, the session keeps that plan, and an
// empty "ranger" goes back to the automatic plan.
TEST(CarteTerminalBoutEnBout, CardsShowTheirLiveTerminalAndTheDoorArrangesThem)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString tmux = QStandardPaths::findExecutable(QStringLiteral("tmux"));
    if (xvfb.isEmpty() || xdotool.isEmpty() || tmux.isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool and tmux are installed by scripts/install-deps";

    QTemporaryDir maison(QDir::tempPath() + QStringLiteral("/wx-maison-XXXXXX"));
    QTemporaryDir serveurs(QDir::tempPath() + QStringLiteral("/wx-tmux-XXXXXX"));
    QTemporaryDir etat, journal, images;
    ASSERT_TRUE(maison.isValid() && serveurs.isValid() && etat.isValid() && journal.isValid() && images.isValid());
    const QString bin = maison.filePath(QStringLiteral(".local/bin"));
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("terminals/faux-agent.py")), bin + QStringLiteral("/claude")));
    QFile::setPermissions(bin + QStringLiteral("/claude"),
                          QFile::permissions(bin + QStringLiteral("/claude")) | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMUX", "TMUX_PANE"})
        env.remove(QString::fromLatin1(nom));
    env.insert(QStringLiteral("HOME"), maison.path());
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("TMUX_TMPDIR"), serveurs.path());
    env.insert(QStringLiteral("FAUX_AGENT_JOURNAL"), journal.path());
    env.insert(QStringLiteral("WX_SUPPORT_DIR"), etat.path());
    const auto lancer = [&](const QString &programme, const QStringList &arguments) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(programme, arguments);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    struct Fin {
        std::function<void()> f;
        ~Fin() { f(); }
    } finTmux{[&] { lancer(tmux, {QStringLiteral("kill-server")}); }};

    QProcess serveur;
    const QString affichage = wxtest::demarrerXvfb(serveur, xvfb, QStringLiteral("1440x900x24"));
    ASSERT_FALSE(affichage.isEmpty());
    env.insert(QStringLiteral("DISPLAY"), affichage);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess cockpit;
    cockpit.setProcessEnvironment(env);
    cockpit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    const QString endpoint = maison.filePath(QStringLiteral(".local/share/Harlune/porte-commande.json"));
    ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(endpoint); }, 30000));
    // Past the welcome.
    lancer(wxtest::builtProgram(QStringLiteral("harlunectl")), {QStringLiteral("commande"), QStringLiteral("bonjour")});
    const auto touches = [&](const QStringList &suite) {
        lancer(xdotool, QStringList{QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), QStringLiteral("Harlune"), QStringLiteral("windowfocus"),
                                    QStringLiteral("--sync")} +
                            suite);
    };
    const QString fichier = images.filePath(QStringLiteral("ecran.png"));
    touches({QStringLiteral("key"), QStringLiteral("ctrl+t")});
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            return lancer(tmux, {QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}).count(u'\n') == 1;
        },
        20000));
    QString journalAgent;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const QStringList f = QDir(journal.path()).entryList({QStringLiteral("*.jsonl")}, QDir::Files);
            journalAgent = f.isEmpty() ? QString() : journal.filePath(f.first());
            return !journalAgent.isEmpty();
        },
        20000));

    // The focused card's border frames it; its header band holds the mark and the call sign,
    // and the live terminal writes the agent's first line just under it (an end panel would
    // be empty there, its words centred far below).
    QImage image;
    QRect cadre;
    const auto carteMontree = [&] {
        image = ecran(env, fichier);
        cadre = image.isNull() ? QRect() : cadreDuLiseret(image);
        return cadre.width() > 300 && cadre.height() > 200 &&
               clairs(image, QRect(cadre.left() + 30, cadre.top() + 6, 200, 22)) > 20 &&
               clairs(image, QRect(cadre.left() + 2, cadre.top() + 34, 240, 40)) > 20;
    };
    const bool montree = wxtest::attendre(carteMontree, 20000);
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(artefacts);
    image.save(artefacts + QStringLiteral("/carte-terminal.png"));
    ASSERT_TRUE(montree) << "border " << cadre.width() << "x" << cadre.height();

    // The card took the keyboard as it came: typing reaches the agent.
    touches({QStringLiteral("type"), QStringLiteral("bonjour")});
    EXPECT_TRUE(wxtest::attendre([&] { return luParLAgent(journalAgent).contains(QStringLiteral("bonjour")); }, 10000))
        << luParLAgent(journalAgent).toStdString();

    // Two more: the terminal holds the keyboard, so the cockpit's Ctrl+T is Ctrl+Shift+T.
    const auto sessions = [&] {
        return lancer(tmux, {QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}).count(u'\n');
    };
    for (int n : {2, 3}) {
        touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+t")});
        ASSERT_TRUE(wxtest::attendre([&] { return sessions() == n; }, 20000)) << n;
    }
    QTest::qWait(1500);
    ecran(env, artefacts + QStringLiteral("/cartes-plan-auto.png"));

    const QString ctl = wxtest::builtProgram(QStringLiteral("harlunectl"));
    EXPECT_EQ(lancer(ctl, {QStringLiteral("ranger"), QStringLiteral("--plan"), QStringLiteral("colonnes")}).trimmed(),
              QStringLiteral("Rangé — en colonnes."));
    QTest::qWait(1500);
    ecran(env, artefacts + QStringLiteral("/cartes-colonnes.png"));
    // The active scene keeps the plan chosen, no longer automatic.
    const auto planDeLaScene = [&] {
        const QJsonObject session =
            QJsonDocument::fromJson(lire(etat.filePath(QStringLiteral("session.json")))).object();
        for (const QJsonValue &v : session.value(QStringLiteral("scenes")).toArray())
            if (v[QStringLiteral("id")] == session.value(QStringLiteral("sceneActive")))
                return v[QStringLiteral("plan")].toString() + u' ' +
                       (v[QStringLiteral("planAuto")].toBool(true) ? QStringLiteral("auto") : QStringLiteral("choisi"));
        return QString();
    };
    EXPECT_TRUE(wxtest::attendre([&] { return planDeLaScene() == QStringLiteral("colonnes choisi"); }, 10000))
        << planDeLaScene().toStdString();

    // A click into the middle card gives its terminal the keyboard: typing reaches that agent only.
    const QString milieu = journal.filePath(QStringLiteral("term.2.jsonl"));
    ASSERT_TRUE(QFile::exists(milieu)) << QDir(journal.path()).entryList().join(u' ').toStdString();
    lancer(xdotool, {QStringLiteral("mousemove"), QStringLiteral("720"), QStringLiteral("450"), QStringLiteral("click"),
                     QStringLiteral("1")});
    touches({QStringLiteral("type"), QStringLiteral("salut")});
    EXPECT_TRUE(wxtest::attendre([&] { return luParLAgent(milieu).contains(QStringLiteral("salut")); }, 10000))
        << luParLAgent(milieu).toStdString();
    EXPECT_FALSE(luParLAgent(journalAgent).contains(QStringLiteral("salut")));

    EXPECT_EQ(lancer(ctl, {QStringLiteral("ranger")}).trimmed(), QStringLiteral("Rangement automatique."));

    cockpit.terminate();
    EXPECT_TRUE(cockpit.waitForFinished(20000));
    serveur.terminate();
    serveur.waitForFinished(20000);
}

} // namespace
