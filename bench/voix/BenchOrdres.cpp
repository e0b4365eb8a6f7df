// Forty English orders of the grammar, said by espeak-ng in two voices at two speeds (160 WAVs
// made here; 39 of the orders are phrases of the vocabulary word for word), heard as push to talk
// hears them on a desktop: played by PulseAudio into a 48 kHz stereo null sink whose monitor is
// the default source, recorded from there by the cockpit's own microphone (MicroQt, which
// converts the device's rate to 16 kHz), and fed to the English recogniser in the microphone's
// 1024-sample buffers (one recogniser for the whole run), then read by the command grammar: the
// share whose intent comes out as the order's own, with the cockpit's vocabulary beside
// pocketsphinx's generic model on the same recorded audio. Then the time from the last buffer to
// the final text, fed at the microphone's pace, as a fraction of the order's length. And ten
// sentences that are no orders, said alike: how many the grammar reads as an order.
// Usage: ordres_bench <sources>; prints its figures and updates its row of bench/README.md.

#include "intents/EntityRepair.h"
#include "intents/TableIntents.h"
#include "kit/agents/NommageTerminal.h"
#include "kit/temps/Horloge.h"
#include "mainwindow/GestesVoix.h"
#include "platform/audio/MicroQt.h"
#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "settings/RosterNoms.h"
#include "shell/AppLanguage.h"
#include "support/PulsePrive.h"
#include "voice/RoutageVoix.h"
#include "voice/ToucheGeste.h"
#include "voice/VocabulaireCockpit.h"
#include "voice/VocabulaireVoix.h"
#include "voice/VoiceEngine.h"
#include "voice/VoixSysteme.h"
#include "voice/WakeSpotter.h"

#include "../commun/Rondes.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

const QStringList kOrdres{
    "open claude",
    "open a terminal",
    "open a new terminal",
    "start codex",
    "spawn an agent gemini",
    "open a claude terminal",
    "open claude in the folder api",
    "close the terminal",
    "close the terminal of Harfang",
    "close Gerfaut's terminal",
    "Merlin, run the tests",
    "Milan, what time is it",
    "Aiglon, check the logs",
    "send to Milan run the tests",
    "tell hermes to restart the gateway",
    "show the task live",
    "close all windows",
    "what is forge doing",
    "where is blitz",
    "flip all",
    "maximize the window of Merlin",
    "restore the windows",
    "leave stage",
    "put Harfang on stage",
    "side by side",
    "as a grid",
    "switch to focus mode",
    "turn the music up",
    "mute the music",
    "resume the music",
    "how did it go",
    "summarize Milan",
    "list the recipes",
    "read the document",
    "tell the chef to plan the sprint",
    "what happened",
    "show my tickets",
    "pending approvals",
    "stop everything",
    "go to bed",
};

// espeak-ng's Klatt voices. Its default formant voices ("en-us", "en-us+f3") are heard by
// pocketsphinx's acoustic model as other words even with the orders' model alone ("open a
// terminal" as "open up to"): what they measure is the synthesiser, not the vocabulary.
// Speech that is no order: what the orders' model alone hears in it must not become one.
const QStringList kPasDOrdre{
    "what is the weather like today",
    "please explain how this function works",
    "I think we should refactor the parser first",
    "good morning everyone",
    "can you read me the last error message",
    "the build failed again last night",
    "let me think about it for a moment",
    "where did I put my glasses",
    "this looks good to me",
    "thank you very much",
};

const QStringList kVoix{"en-us+klatt", "en-us+klatt2"};
const QList<int> kVitesses{130, 175};

struct Wav {
    QString ordre;
    QString voix;
    int vitesse = 0;
    std::vector<float> echantillons;
};

TableIntents::Listes listes()
{
    TableIntents::Listes l;
    l.sessions = NommageTerminal::pool();
    return l;
}

// One order heard; `rythme` paces the buffers as the microphone does. The seconds from the last
// buffer to the final text go into `delai`.
QString entendre(ReconnaisseurPocketsphinx &r, const std::vector<float> &pcm, bool rythme,
                 double *delai = nullptr)
{
    QString final;
    r.demarrer({}, {[&](const QString &t, bool f) {
                        if (f)
                            final = t;
                    },
                    [](const QString &) {}});
    for (size_t i = 0; i < pcm.size(); i += 1024) {
        r.ajouter(std::vector<float>(pcm.begin() + qsizetype(i),
                                     pcm.begin() + qsizetype(std::min(pcm.size(), i + 1024))));
        if (rythme) {
            QThread::usleep(64000);
            QCoreApplication::processEvents();
        }
    }
    QElapsedTimer t;
    t.start();
    r.finirAudio();
    r.attendreTraitement();
    if (delai)
        *delai = double(t.nsecsElapsed()) / 1e9;
    QCoreApplication::processEvents();
    return final;
}

// What the microphone recorded while PulseAudio played `wav` into the sink, and a quarter of a
// second after: the road's own latency must not cut the end of the words.
std::vector<float> direEtEnregistrer(wxtest::PulsePrive &pulse, std::vector<float> &enregistre,
                                     const QString &wav)
{
    const size_t debut = enregistre.size();
    if (!pulse.direDansMicro(wav))
        return {};
    const size_t fin = enregistre.size() + 4000;
    QDeadlineTimer limite(10000);
    while (enregistre.size() < fin && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return std::vector<float>(enregistre.begin() + qsizetype(debut), enregistre.end());
}

// The cockpit's voice engine as it starts (its own microphone, recogniser and vocabulary), with
// the hint words the cockpit gives it when no terminal is open.
std::unique_ptr<VoiceEngine> lancerVoix()
{
    auto v = creerVoiceEngineCockpit();
    v->contextualStrings = VocabulaireVoix::construire({RosterNoms::effectif(std::nullopt), {}, {}});
    v->preparerIndices();
    return v;
}

// The command key as the cockpit's window hears it: where right Alt is AltGr, the Menu key.
GestesVoixTenus::Touche toucheCommande(bool appui)
{
    const ToucheGeste t = ToucheVoix::touche(GesteVoix::commande);
    GestesVoixTenus::Touche k;
    k.appui = appui;
    k.code = t.keyCode;
    k.modificateurs = t.modificateurs;
    return k;
}

// The speech starts this long after the key goes down, as a person presses and speaks at once.
constexpr int kParoleApresAppuiMs = 200;

// Waits `ms` with the event loop running (the capture under test runs on it).
void patienter(int ms)
{
    QDeadlineTimer fin(ms);
    while (!fin.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Plays `wav` into the microphone without waiting for anything to record from it, and waits for
// its end.
bool jouer(wxtest::PulsePrive &pulse, const QString &wav)
{
    QProcess p;
    p.setProcessEnvironment(pulse.environnement());
    p.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("entree"), wav});
    QDeadlineTimer fin(30000);
    while (p.state() != QProcess::NotRunning && !fin.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        p.waitForFinished(5);
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One order through the cockpit's push-to-talk road: the command key goes down into the
// cockpit's held-key reader (its wait to know the key is no chord, then the voice engine), the
// WAV played into the microphone 0.2 s after, the key let go a quarter of a second after the
// WAV's end, then the final transcript repaired as the cockpit repairs it before submitting it.
// Empty when nothing was delivered. `aLaRelache`: the text on screen when the key was let go.
QString parLaRoute(VoiceEngine &v, wxtest::PulsePrive &pulse, const QString &wav,
                   QString *aLaRelache = nullptr)
{
    QString livre;
    v.onFinalTranscript = [&](const QString &t) {
        livre = EntityRepair::repairSpoken(t, v.contextualStrings, AppLanguage::En).text;
    };
    auto horloge = Horloge::systeme();
    GestesVoixTenus gestes({.presser = [&v](GesteVoix g, std::chrono::milliseconds t) { v.presser(g, t); },
                            .terminer = [&v](GesteVoix g) { v.terminer(g); },
                            .abandonner = [&v](GesteVoix g) { v.abandonner(g); },
                            .anticiper = [&v](GesteVoix g) { v.anticiper(g); },
                            .renoncer = [&v](GesteVoix g) { v.renoncer(g); }},
                           *horloge);
    gestes.traiter(toucheCommande(true));
    patienter(kParoleApresAppuiMs);
    jouer(pulse, wav);
    patienter(250);
    if (aLaRelache)
        *aLaRelache = v.partialTranscript();
    gestes.traiter(toucheCommande(false));
    QDeadlineTimer limite(30000);
    while ((v.isRecording() || v.commandeEnDecodage()) && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    v.onFinalTranscript = {};
    return livre;
}

// The wake word and an order in one breath, into a hands-free engine that listens: what it
// delivered, repaired as the cockpit repairs it. Empty when nothing was delivered.
QString apresLeMotDAppel(VoiceEngine &v, wxtest::PulsePrive &pulse, const QString &wav)
{
    QString livre;
    v.onFinalTranscript = [&](const QString &t) {
        livre = EntityRepair::repairSpoken(t, v.contextualStrings, AppLanguage::En).text;
    };
    jouer(pulse, wav);
    // The capture the word opened ends by itself once the words stop changing, or its grace
    // over when it heard nothing; the spotter listens again.
    QElapsedTimer depuis;
    depuis.start();
    while (livre.isEmpty() && depuis.elapsed() < 20000) {
        if (depuis.elapsed() > 3000 && v.spotterListening() && !v.isRecording() && !v.commandeEnDecodage())
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    v.onFinalTranscript = {};
    return livre;
}

// "Harlune," in espeak-ng's American voice (the one its spotter hears), then the order in a Klatt
// voice, in one breath: the pause of the comma only.
QString direAppelEtOrdre(const QTemporaryDir &dossier, const QString &voix, const QString &ordre)
{
    const QString appel = dossier.filePath("appel.wav"), dit = dossier.filePath("dit.wav"),
                  wav = dossier.filePath("appel-ordre.wav");
    QProcess::execute("espeak-ng", {"-v", "en-us", "-w", appel, "Harlune,"});
    QProcess::execute("espeak-ng", {"-v", voix, "-w", dit, ordre});
    QProcess::execute("sox", {appel, dit, wav, "pad", "0.3", "0.6"});
    return wav;
}

const QStringList kOrdresApresAppel{"open a terminal", "close all windows", "show my tickets",
                                    "stop everything", "list the recipes"};

// espeak-ng's WAV at its own rate, with silence around it as a push to talk has.
QString direOrdre(const QTemporaryDir &dossier, const QString &nom, const QString &voix, int vitesse,
                  const QString &texte)
{
    const QString brut = dossier.filePath("brut.wav"), wav = dossier.filePath(nom + ".wav");
    QProcess::execute("espeak-ng", {"-v", voix, "-s", QString::number(vitesse), "-w", brut, texte});
    QProcess::execute("sox", {brut, wav, "pad", "0.3", "0.6"});
    return wav;
}

double mediane(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

QString machine()
{
    QFile f("/proc/cpuinfo");
    QString modele;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &l : f.readAll().split('\n'))
            if (l.startsWith("model name")) {
                modele = QString::fromUtf8(l.mid(l.indexOf(':') + 1)).trimmed();
                break;
            }
    double charge = 0;
    QFile l("/proc/loadavg");
    if (l.open(QIODevice::ReadOnly))
        charge = l.readAll().split(' ').value(0).toDouble();
    return QStringLiteral("%1 cores (%2), load about %3, %4")
        .arg(QThread::idealThreadCount())
        .arg(modele)
        .arg(qRound(charge))
        .arg(QDate::currentDate().toString(Qt::ISODate));
}

// The row of this bench in the one table of bench/README.md, in its place among the others,
// which are left as they are.
void mettreAJourTableau(const QString &sources, const QString &chiffre, const QString &surQuoi)
{
    const QString chemin = sources + "/bench/README.md";
    const QString cle = QStringLiteral("| `ordres-anglais.sh` |");
    const QString ligne =
        QStringLiteral(
            "%1 40 English orders of the grammar (espeak-ng, 2 Klatt voices × 2 speeds, 160 WAVs made "
            "by the bench) played by PulseAudio into a 48 kHz null sink whose monitor is the "
            "microphone, recorded and converted to 16 kHz by the cockpit's microphone, heard to "
            "their intent given straight to the recogniser, then through the cockpit's own "
            "push-to-talk road (the Menu key of a layout whose right Alt is AltGr into its held-key "
            "reader, the speech starting 0.2 s after the key goes down, its hint words, the repair "
            "of misheard names), and the first push after each of three launches; then \"Harlune,\" "
            "and an order in one breath to the hands-free cockpit (5 orders × 2 voices); then 10 "
            "sentences that are no orders | pocketsphinx's generic model on the same recorded "
            "audio; the straight figure beside the road's | ≥ 90 % of intents right, straight "
            "and through the road; every first push after a launch heard; the wake word and its "
            "order ≥ 9 of 10; last chunk to final ≤ 0.3× the order's length | %2 | %3 |")
            .arg(cle, chiffre, surQuoi);
    QStringList lignes;
    QFile f(chemin);
    if (f.open(QIODevice::ReadOnly))
        lignes = QString::fromUtf8(f.readAll()).split(u'\n');
    f.close();
    const auto entete = std::find_if(lignes.begin(), lignes.end(),
                                     [](const QString &l) { return l.startsWith("| bench |"); });
    if (entete == lignes.end()) {
        if (!lignes.isEmpty() && lignes.last().isEmpty())
            lignes.removeLast();
        if (!lignes.isEmpty())
            lignes << QString();
        lignes << "| bench | what it measures | peer | goal | latest figure | machine |"
               << "|---|---|---|---|---|---|" << ligne << QString();
    } else {
        // Rows are kept in the order of their scripts' names.
        auto it = entete + 2;
        while (it != lignes.end() && it->startsWith(u'|') && !it->startsWith(cle) && *it < cle)
            ++it;
        if (it != lignes.end() && it->startsWith(cle))
            *it = ligne;
        else
            lignes.insert(it, ligne);
    }
    QSaveFile sortie(chemin);
    if (sortie.open(QIODevice::WriteOnly)) {
        sortie.write(lignes.join(u'\n').toUtf8());
        sortie.commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The cockpit's settings and state of the bench's own: the defaults, whatever this machine holds.
    QTemporaryDir maison;
    qputenv("HOME", maison.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (maison.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (maison.path() + "/.local/share").toUtf8());
    qputenv("WX_SUPPORT_DIR", (maison.path() + "/etat").toUtf8());
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication::setOrganizationName(QStringLiteral("Wexmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Wexmoor"));
    Langue::setOverride(AppLanguage::En);
    // A French layout, where right Alt is AltGr: the command key is Menu.
    ToucheGeste::poserAltGr(true);
    const QString sources = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dossier;
    wxtest::PulsePrive pulse(wxtest::PulsePrive::Micro::moniteur48k);
    if (!pulse.demarrer()) {
        std::fprintf(stderr, "pulseaudio est requis : %s\n", qPrintable(pulse.erreur()));
        return 2;
    }
    // The cockpit's microphone on the server's default source, recording for the whole run.
    MicroQt micro;
    if (!micro.existe()) {
        std::fprintf(stderr, "le micro du cockpit ne voit pas la source par défaut\n");
        return 2;
    }
    std::vector<float> enregistre;
    micro.poserTap(
        [&](const std::vector<float> &t) { enregistre.insert(enregistre.end(), t.begin(), t.end()); });
    if (const auto echec = micro.demarrer()) {
        std::fprintf(stderr, "micro : %s\n", qPrintable(*echec));
        return 2;
    }
    std::printf("micro : %d Hz, %d canaux, converti en 16 kHz\n", micro.hz(), micro.canaux());
    QList<Wav> wavs;
    for (const QString &ordre : kOrdres) {
        for (const QString &voix : kVoix) {
            for (int vitesse : kVitesses) {
                const QString wav = direOrdre(dossier, QStringLiteral("ordre"), voix, vitesse, ordre);
                wavs.push_back({ordre, voix, vitesse, direEtEnregistrer(pulse, enregistre, wav)});
                if (wavs.back().echantillons.empty()) {
                    std::fprintf(stderr, "espeak-ng, sox et paplay sont requis : %s\n",
                                 qPrintable(pulse.erreur()));
                    return 2;
                }
            }
        }
    }

    // The cockpit's vocabulary with the default call signs, whatever this machine's settings hold.
    auto vocabulaire = VocabulaireCockpit::pourReconnaisseur();
    vocabulaire.noms = [] { return NommageTerminal::pool(); };
    ReconnaisseurPocketsphinx cockpit(ReconnaisseurPocketsphinx::Modele::anglaisUS(), vocabulaire);
    ReconnaisseurPocketsphinx generique(ReconnaisseurPocketsphinx::Modele::anglaisUS());
    if (!cockpit.attendreChargement() || !generique.attendreChargement()) {
        std::fprintf(stderr, "pocketsphinx-en-us est requis\n");
        return 2;
    }
    // How many orders the vocabulary holds word for word: the rest are heard through the mix.
    QSet<QString> corpus;
    for (const QStringList &p : VocabulairePocketsphinx::phrases(
             [&] {
                 auto o = vocabulaire.ordres;
                 o.noms = NommageTerminal::pool();
                 return o;
             }(),
             [](const QString &) { return true; }))
        corpus.insert(p.join(u' '));
    int tels = 0;
    for (const QString &o : kOrdres)
        tels += corpus.contains(VocabulairePocketsphinx::mots(o).join(u' ')) ? 1 : 0;

    int justesCockpit = 0, justesGenerique = 0;
    QElapsedTimer chrono;
    double secondesAudio = 0, secondesCockpit = 0, secondesGenerique = 0;
    // Each WAV's decoding over its length, the two recognisers in turn on each.
    std::vector<double> decodageCockpit, decodageGenerique;
    for (const Wav &w : wavs) {
        const QString attendu = TableIntents::lire(w.ordre, listes());
        const double longueur = double(w.echantillons.size()) / 16000.0;
        secondesAudio += longueur;
        chrono.start();
        const QString a = entendre(cockpit, w.echantillons, false);
        secondesCockpit += double(chrono.nsecsElapsed()) / 1e9;
        decodageCockpit.push_back(double(chrono.nsecsElapsed()) / 1e9 / longueur);
        chrono.start();
        const QString b = entendre(generique, w.echantillons, false);
        secondesGenerique += double(chrono.nsecsElapsed()) / 1e9;
        decodageGenerique.push_back(double(chrono.nsecsElapsed()) / 1e9 / longueur);
        const bool okA = !attendu.isEmpty() && TableIntents::lire(a, listes()) == attendu;
        const bool okB = !attendu.isEmpty() && TableIntents::lire(b, listes()) == attendu;
        justesCockpit += okA ? 1 : 0;
        justesGenerique += okB ? 1 : 0;
        if (!okA)
            std::printf("  manqué (%s, %d) : « %s » entendu « %s » (générique « %s »)\n", qPrintable(w.voix),
                        w.vitesse, qPrintable(w.ordre), qPrintable(a), qPrintable(b));
    }
    // The same voices and speeds saying what is no order.
    int ordresInventes = 0, ordresInventesGenerique = 0, pasDOrdre = 0;
    for (const QString &phrase : kPasDOrdre) {
        for (const QString &voix : kVoix) {
            for (int vitesse : kVitesses) {
                const std::vector<float> pcm = direEtEnregistrer(
                    pulse, enregistre, direOrdre(dossier, QStringLiteral("phrase"), voix, vitesse, phrase));
                ++pasDOrdre;
                const QString a = entendre(cockpit, pcm, false), b = entendre(generique, pcm, false);
                const QString lu = TableIntents::lire(a, listes());
                if (!lu.isEmpty()) {
                    ++ordresInventes;
                    std::printf("  ordre inventé (%s, %d) : « %s » entendu « %s » → %s\n", qPrintable(voix),
                                vitesse, qPrintable(phrase), qPrintable(a), qPrintable(lu));
                }
                ordresInventesGenerique += TableIntents::lire(b, listes()).isEmpty() ? 0 : 1;
            }
        }
    }

    micro.arreter();

    // The same orders through the push-to-talk road of the cockpit's own voice engine: its hint
    // words, then the repair of misheard names. First three launches, each pushed at once (the
    // recogniser still loading its models): the first push after a launch must be heard.
    int premieresEntendues = 0, premieresALaRelache = 0;
    const int lancements = 3;
    for (int i = 0; i < lancements; ++i) {
        const Wav &w = wavs[qsizetype(i) * 4 % wavs.size()];
        auto v = lancerVoix();
        const QString wav = direOrdre(dossier, QStringLiteral("route"), w.voix, w.vitesse, w.ordre);
        QString relache;
        const QString entendu = parLaRoute(*v, pulse, wav, &relache);
        // What showed at the release is what a command delivered when it did not wait for the
        // recogniser to catch up.
        premieresALaRelache += relache.trimmed().isEmpty() ? 0 : 1;
        // Heard: something came back; whether it was the order is the share's concern.
        const bool entendue = !entendu.trimmed().isEmpty();
        const bool juste = TableIntents::lire(entendu, listes()) == TableIntents::lire(w.ordre, listes());
        premieresEntendues += entendue ? 1 : 0;
        std::printf(
            "  premier appui après un lancement %d : « %s » entendu « %s »%s (à la relâche : « %s »)\n",
            i + 1, qPrintable(w.ordre), qPrintable(entendu),
            !entendue ? " — RIEN" : (juste ? "" : " — autre intention"), qPrintable(relache));
    }
    int justesRoute = 0;
    {
        auto v = lancerVoix();
        for (const Wav &w : wavs) {
            const QString wav = direOrdre(dossier, QStringLiteral("route"), w.voix, w.vitesse, w.ordre);
            const QString entendu = parLaRoute(*v, pulse, wav);
            const bool ok = TableIntents::lire(entendu, listes()) == TableIntents::lire(w.ordre, listes());
            justesRoute += ok ? 1 : 0;
            if (!ok)
                std::printf("  manqué par la route (%s, %d) : « %s » entendu « %s »\n", qPrintable(w.voix),
                            w.vitesse, qPrintable(w.ordre), qPrintable(entendu));
        }
    }
    // Hands-free: the wake word, then an order in the same breath, to a cockpit that listens.
    int justesMotAppel = 0, essaisMotAppel = 0;
    {
        auto v = lancerVoix();
        v->setHandsFreeEnabled(true);
        QDeadlineTimer ecoute(120000);
        while (!v->spotterListening() && !ecoute.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        for (const QString &voix : kVoix) {
            for (const QString &ordre : kOrdresApresAppel) {
                ++essaisMotAppel;
                const QString entendu = apresLeMotDAppel(*v, pulse, direAppelEtOrdre(dossier, voix, ordre));
                const bool ok = TableIntents::lire(entendu, listes()) == TableIntents::lire(ordre, listes());
                justesMotAppel += ok ? 1 : 0;
                if (!ok)
                    std::printf("  manqué après le mot d'appel (%s) : « Harlune, %s » entendu « %s »\n",
                                qPrintable(voix), qPrintable(ordre), qPrintable(entendu));
                // The spotter stays deaf 3 s after it heard its word.
                patienter(int(WakeSpotter::cooldown.count()) + 500);
            }
        }
        v->setHandsFreeEnabled(false);
    }
    std::printf("mot d'appel puis l'ordre d'un souffle : %d sur %d\n", justesMotAppel, essaisMotAppel);
    const double partRoute = 100.0 * justesRoute / double(wavs.size());
    std::printf("par la route du pousser-pour-parler (indices et rattrapage) : %.1f %% ; premier appui "
                "entendu %d sur %d\n",
                partRoute, premieresEntendues, lancements);

    const double partCockpit = 100.0 * justesCockpit / double(wavs.size());
    const double partGenerique = 100.0 * justesGenerique / double(wavs.size());

    // At the microphone's pace: one WAV of each voice and speed for ten orders.
    QList<double> finsCockpit, finsGenerique;
    for (qsizetype i = 0; i < wavs.size(); i += 16) {
        const Wav &w = wavs[i + (i / 16) % 4];
        const double duree = double(w.echantillons.size()) / 16000.0;
        double d = 0;
        entendre(cockpit, w.echantillons, true, &d);
        finsCockpit << d / duree;
        entendre(generique, w.echantillons, true, &d);
        finsGenerique << d / duree;
    }
    const double fin = mediane(finsCockpit);
    banc::imprimerPaire("decoding, each WAV over its length", "cockpit", banc::resumer(decodageCockpit),
                        "generic", banc::resumer(decodageGenerique), "×", 3, "the two in turn on each WAV");
    banc::imprimerPaire("last chunk to final, over the order's length", "cockpit",
                        banc::resumer({finsCockpit.begin(), finsCockpit.end()}), "generic",
                        banc::resumer({finsGenerique.begin(), finsGenerique.end()}), "×", 4,
                        "the two in turn on each WAV");
    const bool atteint = partCockpit >= 90.0 && partRoute >= 90.0 && premieresEntendues == lancements &&
                         justesMotAppel * 10 >= essaisMotAppel * 9 && fin <= 0.3;
    std::printf(
        "ordres anglais (%lld WAV, %d ordres sur 40 tels quels dans le vocabulaire) : intention juste %.1f "
        "%% avec le "
        "vocabulaire du cockpit, %.1f %% avec le modèle générique ; décodage %.3f× la durée (générique "
        "%.3f×) ; "
        "fin après le dernier morceau %.4f× la durée (générique %.4f×) ; objectif ≥ 90 %% et ≤ 0,3× : %s\n"
        "phrases qui ne sont pas des ordres (%d WAV) : lues comme un ordre %d avec le vocabulaire du "
        "cockpit, %d avec le "
        "modèle générique\n",
        qlonglong(wavs.size()), tels, partCockpit, partGenerique, secondesCockpit / secondesAudio,
        secondesGenerique / secondesAudio, fin, mediane(finsGenerique), atteint ? "atteint" : "MANQUÉ",
        pasDOrdre, ordresInventes, ordresInventesGenerique);
    std::printf(
        "goal (≥ 90 %% of intents right straight and through the push-to-talk road, every first push after a "
        "launch heard, the wake word and its order ≥ 9 of 10, last chunk to final ≤ 0.3× the order's "
        "length): %s\n",
        atteint ? "met" : "NOT met");
    mettreAJourTableau(
        sources,
        QStringLiteral(
            "through the push-to-talk road, speech 0.2 s after the press, %8 % of intents right, beside "
            "%1 % given straight to the recogniser (generic model %2 %); the wake word and its order "
            "in one breath %16 of %17; first push after a launch heard %9 of %10 (the text on "
            "screen at its release, which a command delivered before it waited for the recogniser: %11 of "
            "%10); "
            "last chunk to final %3× the order's length (%12 / %13 / %14× min / median / max over %15 WAVs, "
            "each "
            "beside the generic model's in turn); %4 of %5 sentences that are no orders read as an "
            "order "
            "(generic %6): %7")
            .arg(QString::number(partCockpit, 'f', 1), QString::number(partGenerique, 'f', 1),
                 QString::number(fin, 'f', 4))
            .arg(ordresInventes)
            .arg(pasDOrdre)
            .arg(ordresInventesGenerique)
            .arg(atteint ? QStringLiteral("met") : QStringLiteral("missed"))
            .arg(QString::number(partRoute, 'f', 1))
            .arg(premieresEntendues)
            .arg(lancements)
            .arg(premieresALaRelache)
            .arg(QString::number(banc::resumer({finsCockpit.begin(), finsCockpit.end()}).min, 'f', 4),
                 QString::number(banc::resumer({finsCockpit.begin(), finsCockpit.end()}).mediane, 'f', 4),
                 QString::number(banc::resumer({finsCockpit.begin(), finsCockpit.end()}).max, 'f', 4))
            .arg(finsCockpit.size())
            .arg(justesMotAppel)
            .arg(essaisMotAppel),
        machine());
    return atteint ? 0 : 1;
}
