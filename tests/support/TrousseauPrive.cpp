#include "TrousseauPrive.h"

#include "Attente.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace wxtest {

TrousseauPrive::TrousseauPrive(QString home) : home(std::move(home)) {}

TrousseauPrive::~TrousseauPrive()
{
    arreterTrousseau();
    if (bus.state() != QProcess::NotRunning) {
        bus.terminate();
        if (!bus.waitForFinished(5000))
            bus.kill();
        bus.waitForFinished(5000);
    }
}

QString TrousseauPrive::demarrer()
{
    for (const char *programme : {"dbus-daemon", "gnome-keyring-daemon", "gdbus", "secret-tool"})
        if (QStandardPaths::findExecutable(QLatin1StringView(programme)).isEmpty())
            return QStringLiteral("%1 n'est pas installé").arg(QLatin1StringView(programme));
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // No service folder: a keyring that went stays gone instead of being started again.
    const QString config = home + QStringLiteral("/run/bus.conf");
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("configuration du bus impossible à écrire");
    f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>unix:path=%1/run/bus</listen><auth>EXTERNAL</auth>"
                           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                .arg(home)
                .toUtf8());
    f.close();
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QByteArray ligne;
    if (!bus.waitForStarted() || !attendre(
                                     [&] {
                                         ligne += bus.readAllStandardOutput();
                                         return ligne.contains('\n') || bus.state() == QProcess::NotRunning;
                                     },
                                     10000)
        || !ligne.contains('\n'))
        return QStringLiteral("dbus-daemon n'a pas démarré : ") + QString::fromUtf8(bus.readAllStandardError());
    adresse = QString::fromUtf8(ligne.trimmed());

    trousseau.setProcessEnvironment(environnement());
    trousseau.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    trousseau.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!trousseau.waitForStarted())
        return QStringLiteral("gnome-keyring-daemon n'a pas démarré");
    // Written out now: the waits below run no event loop for this process.
    trousseau.write("mot-de-passe-du-test");
    trousseau.waitForBytesWritten(10000);
    trousseau.closeWriteChannel();
    QProcess attente;
    attente.setProcessEnvironment(environnement());
    attente.start(QStringLiteral("gdbus"), {QStringLiteral("wait"), QStringLiteral("--session"), QStringLiteral("--timeout"),
                                            QStringLiteral("20"), QStringLiteral("org.freedesktop.secrets")});
    if (!attente.waitForFinished(30000) || attente.exitCode() != 0)
        return QStringLiteral("le trousseau n'est pas apparu sur le bus");
    // The login keyring is unlocked from the password just after the name appears: a first
    // store succeeds once it is.
    if (!attendre([&] { return poser(QStringLiteral("__sonde__"), QStringLiteral("1")); }, 20000))
        return QStringLiteral("le trousseau refuse d'écrire");
    secretTool({QStringLiteral("clear"), QStringLiteral("service"), QStringLiteral("com.harlune.oauth"),
                QStringLiteral("account"), QStringLiteral("__sonde__")});
    return {};
}

void TrousseauPrive::arreterTrousseau()
{
    if (trousseau.state() == QProcess::NotRunning)
        return;
    trousseau.terminate();
    if (!trousseau.waitForFinished(5000))
        trousseau.kill();
    trousseau.waitForFinished(5000);
}

QProcessEnvironment TrousseauPrive::environnement(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("HOME"), home);
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), adresse);
    base.remove(QStringLiteral("XDG_DATA_HOME"));
    base.remove(QStringLiteral("XDG_CONFIG_HOME"));
    return base;
}

QByteArray TrousseauPrive::secretTool(const QStringList &arguments, const QByteArray &entree, int *code) const
{
    QProcess outil;
    outil.setProcessEnvironment(environnement());
    // search writes the attributes on stderr and the rest on stdout.
    if (arguments.value(0) == u"search")
        outil.setProcessChannelMode(QProcess::MergedChannels);
    outil.start(QStringLiteral("secret-tool"), arguments);
    outil.write(entree);
    outil.waitForBytesWritten(10000);
    outil.closeWriteChannel();
    const bool fini = outil.waitForFinished(20000);
    if (code)
        *code = fini && outil.exitStatus() == QProcess::NormalExit ? outil.exitCode() : -1;
    return outil.readAllStandardOutput();
}

std::optional<QString> TrousseauPrive::lire(const QString &compte) const
{
    int code = 0;
    const QByteArray sortie = secretTool(
        {QStringLiteral("lookup"), QStringLiteral("service"), QStringLiteral("com.harlune.oauth"), QStringLiteral("account"), compte},
        {}, &code);
    if (code != 0)
        return std::nullopt;
    return QString::fromUtf8(sortie);
}

int TrousseauPrive::nombreItems(const QString &compte) const
{
    const QByteArray sortie = secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"),
                                          QStringLiteral("com.harlune.oauth"), QStringLiteral("account"), compte});
    int n = 0;
    for (const QByteArray &ligne : sortie.split('\n'))
        n += ligne.startsWith("label = ") ? 1 : 0;
    return n;
}

bool TrousseauPrive::poser(const QString &compte, const QString &valeur) const
{
    int code = 0;
    secretTool({QStringLiteral("store"), QStringLiteral("--label=test"), QStringLiteral("service"),
                QStringLiteral("com.harlune.oauth"), QStringLiteral("account"), compte},
               valeur.toUtf8(), &code);
    return code == 0;
}

} // namespace wxtest
