// Typed orders through the whole request road of a headless cockpit with no brain: the grammar's
// executor wired by the door's application, the small intent model off, every order handled to
// its end. Prints the time of each round and where the orders ended.
// Usage: demandes_bench [orders per round] [rounds]
#include "door/PorteApplication.h"
#include "orchestrator/Orchestrator.h"
#include "platform/UserDefaults.h"
#include "shell/AppLanguage.h"
#include "state/AppState.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// What a user types: orders the cheap recognisers take, a grammar order, and sentences nothing
// understands, which walk every step down to the rule-based router.
const char *const ordresTapes[] = {
    "va au poste",
    "ouvre la fenêtre du chef",
    "mets de la musique",
    "cache les connexions",
    "bonjour tout le monde",
    "quelle belle journée pour se promener",
    "euh, le vent souffle fort ce matin",
    "les pommes sont rouges et les poires vertes",
    "annule",
    "ouvre le navigateur",
    "j'aime beaucoup les chats du voisin",
    "combien font deux et deux ?",
    "le train de huit heures est en retard",
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    Langue::setOverride(AppLanguage::Fr);
    const int ordres = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    const int rondes = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 1;
    UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);

    for (int r = 0; r < rondes; ++r) {
        QTemporaryDir dossier;
        AppState etat(AppState::Options{
            .headless = true,
            .environnement = QProcessEnvironment{},
            .dossierEtat = [chemin = dossier.path()] { return chemin; },
        });
        PorteApplication porte(etat);
        Orchestrator &orchestrateur = etat.orchestrator();
        const int nombre = int(std::size(ordresTapes));
        QElapsedTimer chrono;
        qint64 ns = 0;
        for (int i = 0; i < ordres; ++i) {
            const QString ordre = QString::fromUtf8(ordresTapes[i % nombre]);
            chrono.start();
            orchestrateur.handle(ordre);
            ns += chrono.nsecsElapsed();
            // The history's newest line says where the order ended.
            if (r == 0 && i < nombre)
                std::printf("  « %s » → %s %s\n", qPrintable(ordre), qPrintable(etat.history().first().glyph),
                            qPrintable(etat.history().first().text));
            // What the order queued runs between orders, out of the timing.
            QCoreApplication::processEvents();
        }
        std::printf("round %d: %d orders in %.1f ms, %.2f µs an order\n", r + 1, ordres, double(ns) / 1e6,
                    double(ns) / 1e3 / ordres);
    }
    return 0;
}
