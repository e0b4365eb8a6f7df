#include "campaigns/LanceurCampagneProduit.h"
#include "campaigns/SeanceCampagneProduit.h"

#include "app/state/EtatDeTest.h"
#include "missions/MissionStore.h"
#include "state/EntreeDemandes.h"
#include "support/Attente.h"
#include "support/PulsePrive.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"
#include "terminals/TerminauxStore.h"
#include "voice/ModelesLocaux.h"
#include "voice/RecogniseurSherpa.h"
#include "voice/VoiceDevices.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {


// A recogniser whose load and hearing the test decides; it counts what it was asked.
class RecogniseurScripte final : public RecogniseurModele {
public:
    struct Etat {
        std::optional<QString> erreurChargement;
        Resultat entendu;
        int chargements = 0;
        std::vector<size_t> longueurs;
    };
    explicit RecogniseurScripte(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    void downloadAndLoad(std::function<void(double)>, std::function<void(std::optional<QString>)> fini) override
    {
        ++etat->chargements;
        fini(etat->erreurChargement);
    }
    void transcrire(std::vector<float> echantillons, QStringList, QString, std::function<void(Resultat)> fini) override
    {
        etat->longueurs.push_back(echantillons.size());
        fini(etat->entendu);
    }
    std::shared_ptr<Etat> etat;
};

// sox's WAV of half a second of a tone in that layout; empty when sox failed.
QString ton(const QString &dossier, const QString &nom, const QStringList &format)
{
    const QString chemin = dossier + u'/' + nom + QStringLiteral(".wav");
    QStringList arguments = {QStringLiteral("-n")};
    arguments << format << chemin << QStringLiteral("synth") << QStringLiteral("0.5") << QStringLiteral("sine")
              << QStringLiteral("440");
    return QProcess::execute(QStringLiteral("sox"), arguments) == 0 ? chemin : QString();
}

// The RMS level sox reads in a sound file; -1 when it could not.
double niveauSox(const QString &wav)
{
    QProcess p;
    p.start(QStringLiteral("sox"), {wav, QStringLiteral("-n"), QStringLiteral("stat")});
    if (!p.waitForFinished(20000))
        return -1;
    for (const QByteArray &ligne : p.readAllStandardError().split('\n'))
        if (ligne.startsWith("RMS     amplitude:"))
            return ligne.mid(18).trimmed().toDouble();
    return -1;
}

class SeanceCampagneProduitTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(corpus.isValid());
        construire();
        seance = std::make_unique<SeanceCampagneProduit>(*etat, corpus.path());
        seance->fabriqueRecogniseur = [this] { return std::make_unique<RecogniseurScripte>(modele); };
    }
    void TearDown() override
    {
        seance.reset();
        EtatDeTest::TearDown();
    }

    ScenarioProduit scenario(const QString &id, CanalProduit canal = CanalProduit::texte,
                             ModeProduit mode = ModeProduit::local, const QString &dit = QStringLiteral("ouvre claude"))
    {
        ScenarioProduit s;
        s.id = id;
        s.section = 4;
        s.dit = dit;
        s.canal = canal;
        s.mode = mode;
        s.verite.genre = QStringLiteral("session_ouverte");
        return s;
    }

    QTemporaryDir corpus;
    std::shared_ptr<RecogniseurScripte::Etat> modele = std::make_shared<RecogniseurScripte::Etat>();
    std::unique_ptr<SeanceCampagneProduit> seance;
};

TEST_F(SeanceCampagneProduitTest, OnlyTheExactWordInjectionKeepsTheModelUnloaded)
{
    struct Cas {
        QString demande;
        std::optional<QString> erreur;
        QString stt;
        int chargements;
    };
    for (const Cas &c : {Cas{"injection", std::nullopt, "injecte", 0}, Cas{"Injection", std::nullopt, "parakeet", 1},
                         Cas{"", QStringLiteral("réseau"), "injecte", 1}, Cas{" injection", std::nullopt, "parakeet", 1}}) {
        modele->chargements = 0;
        modele->erreurChargement = c.erreur;
        seance->parakeet.reset();
        EXPECT_EQ(QCoro::waitFor(seance->preparerSTT(c.demande)), c.stt) << c.demande.toStdString();
        EXPECT_EQ(modele->chargements, c.chargements) << c.demande.toStdString();
        EXPECT_EQ(seance->parakeet != nullptr, c.stt == u"parakeet") << c.demande.toStdString();
    }
}

TEST_F(SeanceCampagneProduitTest, ARecordingIsHeardOnlyWhenTheModelIsReadyTheFileIsThereAndItHeardWords)
{
    const QString wav = ton(corpus.path(), QStringLiteral("ouvrir"), {"-r", "16000", "-c", "1", "-b", "16"});
    ASSERT_FALSE(wav.isEmpty());
    using E = SeanceCampagneProduit::Entendu;
    const auto entendre = [&](const ScenarioProduit &s) { return QCoro::waitFor(seance->entendre(s)); };

    // Without a model, even a recording gives the written words.
    const E sansModele = entendre(scenario("ouvrir", CanalProduit::wav));
    EXPECT_EQ(sansModele.texte, QStringLiteral("ouvre claude"));
    EXPECT_EQ(sansModele.transcription, QString());

    ASSERT_EQ(QCoro::waitFor(seance->preparerSTT(QString())), QStringLiteral("parakeet"));
    struct Cas {
        ScenarioProduit scenario;
        RecogniseurModele::Resultat entendu;
        QString texte, transcription;
    };
    for (const Cas &c : {
             Cas{scenario(" ouvrir ", CanalProduit::wav), {"  ouvre Claude \t", std::nullopt}, "ouvre Claude", "ouvre Claude"},
             Cas{scenario("absent", CanalProduit::wav), {"jamais", std::nullopt}, "ouvre claude", ""},
             Cas{scenario("ouvrir", CanalProduit::texte), {"jamais", std::nullopt}, "ouvre claude", ""},
             Cas{scenario("ouvrir", CanalProduit::wav), {" \t", std::nullopt}, "ouvre claude", ""},
             Cas{scenario("ouvrir", CanalProduit::wav), {"mot", QStringLiteral("échec")}, "ouvre claude", ""},
         }) {
        modele->entendu = c.entendu;
        const E e = entendre(c.scenario);
        EXPECT_EQ(e.texte, c.texte) << c.scenario.id.toStdString() << " " << c.entendu.texte.toStdString();
        EXPECT_EQ(e.transcription, c.transcription) << c.scenario.id.toStdString();
    }
    // Heard as 16 kHz samples: half a second of them.
    ASSERT_FALSE(modele->longueurs.empty());
    EXPECT_EQ(modele->longueurs.front(), 8000u);
}

TEST_F(SeanceCampagneProduitTest, SkippedScenariosSayWhyAndTouchNothing)
{
    ScenarioProduit geste = scenario("geste", CanalProduit::texte, ModeProduit::local, QString());
    geste.avant = {{FixtureAvant::Mission{QStringLiteral("Jamais posée"), true, false}}};
    const int historique = int(etat->history().size());
    const QList<ResultatProduit> r = QCoro::waitFor(seance->jouer(
        {scenario("a", CanalProduit::texte, ModeProduit::realtime), scenario("hors"), geste,
         scenario("b", CanalProduit::texte, ModeProduit::fusion)},
        ModeProduit::local, {"a", "geste", "b"}));

    ASSERT_EQ(r.size(), 4);
    const QStringList raisons = {"mode realtime — phase H2", "hors du sous-ensemble demandé",
                                 "aucun énoncé (scénario de geste pur)", "mode fusion — phase H2"};
    for (qsizetype i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].verdict, VerdictProduit{VerdictProduit::Saute{raisons[i]}}) << i;
        EXPECT_EQ(r[i].millisecondes, 0) << i;
        EXPECT_EQ(r[i].section, 4) << i;
        EXPECT_EQ(r[i].genre, QStringLiteral("session_ouverte")) << i;
        EXPECT_EQ(r[i].route, QString()) << i;
    }
    EXPECT_EQ(r[2].dit, QString());
    EXPECT_TRUE(etat->missionStore().missions().isEmpty()) << "a skipped scenario lays no fixture";
    EXPECT_EQ(etat->history().size(), historique);
}

TEST_F(SeanceCampagneProduitTest, AScenarioWhoseFixtureCannotBeLaidIsSkippedAndNothingIsSubmitted)
{
    ScenarioProduit s = scenario("decor");
    s.avant = {{FixtureAvant::Session{"inconnu", {}, {}}}, {FixtureAvant::Inconnue{"ancre,zoom"}}};
    const ResultatProduit r = QCoro::waitFor(seance->jouerUn(s));
    EXPECT_EQ(r.verdict,
              VerdictProduit{VerdictProduit::Saute{"décor non posable : cli inconnu « inconnu » ; fixture non posable ici : {ancre,zoom}"}});
    EXPECT_EQ(r.millisecondes, 0);
    EXPECT_EQ(etat->derniereDemande, QString());
}

// The turn is waited for until it ends, at most eight seconds, then a quarter of a second
// more; what the cockpit did by then is what is judged.
TEST_F(SeanceCampagneProduitTest, ATurnIsWaitedForUntilItEndsOrForEightSecondsThenAQuarterMore)
{
    struct Cas {
        std::optional<int> finMs; // 0: within the submission; none: the turn never ends
        int paroleMs;
        qint64 millisecondes;
        VerdictProduit verdict;
    };
    const QList<Cas> cas = {
        {0, 0, 250, {VerdictProduit::Ok{}}},
        {std::nullopt, 5000, 8250, {VerdictProduit::Ok{}}},
        {1000, 9000, 1250, {VerdictProduit::VeriteNonAtteinte{"l'app n'a rien dit ni rien inscrit"}}},
    };
    for (const Cas &c : cas) {
        std::vector<std::unique_ptr<Echeance>> suites;
        QString recu;
        bool parVoix = false;
        etat->entree().traiterDemande = [&](const QString &texte, std::function<void()> fin) {
            recu = texte;
            parVoix = etat->replyOriginVoice;
            suites.push_back(horloge->apres(std::chrono::milliseconds(c.paroleMs), [&] { etat->say("C'est fait."); }));
            if (c.finMs == 0)
                fin();
            else if (c.finMs)
                suites.push_back(horloge->apres(std::chrono::milliseconds(*c.finMs), fin));
        };
        ScenarioProduit s = scenario("tour", CanalProduit::texte, ModeProduit::local, "mets la musique en pause");
        s.verite.genre = QStringLiteral("parole");

        std::optional<ResultatProduit> r;
        auto tache = [&]() -> QCoro::Task<> { r = co_await seance->jouerUn(s); }();
        for (int pas = 0; !r && pas < 2000; ++pas) {
            horloge->avancer(std::chrono::milliseconds(10));
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(recu, QStringLiteral("mets la musique en pause"));
        EXPECT_TRUE(parVoix) << "submitted as a spoken request";
        EXPECT_EQ(r->millisecondes, c.millisecondes) << c.paroleMs;
        EXPECT_EQ(r->verdict, c.verdict) << c.paroleMs;
        EXPECT_EQ(r->route, QStringLiteral("musique:pause"));
        EXPECT_EQ(r->transcription, QString());
        etat->entree().annulerTour();
    }
}

// A recording heard by a real on-device model (a tiny one made now, served from this machine,
// loaded through the speech library): what it heard is what the cockpit is given and what the
// report says was heard.
TEST_F(SeanceCampagneProduitTest, AWavScenarioIsSubmittedAsTheModelHeardIt)
{
    const QString bibliotheque = wxtest::buildDir() + "/bin/libsherpa-onnx-c-api.so";
    if (!QFile::exists(bibliotheque))
        GTEST_SKIP() << "sherpa-onnx is installed by scripts/install-deps";
    QTemporaryDir source, modeles;
    QProcess p;
    p.start("/usr/bin/python3", {wxtest::fixture("voix/ctc-minuscule.py"), source.path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray modele = wxtest::lireFichier(source.filePath("model.onnx"));
    const QByteArray jetons = wxtest::lireFichier(source.filePath("tokens.txt"));
    const auto sha = [](const QByteArray &o) { return QCryptographicHash::hash(o, QCryptographicHash::Sha256).toHex(); };
    wxtest::ServeurOpenAIFactice serveur;
    serveur.ajouter({200, {}, {modele}});
    serveur.ajouter({200, {}, {jetons}});
    QNetworkAccessManager reseau;
    seance->fabriqueRecogniseur = [&]() -> std::unique_ptr<RecogniseurModele> {
        RecogniseurSherpa::Options o;
        o.manifeste = {"minuscule", "nemo_ctc", "/minuscule/rev-1",
                       {{"model.onnx", modele.size(), sha(modele)}, {"tokens.txt", jetons.size(), sha(jetons)}}};
        o.base = QUrl(serveur.racine());
        o.dossier = modeles.path() + "/minuscule";
        o.verificateur = wxtest::buildDir() + "/bin/wexmoor-verif-modele";
        o.bibliotheque = bibliotheque;
        o.reseau = &reseau;
        return std::make_unique<RecogniseurSherpa>(o);
    };
    std::optional<QString> stt;
    auto preparation = [&]() -> QCoro::Task<> { stt = co_await seance->preparerSTT(QString()); }();
    ASSERT_TRUE(wxtest::attendre([&] { return stt.has_value(); }, 60000));
    ASSERT_EQ(*stt, QStringLiteral("parakeet"));
    ASSERT_FALSE(wxtest::phraseWav(corpus.path(), "ecoute", "fr", "ouvre un terminal claude").isEmpty());

    QString recu;
    etat->entree().traiterDemande = [&](const QString &texte, std::function<void()> fin) {
        recu = texte;
        fin();
    };
    std::optional<ResultatProduit> r;
    auto tache = [&]() -> QCoro::Task<> { r = co_await seance->jouerUn(scenario("ecoute", CanalProduit::wav)); }();
    for (int pas = 0; !r && pas < 3000; ++pas) {
        horloge->avancer(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
        QTest::qWait(1);
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->transcription.contains(QStringLiteral("bonjour"))) << r->transcription.toStdString();
    EXPECT_EQ(recu, r->transcription);
    EXPECT_EQ(r->canal, CanalProduit::wav);
}

TEST(EchantillonsWav, AnyPcmLayoutBecomesSixteenKilohertzMono)
{
    QTemporaryDir d;
    struct Cas {
        QString nom;
        QStringList format;
    };
    for (const Cas &c : {Cas{"mono16k", {"-r", "16000", "-c", "1", "-b", "16"}},
                         Cas{"stereo48k", {"-r", "48000", "-c", "2", "-b", "16"}},
                         Cas{"flottant24k", {"-r", "24000", "-c", "1", "-e", "floating-point", "-b", "32"}}}) {
        const QString wav = ton(d.path(), c.nom, c.format);
        ASSERT_FALSE(wav.isEmpty()) << c.nom.toStdString();
        const auto e = echantillons16k(wav);
        ASSERT_TRUE(e.has_value()) << c.nom.toStdString();
        EXPECT_NEAR(double(e->size()), 8000.0, 2.0) << c.nom.toStdString();
        // The tone keeps the level sox itself measures in the file.
        double somme = 0;
        for (float x : *e)
            somme += double(x) * double(x);
        EXPECT_NEAR(std::sqrt(somme / double(e->size())), niveauSox(wav), 0.02) << c.nom.toStdString();
    }
    wxtest::ecrireFichier(d.path() + "/faux.wav", "RIFF\x04\0\0\0WAVE");
    EXPECT_EQ(echantillons16k(d.path() + "/faux.wav"), std::nullopt);
    EXPECT_EQ(echantillons16k(d.path() + "/absent.wav"), std::nullopt);
    // 8-bit samples are no layout a recorder of the corpus makes: refused, not misread.
    const QString huit = ton(d.path(), "huit", {"-r", "16000", "-c", "1", "-b", "8", "-e", "unsigned-integer"});
    ASSERT_FALSE(huit.isEmpty());
    EXPECT_EQ(echantillons16k(huit), std::nullopt);
}

// A pass over a plan that cannot be played gives its report at once and leaves the cockpit's
// terminals as they were.
class PasseProduitTest : public wxtest::EtatDeTest {};

TEST_F(PasseProduitTest, APlanThatCannotBeReadOrHasABadLinePlaysNothing)
{
    AppState &app = construire();
    QTemporaryDir d;
    wxtest::ecrireFichier(d.path() + "/mauvais.jsonl",
                          "{\"id\":\"a\",\"dit\":\"ouvre claude\",\"verite\":{\"genre\":\"session_ouverte\"}}\n{pas du json\n");
    wxtest::ecrireFichier(d.path() + "/latin1.jsonl", "{\"id\":\"\xe9t\xe9\"}\n");
    struct Cas {
        QString plan;
        QStringList erreurs;
    };
    for (const Cas &c : {Cas{d.path() + "/absent.jsonl", {"plan illisible : " + d.path() + "/absent.jsonl"}},
                         Cas{d.path() + "/latin1.jsonl", {"plan illisible : " + d.path() + "/latin1.jsonl"}},
                         Cas{d.path() + "/mauvais.jsonl", {"ligne 2 illisible"}}}) {
        const RapportProduit r = QCoro::waitFor(LanceurCampagneProduit::jouerReel(c.plan, app, {}));
        EXPECT_EQ(r.erreursPlan, c.erreurs) << c.plan.toStdString();
        EXPECT_TRUE(r.resultats.isEmpty());
        EXPECT_EQ(r.plan, c.plan);
        EXPECT_EQ(r.stt, QStringLiteral("injecte"));
        EXPECT_EQ(r.ligne(), QStringLiteral("produit result mode=local stt=injecte joues=0 ok=0 ecarts=[]"));
        EXPECT_FALSE(app.terminaux().fabrique) << "the surfaces stay the cockpit's own";
    }
}

} // namespace
