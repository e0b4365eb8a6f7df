#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

#include <gtest/gtest.h>

namespace wxtest {

// The real cockpit, started off screen in a throw-away home, driven through harlunectl; its
// agents' tmux server and its speech daemon are the test's own and go with it.
class CockpitHorsEcran : public ::testing::Test {
protected:
    struct Sortie {
        int code = -1;
        QString texte;
        QJsonObject json() const;
        QJsonObject data() const;
    };

    void SetUp() override;
    void TearDown() override;

    // The fake agent (tests/fixtures/terminals/faux-agent.py, or `fixture`) under each tool's name,
    // where the cockpit looks for the tools.
    void installerAgents(std::initializer_list<const char *> outils,
                         const QString &fixture = QStringLiteral("terminals/faux-agent.py"));
    void demarrer();

    // harlunectl in the home; the event loop runs meanwhile, so stand-ins of this process answer.
    Sortie appel(const QStringList &arguments, int ms = 90000);
    QString ctl(const QStringList &arguments) { return appel(arguments).texte; }
    QString tmux(const QStringList &arguments);

    // Every byte the fake agent of that session read, in order, and whether it started.
    QByteArray octetsLus(const QString &session) const;
    bool aDemarre(const QString &session) const;
    // The cockpit's history as its session file keeps it, newest first: "<glyph> <text>".
    QStringList historique() const;
    QString erreurs() const { return racine.path() + QStringLiteral("/cockpit.err"); }

    QTemporaryDir racine;
    QString maison, journal, tmuxDir;
    QProcessEnvironment env;
    QProcess cockpit;
};

} // namespace wxtest
