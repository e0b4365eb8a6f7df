#include "headless/AdaptateurTerminal.h"

#include "kit/git/DecitageGit.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>

namespace AdaptateurTerminal {

std::optional<QString> git(const QStringList &arguments, const QString &cwd, int timeoutS, bool tolereCode1,
                           const QMap<QString, QString> &envSup)
{
    QProcess processus;
    processus.setProgram(QStringLiteral("/usr/bin/env"));
    processus.setArguments(QStringList{QStringLiteral("git"), QStringLiteral("--no-optional-locks")} + arguments);
    processus.setWorkingDirectory(cwd);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = envSup.cbegin(); it != envSup.cend(); ++it)
        env.insert(it.key(), it.value());
    processus.setProcessEnvironment(env);
    processus.setStandardInputFile(QProcess::nullDevice());
    processus.start();
    if (!processus.waitForStarted())
        return std::nullopt;
    if (!processus.waitForFinished(timeoutS * 1000)) {
        processus.terminate();
        if (!processus.waitForFinished(1000))
            processus.kill();
        processus.waitForFinished(1000);
        return std::nullopt;
    }
    const int code = processus.exitCode();
    if (processus.exitStatus() != QProcess::NormalExit || !(code == 0 || (code == 1 && tolereCode1)))
        return std::nullopt;
    QStringDecoder decodeur(QStringDecoder::Utf8);
    const QString sortie = decodeur.decode(processus.readAllStandardOutput());
    if (decodeur.hasError())
        return std::nullopt;
    return sortie;
}

QString cheminNumstat(const QString &champ)
{
    const QString chemin = DecitageGit::deciter(champ);
    const QString fleche = QStringLiteral(" => ");
    if (!chemin.contains(fleche))
        return chemin;
    const qsizetype ouvre = chemin.indexOf(u'{');
    const qsizetype ferme = ouvre < 0 ? -1 : chemin.indexOf(u'}', ouvre);
    if (ouvre >= 0 && ferme > ouvre) {
        const QString dedans = chemin.mid(ouvre + 1, ferme - ouvre - 1);
        QString resultat = chemin.left(ouvre) + dedans.split(fleche).last() + chemin.mid(ferme + 1);
        resultat.replace(QLatin1String("//"), QLatin1String("/"));
        return resultat;
    }
    return chemin.split(fleche).last();
}

QMap<QString, Chiffres> numstat(const QString &sortie)
{
    QMap<QString, Chiffres> resultat;
    for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList champs = ligne.split(u'\t');
        if (champs.size() < 3)
            continue;
        const QString chemin = cheminNumstat(champs.mid(2).join(u'\t'));
        if (chemin.isEmpty())
            continue;
        Chiffres c;
        if (champs.at(0) == QLatin1String("-") && champs.at(1) == QLatin1String("-")) {
            c.binaire = true;
        } else {
            bool ok = false;
            const qint64 a = champs.at(0).toLongLong(&ok);
            if (ok)
                c.ajouts = a;
            const qint64 r = champs.at(1).toLongLong(&ok);
            if (ok)
                c.retraits = r;
        }
        resultat.insert(chemin, c);
    }
    return resultat;
}

} // namespace AdaptateurTerminal
