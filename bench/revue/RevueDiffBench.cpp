// The review of a 50,000-line file with 20,000 changed lines: from the load until the hunk list
// is ready and the review's first frame is drawn, beside `git diff --no-color HEAD -- file`
// alone, alternated in one run. Also the GUI thread's worst wait during the captures and while
// the whole diff scrolls.
#include "../commun/Rondes.h"
#include "../commun/SondeFilGUI.h"

#include "mainwindow/OutilsVues.h"
#include "review/RevueDiff.h"
#include "shell/AppLanguage.h"
#include "state/AppState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

bool git(const QString &depot, const QStringList &arguments, QByteArray *sortie = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(depot);
    p.start(QStringLiteral("git"), arguments);
    const bool ok = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (sortie)
        *sortie = p.readAllStandardOutput();
    return ok;
}

// The CPU time of the calling thread: what the GUI thread itself spends, whatever the load.
double cpuFilMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double mediane(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Runs the event loop until `condition` holds (or a minute has gone), asleep between events as
// the cockpit's own loop is, looking every millisecond: a loop spinning here would take the
// pinned cores from the capture's worker and git, and its own time slices would read as the
// GUI thread held.
bool attendre(const std::function<bool()> &condition)
{
    if (condition())
        return true;
    QElapsedTimer chrono;
    chrono.start();
    QEventLoop boucle;
    QTimer regard;
    QObject::connect(&regard, &QTimer::timeout, &boucle, [&] {
        if (condition() || chrono.elapsed() > 60000)
            boucle.quit();
    });
    regard.start(1);
    boucle.exec();
    return condition();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const int lignes = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50000;
    const int tours = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 7;
    Langue::setOverride(AppLanguage::Fr);
    QTemporaryDir racine;
    const QString depot = racine.path();
    qputenv("GIT_AUTHOR_NAME", "bench");
    qputenv("GIT_AUTHOR_EMAIL", "bench@localhost");
    qputenv("GIT_COMMITTER_NAME", "bench");
    qputenv("GIT_COMMITTER_EMAIL", "bench@localhost");
    if (!git(depot, {"init", "-q"}))
        return 2;
    const QString chemin = depot + QStringLiteral("/grand.txt");
    QByteArray avant, apres;
    int changees = 0;
    for (int i = 0; i < lignes; ++i) {
        const QByteArray l =
            "let valeur" + QByteArray::number(i) + " = calcul(" + QByteArray::number(i * 7) + ")\n";
        avant += l;
        // Two lines in five change: 20,000 of 50,000, in many hunks.
        if (i % 5 < 2) {
            apres += "let valeur" + QByteArray::number(i) + " = autreCalcul(" + QByteArray::number(i) + ")\n";
            ++changees;
        } else {
            apres += l;
        }
    }
    for (const auto &[contenu, message] : {std::pair{avant, "base"}}) {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(contenu);
        f.close();
        if (!git(depot, {"add", "-A"}) || !git(depot, {"commit", "-q", "-m", message}))
            return 2;
    }
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write(apres);
    f.close();

    QTemporaryDir etatDossier;
    AppState etat(AppState::Options{.headless = true, .dossierEtat = [d = etatDossier.path()] { return d; }});
    RevueDiff &revue = etat.revueDiff();
    std::optional<QString> selection = chemin;
    revue.crochets.selection = [&] { return selection; };
    revue.crochets.racine = [&] { return depot; };
    AgentFichiers ada;
    ada.id = QStringLiteral("term.1");
    ada.nom = QStringLiteral("Ada");
    revue.crochets.agentFichiers = [ada] { return ada; };

    TypesQml::enregistrer();
    QQmlEngine moteur;
    QQmlComponent composant(&moteur);
    composant.setData(R"(
        import QtQuick
        import "qrc:/wexmoor/review"
        VueRevueDiff { width: 900; height: 700 })",
                      QUrl(QStringLiteral("qrc:/wexmoor/review/bench.qml")));
    std::unique_ptr<QObject> vue(composant.createWithInitialProperties(
        {{QStringLiteral("revue"), QVariant::fromValue<QObject *>(&revue)}}));
    if (!vue) {
        std::fprintf(stderr, "%s\n", qPrintable(composant.errorString()));
        return 2;
    }
    QQuickWindow fenetre;
    fenetre.resize(900, 700);
    qobject_cast<QQuickItem *>(vue.get())->setParentItem(fenetre.contentItem());
    fenetre.show();
    int images = 0;
    QObject::connect(&fenetre, &QQuickWindow::frameSwapped, [&] { ++images; });
    revue.store().setActif(true);

    QList<double> revues, diffs, cpus, remises;
    // The view makes its rows anew when the list is reset: how long that takes on the GUI thread
    // (the view's own handlers run before these, connected later).
    double debutRemise = 0;
    QObject::connect(&revue.lignes(), &QAbstractItemModel::modelAboutToBeReset,
                     [&] { debutRemise = cpuFilMs(); });
    QObject::connect(&revue.lignes(), &QAbstractItemModel::modelReset, [&] {
        if (revue.lignes().rowCount() > 0)
            remises << cpuFilMs() - debutRemise;
    });
    double pireCapture = 0;
    for (int t = 0; t <= tours; ++t) {
        // Nothing shown, then the load: the list is rebuilt each time.
        revue.store().publierDiff(std::nullopt, QString(), false);
        attendre([&] { return revue.lignes().rowCount() == 0; });
        QElapsedTimer chrono;
        chrono.start();
        const double cpu0 = cpuFilMs();
        Sonde sonde;
        revue.chargerDiffRevue(true);
        if (!attendre([&] { return !revue.store().enCours(); }))
            return 3;
        const int avantImage = images;
        fenetre.update();
        if (!attendre([&] { return images > avantImage; }))
            return 3;
        const double ms = chrono.nsecsElapsed() / 1e6;
        sonde.arreter();
        const double cpu = cpuFilMs() - cpu0;
        if (revue.lignes().rowCount() < changees)
            return 4;
        chrono.restart();
        QByteArray sortie;
        if (!git(depot, {"diff", "--no-color", "HEAD", "--", "grand.txt"}, &sortie) || sortie.isEmpty())
            return 3;
        const double g = chrono.nsecsElapsed() / 1e6;
        if (t == 0)
            continue; // warm-up
        revues << ms;
        cpus << cpu;
        diffs << g;
        pireCapture = std::max(pireCapture, sonde.pire());
    }

    // The whole diff scrolled, one screen a frame.
    QQuickItem *liste = nullptr;
    std::function<QQuickItem *(QQuickItem *)> trouver = [&](QQuickItem *i) -> QQuickItem * {
        if (i->objectName() == QLatin1String("hunksRevue"))
            return i;
        for (QQuickItem *e : i->childItems())
            if (QQuickItem *t = trouver(e))
                return t;
        return nullptr;
    };
    liste = trouver(fenetre.contentItem());
    if (!liste)
        return 5;
    Sonde defilement;
    const double fin = liste->property("contentHeight").toDouble();
    for (double y = 0; y < fin; y += 650) {
        liste->setProperty("contentY", y);
        const int avantImage = images;
        if (!attendre([&] { return images > avantImage; }))
            return 5;
    }
    defilement.arreter();

    const double r = mediane(revues), g = mediane(diffs);
    banc::imprimerPaire("capture then git diff, round by round", "review",
                        banc::resumer({revues.begin(), revues.end()}), "git diff",
                        banc::resumer({diffs.begin(), diffs.end()}), "ms", 1);
    std::printf("%d lines, %d changed, median of %d: review %.1f ms, git diff %.1f ms, ratio %.2f; "
                "GUI thread worst %.1f ms during capture, %.1f ms while scrolling; "
                "GUI thread CPU per capture %.1f ms, of which the rows' reset %.1f ms\n",
                lignes, changees, tours, r, g, r / g, pireCapture, defilement.pire(), mediane(cpus),
                mediane(remises));
    return 0;
}
