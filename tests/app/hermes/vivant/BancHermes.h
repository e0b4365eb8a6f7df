#pragma once

#include "../PasserelleHermes.h"
#include "support/ServeurSSH.h"
#include "support/SurServeurSSH.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>

namespace wxtest {

// Host "banc" with the fake hermes on its PATH: its gateway run starts the stand-in, which
// listens on the port of the remote ~/.hermes/.env. Its pgrep sees only that port's gateways.
class BancHermes : public SurServeurSSH {
protected:
    void SetUp() override
    {
        SurServeurSSH::SetUp();
        if (IsSkipped())
            return;
        QFile faux(fixture("ssh/hermes"));
        ASSERT_TRUE(faux.open(QIODevice::ReadOnly));
        ASSERT_TRUE(serveur.installer("hermes", faux.readAll(), serveur.home() + "/.local/bin"));
        QFile pgrep(fixture("ssh/pgrep"));
        ASSERT_TRUE(pgrep.open(QIODevice::ReadOnly));
        ASSERT_TRUE(serveur.installer("pgrep", pgrep.readAll()));
        QFile::remove(serveur.home() + "/passerelle.py");
        ASSERT_TRUE(QFile::copy(PasserelleHermes::programme(), serveur.home() + "/passerelle.py"));
        QTcpServer libre;
        ASSERT_TRUE(libre.listen(QHostAddress::LocalHost, 0));
        portDistant = libre.serverPort();
    }

    void poserEnvDistant(const QByteArray &texte) const
    {
        QDir().mkpath(serveur.home() + "/.hermes");
        QFile f(serveur.home() + "/.hermes/.env");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texte);
    }
    void activerPasserelle(const QByteArray &cle = "cle-banc-7") const
    {
        poserEnvDistant("API_SERVER_ENABLED=true\nAPI_SERVER_KEY=" + cle + "\nAPI_SERVER_PORT=" +
                        QByteArray::number(portDistant) + "\n");
    }

    // Calls of the fake hermes whose first words are these.
    int appelsDe(const QStringList &debut) const
    {
        QFile f(serveur.home() + "/hermes-appels");
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        int n = 0;
        const QStringList lignes = QString::fromUtf8(f.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lignes.size(); ++i)
            if (lignes.at(i) == u"--" && lignes.mid(i + 1, debut.size()) == debut)
                ++n;
        return n;
    }

    // The local ssh processes holding this control socket.
    static QList<qint64> sshSur(const QString &socket)
    {
        QProcess p;
        p.start("pgrep", {"-f", "ControlPath=" + socket});
        p.waitForFinished(5000);
        QList<qint64> pids;
        for (const QByteArray &l : p.readAllStandardOutput().split('\n'))
            if (!l.isEmpty())
                pids << l.toLongLong();
        return pids;
    }

    static bool ecoute(int port)
    {
        QProcess p;
        p.start("ss", {"-ltnH"});
        p.waitForFinished(5000);
        return p.readAllStandardOutput().contains("127.0.0.1:" + QByteArray::number(port) + " ");
    }

    int portDistant = 0;
    PasserelleHermes passerelle{serveur.home()};
};

} // namespace wxtest
