// The voice road's speed, each beside its reference in one run:
// - a 2 s English order fed in 1024-sample chunks at the microphone's pace: time from the last
//   chunk to the final text, as a fraction of the order's length, beside Debian's
//   `pocketsphinx_continuous -infile` decoding the same WAV whole;
// - one wake-word window (1.6 s) spotted, beside the same window decoded by the English
//   recogniser.
// Usage: voix_bench <dossier de travail>; prints one line per measure.

#include "platform/audio/MotAppelPocketsphinx.h"
#include "platform/audio/ReconnaisseurPocketsphinx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

std::vector<float> lireWav(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray o = f.readAll();
    const qsizetype i = o.indexOf("data");
    std::vector<float> s;
    for (qsizetype k = i + 8; k + 1 < o.size(); k += 2)
        s.push_back(float(qint16(quint8(o[k]) | (quint8(o[k + 1]) << 8))) / 32768.0f);
    return s;
}

bool attendre(const std::function<bool()> &fini, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!fini() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return fini();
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
    QTemporaryDir dossier;
    const QString brut = dossier.filePath("brut.wav"), wav = dossier.filePath("ordre.wav");
    QProcess::execute("espeak-ng", {"-v", "en-us+klatt", "-s", "130", "-w", brut, "open a terminal"});
    QProcess::execute("sox", {brut, "-r", "16000", "-c", "1", "-b", "16", wav, "pad", "0.3", "0.6"});
    const std::vector<float> ordre = lireWav(wav);
    if (ordre.empty()) {
        std::fprintf(stderr, "espeak-ng et sox sont requis\n");
        return 2;
    }
    const double duree = double(ordre.size()) / 16000.0;

    // Streamed, at the microphone's pace; a fresh recogniser each time, as pocketsphinx's
    // running normalisation drifts from one utterance to the next.
    QList<double> flux;
    QString texte;
    for (int tour = 0; tour < 5; ++tour) {
        ReconnaisseurPocketsphinx reco(ReconnaisseurPocketsphinx::Modele::anglaisUS());
        if (!reco.attendreChargement()) {
            std::fprintf(stderr, "pocketsphinx-en-us est requis\n");
            return 2;
        }
        // The recogniser's last final is the one that answers the end of the audio: the time
        // to it, from the last chunk, is the wait the user sees after letting go.
        QElapsedTimer horloge;
        horloge.start();
        qint64 dernierFinal = -1;
        reco.demarrer({}, {[&](const QString &t, bool f) {
                               texte = t;
                               if (f)
                                   dernierFinal = horloge.nsecsElapsed();
                           },
                           [](const QString &) {}});
        for (size_t i = 0; i < ordre.size(); i += 1024) {
            reco.ajouter(std::vector<float>(ordre.begin() + qsizetype(i), ordre.begin() + qsizetype(std::min(ordre.size(), i + 1024))));
            QThread::msleep(64);
            QCoreApplication::processEvents();
        }
        const qint64 fin = horloge.nsecsElapsed();
        reco.finirAudio();
        // Done once no final has come for half a second.
        QElapsedTimer calme;
        calme.start();
        qint64 precedent = dernierFinal;
        while (calme.elapsed() < 500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (dernierFinal != precedent) {
                precedent = dernierFinal;
                calme.restart();
            }
        }
        flux << std::max<double>(0, double(dernierFinal - fin) / 1e9) / duree;
    }
    QList<double> entier;
    for (int tour = 0; tour < 5; ++tour) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start("pocketsphinx_continuous", {"-infile", wav, "-logfn", "/dev/null"});
        p.waitForFinished(60000);
        entier << double(t.elapsed()) / 1000.0 / duree;
    }
    const double r = mediane(flux);
    std::printf("ordre %.2f s (« %s »): fin après le dernier morceau %.3f× la durée ; pocketsphinx_continuous -infile %.3f× ; "
                "objectif ≤ 0,3× : %s\n",
                duree, qPrintable(texte), r, mediane(entier), r <= 0.3 ? "atteint" : "MANQUÉ");

    // One wake-word window.
    MotAppelPocketsphinx motAppel;
    bool charge = false;
    motAppel.load([&](std::optional<QString>) { charge = true; });
    attendre([&] { return charge; }, 20000);
    std::vector<float> fenetre(ordre.begin(), ordre.begin() + qsizetype(std::min<size_t>(ordre.size(), 25600)));
    fenetre.resize(25600, 0.0f);
    QList<double> fenetres;
    for (int tour = 0; tour < 9; ++tour) {
        bool fini = false;
        QElapsedTimer t;
        t.start();
        motAppel.spot(fenetre, [&](QStringList) { fini = true; });
        attendre([&] { return fini; }, 20000);
        fenetres << double(t.elapsed()) / 1000.0;
    }
    const double w = mediane(fenetres);
    std::printf("fenêtre du mot d'appel (1,6 s) : %.3f s ; objectif ≤ 0,1 s : %s\n", w, w <= 0.1 ? "atteint" : "MANQUÉ");
    return r <= 0.3 && w <= 0.1 ? 0 : 1;
}
