// The voice road's speed, each beside its reference in one run:
// - a 2 s English order fed in 1024-sample chunks at the microphone's pace: time from the last
//   chunk to the final text, as a fraction of the order's length, beside Debian's
//   `pocketsphinx_continuous -infile` decoding the same WAV whole;
// - one wake-word window (1.6 s) spotted, against its goal;
// - a 2 s French order transcribed by the on-device model road (the model prepared as the
//   cockpit prepares it, the transcription on its thread) beside the library's own Node binding
//   and the library called directly, round after round, on the same WAV and the same model, the
//   small generated CTC model (no real model can be fetched from here). Skipped, and said, when
//   the library or node is missing.
// Usage: voix_bench <sources> <build>; prints one line per measure.

#include "../commun/LireWav.h"
#include "../commun/Rondes.h"
#include "platform/audio/MotAppelPocketsphinx.h"
#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "platform/audio/SherpaOnnx.h"
#include "voice/RecogniseurSherpa.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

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

// The model road beside the Node binding: whether its goal is met, none when it could not be
// measured.
std::optional<bool> routeDuModele(const QString &sources, const QString &build, const QString &travail)
{
    const QString bibliotheque = build + "/bin/libsherpa-onnx-c-api.so";
    const QString modules = build + "/sherpa-onnx/node_modules";
    if (!QFile::exists(bibliotheque) || !QFile::exists(modules + "/sherpa-onnx-node/package.json")) {
        std::printf("route du modèle : sherpa-onnx absent (scripts/install-deps), non mesurée\n");
        return std::nullopt;
    }
    const QString dossier = travail + "/modele";
    QDir().mkpath(dossier);
    if (QProcess::execute("/usr/bin/python3", {sources + "/tests/fixtures/voix/ctc-minuscule.py", dossier}) !=
        0) {
        std::printf("route du modèle : python3-onnx absent, non mesurée\n");
        return std::nullopt;
    }
    const QString brut = travail + "/fr-brut.wav", wav = travail + "/fr.wav";
    QProcess::execute("espeak-ng", {"-v", "fr", "-s", "130", "-w", brut, "ouvre un terminal"});
    QProcess::execute("sox", {brut, "-r", "16000", "-c", "1", "-b", "16", wav, "pad", "0.3", "0.6"});
    const std::vector<float> ordre = lireWav(wav);
    const double duree = double(ordre.size()) / 16000.0;

    // Already in place, so the preparation checks and loads it without any download.
    ManifesteModele manifeste{"minuscule", "nemo_ctc", "/minuscule", {}};
    for (const QString &nom : {QStringLiteral("model.onnx"), QStringLiteral("tokens.txt")}) {
        QFile f(dossier + "/" + nom);
        f.open(QIODevice::ReadOnly);
        const QByteArray o = f.readAll();
        manifeste.fichiers.push_back(
            {nom, o.size(), QCryptographicHash::hash(o, QCryptographicHash::Sha256).toHex()});
    }
    QNetworkAccessManager reseau;
    RecogniseurSherpa::Options o;
    o.manifeste = manifeste;
    o.base = QUrl("http://127.0.0.1:9/");
    o.dossier = dossier;
    o.verificateur = build + "/bin/wexmoor-verif-modele";
    o.bibliotheque = bibliotheque;
    o.reseau = &reseau;
    RecogniseurSherpa route(o);
    std::optional<std::optional<QString>> pret;
    route.downloadAndLoad([](double) {}, [&](std::optional<QString> e) { pret = e; });
    if (!attendre([&] { return pret.has_value(); }, 60000) || pret->has_value()) {
        std::printf("route du modèle : préparation échouée (%s)\n",
                    pret && *pret ? qPrintable(**pret) : "délai");
        return std::nullopt;
    }
    // The library call alone, on this thread, as the binding makes it: what the road adds beside
    // it is the hop to the transcription thread and back.
    QString erreur;
    const auto direct =
        SherpaOnnx::Reconnaisseur::creer(SherpaOnnx::ouvrir(bibliotheque).bibliotheque, "nemo_ctc",
                                         {dossier + "/model.onnx", dossier + "/tokens.txt"}, "fr", &erreur);
    if (!direct) {
        std::printf("route du modèle : appel direct impossible (%s)\n", qPrintable(erreur));
        return std::nullopt;
    }

    // The binding answers one round per line; its rounds alternate with ours, each round in
    // another order, so that the machine's changing load falls on the three alike.
    QProcess node;
    node.start("node", {sources + "/bench/voix/sherpa-node.js", modules, dossier + "/model.onnx",
                        dossier + "/tokens.txt", wav});
    const auto tourNode = [&node]() -> std::optional<QJsonObject> {
        if (node.state() != QProcess::Running)
            return std::nullopt;
        node.write("\n");
        while (!node.canReadLine())
            if (!node.waitForReadyRead(60000))
                return std::nullopt;
        return QJsonDocument::fromJson(node.readLine()).object();
    };

    constexpr int tours = 101;
    QList<double> nous, seul, eux;
    QString texte, texteNode;
    for (int tour = 0; tour < tours; ++tour) {
        for (int etape = 0; etape < 3; ++etape) {
            switch ((tour + etape) % 3) {
            case 0: {
                // Waited for as the GUI waits: asleep in its event loop until the answer is posted.
                std::optional<RecogniseurModele::Resultat> r;
                QEventLoop boucle;
                std::vector<float> copie = ordre;
                QElapsedTimer t;
                t.start();
                route.transcrire(std::move(copie), {}, "fr", [&](RecogniseurModele::Resultat x) {
                    r = x;
                    boucle.quit();
                });
                if (!r)
                    boucle.exec();
                nous << double(t.nsecsElapsed()) / 1e9;
                texte = r->texte;
                break;
            }
            case 1: {
                QElapsedTimer t;
                t.start();
                direct->transcrire(ordre, {});
                seul << double(t.nsecsElapsed()) / 1e9;
                break;
            }
            default:
                if (const auto o = tourNode()) {
                    eux << o->value("secondes").toDouble();
                    texteNode = o->value("texte").toString();
                }
            }
        }
    }
    node.closeWriteChannel();
    node.waitForFinished(10000);
    if (eux.size() != tours) {
        std::printf("route du modèle : la liaison Node n'a pas répondu (%s)\n",
                    node.readAllStandardError().constData());
        return std::nullopt;
    }
    // What the hop costs, round by round: the road less the direct call made just before or after.
    QList<double> ecarts;
    for (int i = 0; i < tours; ++i)
        ecarts << nous.at(i) - seul.at(i);
    const double a = mediane(nous), b = mediane(eux), ratio = a / b;
    std::printf("route du modèle, ordre %.2f s : %.4f s (%.3f× la durée, « %s ») ; appel direct de la "
                "bibliothèque %.4f s (écart médian %.0f µs) ; "
                "liaison Node sherpa-onnx-node %.4f s (« %s ») ; rapport %.2f\n",
                duree, a, a / duree, qPrintable(texte), mediane(seul), mediane(ecarts) * 1e6, b,
                qPrintable(texteNode), ratio);
    banc::imprimerPaire("3, the three in turn", "model road", banc::resumer({nous.begin(), nous.end()}),
                        "Node binding", banc::resumer({eux.begin(), eux.end()}), "s", 4);
    std::printf("direct library call %s (min / median / max)\n",
                banc::texte(banc::resumer({seul.begin(), seul.end()}), "s", 4).c_str());
    std::printf("goal (3: the model road ≤ 1.2× the Node binding): %.2f×, %s\n", ratio,
                ratio <= 1.2 ? "met" : "NOT met");
    return ratio <= 1.2;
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
    // pocketsphinx_continuous on the whole file is taken in turn with it, round by round.
    QList<double> flux, entier;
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
            reco.ajouter(std::vector<float>(ordre.begin() + qsizetype(i),
                                            ordre.begin() + qsizetype(std::min(ordre.size(), i + 1024))));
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

        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start("pocketsphinx_continuous", {"-infile", wav, "-logfn", "/dev/null"});
        p.waitForFinished(60000);
        entier << double(t.elapsed()) / 1000.0 / duree;
    }
    const double r = mediane(flux);
    std::printf("ordre %.2f s (« %s »): fin après le dernier morceau %.3f× la durée ; "
                "pocketsphinx_continuous -infile %.3f×\n",
                duree, qPrintable(texte), r, mediane(entier));
    banc::imprimerPaire("1, fractions of the order's length", "end after the last chunk",
                        banc::resumer({flux.begin(), flux.end()}), "pocketsphinx_continuous -infile",
                        banc::resumer({entier.begin(), entier.end()}), "×");
    std::printf("goal (1: last chunk to final ≤ 0.3× the order's length): %.3f×, %s\n", r,
                r <= 0.3 ? "met" : "NOT met");

    // One wake-word window.
    MotAppelPocketsphinx motAppel;
    bool charge = false;
    motAppel.load([&](std::optional<QString>) { charge = true; });
    attendre([&] { return charge; }, 20000);
    std::vector<float> fenetre(ordre.begin(),
                               ordre.begin() + qsizetype(std::min<size_t>(ordre.size(), 25600)));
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
    std::printf("fenêtre du mot d'appel (1,6 s) : %.3f s (min / médiane / max de 9 : %s)\n", w,
                banc::texte(banc::resumer({fenetres.begin(), fenetres.end()}), "s").c_str());
    std::printf("goal (2: one wake-word window ≤ 0.1 s): %.3f s, %s\n", w, w <= 0.1 ? "met" : "NOT met");
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: voix_bench <sources> <build>\n");
        return 2;
    }
    const std::optional<bool> m = routeDuModele(args.at(1), args.at(2), dossier.path());
    if (!m)
        return 2;
    return r <= 0.3 && w <= 0.1 && *m ? 0 : 1;
}
