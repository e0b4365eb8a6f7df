#pragma once

#include "support/PortFerme.h"
#include "support/PorteFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

// Running a companion as a child process while the stand-in door answers in this process:
// the child runs asynchronously and the test waits on its finished signal.
namespace wxtest {

struct Sortie {
    bool fini = false;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

inline Sortie lancer(const QString &programme, const QStringList &arguments, const QProcessEnvironment &env,
                     const QByteArray &entree = {}, int delaiMs = 20000, const QString &dossier = {})
{
    QProcess processus;
    processus.setProcessEnvironment(env);
    if (!dossier.isEmpty())
        processus.setWorkingDirectory(dossier);
    QSignalSpy fin(&processus, &QProcess::finished);
    processus.start(programme, arguments);
    if (!processus.waitForStarted(5000))
        return {};
    if (!entree.isEmpty())
        processus.write(entree);
    processus.closeWriteChannel();
    Sortie sortie;
    sortie.fini = fin.count() > 0 || fin.wait(delaiMs);
    if (!sortie.fini) {
        processus.kill();
        processus.waitForFinished(2000);
    }
    sortie.code = processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1;
    sortie.out = processus.readAllStandardOutput();
    sortie.err = processus.readAllStandardError();
    return sortie;
}

// A private data folder per child: the endpoint file lives under it.
class Bac {
public:
    Bac()
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), donnees());
        // The cockpit's settings, which hold the language the help follows: none of the user's.
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration());
        for (const char *nom : {"HARLUNE_CONTROL_URL", "HARLUNE_CONTROL_TOKEN", "HARLUNE_NODE_ID",
                                "HARLUNECTL", "HARLUNE_MCP_SERVER", "HARLUNE_MCP_BIN", "HARLUNE_SCENE",
                                "HARLUNE_AGENT_GUIDE", "HARLUNE_MCP_CONFIG", "HARLUNE_OPEN_ROUTAGE"})
            m_env.remove(QString::fromLatin1(nom));
        // The companions speak the cockpit's language; the cases are written for a French one,
        // whatever the machine's locale.
        langue("fr");
    }

    QString donnees() const { return m_dossier.path() + QStringLiteral("/donnees"); }
    QString configuration() const { return m_dossier.path() + QStringLiteral("/config"); }
    // The interface language as the cockpit stores it ("auto", "fr", "en").
    void langue(const QByteArray &code)
    {
        QDir().mkpath(configuration() + QStringLiteral("/Wexmoor"));
        QFile f(configuration() + QStringLiteral("/Wexmoor/Wexmoor.json"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(R"({"appLanguage": ")" + code + R"("})");
    }
    // As on a machine where the cockpit never stored a language.
    void sansLangue() { QFile::remove(configuration() + QStringLiteral("/Wexmoor/Wexmoor.json")); }
    QString cheminEndpoint() const { return donnees() + QStringLiteral("/Harlune/porte-commande.json"); }
    QString dossier() const { return m_dossier.path(); }
    QProcessEnvironment &env() { return m_env; }

    void endpoint(quint16 port, const QByteArray &jeton = "jeton-secret")
    {
        endpointBrut(R"({"host":"127.0.0.1","pid":1,"port":)" + QByteArray::number(port) + R"(,"token":")" +
                     jeton + R"("})");
    }
    void endpointBrut(const QByteArray &contenu)
    {
        QDir().mkpath(donnees() + QStringLiteral("/Harlune"));
        QFile f(cheminEndpoint());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(contenu);
    }

private:
    QTemporaryDir m_dossier;
    QProcessEnvironment m_env;
};

} // namespace wxtest
