// One turn checkpoint of a 20,000-file repository with one change, beside `git stash create`
// on the same repository, alternated in one run. Prints the medians and their ratio.
#include "headless/Jalons.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

bool git(const QString &depot, const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(depot);
    p.start(QStringLiteral("git"), arguments);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double mediane(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int fichiers = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 20000;
    const int tours = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 7;
    QTemporaryDir racine;
    const QString depot = racine.path();
    qputenv("GIT_AUTHOR_NAME", "bench");
    qputenv("GIT_AUTHOR_EMAIL", "bench@localhost");
    qputenv("GIT_COMMITTER_NAME", "bench");
    qputenv("GIT_COMMITTER_EMAIL", "bench@localhost");
    if (!git(depot, {"init", "-q"}))
        return 2;
    for (int i = 0; i < fichiers; ++i) {
        const QString dossier = depot + QStringLiteral("/d%1").arg(i / 200);
        if (i % 200 == 0)
            QDir().mkpath(dossier);
        QFile f(dossier + QStringLiteral("/f%1.txt").arg(i));
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(QByteArray("ligne ") + QByteArray::number(i) + '\n');
    }
    if (!git(depot, {"add", "-A"}) || !git(depot, {"commit", "-q", "-m", "base"}))
        return 2;
    QFile modifie(depot + QStringLiteral("/d0/f0.txt"));
    if (!modifie.open(QIODevice::Append))
        return 2;
    modifie.write("changement\n");
    modifie.close();

    // One warm-up of each, then alternate so both see the same cache state.
    Jalons::poser(depot, QStringLiteral("bench"), 0);
    git(depot, {"stash", "create"});
    QList<double> jalon, stash;
    for (int t = 1; t <= tours; ++t) {
        QElapsedTimer chrono;
        chrono.start();
        const PoseJalon pose = Jalons::poser(depot, QStringLiteral("bench"), t);
        jalon << chrono.nsecsElapsed() / 1e6;
        if (!pose.commit)
            return 3;
        chrono.restart();
        if (!git(depot, {"stash", "create"}))
            return 3;
        stash << chrono.nsecsElapsed() / 1e6;
    }
    const double j = mediane(jalon), s = mediane(stash);
    std::sort(jalon.begin(), jalon.end());
    std::sort(stash.begin(), stash.end());
    std::printf(
        "%d files, %d turns in turn (min / median / max): checkpoint %.1f / %.1f / %.1f ms, git stash create "
        "%.1f / %.1f / %.1f ms, ratio %.2f\n",
        fichiers, tours, jalon.first(), j, jalon.last(), stash.first(), s, stash.last(), j / s);
    return 0;
}
