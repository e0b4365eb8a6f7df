// The wake word heard through the cockpit's own live road: a PulseAudio server of the bench's
// own whose default source is the monitor of a 48 kHz stereo null sink, the spotter the cockpit
// runs (its pocketsphinx keyword models, its microphone that records the default source and
// converts it to 16 kHz mono, its 1.6 s window looked at every 0.8 s) on the wall clock.
// espeak-ng says the wake word before five orders, in two voices at two speeds taking turns,
// each played at 48 kHz into the sink: the share of them that wakes the spotter, and how long
// after the words began it woke (min / median / max). Then ordinary speech
// without the wake word (English and French sentences, three voices, several speeds) for
// `--soak` seconds (120 by default; 600 for the ten-minute run): how many times it woke.
// Usage: motappel_bench <sources> [--soak <seconds>]; prints its figures and updates its row
// of bench/README.md.

#include "kit/temps/Horloge.h"
#include "platform/audio/MicroQt.h"
#include "platform/audio/MotAppelPocketsphinx.h"
#include "support/PulsePrive.h"
#include "voice/WakeSpotter.h"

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

const QStringList kAppels{
    "Harlune, open a terminal",  "Harlune, what time is it", "Harlune, close the terminal",
    "Harlune, show me the crew", "Harlune, stop everything",
};
// espeak-ng's default voice, which a user's first try uses, and its American one.
const QStringList kVoix{"en", "en-us"};
const QList<int> kVitesses{130, 175};

// Talk at a desk, none of it the wake word; some of it near it ("Harlem", "hard line", "lune").
const QStringList kParoles{
    "Let me check the logs before we merge this branch.",
    "The build failed again last night because of a missing header.",
    "I think we should refactor the parser first and then write the tests.",
    "Can you open the pull request and ask Marlene to review it?",
    "The deployment pipeline takes about twelve minutes on a good day.",
    "We hardly ever touch the billing module, so be careful there.",
    "Our launch is planned for the end of the month, after the holidays.",
    "Please explain how this function handles a null pointer.",
    "The harness runs every test in its own temporary folder.",
    "Good morning everyone, let's start with the status of the release.",
    "I had lunch with Carl and we talked about the hard line on the budget.",
    "The cache layer returns stale values when the clock drifts.",
    "Where did I put my glasses? I had them a minute ago.",
    "This looks good to me, but the naming could be clearer.",
    "The moon was full last night and I could not sleep at all.",
    "We need a new terminal window for the database migration.",
    "The server in Harlem went down twice this week.",
    "Thank you very much, that was really helpful.",
    "Could you summarize what the agent did in the last hour?",
    "Run the linter and fix the warnings before you commit.",
    "Honestly, I prefer the older layout of the dashboard.",
    "Our line manager wants a report by Friday.",
    "The parliament voted on the new law this morning.",
    "Start the recording when everyone has joined the call.",
};
const QStringList kParolesFr{
    "Je vais regarder les journaux avant de fusionner la branche.",
    "La lune était pleine hier soir et je n'ai pas dormi.",
    "Parlons du budget avant la réunion de jeudi.",
    "Il faut une nouvelle fenêtre de terminal pour la migration.",
    "Peux-tu résumer ce que l'agent a fait depuis une heure ?",
    "Le parlement a voté la nouvelle loi ce matin.",
};

// espeak-ng's words at 48 kHz stereo, as a desktop's sound server plays them, with silence around.
QString dire(const QTemporaryDir &dossier, const QString &voix, int vitesse, const QString &texte,
             double apres = 0.6)
{
    const QString brut = dossier.filePath("brut.wav"), wav = dossier.filePath("dit.wav");
    if (QProcess::execute("espeak-ng", {"-v", voix, "-s", QString::number(vitesse), "-w", brut, texte}) != 0)
        return {};
    if (QProcess::execute("sox",
                          {brut, "-r", "48000", "-c", "2", wav, "pad", "0.3", QString::number(apres)}) != 0)
        return {};
    return wav;
}

void attendre(int ms)
{
    QDeadlineTimer fin(ms);
    while (!fin.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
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
    const QString cle = QStringLiteral("| `mot-appel.sh` |");
    const QString ligne =
        QStringLiteral(
            "%1 the wake word through the cockpit's live road: espeak-ng's \"Harlune, …\" before 5 orders (2 "
            "voices "
            "× 2 speeds, 20 WAVs) played at 48 kHz by PulseAudio into a stereo null sink whose monitor is "
            "the "
            "default source, recorded by the cockpit's microphone, converted to 16 kHz and spotted by the "
            "cockpit's wake-word spotter on the wall clock; then speech without the wake word (English and "
            "French, 3 voices) | none | ≥ 90 % of the wake words heard; no wake in 10 minutes of speech "
            "without it | %2 | %3 |")
            .arg(cle, chiffre, surQuoi);
    QStringList lignes;
    QFile f(chemin);
    if (f.open(QIODevice::ReadOnly))
        lignes = QString::fromUtf8(f.readAll()).split(u'\n');
    f.close();
    const auto entete = std::find_if(lignes.begin(), lignes.end(),
                                     [](const QString &l) { return l.startsWith("| bench |"); });
    if (entete == lignes.end())
        return;
    // Rows are kept in the order of their scripts' names.
    auto it = entete + 2;
    while (it != lignes.end() && it->startsWith(u'|') && !it->startsWith(cle) && *it < cle)
        ++it;
    if (it != lignes.end() && it->startsWith(cle))
        *it = ligne;
    else
        lignes.insert(it, ligne);
    QSaveFile sortie(chemin);
    if (sortie.open(QIODevice::WriteOnly)) {
        sortie.write(lignes.join(u'\n').toUtf8());
        sortie.commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString sources = args.size() > 1 ? args.at(1) : QStringLiteral(".");
    int soak = 120;
    if (const qsizetype i = args.indexOf("--soak"); i > 0 && i + 1 < args.size())
        soak = std::max(1, args.at(i + 1).toInt());

    QTemporaryDir dossier;
    wxtest::PulsePrive pulse(wxtest::PulsePrive::Micro::moniteur48k);
    if (!pulse.demarrer()) {
        std::fprintf(stderr, "pulseaudio est requis : %s\n", qPrintable(pulse.erreur()));
        return 2;
    }
    {
        MicroQt sonde;
        std::printf("micro : %d Hz, %d canaux, converti en 16 kHz mono\n", sonde.hz(), sonde.canaux());
    }
    const std::unique_ptr<Horloge> horloge = Horloge::systeme();
    WakeSpotter spotter(std::make_unique<MotAppelPocketsphinx>(), std::make_unique<MicroQt>(), *horloge);
    int reveils = 0;
    QString erreur;
    spotter.onWake = [&] { ++reveils; };
    spotter.onError = [&](const QString &m) { erreur = m; };
    spotter.onListeningChange = [](bool) {};
    spotter.start();
    QDeadlineTimer chargement(120000);
    while (!spotter.listening() && erreur.isEmpty() && !chargement.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!spotter.listening()) {
        std::fprintf(stderr, "le guetteur n'écoute pas : %s\n", qPrintable(erreur));
        return 2;
    }

    // The four voices and speeds take turns phrase by phrase, so that the machine's load falls
    // on each alike.
    struct Facon {
        QString voix;
        int vitesse;
        int entendus = 0, dits = 0;
    };
    QList<Facon> facons;
    for (int vitesse : kVitesses)
        for (const QString &voix : kVoix)
            facons.append({voix, vitesse});
    int entendus = 0, dits = 0;
    std::vector<double> delais; // from the start of the words to the wake, in seconds
    QElapsedTimer depuis;
    double reveilA = -1;
    spotter.onWake = [&] {
        ++reveils;
        reveilA = double(depuis.nsecsElapsed()) / 1e9;
    };
    for (const QString &appel : kAppels) {
        for (Facon &f : facons) {
            const QString wav = dire(dossier, f.voix, f.vitesse, appel);
            if (wav.isEmpty()) {
                std::fprintf(stderr, "espeak-ng et sox sont requis\n");
                return 2;
            }
            const int avant = reveils;
            depuis.start();
            if (!pulse.direDansMicro(wav)) {
                std::fprintf(stderr, "paplay : %s\n", qPrintable(pulse.erreur()));
                return 2;
            }
            // The last window that holds the word is looked at within two hops of its end.
            QDeadlineTimer fin(2500);
            while (reveils == avant && !fin.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            ++dits;
            ++f.dits;
            if (reveils > avant) {
                ++entendus;
                ++f.entendus;
                // The words start after the 0.3 s of silence before them.
                delais.push_back(reveilA - 0.3);
                // Deaf for 3 s after a wake: the next words come once it hears again.
                attendre(3200);
            } else {
                std::printf("  manqué (%s, %d) : « %s »\n", qPrintable(f.voix), f.vitesse, qPrintable(appel));
            }
        }
    }
    spotter.onWake = [&] { ++reveils; };
    QStringList parFacon;
    for (const Facon &f : facons)
        parFacon << QStringLiteral("%1 at %2 words/min %3/%4")
                        .arg(f.voix)
                        .arg(f.vitesse)
                        .arg(f.entendus)
                        .arg(f.dits);
    std::sort(delais.begin(), delais.end());
    const QString delai = delais.empty() ? QStringLiteral("—")
                                         : QStringLiteral("%1 / %2 / %3 s")
                                               .arg(delais.front(), 0, 'f', 2)
                                               .arg(delais[delais.size() / 2], 0, 'f', 2)
                                               .arg(delais.back(), 0, 'f', 2);
    std::printf("%s ; réveil après le début des mots (min / médiane / max) : %s\n",
                qPrintable(parFacon.join(", ")), qPrintable(delai));

    // Speech without the wake word, sentence after sentence, until `soak` seconds were said.
    const int reveilsAvant = reveils;
    QElapsedTimer parole;
    parole.start();
    const QStringList voixParole{"en", "en-us", "en-us+klatt"};
    int n = 0;
    double secondes = 0;
    while (secondes < soak) {
        const bool fr = n % 5 == 4;
        const QString texte =
            fr ? kParolesFr.at((n / 5) % kParolesFr.size()) : kParoles.at(n % kParoles.size());
        const QString voix =
            fr ? QStringLiteral("fr") : voixParole.at((n / kParoles.size() + n) % voixParole.size());
        const int vitesse = 130 + (n % 3) * 25;
        ++n;
        const QString wav = dire(dossier, voix, vitesse, texte, 0.2);
        QElapsedTimer t;
        t.start();
        const int avant = reveils;
        if (wav.isEmpty() || !pulse.direDansMicro(wav)) {
            std::fprintf(stderr, "paplay : %s\n", qPrintable(pulse.erreur()));
            return 2;
        }
        secondes += double(t.elapsed()) / 1000.0;
        if (reveils > avant)
            std::printf("  réveil sans le mot (%s, %d) : « %s »\n", qPrintable(voix), vitesse,
                        qPrintable(texte));
    }
    attendre(1700);
    const int fauxReveils = reveils - reveilsAvant;
    spotter.stop();

    const double part = 100.0 * entendus / double(dits);
    const bool entendre = part >= 90.0;
    const bool silence = fauxReveils == 0;
    std::printf("mot d'appel entendu %d fois sur %d (%.0f %%) ; %d réveil(s) en %.0f s de parole sans lui\n",
                entendus, dits, part, fauxReveils, secondes);
    std::printf("goal (≥ 90 %% of the wake words heard): %d of %d: %s\n", entendus, dits,
                entendre ? "met" : "NOT met");
    std::printf("goal (no wake in %.0f s of speech without it): %d: %s\n", secondes, fauxReveils,
                silence ? "met" : "NOT met");
    mettreAJourTableau(sources,
                       QStringLiteral("heard %1 of %2 (%3 %: %7), woken %8 after the words began (min / "
                                      "median / max); %4 wake(s) in %5 s of speech without it: %6")
                           .arg(entendus)
                           .arg(dits)
                           .arg(qRound(part))
                           .arg(fauxReveils)
                           .arg(qRound(secondes))
                           .arg(entendre && silence
                                    ? (secondes >= 600 ? QStringLiteral("met")
                                                       : QStringLiteral("met over this shorter soak"))
                                    : QStringLiteral("missed"))
                           .arg(parFacon.join(", "), delai),
                       machine());
    return entendre && silence ? 0 : 1;
}
