// A 64 MiB claude transcript replayed into a journal conversation, beside a plain loop that
// reads the same file and parses each line with QJsonDocument, in one run. Prints both times,
// their ratio, and the longest the GUI thread went without turning its event loop meanwhile.
#include "state/Horloge.h"
#include "transcripts/CibleJournal.h"
#include "transcripts/ConversationJournal.h"
#include "transcripts/SuiveurJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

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
        for (int i = 0; f.size() < taille; ++i) {
            f.write(bloc(i));
            lignes += 4;
        }
    }

    // The reference: read, cut, parse.
    QElapsedTimer chrono;
    chrono.start();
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

    // The replay: the follower reads off the GUI thread; the GUI thread's longest gap is timed.
    const std::unique_ptr<Horloge> horloge = Horloge::systeme();
    ConversationJournal conversation(SourceJournal::claude(), etat.path(), *horloge);
    QElapsedTimer ecart;
    double pire = 0;
    QTimer battement;
    battement.setTimerType(Qt::PreciseTimer);
    QObject::connect(&battement, &QTimer::timeout, [&] {
        pire = std::max(pire, ecart.nsecsElapsed() / 1e6);
        ecart.restart();
    });
    const qint64 blocsAttendus = lignes; // user, reasoning (+tool), answer: 3 blocks per 4 lines
    chrono.restart();
    ecart.start();
    battement.start(1);
    conversation.viser(chantier, std::nullopt);
    conversation.demarrer();
    // How much of the replay the GUI thread spends folding events in.
    double pliage = 0, plusLongPliage = 0;
    const auto plier = conversation.suiveur().surEvenements;
    conversation.suiveur().surEvenements = [&](const EvenementsJournal &e) {
        QElapsedTimer t;
        t.start();
        plier(e);
        const double ms = t.nsecsElapsed() / 1e6;
        pliage += ms;
        plusLongPliage = std::max(plusLongPliage, ms);
    };
    // The file no longer changes: its size is taken once, not at every turn of the loop.
    const auto fin = quint64(QFileInfo(transcript).size());
    while (conversation.suiveur().decalage() < fin || conversation.suiveur().lectureEnCours())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double rejeu = chrono.nsecsElapsed() / 1e6;
    battement.stop();
    std::printf("transcript %.0f MiB, %lld lines, %lld blocks: replay %.1f ms, QJsonDocument loop %.1f ms, ratio %.2f, "
                "longest GUI gap %.1f ms (folding on the GUI thread %.1f ms, the longest share %.1f ms)\n",
                double(QFileInfo(transcript).size()) / 1048576, lignes, qint64(conversation.blocs().size()), rejeu,
                reference, rejeu / reference, pire, pliage, plusLongPliage);
    (void)blocsAttendus;
    (void)objets;
    return 0;
}
