#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// Runs a text meant for an agent host's shell on this machine, as the host's login shell
// would: "/bin/sh -c text sh" with HOME pointing at the given folder. sshd names the shell
// by its bare name, so its error messages start with "sh:", not with the shell's path.
// Header-only so any suite can use it without a change to the test targets.
namespace wxtest {

struct SortieShell {
    QByteArray sortie;
    QByteArray erreurs;
    int statut = -1; // -1 when the shell crashed or did not finish in time
};

// `entree` goes to the shell's standard input; `cheminEnTete` is put first on PATH (for
// stand-ins of host programs).
inline SortieShell shellHote(const QString &texte, const QString &home,
                             const QString &dossierCourant = QString(),
                             const QByteArray &entree = QByteArray(), const QString &cheminEnTete = QString())
{
    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    if (!cheminEnTete.isEmpty())
        env.insert(QStringLiteral("PATH"), cheminEnTete + u':' + env.value(QStringLiteral("PATH")));
    sh.setProcessEnvironment(env);
    sh.setWorkingDirectory(dossierCourant.isEmpty() ? home : dossierCourant);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), texte, QStringLiteral("sh")});
    SortieShell resultat;
    if (!sh.waitForStarted(5000))
        return resultat;
    sh.write(entree);
    sh.closeWriteChannel();
    if (!sh.waitForFinished(20000)) {
        sh.kill();
        sh.waitForFinished();
        return resultat;
    }
    resultat.sortie = sh.readAllStandardOutput();
    resultat.erreurs = sh.readAllStandardError();
    resultat.statut = sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
    return resultat;
}

} // namespace wxtest
