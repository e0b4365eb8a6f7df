#include "journeys/Parcours.h"

#include "support/LigneEcoute.h"
#include "support/PulsePrive.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

// A user with an English cockpit holds the push-to-talk key and says orders into the microphone
// (espeak-ng played into a PulseAudio null sink whose monitor is the default input). What goes
// wrong is kept in ~/brelvo/bench-vecu.jsonl: an order the brain (a chat-completions stand-in)
// does not understand, and a call to the reference MCP server's guarded echo that the user
// then cancels. The file and the cockpit's last screen are kept under
// build/artefacts/campagne/vecu/.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveau;

class BenchVecu : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveau = std::make_unique<wxtest::ServeurOpenAIFactice>();
        // What the recogniser hears is not known to the letter: the first order routed is not
        // understood, every later one calls the echo tool.
        s_cerveau->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            if (!r.corps.contains("Operator request:"))
                return wxtest::ServeurOpenAIFactice::json(QStringLiteral("The echo answered."));
            s_demandes << demandeDe(r);
            if (s_demandes.size() == 1)
                return wxtest::ServeurOpenAIFactice::json(QStringLiteral(R"({"agent":"chef","intent":"incompris"})"));
            return wxtest::ServeurOpenAIFactice::json(QStringLiteral(
                R"({"agent":"verificateur","intent":"greet the team","params":{"tool":"everything.echo","toolArgs":{"message":"hello team"}}})"));
        };
        s_pulse = std::make_unique<wxtest::PulsePrive>();
        s_sonPret = s_pulse->demarrer();
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            const QProcessEnvironment son = s_pulse->environnement();
            for (const char *nom : {"PULSE_SERVER", "PULSE_CLIENTCONFIG"})
                k.env.insert(QString::fromLatin1(nom), son.value(QString::fromLatin1(nom)));
            // English: the push-to-talk road then goes through the English recogniser.
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
            const QString everything = wxtest::buildDir()
                                       + "/mcp-serveurs/node_modules/@modelcontextprotocol/server-everything/dist/index.js";
            ASSERT_TRUE(QFile::exists(everything)) << "run scripts/install-deps --tests";
            ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
            const QJsonObject mcp{{"servers", QJsonObject{{"everything", QJsonObject{{"command", "node"},
                                                                                    {"args", QJsonArray{everything, "stdio"}},
                                                                                    {"guarded", QJsonArray{"echo"}}}}}}};
            wxtest::ecrireFichier(k.maison + "/brelvo/mcp.json", QJsonDocument(mcp).toJson());
            wxtest::ecrireFichier(k.maison + "/brelvo/.env",
                                  "BRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\nGROQ_BASE_URL="
                                      + s_cerveau->base().toUtf8() + "\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_pulse.reset();
        s_cerveau.reset();
    }
    void TearDown() override
    {
        // What a person reads afterwards: the bench file and the cockpit as it was left.
        const QString dossier = wxtest::buildDir() + QStringLiteral("/artefacts/campagne/vecu");
        QDir().mkpath(dossier);
        QFile::remove(dossier + QStringLiteral("/bench-vecu.jsonl"));
        QFile::copy(fichierBench(), dossier + QStringLiteral("/bench-vecu.jsonl"));
        c().photo(QStringLiteral("campagne/vecu/apres-vecu.png"));
        Parcours::TearDown();
    }

    // The request as the routing prompt quotes it.
    static QString demandeDe(const wxtest::RequeteOpenAI &r)
    {
        static const QRegularExpression motif(QStringLiteral("Operator request: \"([^\"]*)\""));
        const QString prompt = r.json()["messages"].toArray().last()["content"].toString();
        return motif.match(prompt).captured(1);
    }

    // The objects of a JSON Lines file, up to its last line break.
    static QList<QJsonObject> objetsJson(const QString &chemin)
    {
        QList<QJsonObject> objets;
        for (const QByteArray &l : wxtest::lignesFinies(chemin))
            if (!l.trimmed().isEmpty())
                objets << QJsonDocument::fromJson(l).object();
        return objets;
    }
    static QString fichierBench() { return c().maison + QStringLiteral("/brelvo/bench-vecu.jsonl"); }
    static QList<QJsonObject> lignesBench() { return objetsJson(fichierBench()); }
    static QList<QJsonObject> journalVoix() { return objetsJson(c().support() + QStringLiteral("/voix-locale.jsonl")); }

    qsizetype sessionsVoix()
    {
        qsizetype n = 0;
        for (const QJsonObject &o : journalVoix())
            n += o.value(QStringLiteral("evt")).toString() == QLatin1String("session");
        return n;
    }
    bool reconnaisseurPret()
    {
        for (const QJsonObject &o : journalVoix())
            if (o.value(QStringLiteral("evt")).toString() == QLatin1String("modele")
                && o.value(QStringLiteral("etat")).toString() == QLatin1String("apple-pret"))
                return true;
        return false;
    }
    // The console's prompt line in the recording red: the listening status, then the words.
    wxtest::RougeDeLigne ligneRouge()
    {
        const QImage i = c().photo(QStringLiteral("journeys/BenchVecu-ligne.png"));
        return i.isNull() ? wxtest::RougeDeLigne{} : wxtest::rougeDeLigne(i.copy(270, 851, 600, 20));
    }

    // Right Alt held, the order said into the microphone, the key let go once the words heard
    // show in the console's line: what shows at the release is what is heard.
    void dire(const QString &ordre)
    {
        QTemporaryDir sons;
        const QString wav = wxtest::phraseWav(sons.path(), QStringLiteral("ordre"), QStringLiteral("en-us+klatt"), ordre);
        ASSERT_FALSE(wav.isEmpty()) << "espeak-ng and sox make the spoken order";
        etape(QStringLiteral("the push-to-talk key (right Alt) held down for « %1 »").arg(ordre));
        const qsizetype sessions = sessionsVoix();
        c().xdo({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
        // Let go on every way out, so a failed wait leaves no key held for the next case.
        struct Relacher {
            ~Relacher() { c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")}); }
        } relacher;
        int ecoute = 0;
        ASSERT_TRUE(attendreQue([&] { return sessionsVoix() > sessions; }, QStringLiteral("the voice journal's new capture")));
        ASSERT_TRUE(attendreQue([&] { return (ecoute = ligneRouge().pixels) > 20; },
                                QStringLiteral("the listening status in the console's line")));
        etape(QStringLiteral("« %1 » said into the microphone").arg(ordre));
        ASSERT_TRUE(s_pulse->direDansMicro(wav));
        // What the recogniser makes of espeak's words is not known to the letter: the key is let
        // go once the words in the line have stopped changing for a second.
        int precedent = -1;
        QElapsedTimer pareil;
        pareil.start();
        const bool entendu = attendreQue(
            [&] {
                const int mots = ligneRouge().pixels;
                if (mots != precedent)
                    pareil.restart();
                precedent = mots;
                return mots > 20 && mots != ecoute && pareil.elapsed() >= 1000;
            },
            QStringLiteral("the words heard, shown in the console's line"));
        ASSERT_TRUE(entendu);
    }

    static inline std::unique_ptr<wxtest::PulsePrive> s_pulse;
    static inline bool s_sonPret = false;
    static inline QStringList s_demandes;
};

TEST_F(BenchVecu, ASpokenOrderTheBrainDoesNotUnderstandIsKeptAsSuch)
{
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    passerAccueil();
    etape(QStringLiteral("the English recogniser ready"));
    ASSERT_TRUE(attendreQue([&] { return reconnaisseurPret(); }, QStringLiteral("the recogniser's models loaded"), 120000));
    EXPECT_FALSE(QFile::exists(fichierBench())) << "nothing went wrong yet";

    ASSERT_NO_FATAL_FAILURE(dire(QStringLiteral("paint the moon purple")));
    etape(QStringLiteral("the order routed, not understood, and kept in the bench"));
    ASSERT_TRUE(attendreQue([&] { return !lignesBench().isEmpty(); }, QStringLiteral("a line in bench-vecu.jsonl"), 30000))
        << c().historique().mid(0, 6).join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(s_demandes.size(), 1);
    const QList<QJsonObject> lignes = lignesBench();
    ASSERT_EQ(lignes.size(), 1);
    const QJsonObject l = lignes.first();
    EXPECT_EQ(l.value("signal").toString(), QStringLiteral("incompris"));
    EXPECT_EQ(l.value("intent").toString(), QStringLiteral("incompris"));
    EXPECT_EQ(l.value("agent").toString(), QStringLiteral("chef"));
    // The words that reached the request road, as the brain was asked about them.
    EXPECT_FALSE(s_demandes.first().isEmpty());
    EXPECT_EQ(l.value("phrase").toString(), s_demandes.first());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"))
                    .match(l.value("date").toString())
                    .hasMatch())
        << l.value("date").toString().toStdString();
    EXPECT_EQ(QFile::permissions(fichierBench()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                      | QFileDevice::WriteUser);
}

TEST_F(BenchVecu, ACancelledGreenLightIsKeptWithItsCallSanitised)
{
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    ASSERT_NO_FATAL_FAILURE(dire(QStringLiteral("say hello with echo")));
    etape(QStringLiteral("the echo call held for its green light"));
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("✻ Green light asked: everything.echo")); },
                            QStringLiteral("the held call in the history"), 30000))
        << c().historique().mid(0, 6).join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(s_demandes.size(), 2);

    etape(QStringLiteral("« cancel » typed in the console"));
    commander(QStringLiteral("cancel"));
    etape(QStringLiteral("the call cancelled, and kept in the bench"));
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("✕ Cancelled: everything.echo (nothing was run)")); },
                            QStringLiteral("the cancelled call in the history"), 30000))
        << c().historique().mid(0, 6).join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(attendreQue([&] { return lignesBench().size() == 2; }, QStringLiteral("a second line in bench-vecu.jsonl")));
    const QJsonObject l = lignesBench().last();
    EXPECT_EQ(l.value("signal").toString(), QStringLiteral("greenLightCancelled"));
    EXPECT_EQ(l.value("agent").toString(), QStringLiteral("verificateur"));
    EXPECT_EQ(l.value("intent").toString(), QStringLiteral("greet the team"));
    EXPECT_EQ(l.value("tool").toString(), QStringLiteral("everything.echo"));
    EXPECT_EQ(l.value("args").toString(), QStringLiteral(R"({"message":"…"})"));
    EXPECT_EQ(l.value("phrase").toString(), s_demandes.at(1));
    EXPECT_FALSE(l.contains("context"));
    // The first line is still there, first.
    EXPECT_EQ(lignesBench().first().value("signal").toString(), QStringLiteral("incompris"));
}

} // namespace
