// The hosts store probing 20 hosts at once (10 aliases of a throw-away sshd on 127.0.0.1, 10
// closed ports) beside `xargs -P 20` running the same 20 `ssh … true` command lines, in five
// rounds, the shell first in each. Prints each side's min / median / max, the ratio of the
// medians and the longest the GUI thread was held.
// Usage: hotes_bench (bench/hotes.sh)

#include "hosts/HotesStore.h"
#include "kit/ssh/CommandeSSH.h"

#include "../commun/SondeFilGUI.h"
#include "support/Attente.h"
#include "support/ServeurSSH.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

quint16 portFerme()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    wxtest::ServeurSSH serveur;
    if (!serveur.pret()) {
        std::fprintf(stderr, "no sshd: %s\n", qPrintable(serveur.erreur()));
        return 2;
    }
    QList<HoteSSH> hotes;
    for (int i = 0; i < 10; ++i) {
        // Each alias its own connection, as 20 different hosts would be.
        hotes.append(
            {QStringLiteral("banc-%1").arg(i), serveur.alias(),
             serveur.optionsClient() + QStringList{QStringLiteral("-o"), QStringLiteral("ControlPath=none")},
             HoteSSH::Origine::fichier});
        hotes.append({QStringLiteral("ferme-%1").arg(i),
                      QStringLiteral("127.0.0.1"),
                      {QStringLiteral("-F"), QStringLiteral("/dev/null"), QStringLiteral("-p"),
                       QString::number(portFerme())},
                      HoteSSH::Origine::fichier});
    }

    // The shell: one line a command, each word quoted, run 20 at a time.
    QTemporaryDir dossier;
    QByteArray lignes;
    for (const HoteSSH &h : hotes) {
        QStringList mots{CommandeSSH::binaire};
        mots += *CommandeSSH::argumentsSonde(h, 3);
        for (QString &m : mots)
            m = CommandeSSH::guillemeter(m);
        lignes += mots.join(u' ').toUtf8() + '\n';
    }
    QList<double> shells, sondes;
    double tenu = 0;
    int joignables = 0;
    for (int ronde = 0; ronde < 5; ++ronde) {
        QElapsedTimer t;
        t.start();
        QProcess xargs;
        xargs.start(QStringLiteral("xargs"),
                    {QStringLiteral("-P"), QStringLiteral("20"), QStringLiteral("-d"), QStringLiteral("\\n"),
                     QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("eval \"$1\" >/dev/null 2>&1; :"), QStringLiteral("sh")});
        xargs.write(lignes);
        xargs.closeWriteChannel();
        xargs.waitForFinished(60000);
        shells << double(t.elapsed());

        // A store of its own each round: a host probed a moment ago is not probed again.
        HotesStore store;
        store.setHotes(hotes);
        t.restart();
        {
            Sonde sonde;
            store.sonder(QDateTime::currentDateTimeUtc());
            wxtest::attendre(
                [&] {
                    for (const HoteSSH &h : hotes)
                        if (store.sondeEnVol(h.nom))
                            return false;
                    return true;
                },
                60000);
            sonde.arreter();
            tenu = std::max(tenu, sonde.pire());
        }
        sondes << double(t.elapsed());
        joignables = 0;
        for (const HoteSSH &h : hotes)
            joignables += store.joignable(h.nom).value_or(false);
    }
    std::sort(shells.begin(), shells.end());
    std::sort(sondes.begin(), sondes.end());
    const double shell = shells[shells.size() / 2];
    const double sonder = sondes[sondes.size() / 2];
    std::printf(
        "xargs -P 20: %.0f / %.0f / %.0f ms; sonder: %.0f / %.0f / %.0f ms (min / median / max of 5 rounds; "
        "%d of 20 reachable); ratio %.2f; GUI thread held at most %.1f ms\n",
        shells.first(), shell, shells.last(), sondes.first(), sonder, sondes.last(), joignables,
        sonder / shell, tenu);
    std::printf("goal (10 of 20 reachable, as many as listen): %s\n", joignables == 10 ? "met" : "NOT met");
    std::fflush(stdout);
    return joignables == 10 ? 0 : 1;
}
