#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

#include <gtest/gtest.h>

namespace wxtest {

// The real cockpit, started off screen in a throw-away home, driven through harlunectl; its
// agents' tmux server, its runtime folder and its speech daemon are its own and go with it.
// `surEcranX` puts it on an X server of its own instead, for keys, clicks and screenshots.
// A test fixture holds one (CockpitHorsEcran, one per case), a journey suite one per file.
class CockpitReel {
public:
    struct Sortie {
        int code = -1;
        QString texte;
        QJsonObject json() const;
        QJsonObject data() const;
    };

    // The home, the journals and the environment; `fermer` ends everything that was started
    // and, after a failure, prints the end of the cockpit's standard error.
    void preparer();
    void fermer();

    // The fake agent (tests/fixtures/terminals/faux-agent.py, or `fixture`) under each tool's name,
    // where the cockpit looks for the tools.
    void installerAgents(std::initializer_list<const char *> outils,
                         const QString &fixture = QStringLiteral("terminals/faux-agent.py"));
    // The interface language stored in the settings before the start ("fr", "en").
    void reglerLangue(const QString &code);
    // The same fake agent in `dossier`, which then comes first on the cockpit's PATH: a tool
    // installed by npm or in ~/bin, at none of the places the catalogue lists.
    void installerAgentsSurPath(const QString &dossier, std::initializer_list<const char *> outils,
                                const QString &fixture = QStringLiteral("terminals/faux-agent.py"));
    // Starts the cockpit and waits for its door; a second call after `arreter` starts it again.
    void demarrer();
    // Ends the cockpit as the user quits it; false when it did not go.
    bool arreter();
    // How the cockpit's process ended, for a failure's message: « exit code 0 », « signal 11 ».
    QString commentFini() const;

    // Before `demarrer`: an Xvfb screen of `taille` ("1440x900x24") for the cockpit. With
    // `fichierEcran`, Xvfb also keeps that screen as an XWD file at `ecranXwd`. Skips the test
    // when Xvfb or xdotool is missing.
    void surEcranX(const QString &taille = QStringLiteral("1440x900x24"), bool fichierEcran = false);
    // Before `demarrer`: the speech daemon the cockpit starts writes every line it is given to a
    // file instead of speaking (`ditsParLaVoix`). The interface stays French through LANGUAGE:
    // with a locale the machine lacks, the speech client never starts its daemon. Skips the test
    // when speech-dispatcher is missing.
    void enregistrerLaVoix();
    QStringList ditsParLaVoix() const;

    // harlunectl in the home; the event loop runs meanwhile, so stand-ins of this process answer.
    Sortie appel(const QStringList &arguments, int ms = 90000);
    QString ctl(const QStringList &arguments) { return appel(arguments).texte; }
    QString tmux(const QStringList &arguments);
    QStringList sessionsTmux() { return tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")})
                                     .split(u'\n', Qt::SkipEmptyParts); }
    // The command the cockpit set in claude's settings for one hook event, run as claude runs
    // it; false when there is none or it failed.
    bool crochet(const QJsonObject &reglages, const QString &evenement);
    // Any program in the cockpit's environment; its standard output.
    QString lancer(const QString &programme, const QStringList &arguments, int ms = 20000);

    // xdotool on the cockpit's X server; a failure fails the test.
    void xdo(const QStringList &arguments);
    // The X window id of the cockpit's main window, once it shows.
    QString fenetre();
    // The cockpit's window is focused, then the xdotool commands of `suite` run.
    void touches(const QStringList &suite);
    void cliquer(QPoint p);
    // The X screen, also saved as build/artefacts/<nom>; null when it could not be taken.
    QImage photo(const QString &nom);
    // The same, saved at `chemin`. Under one name (a wait taking it at each look) it is written
    // at most once a second, and its last look at the case's end: the file ends as the last look.
    QImage photoVers(const QString &chemin);
    // Writes those photos still held back; done at each journey case's end and at `fermer`.
    void ecrirePhotosEnAttente();
    // `image` saved at `fichier` as a photo is, at once.
    static bool ecrirePhoto(const QString &fichier, const QImage &image);
    // The X screen, saved nowhere.
    QImage ecran();
    static QString artefacts();

    // Every byte the fake agent of that session read, in order, and whether it started.
    QByteArray octetsLus(const QString &session) const;
    bool aDemarre(const QString &session) const;
    // The cockpit's history as its session file keeps it, newest first: "<glyph> <text>".
    QStringList historique() const;
    QString erreurs() const { return racine.path() + QStringLiteral("/cockpit.err"); }
    // The cockpit's state folder (session file, journals) and one of its settings.
    QString support() const { return maison + QStringLiteral("/.local/share/Wexmoor"); }
    QJsonValue reglage(const QString &cle) const;

    QTemporaryDir racine;
    QString maison, journal, tmuxDir, execution;
    QString xdotool, affichage, ecranXwd;
    QProcessEnvironment env;
    QProcess cockpit, serveurX;

private:
    QString dit_, fenetre_;
    QElapsedTimer vue_;
    QHash<QString, QElapsedTimer> ecrites_;
    QHash<QString, QImage> enAttente_;
};

// One real cockpit per test case.
class CockpitHorsEcran : public ::testing::Test, public CockpitReel {
protected:
    void SetUp() override { preparer(); }
    void TearDown() override { fermer(); }
};

} // namespace wxtest
