#include "support/CockpitHorsEcran.h"

#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace wxtest {

QJsonObject CockpitHorsEcran::Sortie::json() const { return QJsonDocument::fromJson(texte.toUtf8()).object(); }
QJsonObject CockpitHorsEcran::Sortie::data() const { return json().value(QStringLiteral("data")).toObject(); }

void CockpitHorsEcran::SetUp()
{
    ASSERT_TRUE(racine.isValid());
    maison = racine.path() + QStringLiteral("/atelier");
    journal = racine.path() + QStringLiteral("/journal");
    tmuxDir = racine.path() + QStringLiteral("/tmux");
    for (const QString &d : {maison + QStringLiteral("/.local/bin"), journal, tmuxDir})
        ASSERT_TRUE(QDir().mkpath(d));

    env = QProcessEnvironment::systemEnvironment();
    for (const char *nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMUX", "TMUX_PANE",
                            "WX_SUPPORT_DIR", "WX_ATTENTE_FAST", "HARLUNE_CONTROL_URL", "HARLUNE_CONTROL_TOKEN",
                            "HARLUNE_NODE_ID", "FAUX_AGENT_SOURD", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(nom));
    env.insert(QStringLiteral("HOME"), maison);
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

void CockpitHorsEcran::TearDown()
{
    if (cockpit.state() != QProcess::NotRunning) {
        cockpit.terminate();
        attendre([&] { return cockpit.state() == QProcess::NotRunning; }, 20000);
    }
    tmux({QStringLiteral("kill-server")});
    arreterSpeechdSous(maison);
}

void CockpitHorsEcran::installerAgents(std::initializer_list<const char *> outils, const QString &fixture)
{
    for (const char *outil : outils) {
        const QString chemin = maison + QStringLiteral("/.local/bin/") + QLatin1StringView(outil);
        QFile::remove(chemin);
        ASSERT_TRUE(QFile::copy(wxtest::fixture(fixture), chemin));
        QFile::setPermissions(chemin, QFile::permissions(chemin) | QFileDevice::ExeOwner);
    }
}

void CockpitHorsEcran::demarrer()
{
    cockpit.setProcessEnvironment(env);
    cockpit.setWorkingDirectory(maison);
    // Into a file, not a pipe: nobody reads a pipe while harlunectl is awaited.
    cockpit.setStandardErrorFile(erreurs());
    cockpit.start(builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    const QString endpoint = maison + QStringLiteral("/.local/share/Harlune/porte-commande.json");
    ASSERT_TRUE(attendre([&] { return QFile::exists(endpoint); }, 30000));
}

CockpitHorsEcran::Sortie CockpitHorsEcran::appel(const QStringList &arguments, int ms)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(maison);
    p.start(builtProgram(QStringLiteral("harlunectl")), arguments);
    attendre([&] { return p.state() == QProcess::NotRunning; }, ms);
    return {p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

QString CockpitHorsEcran::tmux(const QStringList &arguments)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("tmux"), arguments);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray CockpitHorsEcran::octetsLus(const QString &session) const
{
    QByteArray tout;
    QFile f(journal + u'/' + session + QStringLiteral(".jsonl"));
    if (!f.open(QIODevice::ReadOnly))
        return tout;
    for (const QByteArray &l : f.readAll().split('\n'))
        tout += QJsonDocument::fromJson(l).object().value(QStringLiteral("octets")).toString().toLatin1();
    return tout;
}

bool CockpitHorsEcran::aDemarre(const QString &session) const
{
    return QFile::exists(journal + u'/' + session + QStringLiteral(".jsonl"));
}

QStringList CockpitHorsEcran::historique() const
{
    QFile f(maison + QStringLiteral("/.local/share/Wexmoor/session.json"));
    QStringList l;
    if (!f.open(QIODevice::ReadOnly))
        return l;
    for (const QJsonValue &h : QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("history")).toArray())
        l << h[QStringLiteral("glyph")].toString() + u' ' + h[QStringLiteral("text")].toString();
    return l;
}

} // namespace wxtest
