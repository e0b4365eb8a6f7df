#include "journeys/ParcoursMicroAnglais.h"

#include "support/LigneEcoute.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// A user with an English cockpit holds the push-to-talk key and says an order into the
// microphone as a desktop has it: espeak-ng played into a 48 kHz stereo PulseAudio null sink
// whose monitor is itself the default input, which the cockpit records from and converts to
// 16 kHz. The order is heard as the order it is and its effect shows on screen.
namespace {

class PousserParler : public wxtest::ParcoursMicroAnglais {
protected:
    static void SetUpTestSuite() { ouvrirAvecMicro(); }

    // The voice journal's lines, in order.
    QList<QJsonObject> journalVoix()
    {
        QList<QJsonObject> lignes;
        for (const QByteArray &l : journalVoixLocale().split('\n'))
            if (!l.trimmed().isEmpty())
                lignes << QJsonDocument::fromJson(l).object();
        return lignes;
    }
    QStringList evenementsVoix()
    {
        QStringList evts;
        for (const QJsonObject &o : journalVoix())
            evts << o.value(QStringLiteral("evt")).toString();
        return evts;
    }
    // What the journal said of the English recogniser's models: empty while they load.
    QString chargementReconnaisseur()
    {
        for (const QJsonObject &o : journalVoix())
            if (o.value(QStringLiteral("evt")).toString() == QLatin1String("modele") &&
                o.value(QStringLiteral("etat")).toString().startsWith(QLatin1String("apple-")))
                return o.value(QStringLiteral("etat")).toString();
        return {};
    }

    // The console's prompt line: while the key is held, the listening status, then the words
    // heard so far, in the recording red.
    int rougesDeLaLigne() { return rougeDeLaConsole(QStringLiteral("PousserParler-ligne")).pixels; }
};

TEST_F(PousserParler, HoldingTheKeyAndSayingOpenClaudeOpensAClaude)
{
    // What the cockpit made of the words, printed with any failure below.
    const auto temoin = [&] { return c().historique().mid(0, 4).join(QStringLiteral(" | ")).toStdString(); };
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    QTemporaryDir sons;
    const QString ordre = wxtest::phraseWav(sons.path(), QStringLiteral("ordre"),
                                            QStringLiteral("en-us+klatt"), QStringLiteral("open claude"));
    ASSERT_FALSE(ordre.isEmpty()) << "espeak-ng and sox make the spoken order";
    passerAccueil();
    ASSERT_TRUE(agents().isEmpty());
    const QImage avant = photo(QStringLiteral("PousserParler-avant"));

    // The recogniser loads its models for seconds, tens of them on a busy machine, and decodes
    // what was said meanwhile only then: the order is said once the journal says it listens.
    etape(QStringLiteral("the English recogniser ready"));
    QString chargement;
    ASSERT_TRUE(attendreQue([&] { return !(chargement = chargementReconnaisseur()).isEmpty(); },
                            QStringLiteral("the recogniser's models loaded, in the voice journal"), 120000));
    ASSERT_EQ(chargement, QStringLiteral("apple-pret"));

    etape(QStringLiteral("the push-to-talk key (right Alt) held down"));
    const int sessions = int(evenementsVoix().count(QStringLiteral("session")));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    int ecoute = 0;
    ASSERT_TRUE(attendreQue([&] { return evenementsVoix().count(QStringLiteral("session")) > sessions; },
                            QStringLiteral("the voice journal's new capture")));
    ASSERT_TRUE(attendreQue([&] { return (ecoute = rougesDeLaLigne()) > 20; },
                            QStringLiteral("the listening status in the console's line")));

    etape(QStringLiteral("« open claude » said into the microphone"));
    ASSERT_TRUE(s_pulse->direDansMicro(ordre));
    // The key is let go once the whole order shows in place of the listening status.
    ASSERT_TRUE(
        attendreOrdreEntendu(QStringLiteral("PousserParler-ligne"), ecoute, QStringLiteral("open claude")))
        << temoin();
    etape(QStringLiteral("the push-to-talk key let go"));
    c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")});

    etape(QStringLiteral("a claude opened by the spoken order"));
    const QString nom =
        premierAgentPret(QStringLiteral("a new agent in the door's list, its prompt in its pane"), 30000);
    ASSERT_FALSE(nom.isEmpty()) << "history: " << temoin();
    EXPECT_EQ(agents().size(), 1);
    // Its card is drawn on the canvas.
    EXPECT_TRUE(attendreDessin(avant, QRect(40, 80, 1360, 700),
                               QStringLiteral("the new agent's card on the canvas")));
}

// A person presses and speaks at once: the words start 0.2 s after the key goes down, while the
// cockpit still waits to know the key is no chord and its microphone is only opening. They are
// heard from their start, and the order is carried out.
TEST_F(PousserParler, SpeakingAsTheKeyGoesDownIsHeardFromTheStart)
{
    const auto temoin = [&] { return c().historique().mid(0, 4).join(QStringLiteral(" | ")).toStdString(); };
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    QTemporaryDir sons;
    // With no silence before the words: they begin when the sound does.
    const QString brut = wxtest::phraseWav(sons.path(), QStringLiteral("brut"), QStringLiteral("en-us+klatt"),
                                           QStringLiteral("open claude"));
    const QString ordre = sons.filePath(QStringLiteral("ordre.wav"));
    ASSERT_FALSE(brut.isEmpty()) << "espeak-ng and sox make the spoken order";
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("sox"), {brut, ordre, QStringLiteral("silence"), QStringLiteral("1"),
                                                  QStringLiteral("0.01"), QStringLiteral("1%")}),
        0);
    passerAccueil();
    ASSERT_TRUE(reconnaisseurAnglaisPret());
    const int avant = int(agents().size());

    etape(QStringLiteral("the push-to-talk key down, « open claude » said 0.2 s after"));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    QDeadlineTimer apresAppui(200);
    while (!apresAppui.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(s_pulse->jouerDansMicro(ordre));
    QDeadlineTimer finDesMots(250);
    while (!finDesMots.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    photo(QStringLiteral("PousserParler-des-l-appui"));
    c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")});

    etape(QStringLiteral("a claude opened by the spoken order"));
    EXPECT_TRUE(attendreQue([&] { return int(agents().size()) > avant; },
                            QStringLiteral("a new claude in the door's list"), 30000))
        << "history: " << temoin() << "\nvoice journal: " << journalVoixLocale().right(1200).constData();
}

} // namespace
