#include "voice/DemonParole.h"
#include "voice/VoixSysteme.h"

#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

const QString programme = QStringLiteral("/usr/bin/speech-dispatcher");

struct Processus {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t groupe = 0;
    char etat = '?';
};

Processus lire(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray t = f.readAll();
    const QList<QByteArray> champs = t.mid(t.lastIndexOf(')') + 2).split(' ');
    if (champs.size() < 3)
        return {};
    return {pid, pid_t(champs[1].toInt()), pid_t(champs[2].toInt()), champs[0].at(0)};
}

QList<Processus> tous()
{
    QList<Processus> l;
    for (const QString &nom : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool nombre = false;
        const int pid = nom.toInt(&nombre);
        if (nombre)
            if (const Processus p = lire(pid); p.pid)
                l << p;
    }
    return l;
}

// The living daemons whose socket lies under `dossier`.
QList<Processus> demonsSous(const QString &dossier)
{
    QList<Processus> l;
    for (const Processus &p : tous()) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(p.pid));
        if (p.etat != 'Z' && f.open(QIODevice::ReadOnly)) {
            const QByteArray ligne = f.readAll();
            if (ligne.startsWith(programme.toUtf8()) && ligne.contains(dossier.toUtf8()))
                l << p;
        }
    }
    return l;
}

// Living processes of a process group: the daemon and its output modules.
int vivantsDuGroupe(pid_t groupe)
{
    int n = 0;
    for (const Processus &p : tous())
        n += p.groupe == groupe && p.etat != 'Z';
    return n;
}

// A home and runtime folder of the test's own, with no sound server.
QProcessEnvironment environnement(const QTemporaryDir &racine)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SPEECHD_ADDRESS"));
    env.insert(QStringLiteral("HOME"), racine.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), racine.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), racine.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("PULSE_SERVER"), racine.filePath(QStringLiteral("pas-de-son")));
    return env;
}

} // namespace

TEST(DemonParole, FindsTheSocketTheSpeechClientUses)
{
    const struct {
        const char *nom;
        QStringList variables; // name=value
        std::optional<QString> socket;
    } cas[] = {
        {"runtime", {"XDG_RUNTIME_DIR=/run/user/7", "XDG_CACHE_HOME=/c", "HOME=/h"},
         QStringLiteral("/run/user/7/speech-dispatcher/speechd.sock")},
        {"cache", {"XDG_CACHE_HOME=/c", "HOME=/h"}, QStringLiteral("/c/speech-dispatcher/speechd.sock")},
        {"home", {"HOME=/h"}, QStringLiteral("/h/.cache/speech-dispatcher/speechd.sock")},
        {"user's address", {"SPEECHD_ADDRESS=unix_socket:/ailleurs.sock", "XDG_RUNTIME_DIR=/r"}, std::nullopt},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        QProcessEnvironment env;
        for (const QString &v : c.variables)
            env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        EXPECT_EQ(DemonParole::socketPar(env), c.socket);
    }
}

// One daemon per socket: the first cockpit starts it as its own child, logging nowhere; a
// second shares it; when the first goes, the daemon and its output modules go with it.
TEST(DemonParole, OneDaemonPerSocketEndsWithTheCockpitThatStartedIt)
{
    if (!QFileInfo(programme).isExecutable())
        GTEST_SKIP() << "speech-dispatcher is installed by scripts/install-deps";
    QTemporaryDir racine;
    const QProcessEnvironment env = environnement(racine);
    const QString socket = *DemonParole::socketPar(env);

    auto premier = std::make_unique<DemonParole>();
    ASSERT_EQ(premier->assurer(env), DemonParole::Issue::lance);
    ASSERT_TRUE(premier->pid());
    EXPECT_TRUE(DemonParole::repond(socket));
    QList<Processus> demons = demonsSous(racine.path());
    ASSERT_EQ(demons.size(), 1);
    EXPECT_EQ(demons[0].pid, pid_t(*premier->pid()));
    EXPECT_EQ(demons[0].parent, ::getpid());
    EXPECT_EQ(demons[0].groupe, demons[0].pid);
    EXPECT_FALSE(QFileInfo::exists(racine.filePath(QStringLiteral("run/speech-dispatcher/log"))));

    DemonParole second;
    EXPECT_EQ(second.assurer(env), DemonParole::Issue::partage);
    EXPECT_FALSE(second.pid());
    EXPECT_EQ(demonsSous(racine.path()).size(), 1);

    const pid_t groupe = demons[0].pid;
    premier.reset();
    EXPECT_TRUE(demonsSous(racine.path()).isEmpty());
    EXPECT_EQ(vivantsDuGroupe(groupe), 0);
    EXPECT_FALSE(DemonParole::repond(socket));
}

// The system voice of a cockpit ends its daemon as it goes, at once: nothing is left behind to
// outlive it detached.
TEST(DemonParole, TheSystemVoiceLeavesNoDaemonBehind)
{
    if (!QFileInfo(programme).isExecutable())
        GTEST_SKIP() << "speech-dispatcher is installed by scripts/install-deps";
    QTemporaryDir racine;
    const QProcessEnvironment env = environnement(racine);
    QHash<QString, QByteArray> avant;
    for (const char *nom : {"SPEECHD_ADDRESS", "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER"}) {
        avant.insert(QString::fromUtf8(nom), qgetenv(nom));
        if (env.contains(QString::fromUtf8(nom)))
            qputenv(nom, env.value(QString::fromUtf8(nom)).toUtf8());
        else
            qunsetenv(nom);
    }
    const auto remettre = qScopeGuard([&] {
        for (auto it = avant.cbegin(); it != avant.cend(); ++it)
            it.value().isNull() ? qunsetenv(it.key().toUtf8()) : qputenv(it.key().toUtf8(), it.value());
        wxtest::arreterSpeechdSous(racine.path(), false);
    });

    auto voix = std::make_unique<VoixSysteme>(QStringLiteral("speechd"));
    if (!voix->disponible())
        GTEST_SKIP() << "no speech-dispatcher engine here";
    ASSERT_TRUE(wxtest::attendre([&] { return voix->pret(); }, 30000));
    const QList<Processus> demons = demonsSous(racine.path());
    ASSERT_EQ(demons.size(), 1);
    EXPECT_EQ(demons[0].parent, ::getpid());
    voix.reset();
    EXPECT_TRUE(demonsSous(racine.path()).isEmpty());
    EXPECT_EQ(vivantsDuGroupe(demons[0].groupe), 0);
}
