// The memory card's look-up on a file of 20,000 notes, beside `Memoire::search` of the same
// query called directly, in the same run: the card's whole road (the search on the memory's
// workers, the lessons folder read, the card added and laid out) against the bare search,
// alternated run by run; and the longest an event posted to the GUI thread waited meanwhile.
#include "memory/AtelierMemoire.h"
#include "memory/Memoire.h"
#include "memory/MemoireCardsModel.h"
#include "memory/MemoireCrew.h"
#include "state/AppState.h"

#include "../commun/SondeFilGUI.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int nombreNotes = 20000;

double mediane(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.isEmpty() ? 0 : ms[ms.size() / 2];
}

// Notes of eight to twenty words from a vocabulary where a few words are common.
bool remplir(Memoire &m)
{
    QStringList vocabulaire{"serveur", "build", "tests",     "docker",      "cache",
                            "port",    "base",  "migration", "deploiement", "client",
                            "journal", "agent", "session",   "memoire",     "reseau"};
    for (int i = 0; i < 2000; ++i)
        vocabulaire << QStringLiteral("terme%1").arg(i);
    QRandomGenerator alea(20000);
    for (int i = 0; i < nombreNotes; ++i) {
        QStringList mots;
        for (int n = 8 + alea.bounded(13); n > 0; --n) {
            const double u = alea.generateDouble();
            mots << vocabulaire[qsizetype(u * u * u * double(vocabulaire.size()))];
        }
        const QString texte = mots.join(u' ');
        if (!m.upsert({QStringLiteral("note"),
                       QStringLiteral("note-%1").arg(i),
                       texte,
                       QString(),
                       texte,
                       {{QStringLiteral("portee"), QStringLiteral("global")}},
                       {}}))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const int fois = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40;
    QTemporaryDir maison, etatDossier;
    qputenv("HOME", maison.path().toUtf8());
    auto ouverte = Memoire::ouvrir(maison.filePath(QStringLiteral("memoire.db")));
    if (!ouverte || !remplir(**ouverte)) {
        std::fprintf(stderr, "mémoire impossible à remplir\n");
        return 2;
    }
    const std::shared_ptr<Memoire> memoire = *ouverte;
    AppState app(
        AppState::Options{.dossierEtat = [d = etatDossier.path()] { return d; }, .memoire = memoire});
    MemoireCrew &crew = app.memoireCrew();
    crew.atelier().attendre();

    const QString requete = QStringLiteral("le cache du serveur de build sur le port docker");
    QList<double> recherche, carte;
    double pire = 0;
    qsizetype hits = 0;
    for (int i = 0; i < fois; ++i) {
        QElapsedTimer t;
        t.start();
        const auto trouve = memoire->search(requete, 5, QDateTime::currentDateTimeUtc(), std::nullopt);
        recherche << t.nsecsElapsed() / 1e6;
        hits = trouve ? trouve->size() : -1;

        Sonde sonde;
        t.restart();
        QCoro::waitFor(crew.showMemoireCard(requete));
        carte << t.nsecsElapsed() / 1e6;
        sonde.arreter();
        // The probe still in flight lands now, while its watcher is alive, rather than during the
        // next bare search, which blocks this thread on purpose.
        QCoreApplication::sendPostedEvents();
        pire = std::max(pire, sonde.pire());
    }
    const double r = mediane(recherche), c = mediane(carte);
    std::sort(recherche.begin(), recherche.end());
    std::sort(carte.begin(), carte.end());
    std::printf(
        "%d notes, %d runs, %lld hits: showMemoireCard %.2f / %.2f / %.2f ms beside Memoire::search %.2f / "
        "%.2f / %.2f ms (min / median / max), ratio %.2f, longest GUI gap %.1f ms\n",
        nombreNotes, fois, qint64(hits), carte.first(), c, carte.last(), recherche.first(), r,
        recherche.last(), c / r, pire);
    return hits > 0 && crew.memoireCards().rowCount() == MemoireCardsModel::maximum ? 0 : 1;
}
