#include "support/CockpitHorsEcran.h"

#include "support/Attente.h"
#include "support/EcranX.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>

namespace wxtest {

QJsonObject CockpitReel::Sortie::json() const { return QJsonDocument::fromJson(texte.toUtf8()).object(); }
QJsonObject CockpitReel::Sortie::data() const { return json().value(QStringLiteral("data")).toObject(); }

void CockpitReel::preparer()
{
    ASSERT_TRUE(racine.isValid());
    maison = racine.path() + QStringLiteral("/atelier");
    journal = racine.path() + QStringLiteral("/journal");
    tmuxDir = racine.path() + QStringLiteral("/tmux");
    execution = racine.path() + QStringLiteral("/execution");
    for (const QString &d : {maison + QStringLiteral("/.local/bin"), journal, tmuxDir, execution})
        ASSERT_TRUE(QDir().mkpath(d));
    QFile::setPermissions(execution, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    env = QProcessEnvironment::systemEnvironment();
    for (const char *nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMUX", "TMUX_PANE",
                            "WX_SUPPORT_DIR", "WX_ATTENTE_FAST", "HARLUNE_CONTROL_URL", "HARLUNE_CONTROL_TOKEN",
                            "HARLUNE_NODE_ID", "FAUX_AGENT_SOURD", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(nom));
    // A desktop session's own settings would change how the cockpit types, scales and draws
    // (an input method that holds keys back, a scale factor, a platform theme) and reach the
    // user's own bus: the cockpit starts as in a bare session. Journeys that need a bus give
    // it one of their own.
    for (const char *nom : {"DBUS_SESSION_BUS_ADDRESS", "QT_IM_MODULE", "QT_IM_MODULES", "XMODIFIERS", "GTK_IM_MODULE",
                            "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_QUICK_CONTROLS_STYLE", "QT_SCALE_FACTOR",
                            "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
                            "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                            "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "XDG_SESSION_TYPE", "DESKTOP_SESSION",
                            "SESSION_MANAGER", "WAYLAND_DISPLAY", "XAUTHORITY", "GDK_SCALE", "GDK_DPI_SCALE",
                            "XCURSOR_SIZE", "XCURSOR_THEME", "FONTCONFIG_FILE", "FONTCONFIG_PATH"})
        env.remove(QString::fromLatin1(nom));
    // Only the fonts scripts/install-deps brings: the journeys that find a control by its
    // place on screen would look beside it.
    const QString polices = racine.path() + QStringLiteral("/fonts.conf");
    ecrirePolices(polices, racine.path() + QStringLiteral("/fontconfig"));
    env.insert(QStringLiteral("FONTCONFIG_FILE"), polices);
    env.insert(QStringLiteral("HOME"), maison);
    // The terminal faces, unpacked by the first cockpit of the run into its cache folder and
    // found there by the others, as a user's cockpit finds what its first start made.
    const QString deplies = buildDir() + QStringLiteral("/tests/polices-depliees");
    const QString cache = maison + QStringLiteral("/.cache/Wexmoor/Wexmoor");
    ASSERT_TRUE(QDir().mkpath(deplies) && QDir().mkpath(cache));
    ASSERT_TRUE(QFile::link(deplies, cache + QStringLiteral("/polices")));
    // The views compiled once for the run, as a user's second start finds them: each fresh home
    // would compile them all again. An entry holds its view's build stamp, so a rebuilt view
    // is compiled anew.
    const QString vuesCompilees = buildDir() + QStringLiteral("/tests/qml-compile");
    ASSERT_TRUE(QDir().mkpath(vuesCompilees));
    env.insert(QStringLiteral("QML_DISK_CACHE_PATH"), vuesCompilees);
    // The speech daemon's socket lies there: found and ended with the test.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), execution);
    // A French user: the cockpit answers in the system's language.
    env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    env.insert(QStringLiteral("TMUX_TMPDIR"), tmuxDir);
    env.insert(QStringLiteral("FAUX_AGENT_JOURNAL"), journal);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("WX_LIVREUR_FAST"), QStringLiteral("1"));
    env.insert(QStringLiteral("HARLUNE_MCP_BIN"), builtProgram(QStringLiteral("harlune-mcp")));
    env.insert(QStringLiteral("HARLUNECTL_BIN"), builtProgram(QStringLiteral("harlunectl")));
}

void CockpitReel::fermer()
{
    ecrirePhotosEnAttente();
    if (cockpit.state() != QProcess::NotRunning) {
        EXPECT_TRUE(arreter());
    }
    tmux({QStringLiteral("kill-server")});
    arreterSpeechdSous(racine.path());
    if (serveurX.state() != QProcess::NotRunning) {
        serveurX.terminate();
        serveurX.waitForFinished(20000);
    }
    if (::testing::Test::HasFailure()) {
        const QByteArray e = lireFichier(erreurs());
        std::fprintf(stderr, "--- the cockpit's standard error (end) ---\n%s\n", e.right(6000).constData());
    }
}

bool CockpitReel::arreter()
{
    cockpit.terminate();
    if (!attendre([&] { return cockpit.state() == QProcess::NotRunning; }, 20000))
        return false;
    // A crash while quitting loses nothing a case checks, so only this sees it.
    EXPECT_EQ(cockpit.exitStatus(), QProcess::NormalExit)
        << "the cockpit crashed while quitting (" << commentFini().toStdString() << ")";
    return true;
}

QString CockpitReel::commentFini() const
{
    if (cockpit.state() != QProcess::NotRunning)
        return QStringLiteral("still running");
    return cockpit.exitStatus() == QProcess::CrashExit
               ? QStringLiteral("signal %1").arg(cockpit.exitCode())
               : QStringLiteral("exit code %1").arg(cockpit.exitCode());
}

void CockpitReel::surEcranX(const QString &taille, bool fichierEcran)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool are installed by scripts/install-deps --tests";
    QString dossier;
    if (fichierEcran) {
        dossier = racine.path() + QStringLiteral("/ecran");
        ASSERT_TRUE(QDir().mkpath(dossier));
        ecranXwd = dossier + QStringLiteral("/Xvfb_screen0");
    }
    affichage = demarrerXvfb(serveurX, xvfb, taille, dossier);
    ASSERT_FALSE(affichage.isEmpty());
    env.insert(QStringLiteral("DISPLAY"), affichage);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // On an X server the renderer is the one the cockpit picks where Mesa's CPU rasteriser
    // would draw its OpenGL, as on a machine without a GPU.
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
}

void CockpitReel::enregistrerLaVoix()
{
    if (!QFile::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_generic")))
        GTEST_SKIP() << "speech-dispatcher is installed by scripts/install-deps";
    dit_ = racine.path() + QStringLiteral("/dit.txt");
    const QString config = maison + QStringLiteral("/.config/speech-dispatcher");
    ecrireFichier(config + QStringLiteral("/speechd.conf"),
                  "AddModule \"enregistreur\" \"sd_generic\" \"enregistreur.conf\"\n"
                  "DefaultModule enregistreur\n"
                  "LanguageDefaultModule \"fr\" \"enregistreur\"\n"
                  "LanguageDefaultModule \"en\" \"enregistreur\"\n"
                  // The module opens a sound output it never uses.
                  "AudioOutputMethod \"alsa\"\n"
                  "AudioALSADevice \"null\"\n");
    ecrireFichier(config + QStringLiteral("/modules/enregistreur.conf"),
                  "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " + dit_.toUtf8() + "\"\n"
                  "GenericLanguage \"fr\" \"fr\" \"utf-8\"\n"
                  "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
                  "AddVoice \"fr\" \"MALE1\" \"fr\"\n"
                  "AddVoice \"en\" \"MALE1\" \"en\"\n");
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
}

QStringList CockpitReel::ditsParLaVoix() const
{
    return QString::fromUtf8(lireFichier(dit_)).split(u'\n', Qt::SkipEmptyParts);
}

void CockpitReel::installerAgents(std::initializer_list<const char *> outils, const QString &fixture)
{
    for (const char *outil : outils) {
        const QString chemin = maison + QStringLiteral("/.local/bin/") + QLatin1StringView(outil);
        QFile::remove(chemin);
        ASSERT_TRUE(QFile::copy(wxtest::fixture(fixture), chemin));
        QFile::setPermissions(chemin, QFile::permissions(chemin) | QFileDevice::ExeOwner);
    }
}

void CockpitReel::installerAgentsSurPath(const QString &dossier, std::initializer_list<const char *> outils,
                                         const QString &fixture)
{
    ASSERT_TRUE(QDir().mkpath(dossier));
    for (const char *outil : outils) {
        const QString chemin = dossier + u'/' + QLatin1StringView(outil);
        QFile::remove(chemin);
        ASSERT_TRUE(QFile::copy(wxtest::fixture(fixture), chemin));
        QFile::setPermissions(chemin, QFile::permissions(chemin) | QFileDevice::ExeOwner);
    }
    env.insert(QStringLiteral("PATH"), dossier + u':' + env.value(QStringLiteral("PATH")));
}

void CockpitReel::reglerLangue(const QString &code)
{
    const QString reglages = maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json");
    QJsonObject valeurs = QJsonDocument::fromJson(wxtest::lireFichier(reglages)).object();
    valeurs.insert(QStringLiteral("appLanguage"), code);
    QDir().mkpath(maison + QStringLiteral("/.config/Wexmoor"));
    wxtest::ecrireFichier(reglages, QJsonDocument(valeurs).toJson());
}

void CockpitReel::demarrer()
{
    const QString endpoint = maison + QStringLiteral("/.local/share/Harlune/porte-commande.json");
    // A run before this one may have left its door's address and its window.
    QFile::remove(endpoint);
    fenetre_.clear();
    cockpit.setProcessEnvironment(env);
    cockpit.setWorkingDirectory(maison);
    // Into a file, not a pipe: nobody reads a pipe while harlunectl is awaited.
    cockpit.setStandardErrorFile(erreurs());
    cockpit.start(builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    ASSERT_TRUE(attendre([&] { return QFile::exists(endpoint) || cockpit.state() == QProcess::NotRunning; }, 30000));
    if (!QFile::exists(endpoint)) {
        // A cockpit that could not reach its display says so on its standard error; the X
        // server's own state and words tell why.
        QString x;
        if (!affichage.isEmpty())
            x = serveurX.state() == QProcess::Running
                    ? QStringLiteral("its X server %1 runs").arg(affichage)
                    : QStringLiteral("its X server %1 ended (%2 %3): %4")
                          .arg(affichage)
                          .arg(serveurX.exitStatus() == QProcess::CrashExit ? QStringLiteral("signal")
                                                                           : QStringLiteral("exit code"))
                          .arg(serveurX.exitCode())
                          .arg(QString::fromLocal8Bit(serveurX.readAllStandardError().right(2000)));
        FAIL() << "the cockpit's door never opened (" << commentFini().toStdString() << ")"
               << (x.isEmpty() ? std::string() : "; " + x.toStdString());
    }
}

CockpitReel::Sortie CockpitReel::appel(const QStringList &arguments, int ms)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(maison);
    p.start(builtProgram(QStringLiteral("harlunectl")), arguments);
    attendre([&] { return p.state() == QProcess::NotRunning; }, ms);
    return {p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

QString CockpitReel::tmux(const QStringList &arguments) { return lancer(QStringLiteral("tmux"), arguments, 5000); }

bool CockpitReel::crochet(const QJsonObject &reglages, const QString &evenement)
{
    const QString commande = reglages.value(QStringLiteral("hooks"))
                                 .toObject()
                                 .value(evenement)
                                 .toArray()
                                 .at(0)
                                 .toObject()
                                 .value(QStringLiteral("hooks"))
                                 .toArray()
                                 .at(0)
                                 .toObject()
                                 .value(QStringLiteral("command"))
                                 .toString();
    if (commande.isEmpty())
        return false;
    QProcess sh;
    sh.setProcessEnvironment(env);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commande});
    return sh.waitForFinished(10000) && sh.exitCode() == 0;
}

QString CockpitReel::lancer(const QString &programme, const QStringList &arguments, int ms)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programme, arguments);
    p.waitForFinished(ms);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void CockpitReel::xdo(const QStringList &arguments)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(xdotool, arguments);
    ASSERT_TRUE(p.waitForFinished(20000)) << arguments.join(u' ').toStdString();
    EXPECT_EQ(p.exitCode(), 0) << arguments.join(u' ').toStdString() << ": " << p.readAllStandardError().constData();
}

QString CockpitReel::fenetre()
{
    // The cockpit also makes short-lived helper windows under its name: one that goes away
    // while xdotool looks at it ends the search with an X error (and whatever followed the
    // search on its command line never runs). So the search alone, again until it names one.
    if (fenetre_.isEmpty()) {
        EXPECT_TRUE(attendre(
            [&] {
                QProcess p;
                p.setProcessEnvironment(env);
                p.start(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  QStringLiteral("^Harlune$")});
                if (!p.waitForFinished(20000) || p.exitCode() != 0)
                    return false;
                fenetre_ = QString::fromLatin1(p.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
                return !fenetre_.isEmpty();
            },
            30000))
            << "no window of the cockpit's on " << affichage.toStdString();
    }
    return fenetre_;
}

void CockpitReel::touches(const QStringList &suite)
{
    xdo(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), fenetre()} + suite);
}

void CockpitReel::cliquer(QPoint p)
{
    xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
         QStringLiteral("1")});
}

QString CockpitReel::artefacts()
{
    const QString dossier = buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(dossier);
    return dossier;
}

QImage CockpitReel::photo(const QString &nom)
{
    return photoVers(artefacts() + u'/' + nom);
}

QImage CockpitReel::ecran()
{
    // A waiting test looks again at once: spaced looks leave the cores to the cockpits.
    constexpr qint64 espacement = 50;
    if (vue_.isValid() && vue_.elapsed() < espacement)
        QTest::qWait(int(espacement - vue_.elapsed()));
    vue_.start();
    // An off-screen cockpit has no screen to look at.
    if (affichage.isEmpty())
        return {};
    QImage image = lireEcranX(affichage);
    if (!image.isNull())
        return image;
    // A screen in another pixel layout: the capture program knows them all.
    const QString fichier = racine.filePath(QStringLiteral("ecran.png"));
    QProcess capture;
    capture.setProcessEnvironment(env);
    capture.start(builtProgram(QStringLiteral("capture-ecran")), {fichier});
    if (!capture.waitForFinished(20000) || capture.exitStatus() != QProcess::NormalExit || capture.exitCode() != 0)
        return {};
    return QImage(fichier).convertToFormat(QImage::Format_RGB32);
}

bool CockpitReel::ecrirePhoto(const QString &fichier, const QImage &image)
{
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    // Whole or not at all, and quickly. Quality 80 is zlib's fastest level.
    QSaveFile sortie(fichier);
    return sortie.open(QIODevice::WriteOnly) && image.save(&sortie, "PNG", 80) && sortie.commit();
}

QImage CockpitReel::photoVers(const QString &fichier)
{
    const QImage image = ecran();
    if (image.isNull())
        return image;
    // Encoding the screen costs more than looking at it (about 35 ms a screen, half of what a
    // journey's own process spends): a name looked at again and again, by a wait or by a step
    // taken in a loop, is written once every ten seconds at most, and its last look when the
    // case ends. Only a journey killed outright keeps an older look of that name.
    const auto ecrite = ecrites_.constFind(fichier);
    if (ecrite != ecrites_.cend() && !ecrite->hasExpired(10000)) {
        enAttente_.insert(fichier, image);
        return image;
    }
    enAttente_.remove(fichier);
    if (!ecrirePhoto(fichier, image))
        return {};
    ecrites_[fichier].start();
    return image;
}

void CockpitReel::ecrirePhotosEnAttente()
{
    for (auto it = enAttente_.cbegin(); it != enAttente_.cend(); ++it)
        ecrirePhoto(it.key(), it.value());
    enAttente_.clear();
    ecrites_.clear();
}

QJsonValue CockpitReel::reglage(const QString &cle) const
{
    return QJsonDocument::fromJson(lireFichier(maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json")))
        .object()
        .value(cle);
}

QByteArray CockpitReel::octetsLus(const QString &session) const
{
    QByteArray tout;
    QFile f(journal + u'/' + session + QStringLiteral(".jsonl"));
    if (!f.open(QIODevice::ReadOnly))
        return tout;
    for (const QByteArray &l : f.readAll().split('\n'))
        tout += QJsonDocument::fromJson(l).object().value(QStringLiteral("octets")).toString().toLatin1();
    return tout;
}

bool CockpitReel::aDemarre(const QString &session) const
{
    return QFile::exists(journal + u'/' + session + QStringLiteral(".jsonl"));
}

QStringList CockpitReel::historique() const
{
    QFile f(support() + QStringLiteral("/session.json"));
    QStringList l;
    if (!f.open(QIODevice::ReadOnly))
        return l;
    for (const QJsonValue &h : QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("history")).toArray())
        l << h[QStringLiteral("glyph")].toString() + u' ' + h[QStringLiteral("text")].toString();
    return l;
}

} // namespace wxtest
