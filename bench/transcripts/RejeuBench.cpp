// A 64 MiB claude transcript replayed into a journal conversation, beside a plain loop that
// reads the same file and parses each line with QJsonDocument, in one run. Prints both times
// (wall and CPU), their ratios, and the longest an event posted to the GUI thread waited there
// meanwhile.
#include "state/Horloge.h"
#include "transcripts/CibleJournal.h"
#include "transcripts/ConversationJournal.h"
#include "transcripts/SuiveurJournal.h"

#include "../commun/SondeFilGUI.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

// Records as claude writes them: the user, thinking, a tool call with usage, an answer.
QByteArray bloc(int i)
{
    const QByteArray n = QByteArray::number(i);
    return R"({"type":"user","message":{"role":"user","content":"Étape )" + n +
           R"( : lance les tests du module et corrige ce qui casse, sans toucher à l'API publique."},"uuid":"u)" + n +
           R"("})" "\n"
           R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"Je regarde d'abord les tests qui échouent, puis le code concerné; la cause la plus probable est le changement de format."}]}})" "\n"
           R"({"type":"assistant","message":{"usage":{"input_tokens":1200,"cache_read_input_tokens":40000},"content":[{"type":"tool_use","id":"t)" + n +
           R"(","name":"Edit","input":{"file_path":"/home/u/projet/src/module_)" + n +
           R"(.py","old_string":"a = 1","new_string":"a = 2"}}]}})" "\n"
           R"({"type":"assistant","message":{"content":[{"type":"text","text":"C'est corrigé :\n```py\ndef f(x):\n    return x + 1\n```\nLes tests passent."}]}})" "\n";
}

// The CPU time of the whole process, every thread.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 taille = (argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 64) * 1024 * 1024;
    QTemporaryDir maison, etat;
    qputenv("HOME", maison.path().toUtf8());
    const QString chantier = maison.path() + QStringLiteral("/projet");
    QDir().mkpath(chantier);
    const QString transcript = CibleJournal::cheminTranscript(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"), chantier);
    QDir().mkpath(QFileInfo(transcript).path());
    qint64 lignes = 0;
    {
        QFile f(transcript);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        for (int i = 0; f.pos() < taille; ++i) {
            f.write(bloc(i));
            lignes += 4;
        }
    }

    // The reference: read, cut, parse.
    QElapsedTimer chrono;
    chrono.start();
    double cpu = cpuMs();
    qint64 objets = 0;
    {
        QFile f(transcript);
        f.open(QIODevice::ReadOnly);
        const QByteArray tout = f.readAll();
        for (const QByteArray &ligne : tout.split('\n'))
            if (!ligne.isEmpty() && QJsonDocument::fromJson(ligne).isObject())
                ++objets;
    }
    const double reference = chrono.nsecsElapsed() / 1e6;
    const double referenceCpu = cpuMs() - cpu;

    // The replay: the follower reads off the GUI thread; the GUI thread's longest wait is timed.
    const std::unique_ptr<Horloge> horloge = Horloge::systeme();
    ConversationJournal conversation(SourceJournal::claude(), etat.path(), *horloge);
    // How much of the replay the GUI thread spends folding events in.
    double pliage = 0, plusLongPliage = 0;
    chrono.restart();
    cpu = cpuMs();
    Sonde sonde;
    conversation.viser(chantier, std::nullopt);
    conversation.demarrer();
    // The GUI thread sleeps in its event loop between shares, as in the cockpit; the replay is
    // over once the whole file is read and folded.
    QEventLoop boucle;
    const auto fin = quint64(QFileInfo(transcript).size());
    const auto verifier = [&] {
        if (conversation.suiveur().decalage() >= fin && !conversation.suiveur().lectureEnCours())
            boucle.quit();
    };
    const auto plier = conversation.suiveur().surEvenements.fonction();
    conversation.suiveur().surEvenements = [&](const EvenementsJournal &e) {
        QElapsedTimer t;
        t.start();
        plier(e);
        const double ms = t.nsecsElapsed() / 1e6;
        pliage += ms;
        plusLongPliage = std::max(plusLongPliage, ms);
        // Once the share has landed.
        QMetaObject::invokeMethod(&boucle, verifier, Qt::QueuedConnection);
    };
    // A last read that brings no event.
    QTimer filet;
    QObject::connect(&filet, &QTimer::timeout, &boucle, verifier);
    filet.start(10);
    boucle.exec();
    const double rejeu = chrono.nsecsElapsed() / 1e6;
    const double rejeuCpu = cpuMs() - cpu;
    sonde.arreter();
    std::printf("transcript %.0f MiB, %lld lines, %lld blocks: replay %.1f ms (CPU %.1f ms), QJsonDocument loop %.1f ms "
                "(CPU %.1f ms), ratio %.2f (CPU %.2f), longest GUI gap %.1f ms (folding on the GUI thread %.1f ms, "
                "the longest share %.1f ms)\n",
                double(QFileInfo(transcript).size()) / 1048576, lignes, qint64(conversation.blocs().size()), rejeu,
                rejeuCpu, reference, referenceCpu, rejeu / reference, rejeuCpu / referenceCpu, sonde.pire(), pliage,
                plusLongPliage);
    return objets == lignes ? 0 : 1;
}
