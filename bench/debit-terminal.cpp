// Terminal output throughput: 64 MiB of text and escape sequences written by a child
// through a pty, read (a) by the cockpit's terminal surface into its screen model, with no
// window, and (b) by a minimal reader that only drains the pty. Same bytes, same grid, one
// run. While (a) runs, a 1 ms timer on the GUI thread measures the longest stall.
#include "commun/Rondes.h"
#include "terminals/AdaptateurEmulateur.h"
#include "terminals/EcranTerminal.h"
#include "terminals/EnvTerminal.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <pty.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr qsizetype taille = 64LL * 1024 * 1024;

// Colours, cursor moves, erasing and scrolling among plain text, deterministic.
QByteArray donnees()
{
    QByteArray out;
    out.reserve(taille + 4096);
    quint32 graine = 12345;
    const auto hasard = [&graine](quint32 n) {
        graine = graine * 1664525u + 1013904223u;
        return (graine >> 8) % n;
    };
    static const char *mots[] = {"compile ", "src/app/terminals/", "Écrit ",    "tests ",         "passed ",
                                 "✓ ",       "warning: ",          "fonction ", "{ return x; } ", "42 "};
    qint64 ligne = 0;
    while (out.size() < taille) {
        switch (hasard(8)) {
        case 0:
            out += "\x1b[" + QByteArray::number(31 + hasard(7)) + ";1m";
            break;
        case 1:
            out += "\x1b[0m";
            break;
        case 2:
            out +=
                "\x1b[" + QByteArray::number(1 + hasard(24)) + ";" + QByteArray::number(1 + hasard(80)) + "H";
            break;
        case 3:
            out += "\x1b[K";
            break;
        case 4:
            out += "\r\n" + QByteArray::number(++ligne) + " ";
            break;
        default:
            out += mots[hasard(10)];
            break;
        }
    }
    out.truncate(taille);
    // Never end inside an escape sequence or a UTF-8 character.
    out += "\x1b[0m\r\n";
    return out;
}

double brut(const QString &fichier)
{
    winsize taillePty{24, 80, 0, 0};
    int maitre = -1;
    QElapsedTimer t;
    t.start();
    const pid_t pid = forkpty(&maitre, nullptr, nullptr, &taillePty);
    if (pid == 0) {
        const QByteArray f = fichier.toLocal8Bit();
        execl("/bin/cat", "cat", f.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    char tampon[65536];
    while (::read(maitre, tampon, sizeof tampon) > 0) {
    }
    ::close(maitre);
    waitpid(pid, nullptr, 0);
    return t.nsecsElapsed() / 1e9;
}

// The screen model alone, fed the bytes in pty-sized pieces: the parsing's own cost.
double modeleSeul(const QByteArray &octets)
{
    EcranTerminal ecran(80, 24);
    QElapsedTimer t;
    t.start();
    for (qsizetype i = 0; i < octets.size(); i += 4095)
        ecran.alimenter(octets.mid(i, 4095));
    return t.nsecsElapsed() / 1e9;
}

struct Cockpit {
    double secondes = 0;
    double blocageMaxMs = 0; // the GUI thread's own work between two beats (its CPU time)
    double retardMaxMs = 0;  // the longest wall-clock gap, machine load included
    double cpuS = 0;         // the GUI thread's CPU time over the whole stream
};

double cpuFilMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

Cockpit cockpit(const QString &fichier)
{
    AdaptateurEmulateur surface;
    QEventLoop boucle;
    QElapsedTimer pouls;
    double pire = 0, pireCpu = 0, cpu = 0;
    QTimer veille;
    veille.setTimerType(Qt::PreciseTimer);
    veille.setInterval(1);
    QObject::connect(&veille, &QTimer::timeout, [&] {
        pire = std::max(pire, pouls.nsecsElapsed() / 1e6);
        pouls.restart();
        const double maintenant = cpuFilMs();
        pireCpu = std::max(pireCpu, maintenant - cpu);
        cpu = maintenant;
    });
    QElapsedTimer t;
    t.start();
    surface.demarrer({.binaire = QStringLiteral("/bin/cat"),
                      .arguments = {fichier},
                      .cwd = QStringLiteral("/"),
                      .env = EnvTerminal::curer(EnvTerminal::environnementProcessus(),
                                                qEnvironmentVariable("HOME"), std::nullopt)},
                     [&](const EtatTerminal &e) {
                         if (CycleTerminal::estFini(e))
                             boucle.quit();
                     });
    // Watched from the first byte on: the fork itself is not the stream.
    pouls.start();
    cpu = cpuFilMs();
    const double cpuDebut = cpu;
    veille.start();
    boucle.exec();
    Cockpit r{t.nsecsElapsed() / 1e9, pireCpu, std::max(0.0, pire - 1.0), (cpuFilMs() - cpuDebut) / 1e3};
    veille.stop();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each round shows as it ends
    QGuiApplication app(argc, argv);
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("sortie.bin"));
    {
        QFile f(fichier);
        const QByteArray octets = donnees();
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) < taille)
            return 2;
        f.close();
        std::printf("modèle d'écran seul : %.3f s\n", modeleSeul(octets));
    }
    const int tours = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::vector<double> bruts, cockpits;
    double pireBlocage = 0;
    for (int i = 0; i < tours; ++i) {
        const double b = brut(fichier);
        const Cockpit c = cockpit(fichier);
        std::printf("tour %d : brut %.3f s, cockpit %.3f s (%.2fx), travail max du fil principal entre deux "
                    "battements %.1f ms (retard d'horloge max %.1f ms), CPU du fil principal %.3f s\n",
                    i + 1, b, c.secondes, c.secondes / b, c.blocageMaxMs, c.retardMaxMs, c.cpuS);
        bruts.push_back(b);
        cockpits.push_back(c.secondes);
        pireBlocage = std::max(pireBlocage, c.blocageMaxMs);
    }
    const banc::Resume rb = banc::resumer(bruts), rc = banc::resumer(cockpits);
    banc::imprimerPaire("64 MiB, tour par tour", "cockpit", rc, "brut", rb, "s");
    const double meilleurBrut = rb.mediane, meilleurCockpit = rc.mediane;
    const double rapport = meilleurCockpit / meilleurBrut;
    std::printf("64 MiB, médianes : brut %.3f s (%.0f MiB/s), cockpit %.3f s (%.0f MiB/s), rapport %.2fx "
                "(but <= 1.5x), "
                "blocage max du fil principal %.1f ms (but <= 16.7 ms)\n",
                meilleurBrut, 64 / meilleurBrut, meilleurCockpit, 64 / meilleurCockpit, rapport, pireBlocage);
    std::printf("goal (output ≤ 1.5× the bare pty reader): %.2f×, %s\n", rapport,
                rapport <= 1.5 ? "met" : "NOT met");
    std::printf("goal (the GUI thread never busy over 16.7 ms): %.1f ms, %s\n", pireBlocage,
                pireBlocage <= 16.7 ? "met" : "NOT met");
    return rapport <= 1.5 && pireBlocage <= 16.7 ? 0 : 1;
}
