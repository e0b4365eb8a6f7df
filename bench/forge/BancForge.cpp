// The forge's two costs beside their peers, alternated in one run:
//  python <tours>: a lancer_python call, python3 run directly on the same script, and bare bwrap
//                  with the same mounts; prints the medians.
//  csv <fichier> <tours>: the check of a CSV deliverable beside `wc -l` on the same file; prints
//                  the medians and the peak memory of the check.
#include "../commun/Rondes.h"
#include "brains/CLIRunner.h"
#include "forge/ForgeBac.h"
#include "forge/ForgeLivraison.h"
#include "forge/ForgeOutils.h"
#include "forge/Sha256Flux.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

double mediane(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

const char *script = "import csv, io\n"
                     "rangs = [(i, f'client-{i % 97}', i * 3 % 1000) for i in range(2000)]\n"
                     "with open('sortants/ventes.csv', 'w', newline='') as f:\n"
                     "    csv.writer(f).writerows(rangs)\n"
                     "print(sum(r[2] for r in rangs))\n";

QCoro::Task<int> python(int tours)
{
    QTemporaryDir base;
    const auto chantier = ForgeChantier::creer(base.path(), QUuid::createUuid(), std::nullopt);
    if (!chantier)
        co_return 2;
    const QString reel = QFileInfo(chantier->racine).canonicalFilePath();
    const QString fichier = reel + QStringLiteral("/.forge-script.py");
    ForgeOutils outils{*chantier};
    const auto py = ForgePython::locate();
    if (!py)
        co_return 2;
    const QMap<QString, QString> env{
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin")},
        {QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1")}};
    const QString args =
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("script"), QString::fromUtf8(script)}})
                              .toJson(QJsonDocument::Compact));
    // Named before they are awaited: the compiler mishandles braced temporaries across a suspension.
    const ForgeAppelOutil appel{QStringLiteral("b"), QStringLiteral("lancer_python"), args};
    const QStringList seulArgs{fichier};
    // Once before timing: the script file exists for the peers, the launcher is known.
    const ForgeResultatOutil premier = co_await outils.executer(appel);
    if (premier.erreur) {
        std::fprintf(stderr, "lancer_python : %s\n", qPrintable(premier.contenu));
        co_return 2;
    }
    const QStringList nu = ForgeBac::argumentsPython(ForgeBac::Racine::courante(), reel, *py, fichier);
    QList<double> nous, seul, bac;
    QElapsedTimer t;
    // Each round starts with another of the three, so none always runs on the others' warm caches.
    for (int i = 0; i < tours * 3; ++i) {
        t.start();
        bool bon = true;
        switch ((i % 3 + i / 3) % 3) {
        case 0: {
            const ForgeResultatOutil r = co_await outils.executer(appel);
            nous << t.nsecsElapsed() / 1e6;
            bon = !r.erreur;
            break;
        }
        case 1: {
            const auto p = co_await CLIRunner::run(*py, seulArgs, env, 60, reel);
            seul << t.nsecsElapsed() / 1e6;
            bon = p && p->exitCode == 0;
            break;
        }
        default: {
            const auto b = co_await CLIRunner::run(ForgeBac::lanceurParDefaut, nu, env, 60, reel);
            bac << t.nsecsElapsed() / 1e6;
            bon = b && b->exitCode == 0;
            break;
        }
        }
        if (!bon) {
            std::fprintf(stderr, "a run failed: no figure\n");
            co_return 2;
        }
    }
    const double n = mediane(nous), s = mediane(seul), b = mediane(bac);
    std::printf("min / median / max of %d rounds, taken in turn: lancer_python %s, python3 %s, bwrap %s\n",
                tours, banc::texte(banc::resumer({nous.begin(), nous.end()}), "ms", 1).c_str(),
                banc::texte(banc::resumer({seul.begin(), seul.end()}), "ms", 1).c_str(),
                banc::texte(banc::resumer({bac.begin(), bac.end()}), "ms", 1).c_str());
    std::printf("lancer_python %.1f ms, python3 %.1f ms, bwrap %.1f ms: ratio %.2f, over bwrap %.1f ms\n", n,
                s, b, n / s, n - b);
    co_return 0;
}

long picKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int csv(const QString &fichier, int tours)
{
    const long avant = picKiB();
    const ForgeArtefact a{ForgeArtefactKind::csv, QFileInfo(fichier).fileName()};
    QList<double> nous, wc, digest;
    QElapsedTimer t;
    QString phrase;
    for (int i = 0; i < tours; ++i) {
        t.start();
        phrase = ForgeLivraison::verifierFichier(a, fichier).verdict.phrase;
        nous << t.nsecsElapsed() / 1e6;
        t.start();
        QProcess p;
        p.start(QStringLiteral("wc"), {QStringLiteral("-l"), fichier});
        p.waitForFinished(-1);
        wc << t.nsecsElapsed() / 1e6;
        // The digest alone, the way the check computes it, to show its share.
        t.start();
        QFile f(fichier);
        f.open(QIODevice::ReadOnly);
        Sha256Flux h;
        for (QByteArray m = f.read(1 << 20); !m.isEmpty(); m = f.read(1 << 20))
            h.ajouter(m);
        h.resultat();
        digest << t.nsecsElapsed() / 1e6;
    }
    const double n = mediane(nous), w = mediane(wc);
    banc::imprimerPaire("the check then wc -l, round by round", "check",
                        banc::resumer({nous.begin(), nous.end()}), "wc -l",
                        banc::resumer({wc.begin(), wc.end()}), "ms", 0);
    std::printf(
        "check %.0f ms (%s), wc -l %.0f ms: ratio %.2f; of which the SHA-256 %.0f ms; peak memory %.1f MiB "
        "(%.1f MiB before)\n",
        n, qPrintable(phrase), w, n / w, mediane(digest), picKiB() / 1024.0, avant / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (mode == u"csv" && argc > 2)
        return csv(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 3);
    if (mode != u"python") {
        std::fprintf(stderr, "usage: forge_bench python <tours> | csv <fichier> <tours>\n");
        return 2;
    }
    int code = 2;
    QTimer::singleShot(0, [&] {
        [](int tours, int &code) -> QCoro::Task<void> {
            code = co_await python(tours);
            QCoreApplication::quit();
        }(argc > 2 ? std::atoi(argv[2]) : 30, code);
    });
    app.exec();
    return code;
}
