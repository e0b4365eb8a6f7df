#include "journeys/Parcours.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <csignal>

// On a bare X display (no session bus in the environment, none in the runtime folder) the
// cockpit reaches D-Bus all the same, for the keyring and its notifications; once it has quit,
// no bus daemon and no keyring daemon of its making is left running.
namespace {

const QString s_marque = QUuid::createUuid().toString(QUuid::WithoutBraces);

// The processes, zombies left out, whose environment carries this run's mark: the cockpit's
// own children and the services they activated inherit it.
QStringList marques()
{
    QStringList trouves;
    const QByteArray attendu = "WX_MARQUE_DEMONS=" + s_marque.toLatin1();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool nombre = false;
        pid.toInt(&nombre);
        if (!nombre)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(attendu))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray etat = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        const qsizetype fin = etat.lastIndexOf(')');
        if (fin < 0 || etat.mid(fin + 2, 1) == "Z")
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        trouves << pid + u' ' +
                       QString::fromUtf8(comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed()
                                                                        : QByteArray());
    }
    return trouves;
}

class DemonsDeSession : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &c) {
            c.env.insert(QStringLiteral("WX_MARQUE_DEMONS"), s_marque);
        });
    }
};

TEST_F(DemonsDeSession, NothingTheCockpitStartedOnTheBusOutlivesIt)
{
    ASSERT_TRUE(pret());
    // By now the cockpit has been on the bus: its window's accessibility, its keyring reads.
    etape(QStringLiteral("the cockpit is up on a display without a session bus"));
    c().appel({QStringLiteral("etat")});
    photo(QStringLiteral("DemonsDeSession-ouvert"));
    const QStringList pendant = marques();
    // The cockpit did reach a bus: without one this journey would prove nothing.
    EXPECT_FALSE(pendant.filter(QStringLiteral(" dbus-daemon")).isEmpty()) << pendant.join(u", ").toStdString();
    etape(QStringLiteral("the cockpit quits: what it started on the bus goes with it"));
    ASSERT_TRUE(c().arreter());
    const bool partis = attendreQue(
        [] {
            QStringList restes = marques();
            // The agents' tmux server outlives the cockpit by design.
            restes.removeIf([](const QString &p) { return p.endsWith(QStringLiteral(" tmux: server")); });
            return restes.isEmpty();
        },
        QStringLiteral("no daemon left"), 10000);
    const QStringList restes = marques();
    EXPECT_TRUE(partis) << "running while the cockpit ran: " << pendant.join(u", ").toStdString()
                        << "; left after it quit: " << restes.join(u", ").toStdString();
    // Whatever a failure left is ended here, not by the next run.
    for (const QString &p : restes)
        if (!p.endsWith(QStringLiteral(" tmux: server")))
            ::kill(p.section(u' ', 0, 0).toInt(), SIGTERM);
}

} // namespace
