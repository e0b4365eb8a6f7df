// The push-to-talk key on a French layout, two ways of telling a held key from a chord, fed the
// same real key events of an X display (XInput2, as the cockpit hears another application's
// keys): "wait" starts a gesture once its key has been held alone for the cockpit's wait; "undo"
// starts it at once and undoes it when another key comes. For each: the delay from the key's
// press to the start when the key is held alone, and for AltGr chords typed at a range of gaps
// between AltGr and the character key, how many started something, and how long it showed.
// Usage: touche_voix_bench [rounds]   (on an X display with xdotool and setxkbmap)
#include "kit/temps/Horloge.h"
#include "mainwindow/GestesVoix.h"
#include "platform/ClavierGlobalX11.h"
#include "platform/UserDefaults.h"
#include "voice/ToucheGeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

using namespace std::chrono_literals;

struct Suivi {
    QElapsedTimer horloge;
    qint64 appui = -1;    // the gesture key's press, as heard
    qint64 depart = -1;   // the gesture's start
    qint64 defait = -1;   // the start undone
    int departs = 0;
    void remettre() { appui = depart = defait = -1; }
};

double mediane(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double centile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    // Settings of the bench's own: the user chose right Alt, the key these layouts call AltGr.
    QTemporaryDir maison;
    qputenv("XDG_CONFIG_HOME", (maison.path() + QStringLiteral("/.config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    const int tours = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    UserDefaults::ouvrir()->setValue(QStringLiteral("toucheVoix.commande"), ToucheGeste{61, ToucheGeste::option}.encode());
    const std::unique_ptr<Horloge> horloge = Horloge::systeme();
    Suivi attendre, defaire;
    const auto actions = [](Suivi &s) {
        return GestesVoixTenus::Actions{
            .presser = [&s](GesteVoix, std::chrono::milliseconds) { s.depart = s.horloge.elapsed(); ++s.departs; },
            .terminer = [](GesteVoix) {},
            .abandonner = [&s](GesteVoix) { s.defait = s.horloge.elapsed(); },
        };
    };
    GestesVoixTenus parAttente(actions(attendre), *horloge);
    GestesVoixTenus parDefaite(actions(defaire), *horloge, 0ms);
    attendre.horloge.start();
    defaire.horloge.start();
    std::set<quint32> tenues;
    ClavierGlobalX11 clavier([&](const ClavierGlobalX11::Evenement &e) {
        GestesVoixTenus::Touche::noterModificateurX11(tenues, e.keycodeX, e.appui);
        if (e.keycodeX == 108 && e.appui && !e.repetition) {
            attendre.appui = attendre.horloge.elapsed();
            defaire.appui = defaire.horloge.elapsed();
        }
        const auto t = GestesVoixTenus::Touche::depuisX11(e.keycodeX, e.appui, e.repetition, tenues, e.instant);
        parAttente.traiter(t);
        parDefaite.traiter(t);
    });
    if (!clavier.actif()) {
        std::fprintf(stderr, "pas d'affichage X avec XInput2\n");
        return 2;
    }
    // Set while the bench holds the display: a server with no client left goes back to its first layout.
    if (QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("fr")}) != 0) {
        std::fprintf(stderr, "setxkbmap fr a échoué\n");
        return 2;
    }
    // xdotool runs beside the event loop, so that each key is heard when it comes; each scenario
    // ends with AltGr up and nothing pending, so the next one begins clean.
    const auto jouer = [&](const QStringList &suite, int apresMs) {
        attendre.remettre();
        defaire.remettre();
        QProcess x;
        QEventLoop boucle;
        QObject::connect(&x, &QProcess::finished, &boucle, &QEventLoop::quit);
        x.start(QStringLiteral("xdotool"), suite);
        if (x.waitForStarted())
            boucle.exec();
        QTimer::singleShot(apresMs, &boucle, &QEventLoop::quit);
        boucle.exec();
    };

    std::printf("Touche de parole sur disposition fr (AltGr), %d tours, attente %lld ms\n", tours,
                qlonglong(GestesVoixTenus::attenteSeule.count()));
    // Held alone for 600 ms.
    std::vector<double> latA, latD;
    for (int i = 0; i < tours; ++i) {
        jouer({QStringLiteral("keydown"), QStringLiteral("108"), QStringLiteral("sleep"), QStringLiteral("0.6"),
               QStringLiteral("keyup"), QStringLiteral("108")},
              200);
        if (attendre.depart >= 0)
            latA.push_back(double(attendre.depart - attendre.appui));
        if (defaire.depart >= 0)
            latD.push_back(double(defaire.depart - defaire.appui));
    }
    std::printf("tenue seule : départ après %.1f ms (p95 %.1f) en attendant, %.1f ms (p95 %.1f) en défaisant ; "
                "%zu et %zu départs sur %d\n",
                mediane(latA), centile(latA, 0.95), mediane(latD), centile(latD, 0.95), latA.size(), latD.size(), tours);
    // AltGr, then « à » after the gap: « @ ».
    bool atteint = latA.size() == size_t(tours) && centile(latA, 0.95) <= GestesVoixTenus::attenteSeule.count() + 20;
    for (const int ecart : {30, 60, 100, 140, 200, 300}) {
        int partisA = 0, partisD = 0;
        std::vector<double> montreD, montreA;
        for (int i = 0; i < tours; ++i) {
            jouer({QStringLiteral("keydown"), QStringLiteral("108"), QStringLiteral("sleep"), QString::number(ecart / 1000.0),
                   QStringLiteral("key"), QStringLiteral("19"), QStringLiteral("keyup"), QStringLiteral("108")},
                  300);
            if (attendre.depart >= 0) {
                ++partisA;
                montreA.push_back(double(attendre.defait - attendre.depart));
            }
            if (defaire.depart >= 0) {
                ++partisD;
                montreD.push_back(double(defaire.defait - defaire.depart));
            }
        }
        std::printf("accord à %3d ms : en attendant %2d/%d partis (montrés %.0f ms), en défaisant %2d/%d partis "
                    "(montrés %.0f ms)\n",
                    ecart, partisA, tours, mediane(montreA), partisD, tours, mediane(montreD));
        // Under the wait, a chord must start nothing.
        if (ecart + 20 < GestesVoixTenus::attenteSeule.count() && partisA > 0)
            atteint = false;
    }
    std::printf("goal (a key held alone starts within the wait + 20 ms at p95; a chord within the wait starts "
                "nothing): %s\n",
                atteint ? "met" : "NOT met");
    return atteint ? 0 : 1;
}
