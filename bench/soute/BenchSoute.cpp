// The hold beside the plain tools that do the same work, in one run:
//  - a 200,000-row Windows-1252 CSV indexed (read, decoded, parsed, its header found) beside
//    Python's csv module reading it;
//  - « commande 123456 » answered from that index beside `awk -F';'` scanning the file, once
//    stopping at the first match and once reading every row (the answer holds every matching
//    row, so the lookup cannot stop at the first);
//  - a 50,000-row workbook indexed beside Debian's xlsx2csv converting it.
// Each measure is the median of its runs, ours and the peer's alternated; the index runs on a
// worker as in the cockpit, and a probe notes the longest an event posted to the GUI thread waited.
#include "../commun/Rondes.h"
#include "hold/CargoLookup.h"
#include "hold/CargoStore.h"
#include "hold/Windows1252.h"

#include "../commun/SondeFilGUI.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int lignesCSV = 200000;

double mediane(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.isEmpty() ? 0 : ms[ms.size() / 2];
}

double chrono(const std::function<void()> &travail)
{
    QElapsedTimer t;
    t.start();
    travail();
    return double(t.nsecsElapsed()) / 1e6;
}

// A peer program's wall time, start-up included; -1 when it failed.
double programme(const QString &nom, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(nom, arguments);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

// The cockpit's road: a store of its own (nothing cached), its index built on a worker while
// the GUI thread keeps turning.
QList<CargoFile> indexer(const QString &dossier, const QString &reglages, double &pireGUI)
{
    CargoStore store([reglages] { return std::make_unique<QSettings>(reglages, QSettings::IniFormat); });
    Sonde sonde;
    QFutureWatcher<QList<CargoFile>> veille;
    QEventLoop boucle;
    QObject::connect(&veille, &QFutureWatcherBase::finished, &boucle, &QEventLoop::quit);
    veille.setFuture(QtConcurrent::run([&store, dossier] { return store.index(dossier); }));
    boucle.exec();
    sonde.arreter();
    QCoreApplication::sendPostedEvents();
    pireGUI = std::max(pireGUI, sonde.pire());
    return veille.result();
}

bool ecrireCSV(const QString &chemin)
{
    QString texte = QStringLiteral("N° commande;Client;Montant;Statut;Date\n");
    const QStringList clients{QStringLiteral("Hélène Dupont"), QStringLiteral("François Lefèvre"),
                              QStringLiteral("Zoé Mercier"), QStringLiteral("Noël Gaël")};
    const QStringList statuts{QStringLiteral("Livrée"), QStringLiteral("Expédiée"),
                              QStringLiteral("Annulée")};
    for (int n = 1; n <= lignesCSV; ++n)
        texte += QStringLiteral("%1;%2 %3;%4,%5 €;%6;2024-%7-%8\n")
                     .arg(n)
                     .arg(clients[n % clients.size()])
                     .arg(n % 97)
                     .arg(n % 500)
                     .arg(n % 100, 2, 10, QLatin1Char('0'))
                     .arg(statuts[n % statuts.size()])
                     .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + n % 28, 2, 10, QLatin1Char('0'));
    const auto octets = Windows1252::encoder(texte);
    QFile f(chemin);
    return octets && f.open(QIODevice::WriteOnly) && f.write(*octets) == octets->size();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const int fois = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    const QString sources = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("bench/soute");
    QTemporaryDir dossier;
    const QString reglages = dossier.filePath(QStringLiteral("reglages.ini"));
    const QString souteCSV = dossier.filePath(QStringLiteral("csv")),
                  souteXLSX = dossier.filePath(QStringLiteral("xlsx"));
    QDir().mkpath(souteCSV);
    QDir().mkpath(souteXLSX);
    const QString csv = souteCSV + QStringLiteral("/commandes.csv"),
                  xlsx = souteXLSX + QStringLiteral("/ventes.xlsx");
    if (!ecrireCSV(csv) || programme(QStringLiteral("/usr/bin/python3"),
                                     {sources + QStringLiteral("/classeur-50000.py"), xlsx}) < 0) {
        std::fprintf(stderr, "fichiers du banc impossibles à écrire\n");
        return 2;
    }
    const QString lectureCSV = QStringLiteral("import csv, sys\n"
                                              "with open(sys.argv[1], encoding='cp1252', newline='') as f:\n"
                                              "    lignes = list(csv.reader(f, delimiter=';'))\n"
                                              "print(len(lignes))\n");

    QList<double> nous, python, reponse, awk, awkTout, classeur, xlsx2csv;
    double pireGUI = 0;
    QList<CargoFile> index;
    QString trouve;
    qsizetype lignesClasseur = 0;
    for (int i = 0; i < fois; ++i) {
        nous << chrono([&] { index = indexer(souteCSV, reglages, pireGUI); });
        python << programme(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), lectureCSV, csv});

        reponse << chrono([&] {
            const auto question = CargoLookup::classify(QStringLiteral("commande 123456"));
            if (!question)
                return;
            const CargoLineResult r = CargoLookup::resolve(*question, index);
            if (const auto *h = std::get_if<CargoLineResult::Hit>(&r.cas))
                trouve = h->hit.answer;
        });
        awk << programme(QStringLiteral("awk"),
                         {QStringLiteral("-F;"), QStringLiteral("$1 == 123456 { print; exit }"), csv});
        awkTout << programme(QStringLiteral("awk"),
                             {QStringLiteral("-F;"), QStringLiteral("$1 == 123456 { print }"), csv});

        classeur << chrono([&] {
            const QList<CargoFile> c = indexer(souteXLSX, reglages, pireGUI);
            lignesClasseur = c.isEmpty() || c[0].tables.isEmpty() ? 0 : c[0].tables[0].lignes.size();
        });
        xlsx2csv << programme(QStringLiteral("xlsx2csv"),
                              {xlsx, dossier.filePath(QStringLiteral("sortie.csv"))});
    }
    const qsizetype lignes =
        index.isEmpty() || index[0].tables.isEmpty() ? 0 : index[0].tables[0].lignes.size();
    const double a = mediane(nous), b = mediane(python), c = mediane(reponse), d = mediane(awk),
                 e = mediane(classeur), f = mediane(xlsx2csv), g = mediane(awkTout);
    std::printf("csv %lld rows: index %.1f ms beside python csv %.1f ms, ratio %.2f; "
                "lookup « %s »: %.2f ms beside awk %.1f ms, ratio %.3f, and beside awk reading every row "
                "%.1f ms, ratio %.3f; "
                "workbook %lld rows: index %.1f ms beside xlsx2csv %.1f ms, ratio %.2f; "
                "longest GUI gap %.1f ms\n",
                qint64(lignes), a, b, a / b, trouve.toUtf8().constData(), c, d, c / d, g, c / g,
                qint64(lignesClasseur), e, f, e / f, pireGUI);
    const auto t = [](const QList<double> &v, int decimales) {
        return banc::texte(banc::resumer({v.begin(), v.end()}), "ms", decimales);
    };
    std::printf("min / median / max of %d rounds, each beside its peer in turn: csv index %s, python csv %s; "
                "lookup %s, awk %s, awk reading every row %s; workbook index %s, xlsx2csv %s\n",
                fois, t(nous, 1).c_str(), t(python, 1).c_str(), t(reponse, 2).c_str(), t(awk, 1).c_str(),
                t(awkTout, 1).c_str(), t(classeur, 1).c_str(), t(xlsx2csv, 1).c_str());
    if (b <= 0 || d <= 0 || f <= 0 || g <= 0) {
        std::fprintf(stderr, "a peer did not run: no figure\n");
        return 2;
    }
    const bool lu = lignes == lignesCSV && lignesClasseur == 50000 && !trouve.isEmpty();
    std::printf("goal (every row indexed, the order found): %s\n", lu ? "met" : "NOT met");
    return lu ? 0 : 1;
}
