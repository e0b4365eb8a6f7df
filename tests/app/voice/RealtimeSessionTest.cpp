#include "kit/voice/ContratVoix.h"
#include "kit/voice/IntentionHarlune.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/RealtimeAudio.h"
#include "kit/voice/RealtimeProvider.h"
#include "kit/voice/TonVoix.h"
#include "mainwindow/VueRacine.h"
#include "platform/UserDefaults.h"
#include "settings/SonsEvenements.h"
#include "voice/VoiceEngine.h"
#include "voicecost/JournalVoixRealtime.h"
#include "voicecost/MetriquesVoix.h"
#include "voicecost/RegistreVoixUsage.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/FournisseurRealtimeFactice.h"
#include "support/HorlogeSimulee.h"
#include "support/MicroFactice.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using wxtest::attendre;

QJsonObject json(const char *texte)
{
    return QJsonDocument::fromJson(texte).object();
}
QJsonObject envoyer(const char *evenement)
{
    return {{"envoyer", json(evenement)}};
}
QJsonObject envoyer(const QJsonObject &evenement)
{
    return {{"envoyer", evenement}};
}
QJsonObject attendreType(const char *type)
{
    return {{"attendre", type}};
}

QJsonObject appel(const char *nom, const char *id, const char *args)
{
    return envoyer(QJsonObject{
        {"type", "response.output_item.done"},
        {"item",
         QJsonObject{{"type", "function_call"}, {"name", nom}, {"call_id", id}, {"arguments", args}}}});
}

QJsonObject audio(qsizetype octets)
{
    return envoyer(QJsonObject{{"type", "response.output_audio.delta"},
                               {"delta", QString::fromLatin1(QByteArray(octets, '\x01').toBase64())}});
}

// The opening every connection plays: created, the settings awaited, then confirmed.
QJsonArray ouverture()
{
    return {envoyer(R"({"type":"session.created","session":{"id":"s"}})"), attendreType("session.update"),
            envoyer(R"({"type":"session.updated","session":{"id":"s"}})")};
}

// A player that keeps what it was given.
struct LecteurNote final : LecteurPCM {
    struct Etat {
        bool enMarche = false;
        QList<size_t> tampons;
    };
    explicit LecteurNote(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    std::optional<QString> demarrer() override
    {
        etat->enMarche = true;
        return std::nullopt;
    }
    bool enMarche() const override { return etat->enMarche; }
    void planifier(const std::vector<float> &e) override { etat->tampons << e.size(); }
    void arreter() override { etat->enMarche = false; }
    std::shared_ptr<Etat> etat;
};

class RealtimeSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("WX_SUPPORT_DIR", etat.path().toUtf8());
        env.insert("WX_VOIX_USAGE", etat.filePath("voix-usage.jsonl"));
    }
    void TearDown() override
    {
        engine.reset();
        qunsetenv("WX_SUPPORT_DIR");
        JournalVoixRealtime::setHorloge([] { return QDateTime::currentDateTimeUtc(); });
        auto d = UserDefaults::ouvrir();
        d->remove("realtimeMode");
        d->remove("cumulVoixDuJour");
        d->remove("realtimeContratV2");
    }

    bool demarrer(QJsonArray scenario) { return fournisseur.demarrer(scenario); }

    VoiceEngine &moteur()
    {
        if (engine)
            return *engine;
        VoiceEngine::Dependances d;
        auto h = std::make_unique<wxtest::HorlogeSimulee>();
        horloge = h.get();
        d.horloge = std::move(h);
        JournalVoixRealtime::setHorloge([this] { return horloge->maintenant(); });
        auto m = std::make_unique<wxtest::MicroFactice>();
        micro = m.get();
        d.micro = std::move(m);
        d.sousTests = [] { return true; };
        d.cleRealtime = [] { return true; };
        d.releve = [this](const TonVoix &) -> std::optional<RealtimeConfig::Releve> {
            if (cle.isEmpty())
                return std::nullopt;
            RealtimeProvider p = RealtimeProvider::openai();
            p.endpoint = fournisseur.url();
            return RealtimeConfig::Releve{p, cle, "gpt-realtime-2.1-mini", "marin"};
        };
        d.ton = [] { return TonVoix::sobre(); };
        d.environnement = [this] { return env; };
        d.casquePrive = [this] { return casque; };
        d.lecteurPour = [this](int hz, SonsEvenements::Canal canal) {
            lecteursFaits << std::pair{hz, canal};
            return std::make_unique<LecteurNote>(lecteur);
        };
        engine = std::make_unique<VoiceEngine>(std::move(d));
        engine->setRealtimeMode(true);
        engine->onRealtimeCommand = [this](const QString &t) { commandes << t; };
        engine->onRealtimeConfirm = [this](bool v) { verdicts << v; };
        engine->onRealtimeError = [this](const QString &t) { erreurs << t; };
        engine->onRealtimeSummary = [this](const QString &t) { resumes << t; };
        engine->onVoixBudget = [this](const QString &t) { budgets << t; };
        engine->onConversationEtat = [this](bool o) { etats << o; };
        engine->mondePourRealtime = [this] { return monde; };
        return *engine;
    }

    // The connection is up and its settings confirmed.
    bool pret(int connexions = 1)
    {
        return attendre([&] {
            int n = 0;
            for (const QJsonObject &f : fournisseur.faits())
                n += f.value("evenement") == "etape" && f.value("etape").toObject().contains("envoyer") &&
                     f.value("etape").toObject().value("envoyer").toObject().value("type") ==
                         "session.updated";
            return n >= connexions;
        });
    }

    QList<QJsonObject> journal(const QString &evt = {})
    {
        QList<QJsonObject> l;
        QFile f(etat.filePath("voix-realtime.jsonl"));
        if (!f.open(QIODevice::ReadOnly))
            return l;
        for (const QByteArray &ligne : f.readAll().split('\n'))
            if (!ligne.isEmpty()) {
                const QJsonObject o = QJsonDocument::fromJson(ligne).object();
                if (evt.isEmpty() || o.value("evt") == evt)
                    l << o;
            }
        return l;
    }
    QList<LigneVoixUsage> registre()
    {
        QFile f(etat.filePath("voix-usage.jsonl"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return RegistreVoixUsage::lire(QString::fromUtf8(f.readAll()));
    }
    // Runs what the client's thread handed over.
    void digerer() { QCoreApplication::processEvents(); }

    wxtest::EnFrancais fr;
    QTemporaryDir etat;
    QProcessEnvironment env;
    QString cle = QStringLiteral("sk-test-cle-secrete-9c1e");
    bool casque = false;
    MondeVoix monde;
    wxtest::FournisseurRealtimeFactice fournisseur;
    wxtest::HorlogeSimulee *horloge = nullptr;
    wxtest::MicroFactice *micro = nullptr;
    std::shared_ptr<LecteurNote::Etat> lecteur = std::make_shared<LecteurNote::Etat>();
    QList<std::pair<int, SonsEvenements::Canal>> lecteursFaits;
    std::unique_ptr<VoiceEngine> engine;
    QStringList commandes, erreurs, resumes, budgets;
    QList<bool> verdicts, etats;
};

} // namespace

TEST_F(RealtimeSessionTest, AShortTurnClosesWhenItsAnswerHasPlayedAndSaysWhatItCost)
{
    QJsonArray s = ouverture();
    s << audio(96'000) << attendreType("input_audio_buffer.commit")
      << envoyer(R"({"type":"response.done","response":{"usage":{"input_tokens":100,"output_tokens":50}}})");
    ASSERT_TRUE(demarrer(s));
    VoiceEngine &e = moteur();
    ASSERT_TRUE(e.beginRealtimeSession(false));
    EXPECT_TRUE(e.isRecording());
    micro->tapNatif(std::vector<float>(1024, 0.25f), 16000);
    ASSERT_TRUE(attendre([&] { return e.enTrainDeParler(); }));
    horloge->avancer(500ms);
    e.stopRealtimeCommand();
    EXPECT_FALSE(e.isRecording());
    ASSERT_TRUE(attendre([&] { return e.metriquesVoix().tours == 1; }));
    digerer();
    // 48,000 samples are 2 s; the first came 0.5 s ago: 1.5 s to play and one more.
    horloge->avancer(2499ms);
    EXPECT_TRUE(e.realtimeActive());
    horloge->avancer(1ms);
    EXPECT_FALSE(e.realtimeActive());
    ASSERT_FALSE(resumes.isEmpty());
    EXPECT_TRUE(resumes.last().startsWith("Realtime — 3.0 s · ~")) << resumes.last().toStdString();

    ASSERT_EQ(fournisseur.recusDeType("input_audio_buffer.append").size(), 1);
    const auto fin = journal("fin");
    ASSERT_EQ(fin.size(), 1);
    EXPECT_EQ(fin[0].value("raison").toString(), "réponse terminée");
    ASSERT_EQ(registre().size(), 1);
    EXPECT_EQ(registre()[0].tours, 1);
    EXPECT_EQ(registre()[0].secondes, 3);
    // The key went into the handshake only.
    QFile j(etat.filePath("voix-realtime.jsonl"));
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    EXPECT_FALSE(j.readAll().contains(cle.toUtf8()));
    EXPECT_TRUE(
        fournisseur.poignee().value("entetes").toObject().value("Authorization").toString().endsWith(cle));
}

// One converter serves the whole tap: over many buffers the wire gets the device's samples at
// 24 kHz with none lost between buffers (a few milliseconds wait in the filter), and a device
// that changes rate under the tap gets a converter of its own rate.
TEST_F(RealtimeSessionTest, TheTapSendsChannelZeroResampledFromTheDeviceRateWithOneConverter)
{
    ASSERT_TRUE(demarrer(ouverture()));
    VoiceEngine &e = moteur();
    micro->frequence = 48000;
    ASSERT_TRUE(e.beginRealtimeSession(false));
    ASSERT_TRUE(micro->tapNatif);
    EXPECT_FALSE(micro->tap);
    const auto recus = [&] {
        std::vector<qint16> s;
        for (const QJsonObject &o : fournisseur.recusDeType("input_audio_buffer.append")) {
            const QByteArray pcm = QByteArray::fromBase64(o.value("audio").toString().toLatin1());
            for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
                s.push_back(qint16(quint8(pcm[i]) | (quint8(pcm[i + 1]) << 8)));
        }
        return s;
    };
    const struct {
        int hz;
        int tampons;
    } cas[] = {{48000, 40}, {44100, 40}, {16000, 40}};
    size_t avant = 0;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.hz);
        for (int t = 0; t < c.tampons; ++t)
            micro->tapNatif(std::vector<float>(1024, 0.25f), c.hz);
        // 24 kHz worth of the buffers, less what the filter still holds (at most 10 ms).
        const double attendu = double(c.tampons) * 1024 * 24000 / c.hz;
        ASSERT_TRUE(attendre([&] { return double(recus().size() - avant) >= attendu - 240; }))
            << recus().size() - avant << " of " << attendu;
        const std::vector<qint16> s = recus();
        EXPECT_LE(double(s.size() - avant), attendu + 1);
        // Past the filter's start, the level is the device's: 0.25 in 16-bit PCM.
        for (size_t i = avant + 480; i < s.size(); ++i)
            ASSERT_NEAR(s[i], 8192, 2) << i;
        avant = s.size();
    }
    EXPECT_DOUBLE_EQ(e.audioLevel(), 1.0); // 0.25 × 12, capped
}

TEST_F(RealtimeSessionTest, TheAnswerPlaysOnTheConversationChannelAndSilencedSpeechCutsOnlyThatAnswer)
{
    QJsonArray s = ouverture();
    s << audio(9600);
    ASSERT_TRUE(demarrer(s));
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    ASSERT_TRUE(attendre([&] { return lecteur->tampons.size() == 1; }));
    EXPECT_EQ(lecteursFaits,
              (QList<std::pair<int, SonsEvenements::Canal>>{{24000, SonsEvenements::Canal::conversation}}));
    EXPECT_EQ(lecteur->tampons[0], 4800u);
    // A barge-in silences the voice: the rest of that answer is not heard.
    e.stopAllSpeech();
    EXPECT_FALSE(lecteur->enMarche);
    fournisseur.ajouter(audio(9600));
    ASSERT_TRUE(attendre([&] { return e.enTrainDeParler(); }));
    EXPECT_EQ(lecteur->tampons.size(), 1);
    // The next answer is.
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{}})"));
    ASSERT_TRUE(attendre([&] { return !e.enTrainDeParler(); }));
    EXPECT_TRUE(lecteur->enMarche);
    fournisseur.ajouter(audio(4800));
    ASSERT_TRUE(attendre([&] { return lecteur->tampons.size() == 2; }));
    EXPECT_EQ(lecteur->tampons[1], 2400u);
    e.terminerConversation("raccroché", {});
    EXPECT_EQ(lecteursFaits.size(), 1);
}

// The edge tells the announcements when the user is busy: the conversation's open microphone
// must not hold them for as long as it lasts.
TEST_F(RealtimeSessionTest, TheEdgeRestsWhileTheConversationListensAndShowsTheModelSpeaking)
{
    QJsonArray s = ouverture();
    s << attendreType("input_audio_buffer.append") << audio(4800);
    ASSERT_TRUE(demarrer(s));
    FXVocalBus bus;
    VoiceEngine &e = moteur();
    e.fxVocal = &bus;
    e.demarrerConversation();
    ASSERT_TRUE(e.isRecording());
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::repos);
    micro->tapNatif(std::vector<float>(1024, 0.1f), 48000);
    ASSERT_TRUE(attendre([&] { return bus.etatBord() == FXVocalBus::EtatBord::parole; }));
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{}})"));
    ASSERT_TRUE(attendre([&] { return bus.etatBord() == FXVocalBus::EtatBord::repos; }));
    e.terminerConversation("raccroché", {});
    // A push-to-talk turn is a capture: the edge listens.
    ASSERT_TRUE(e.beginRealtimeSession(false));
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::ecoute);
}

TEST_F(RealtimeSessionTest, ANewOpeningReplacesTheSessionInFlight)
{
    ASSERT_TRUE(demarrer(ouverture()));
    VoiceEngine &e = moteur();
    ASSERT_TRUE(e.beginRealtimeSession(false));
    ASSERT_TRUE(pret());
    ASSERT_TRUE(e.beginRealtimeSession(false));
    const auto fin = journal("fin");
    ASSERT_EQ(fin.size(), 1);
    EXPECT_EQ(fin[0].value("raison").toString(), "session remplacée");
    EXPECT_EQ(journal("connexion").size(), 2);
    ASSERT_TRUE(attendre([&] { return fournisseur.fin().has_value(); }));
    EXPECT_EQ(fournisseur.fin()->value("code").toInt(), 1001);
    e.closeRealtimeSession("fermé");
    e.closeRealtimeSession("fermé"); // twice is harmless
    EXPECT_EQ(journal("fin").size(), 2);
}

TEST_F(RealtimeSessionTest, CallsOfOneResponseRunInTurnAndTheModelIsAskedOnce)
{
    QJsonArray s = ouverture();
    s << appel("handle_command", "c1", R"({"text":"ouvre claude"})")
      << appel("handle_command", "c2", R"({"text":"puis codex"})")
      << envoyer(R"({"type":"response.done","response":{"usage":{"output_tokens":3}}})");
    ASSERT_TRUE(demarrer(s));
    VoiceEngine &e = moteur();
    UserDefaults::ouvrir()->setValue("realtimeContratV2", false);
    ASSERT_TRUE(e.beginRealtimeSession(false));
    // Both calls and the end of the response are in before anything is answered.
    ASSERT_TRUE(attendre([&] { return e.metriquesVoix().tours == 1; }));
    digerer();
    EXPECT_EQ(commandes, QStringList{"ouvre claude"});
    EXPECT_TRUE(e.appelRealtimeEnAttente());
    e.consumeRealtimeReply("  Claude est ouvert.\n");
    EXPECT_EQ(commandes, (QStringList{"ouvre claude", "puis codex"}));
    e.consumeRealtimeReply("");
    ASSERT_TRUE(attendre([&] { return fournisseur.recusDeType("response.create").size() == 1; }));
    EXPECT_EQ(fournisseur.sortiesVers("c1"), QStringList{"Claude est ouvert."});
    EXPECT_EQ(fournisseur.sortiesVers("c2"), QStringList{"OK"});
    // The request came after the second output.
    const QStringList types = fournisseur.typesRecus();
    EXPECT_EQ(types.last(), "response.create");
    EXPECT_EQ(types.count("response.create"), 1);
    // A reply with no call pending goes nowhere.
    e.consumeRealtimeReply("tard");
    EXPECT_FALSE(e.appelRealtimeEnAttente());
}

TEST_F(RealtimeSessionTest, UnansweredCallsGetTheDeferredReplyOrTheAbandonOnClose)
{
    QJsonArray s = ouverture();
    s << appel("handle_command", "c1", R"({"text":"lance les tests"})");
    ASSERT_TRUE(demarrer(s));
    VoiceEngine &e = moteur();
    UserDefaults::ouvrir()->setValue("realtimeContratV2", false);
    ASSERT_TRUE(e.beginRealtimeSession(false));
    ASSERT_TRUE(attendre([&] { return commandes.size() == 1; }));
    horloge->avancer(14'999ms);
    EXPECT_TRUE(e.appelRealtimeEnAttente());
    horloge->avancer(1ms);
    ASSERT_TRUE(attendre([&] { return !fournisseur.sortiesVers("c1").isEmpty(); }));
    EXPECT_EQ(fournisseur.sortiesVers("c1"), QStringList{"Lancé — je te préviens sur le canvas."});
    EXPECT_TRUE(resumes.contains("Réponse différée — la voix a rendu la main avant l'agent."));

    // One call running and two queued at the close: each is told not to wait.
    fournisseur.ajouter(appel("handle_command", "c2", R"({"text":"a"})"));
    fournisseur.ajouter(appel("confirm", "c3", R"({"verdict":true})"));
    fournisseur.ajouter(appel("handle_command", "c4", R"({"text":"b"})"));
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{"usage":{"output_tokens":3}}})"));
    ASSERT_TRUE(attendre([&] { return e.metriquesVoix().tours == 1; }));
    digerer();
    EXPECT_EQ(commandes.size(), 2);
    e.closeRealtimeSession("fermé");
    ASSERT_TRUE(attendre([&] { return fournisseur.fin().has_value(); }));
    for (const char *id : {"c2", "c3", "c4"})
        EXPECT_EQ(fournisseur.sortiesVers(id),
                  QStringList{"interrompu — n'attends pas ce résultat, réponds à ce qui vient d'être dit."})
            << id;
    EXPECT_EQ(fournisseur.fin()->value("code").toInt(), 1001);
    EXPECT_TRUE(verdicts.isEmpty());
}

TEST_F(RealtimeSessionTest, IntentsOfTheSecondContractAnswerAtOnceAndVerdictsMustBeBooleans)
{
    QJsonArray s = ouverture();
    s << appel("etat", "c1", "{}") << envoyer(R"({"type":"response.done","response":{}})")
      << attendreType("response.create") << appel("confirm", "c2", R"({"verdict":null,"note":"not true"})");
    ASSERT_TRUE(demarrer(s));
    VoiceEngine &e = moteur();
    e.onRealtimeIntent = [](const IntentionHarlune &i) -> std::optional<QString> {
        if (std::holds_alternative<IntentionHarlune::Etat>(i.cas))
            return QStringLiteral("Deux agents travaillent.");
        return std::nullopt;
    };
    ASSERT_TRUE(e.beginRealtimeSession(false));
    ASSERT_TRUE(attendre([&] { return !fournisseur.sortiesVers("c1").isEmpty(); }));
    EXPECT_EQ(fournisseur.sortiesVers("c1"), QStringList{"Deux agents travaillent."});
    ASSERT_TRUE(attendre([&] { return verdicts.size() == 1; }));
    EXPECT_EQ(verdicts, QList<bool>{false});
}

TEST_F(RealtimeSessionTest, TheConversationOpensWithItsSettingsAndHangsUpOnASleepPhrase)
{
    QJsonArray s = ouverture();
    s << attendreType("response.create")
      << envoyer(
             R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"i1","transcript":"Va dormir."})");
    ASSERT_TRUE(demarrer(s));
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    EXPECT_TRUE(e.enConversation());
    EXPECT_EQ(etats, QList<bool>{true});
    ASSERT_TRUE(pret());
    const auto maj = fournisseur.recusDeType("session.update");
    ASSERT_FALSE(maj.isEmpty());
    const QJsonObject session = maj[0].value("session").toObject();
    EXPECT_TRUE(session.value("instructions")
                    .toString()
                    .startsWith(ContratVoix::prefixeStableHarlune(TonVoix::sobre(), true)));
    EXPECT_EQ(session.value("tools").toArray().size(), 10);
    e.demarrerConversation(); // already open: nothing
    EXPECT_EQ(journal("connexion").size(), 1);
    e.annoncer("(Événement : Merlin a fini.)");
    ASSERT_TRUE(attendre([&] { return !e.enConversation(); }));
    EXPECT_EQ(etats, (QList<bool>{true, false}));
    EXPECT_EQ(journal("fin").last().value("raison").toString(), "phrase de sommeil");
}

// The window going away hangs the conversation up: the hang-up is told, its cost line is not.
TEST_F(RealtimeSessionTest, TheRootLettingGoEndsTheConversationWithoutItsClosingSummary)
{
    ASSERT_TRUE(demarrer(ouverture()));
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    ASSERT_TRUE(pret());
    VueRacine::detacherVoix(e);
    EXPECT_FALSE(e.enConversation());
    EXPECT_EQ(etats, (QList<bool>{true, false}));
    EXPECT_TRUE(resumes.isEmpty()) << resumes.join(u'|').toStdString();
    EXPECT_EQ(journal("fin").last().value("raison").toString(), "fenêtre fermée");
}

TEST_F(RealtimeSessionTest, NotesWaitForTheFloorAndCannotApproveAnything)
{
    QJsonArray s = ouverture();
    s << audio(4800);
    ASSERT_TRUE(demarrer(s));
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    ASSERT_TRUE(pret());
    ASSERT_TRUE(attendre([&] { return e.enTrainDeParler(); }));
    // The model is answering: the note waits for the end of the response.
    e.annoncer("(Événement : Merlin a fini — tests.)");
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{}})"));
    ASSERT_TRUE(attendre([&] { return !fournisseur.recusDeType("response.create").isEmpty(); }));
    const QStringList types = fournisseur.typesRecus();
    const qsizetype note = types.lastIndexOf("conversation.item.create");
    ASSERT_GE(note, 0);
    EXPECT_EQ(types.indexOf("response.create"), note + 1);
    const QJsonObject item =
        fournisseur.recusDeType("conversation.item.create").last().value("item").toObject();
    EXPECT_EQ(item.value("role").toString(), "system");
    EXPECT_TRUE(item.value("content").toArray()[0].toObject().value("text").toString().contains("Merlin"));
    EXPECT_EQ(journal("annonce").size(), 1);

    // In the note's response a go-ahead is refused; once the operator speaks it goes through.
    fournisseur.ajouter(appel("confirm", "c1", R"({"verdict":true})"));
    ASSERT_TRUE(attendre([&] { return !fournisseur.sortiesVers("c1").isEmpty(); }));
    EXPECT_TRUE(fournisseur.sortiesVers("c1")[0].startsWith("Refusé"));
    EXPECT_TRUE(verdicts.isEmpty());
    fournisseur.ajouter(envoyer(R"({"type":"input_audio_buffer.speech_started","audio_start_ms":10})"));
    fournisseur.ajouter(appel("confirm", "c2", R"({"verdict":true})"));
    ASSERT_TRUE(attendre([&] { return verdicts.size() == 1; }));
    EXPECT_EQ(verdicts, QList<bool>{true});
}

TEST_F(RealtimeSessionTest, TheWatchCancelsAFrozenReplyFollowsTheHeadsetAndTheBoard)
{
    ASSERT_TRUE(demarrer(ouverture()));
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    e.annoncer("(Événement : Milan a fini.)"); // said once the session is ready: a response is then expected
    ASSERT_TRUE(attendre([&] { return fournisseur.recusDeType("response.create").size() == 1; }));
    // The default output becomes a headset; a new agent joins the board.
    casque = true;
    monde.sceneActive = "Atelier";
    monde.agentsEnScene = {{"Merlin", "travaille"}};
    horloge->avancer(5s);
    ASSERT_TRUE(attendre([&] { return fournisseur.recusDeType("session.update").size() == 3; }));
    const auto maj = fournisseur.recusDeType("session.update");
    EXPECT_TRUE(maj[1].value("session").toObject().contains("audio"));
    EXPECT_TRUE(maj[2].value("session").toObject().value("instructions").toString().contains("Merlin"));
    EXPECT_TRUE(resumes.contains("Voix — écoute casque."));
    horloge->avancer(15s);
    ASSERT_TRUE(attendre([&] { return !fournisseur.recusDeType("response.cancel").isEmpty(); }));
    const auto erreurs = journal("erreur");
    ASSERT_FALSE(erreurs.isEmpty());
    EXPECT_EQ(erreurs.last().value("message").toString(), "watchdog: réponse figée 20s — reprise");
}

TEST_F(RealtimeSessionTest, IdleConversationForgetsItsHistoryThenHangsUp)
{
    QJsonArray s = ouverture();
    s << envoyer(R"({"type":"conversation.item.created","item":{"id":"item_1","type":"message"}})")
      << envoyer(R"({"type":"conversation.item.created","item":{"id":"item_2","type":"message"}})")
      << appel("etat", "c1", "{}");
    ASSERT_TRUE(demarrer(s));
    VoiceEngine &e = moteur();
    e.onRealtimeIntent = [](const IntentionHarlune &) { return std::optional<QString>("Rien de neuf."); };
    e.demarrerConversation();
    // The call comes after the items: once it is answered, both items are known.
    ASSERT_TRUE(attendre([&] { return !fournisseur.sortiesVers("c1").isEmpty(); }));
    horloge->avancer(299s);
    EXPECT_TRUE(fournisseur.recusDeType("conversation.item.delete").isEmpty());
    horloge->avancer(1s);
    ASSERT_TRUE(attendre([&] { return fournisseur.recusDeType("conversation.item.delete").size() == 2; }));
    const auto supprimes = fournisseur.recusDeType("conversation.item.delete");
    EXPECT_EQ(supprimes[0].value("item_id").toString(), "item_1");
    EXPECT_EQ(supprimes[1].value("item_id").toString(), "item_2");
    EXPECT_TRUE(resumes.contains("Voix — historique de conversation vidé (2 éléments)."));
    horloge->avancer(600s);
    EXPECT_FALSE(e.enConversation());
    EXPECT_EQ(journal("fin").last().value("raison").toString(), "inactivité");
}

TEST_F(RealtimeSessionTest, ADroppedSocketReconnectsAndNeverAnswersTheOldCall)
{
    ASSERT_TRUE(demarrer(ouverture()));
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    ASSERT_TRUE(pret());
    fournisseur.ajouter(envoyer(
        R"({"type":"response.done","response":{"usage":{"output_tokens":1000,"output_token_details":{"audio_tokens":1000}}}})"));
    fournisseur.ajouter(appel("handle_command", "c9", R"({"text":"lance les tests"})"));
    fournisseur.ajouter(QJsonObject{{"couper", true}});
    ASSERT_TRUE(attendre([&] { return commandes.size() == 1; }));
    ASSERT_TRUE(attendre([&] { return !e.realtimeActive(); }));
    EXPECT_TRUE(e.enConversation());
    horloge->avancer(999ms);
    EXPECT_EQ(journal("connexion").size(), 1);
    horloge->avancer(1ms);
    ASSERT_TRUE(pret(2));
    e.consumeRealtimeReply("Tests lancés."); // too late: the call died with its socket
    const auto maj = fournisseur.recusDeType("session.update");
    ASSERT_EQ(maj.size(), 2);
    EXPECT_TRUE(maj[1].value("session").toObject().contains("audio"));
    EXPECT_TRUE(fournisseur.sortiesVers("c9").isEmpty());
    EXPECT_EQ(journal("fin").last().value("raison").toString(), "socket tombé");
    EXPECT_EQ(journal("connexion").size(), 2);

    // Hanging up: the close frame, the metrics and one day's conversation.
    fournisseur.ajouter(envoyer(
        R"({"type":"response.done","response":{"usage":{"output_tokens":500,"output_token_details":{"audio_tokens":500}}}})"));
    ASSERT_TRUE(attendre([&] { return e.metriquesVoix().tours == 2; }));
    e.basculerConversation();
    EXPECT_FALSE(e.enConversation());
    ASSERT_TRUE(attendre([&] {
        int fins = 0;
        for (const QJsonObject &f : fournisseur.faits())
            fins += f.value("evenement") == "fin";
        return fins == 2;
    }));
    EXPECT_EQ(fournisseur.faits().last().value("code").toInt(), 1001);
    const auto fin = journal("fin");
    EXPECT_EQ(fin.last().value("raison").toString(), "raccroché");
    EXPECT_TRUE(fin.last().value("cout").toString().startsWith("Conversation — "));
    EXPECT_EQ(journal("metriques").last().value("reconnexions").toInt(), 1);
    // Each socket wrote what it spent: 1,000 then 500 audio tokens at 20 $ per million.
    const auto lignes = registre();
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0].audioSortie, 1000);
    EXPECT_EQ(lignes[1].audioSortie, 500);
    EXPECT_NEAR(lignes[0].usd + lignes[1].usd, 1500 / 1e6 * 20.0, 1e-9);
    const QJsonObject cumul =
        QJsonDocument::fromJson(UserDefaults::ouvrir()->value("cumulVoixDuJour").toString().toUtf8())
            .object();
    EXPECT_EQ(cumul.value("sessions").toInt(), 1);
}

TEST_F(RealtimeSessionTest, TheBudgetRefusesAnOpeningAndEndsAConversationThatCrossesIt)
{
    QFile f(etat.filePath("voix-usage.jsonl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"fournisseur":"openai","usd":3.0})"
            "\n"
            R"({"fournisseur":"openai","usd":2.0})"
            "\n");
    f.close();
    ASSERT_TRUE(demarrer(ouverture()));
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    EXPECT_FALSE(e.enConversation());
    EXPECT_EQ(budgets,
              QStringList{"Budget voix atteint pour OpenAI Realtime 2.1 mini — 5.00 $ dépensés sur 5.00 $. "
                          "Session refusée (WX_VOIX_BUDGET pour changer)."});
    EXPECT_EQ(journal("erreur").size(), 1);
    EXPECT_TRUE(fournisseur.poignee().isEmpty());

    // With 0.01 $ a response that spends 0.02 $ ends the conversation after it.
    env.insert("WX_VOIX_BUDGET", "0,01");
    f.remove();
    budgets.clear();
    e.demarrerConversation();
    ASSERT_TRUE(pret());
    fournisseur.ajouter(envoyer(
        R"({"type":"response.done","response":{"usage":{"output_tokens":1000,"output_token_details":{"audio_tokens":1000}}}})"));
    ASSERT_TRUE(attendre([&] { return !e.enConversation(); }));
    ASSERT_EQ(budgets.size(), 1);
    EXPECT_TRUE(budgets[0].startsWith("Budget voix atteint pour OpenAI Realtime 2.1 mini — 0.02 $"));
    EXPECT_EQ(journal("fin").last().value("raison").toString(), "budget atteint");
    EXPECT_TRUE(journal("erreur").last().value("message").toString() ==
                "Budget voix atteint pour OpenAI Realtime 2.1 mini.");
}

TEST_F(RealtimeSessionTest, APerMinuteConversationEndsOnItsTimeAndTheRefusalCountsIt)
{
    // Priced by the minute, a response costs nothing: the time spent is the cost.
    env.insert("WX_VOIX_PRIX", R"({"openai":{"usd_minute":6}})");
    env.insert("WX_VOIX_BUDGET", "0.5");
    ASSERT_TRUE(demarrer(ouverture()));
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    ASSERT_TRUE(pret());
    horloge->avancer(6s);
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{"usage":{"output_tokens":10}}})"));
    ASSERT_TRUE(attendre([&] { return !e.enConversation(); }));
    ASSERT_EQ(budgets.size(), 1);
    EXPECT_EQ(budgets[0], "Budget voix atteint pour OpenAI Realtime 2.1 mini — 0.60 $ dépensés sur 0.50 $. "
                          "Session refusée (WX_VOIX_BUDGET pour changer).");
}

TEST_F(RealtimeSessionTest, AnUnrecoverableErrorEndsTheConversationOthersAreOnlyReported)
{
    QJsonArray s = ouverture();
    s << envoyer(R"({"type":"error","error":{"message":"rate limited, slow down"}})")
      << envoyer(R"({"type":"error","error":{"message":"You exceeded your quota (insufficient_quota)."}})");
    ASSERT_TRUE(demarrer(s));
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    ASSERT_TRUE(attendre([&] { return !e.enConversation(); }));
    EXPECT_EQ(erreurs, (QStringList{"rate limited, slow down",
                                    "La voix s'arrête : le compte du fournisseur n'a plus de crédit."}));
    EXPECT_EQ(journal("fin").last().value("raison").toString(), "erreur irrécupérable");
}

TEST_F(RealtimeSessionTest, WithoutAKeyOrAMicrophoneTheCockpitSaysSoAndGoesOn)
{
    ASSERT_TRUE(demarrer(ouverture()));
    cle.clear();
    VoiceEngine &e = moteur();
    e.demarrerConversation();
    EXPECT_FALSE(e.enConversation());
    EXPECT_TRUE(etats.isEmpty());
    EXPECT_EQ(e.statusMessage(), "Aucune clé de fournisseur temps réel — Connexions.");

    cle = "sk-autre";
    micro->present = false;
    // A push-to-talk turn without an input closes at once; the conversation stays, deaf.
    EXPECT_TRUE(e.beginRealtimeSession(false));
    EXPECT_FALSE(e.realtimeActive());
    EXPECT_EQ(erreurs, QStringList{"Aucune entrée audio"});
    EXPECT_EQ(journal("fin").last().value("raison").toString(), "erreur");
    e.demarrerConversation();
    EXPECT_TRUE(e.enConversation());
    EXPECT_FALSE(e.isRecording());
    EXPECT_EQ(erreurs.size(), 2);
    e.basculerConversation();
    EXPECT_FALSE(e.enConversation());
}
