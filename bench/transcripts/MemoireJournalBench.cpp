// What following a claude transcript costs in memory, for one case per run (a fresh process,
// so each starts from the same heap): "ligne", one valid 210 MiB line among ordinary records;
// "sansfin", 315 MiB with no line feed; "flux", 300 MiB appended at 10 MiB/s while the
// conversation follows. Prints the resident memory the conversation added once it has caught
// up and settled, and the peak meanwhile.
#include "state/Horloge.h"
#include "transcripts/CibleJournal.h"
#include "transcripts/ConversationJournal.h"
#include "transcripts/SuiveurJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr qint64 Mio = 1024 * 1024;

// Records as claude writes them: the user, thinking, a tool call with usage, an answer.
QByteArray bloc(int i)
{
    const QByteArray n = QByteArray::number(i);
    return R"({"type":"user","message":{"role":"user","content":"Étape )" + n +
           R"( : lance les tests du module et corrige ce qui casse, sans toucher à l'API publique."},"uuid":"u)" +
           n +
           R"("})"
           "\n"
           R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"Je regarde d'abord les tests qui échouent, puis le code concerné."}]}})"
           "\n"
           R"({"type":"assistant","message":{"usage":{"input_tokens":1200,"cache_read_input_tokens":40000},"content":[{"type":"tool_use","id":"t)" +
           n + R"(","name":"Edit","input":{"file_path":"/home/u/projet/src/module_)" + n +
           R"(.py","old_string":"a = 1","new_string":"a = 2"}}]}})"
           "\n"
           R"({"type":"assistant","message":{"content":[{"type":"text","text":"C'est corrigé :\n```py\ndef f(x):\n    return x + 1\n```\nLes tests passent."}]}})"
           "\n";
}

// A kind of the process's memory from /proc/self/status, in MiB.
double statut(const char *cle)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &ligne : f.readAll().split('\n'))
        if (ligne.startsWith(cle))
            return ligne.mid(qstrlen(cle)).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Writes `taille` bytes of one user message with no line feed, in slices.
void ecrireLongue(QFile &f, qint64 taille, bool finie)
{
    f.write(R"({"type":"user","message":{"role":"user","content":")");
    const QByteArray tranche(Mio, 'a');
    for (qint64 ecrit = 0; ecrit < taille; ecrit += tranche.size())
        f.write(tranche);
    if (finie)
        f.write("\"},\"uuid\":\"long\"}\n");
}

// Lets the event loop run for `ms`.
void attendre(int ms)
{
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString cas = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("ligne");
    QTemporaryDir maison, etat;
    qputenv("HOME", maison.path().toUtf8());
    const QString chantier = maison.path() + QStringLiteral("/projet");
    QDir().mkpath(chantier);
    const QString transcript =
        CibleJournal::cheminTranscript(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"), chantier);
    QDir().mkpath(QFileInfo(transcript).path());
    QFile f(transcript);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    int i = 0;
    for (; i < 200; ++i)
        f.write(bloc(i));
    if (cas == QLatin1String("ligne")) {
        ecrireLongue(f, 210 * Mio, true);
        for (; i < 400; ++i)
            f.write(bloc(i));
    } else if (cas == QLatin1String("sansfin")) {
        ecrireLongue(f, 315 * Mio, false);
    } else if (cas != QLatin1String("flux")) {
        std::fprintf(stderr, "cas inconnu : %s\n", argv[1]);
        return 2;
    }
    f.flush();

    const std::unique_ptr<Horloge> horloge = Horloge::systeme();
    ConversationJournal conversation(SourceJournal::claude(), etat.path(), *horloge);
    attendre(200);
    const double avant = statut("VmRSS:");
    double pic = avant;
    QTimer releve;
    QObject::connect(&releve, &QTimer::timeout, [&] { pic = std::max(pic, statut("VmRSS:")); });
    releve.start(20);

    // 300 MiB at 10 MiB/s: one slice of records every 100 ms, off the GUI thread.
    std::atomic_bool ecritureFinie = cas != QLatin1String("flux");
    std::thread ecrivain;
    if (cas == QLatin1String("flux"))
        ecrivain = std::thread([&f, &ecritureFinie, i]() mutable {
            const auto debut = std::chrono::steady_clock::now();
            for (int tranche = 0; tranche < 300; ++tranche) {
                QByteArray octets;
                while (octets.size() < Mio)
                    octets += bloc(i++);
                f.write(octets);
                f.flush();
                std::this_thread::sleep_until(debut + std::chrono::milliseconds(100 * (tranche + 1)));
            }
            ecritureFinie = true;
        });

    conversation.viser(chantier, std::nullopt);
    conversation.demarrer();
    QEventLoop boucle;
    QTimer filet;
    QObject::connect(&filet, &QTimer::timeout, &boucle, [&] {
        if (ecritureFinie && conversation.suiveur().decalage() >= quint64(QFileInfo(transcript).size()) &&
            !conversation.suiveur().lectureEnCours())
            boucle.quit();
    });
    filet.start(50);
    boucle.exec();
    if (ecrivain.joinable())
        ecrivain.join();
    // Settled: what is still held a few ticks later.
    attendre(2000);
    releve.stop();
    const double apres = statut("VmRSS:");
    pic = std::max(pic, apres);
    const qsizetype blocs = conversation.blocs().size();
    std::printf(
        "%s: %.0f MiB followed, %lld blocks kept: RSS %.0f → %.0f MiB (%+.0f MiB settled, %+.0f MiB at the "
        "peak)\n",
        qPrintable(cas), double(QFileInfo(transcript).size()) / double(Mio), qint64(blocs), avant, apres,
        apres - avant, pic - avant);
    return 0;
}
