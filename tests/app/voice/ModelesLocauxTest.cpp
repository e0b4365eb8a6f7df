#include "voice/ModelesLocaux.h"
#include "voice/RecogniseurSherpa.h"
#include "voice/VoiceEngine.h"

#include "app/voice/FauxMotAppel.h"
#include "kit/temps/Horloge.h"
#include "platform/UserDefaults.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/PulsePrive.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray sha(const QByteArray &o)
{
    return QCryptographicHash::hash(o, QCryptographicHash::Sha256).toHex();
}

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TelechargementModeleTest : public ::testing::Test {
protected:
    // Two files: the first with its size and hash, the second with neither.
    ManifesteModele manifeste(const QByteArray &empreinte = sha("encodeur"))
    {
        return {"essai",
                "nemo_ctc",
                "/essai/rev-3f2a",
                {{"model.onnx", 8, empreinte}, {"tokens.txt", std::nullopt, {}}}};
    }

    std::optional<QString> telecharger(const ManifesteModele &m, const QUrl &base)
    {
        TelechargementModele t(reseau, m, base, dossier.path() + "/essai");
        std::optional<std::optional<QString>> fin;
        t.lancer([this](double p) { progres << p; }, [&](std::optional<QString> e) { fin = e; });
        EXPECT_TRUE(wxtest::attendre([&] { return fin.has_value(); }, 10000));
        return fin.value_or(QStringLiteral("pas de fin"));
    }

    QStringList contenu() const { return QDir(dossier.path() + "/essai").entryList(QDir::Files); }

    wxtest::EnFrancais enFrancais;
    wxtest::ServeurOpenAIFactice serveur;
    QNetworkAccessManager reseau;
    QTemporaryDir dossier;
    QList<double> progres;
};

} // namespace

TEST(ModelesLocaux, OnlySafeAddressesAndNamesInsideTheFolder)
{
    struct Cas {
        const char *adresse;
        bool sure;
    };
    for (const Cas &c : {Cas{"https://modeles.example/x", true}, Cas{"http://127.0.0.1:8080", true},
                         Cas{"http://[::1]:80", true}, Cas{"http://modeles.example", false},
                         Cas{"ftp://127.0.0.1", false}, Cas{"", false}})
        EXPECT_EQ(ModelesLocaux::adresseSure(QUrl(c.adresse)), c.sure) << c.adresse;
    struct Nom {
        const char *nom;
        bool sur;
    };
    for (const Nom &n :
         {Nom{"model.onnx", true}, Nom{"sous/tokens.txt", true}, Nom{"../x", false}, Nom{"a/../../x", false},
          Nom{"/etc/passwd", false}, Nom{"a/./b", false}, Nom{"", false}, Nom{"a\\b", false}})
        EXPECT_EQ(ModelesLocaux::nomSur(n.nom), n.sur) << n.nom;
}

TEST_F(TelechargementModeleTest, DownloadsEachFileChecksItAndGivesItItsName)
{
    serveur.ajouter({200, {}, {"enco", "deur"}});
    serveur.ajouter({200, {}, {"<blk> 0\na 1\n"}});
    EXPECT_EQ(telecharger(manifeste(), QUrl(serveur.racine())), std::nullopt);
    EXPECT_EQ(contenu(), (QStringList{"model.onnx", "tokens.txt"}));
    EXPECT_EQ(lire(dossier.path() + "/essai/model.onnx"), "encodeur");
    ASSERT_EQ(serveur.requetes().size(), 2);
    EXPECT_EQ(serveur.requetes()[0].chemin, "/essai/rev-3f2a/model.onnx");
    EXPECT_EQ(progres.last(), 1.0);
    EXPECT_TRUE(ModelesLocaux::present(manifeste(), dossier.path() + "/essai"));

    // Everything in place: nothing is asked again.
    EXPECT_EQ(telecharger(manifeste(), QUrl(serveur.racine())), std::nullopt);
    EXPECT_EQ(serveur.requetes().size(), 2);
}

TEST_F(TelechargementModeleTest, AFileThatDoesNotMatchIsDeletedAndTheDownloadFails)
{
    struct Cas {
        const char *nom;
        QByteArray corps;
        int statut;
        const char *erreur;
    };
    const Cas cas[] = {
        {"empreinte", "encodeuR", 200, "Empreinte du fichier model.onnx incorrecte — fichier supprimé"},
        {"trop long", "encodeur!", 200, "Taille du fichier model.onnx incorrecte — fichier supprimé"},
        {"trop court", "enc", 200, "Taille du fichier model.onnx incorrecte — fichier supprimé"},
        {"404", "absent", 404, "Téléchargement du modèle impossible"},
    };
    for (const Cas &c : cas) {
        serveur.toujours({c.statut, {}, {c.corps}});
        const auto erreur = telecharger(manifeste(), QUrl(serveur.racine()));
        ASSERT_TRUE(erreur.has_value()) << c.nom;
        EXPECT_TRUE(erreur->startsWith(QString::fromUtf8(c.erreur)))
            << c.nom << ": " << erreur->toStdString();
        EXPECT_TRUE(contenu().isEmpty()) << c.nom << ": " << contenu().join(',').toStdString();
    }
}

TEST_F(TelechargementModeleTest, AnUnsafeAddressOrFileNameIsRefusedBeforeAnyRequest)
{
    const auto adresse = telecharger(manifeste(), QUrl("http://modeles.example"));
    ASSERT_TRUE(adresse.has_value());
    EXPECT_EQ(*adresse, "Adresse de téléchargement refusée : http://modeles.example (HTTPS exigé)");
    ManifesteModele m = manifeste();
    m.fichiers[1].nom = "../../.bashrc";
    const auto nom = telecharger(m, QUrl(serveur.racine()));
    ASSERT_TRUE(nom.has_value());
    EXPECT_EQ(*nom, "Fichier de modèle refusé : ../../.bashrc");
    EXPECT_TRUE(serveur.requetes().isEmpty());
}

// Without the library the model is unavailable with its reason, and nothing is downloaded.
TEST_F(TelechargementModeleTest, WithoutTheLibraryTheModelFailsClearlyAndNothingIsDownloaded)
{
    RecogniseurSherpa::Options o;
    o.manifeste = manifeste();
    o.base = QUrl(serveur.racine());
    o.dossier = dossier.path() + "/essai";
    o.verificateur = wxtest::buildDir() + "/bin/wexmoor-verif-modele";
    o.bibliotheque = dossier.path() + "/absente/libsherpa-onnx-c-api.so";
    o.reseau = &reseau;
    RecogniseurSherpa r(o);
    std::optional<std::optional<QString>> fin;
    r.downloadAndLoad([](double) {}, [&](std::optional<QString> e) { fin = e; });
    ASSERT_TRUE(wxtest::attendre([&] { return fin.has_value(); }, 10000));
    ASSERT_TRUE(fin->has_value());
    EXPECT_TRUE(fin->value().startsWith("Bibliothèque de reconnaissance sherpa-onnx absente"))
        << fin->value().toStdString();
    EXPECT_TRUE(serveur.requetes().isEmpty());

    std::optional<RecogniseurModele::Resultat> texte;
    r.transcrire(std::vector<float>(16000, 0.1f), {}, "fr",
                 [&](RecogniseurModele::Resultat t) { texte = t; });
    ASSERT_TRUE(texte);
    EXPECT_EQ(texte->texte, "");
    EXPECT_FALSE(texte->erreur);
}

namespace {

// A tiny model made now, served from this machine, loaded through the real library.
class ModeleSherpaTest : public TelechargementModeleTest {
protected:
    void SetUp() override
    {
        bibliotheque = wxtest::buildDir() + "/bin/libsherpa-onnx-c-api.so";
        if (!QFile::exists(bibliotheque))
            GTEST_SKIP() << "sherpa-onnx is installed by scripts/install-deps";
        QProcess p;
        p.start("/usr/bin/python3", {wxtest::fixture("voix/ctc-minuscule.py"), source.path()});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        modele = lire(source.filePath("model.onnx"));
        jetons = lire(source.filePath("tokens.txt"));
    }

    ManifesteModele manifesteDe(const QByteArray &m)
    {
        return {"minuscule",
                "nemo_ctc",
                "/minuscule/rev-1",
                {{"model.onnx", m.size(), sha(m)}, {"tokens.txt", jetons.size(), sha(jetons)}}};
    }

    std::unique_ptr<RecogniseurSherpa> recogniseur(const ManifesteModele &m, const QString &sous)
    {
        RecogniseurSherpa::Options o;
        o.manifeste = m;
        o.base = QUrl(serveur.racine());
        o.dossier = dossier.path() + "/" + sous;
        o.verificateur = wxtest::buildDir() + "/bin/wexmoor-verif-modele";
        o.bibliotheque = bibliotheque;
        o.reseau = &reseau;
        return std::make_unique<RecogniseurSherpa>(o);
    }

    std::optional<QString> preparer(RecogniseurSherpa &r)
    {
        std::optional<std::optional<QString>> fin;
        r.downloadAndLoad([this](double p) { progres << p; }, [&](std::optional<QString> e) { fin = e; });
        EXPECT_TRUE(wxtest::attendre([&] { return fin.has_value(); }, 30000));
        return fin.value_or(QStringLiteral("pas de fin"));
    }

    QString entendre(RecogniseurSherpa &r, const std::vector<float> &s)
    {
        std::optional<RecogniseurModele::Resultat> t;
        r.transcrire(s, {}, "fr", [&](RecogniseurModele::Resultat x) { t = x; });
        EXPECT_TRUE(wxtest::attendre([&] { return t.has_value(); }, 20000));
        return t ? t->texte : QString("pas de fin");
    }

    QString bibliotheque;
    QTemporaryDir source;
    QByteArray modele, jetons;
};

} // namespace

TEST_F(ModeleSherpaTest, AGeneratedModelIsDownloadedCheckedLoadedAndHeard)
{
    serveur.ajouter({200, {}, {modele}});
    serveur.ajouter({200, {}, {jetons}});
    auto r = recogniseur(manifesteDe(modele), "bon");
    ASSERT_EQ(preparer(*r), std::nullopt);
    EXPECT_EQ(progres.last(), 1.0);

    QTemporaryDir sons;
    const QString wav = wxtest::phraseWav(sons.path(), "ordre", "fr", "ouvre un terminal");
    ASSERT_FALSE(wav.isEmpty());
    std::vector<float> parole;
    for (qint16 x : wxtest::echantillonsWav(wav))
        parole.push_back(float(x) / 32768.0f);
    EXPECT_TRUE(entendre(*r, parole).contains("bonjour"));
    EXPECT_EQ(entendre(*r, std::vector<float>(32000, 0.0f)), "");
}

TEST_F(ModeleSherpaTest, ACorruptFileNeverReachesTheLibraryAndABadModelIsDeleted)
{
    // The served bytes differ from the manifest: refused before any loading.
    serveur.ajouter({200, {}, {modele.left(modele.size() - 1) + "!"}});
    auto corrompu = recogniseur(manifesteDe(modele), "corrompu");
    const auto e1 = preparer(*corrompu);
    ASSERT_TRUE(e1.has_value());
    EXPECT_EQ(*e1, "Empreinte du fichier model.onnx incorrecte — fichier supprimé");
    EXPECT_FALSE(QFile::exists(dossier.path() + "/corrompu/model.onnx"));

    // Bytes that match their manifest but are no model: the checking program refuses them,
    // the cockpit goes on and the folder goes.
    const QByteArray faux = "pas un modèle";
    serveur.toujours({200, {}, {faux}});
    serveur.ajouter({200, {}, {jetons}});
    auto mauvais = recogniseur(manifesteDe(faux), "mauvais");
    const auto e2 = preparer(*mauvais);
    ASSERT_TRUE(e2.has_value());
    EXPECT_EQ(*e2, "Le modèle téléchargé n'a pas pu être chargé — il a été supprimé");
    EXPECT_FALSE(QDir(dossier.path() + "/mauvais").exists());
}

TEST(ParakeetVocabulary, MakesOneTermPerNameWithItsAccentFreeAlias)
{
    using T = ParakeetVocabulary::Terme;
    const QList<T> termes = ParakeetVocabulary::makeTerms({"Al", "  Émile ", "émile", "Zoé", "zoe"});
    EXPECT_EQ(termes, (QList<T>{{"Émile", {"Emile"}}, {"Zoé", {"Zoe"}}, {"zoe", {}}}));
    EXPECT_EQ(ParakeetVocabulary::hotwords(termes), "Émile\nEmile\nZoé\nZoe\nzoe");
    EXPECT_TRUE(ParakeetVocabulary::makeTerms({}).isEmpty());
    // Counted in characters as seen: an accent written as its own code point, or an emoji, is
    // one character.
    EXPECT_EQ(ParakeetVocabulary::makeTerms({QString::fromUtf16(u"Ze\u0301"), QString::fromUtf16(u"😀😀"),
                                             QString::fromUtf16(u"Le\u0301a")}),
              (QList<T>{{QString::fromUtf16(u"Le\u0301a"), {"Lea"}}}));
}

// The engine with the chosen model on the real library: prepared at construction, then a
// French order gives text and silence gives none.
TEST_F(ModeleSherpaTest, TheEngineHearsAFrenchOrderOnThePreparedModel)
{
    serveur.ajouter({200, {}, {modele}});
    serveur.ajouter({200, {}, {jetons}});
    UserDefaults::ouvrir()->setValue("sttEngine", "parakeet");
    const auto remise = qScopeGuard([] { UserDefaults::ouvrir()->remove("sttEngine"); });
    auto micro = std::make_shared<wxtest::MicroScripte::Etat>();
    VoiceEngine::Dependances d;
    d.micro = std::make_unique<wxtest::MicroScripte>(micro);
    d.sousTests = [] { return true; };
    d.modelePour = [this](VoiceEngine::STTEngine) -> std::unique_ptr<RecogniseurModele> {
        return recogniseur(manifesteDe(modele), "moteur");
    };
    VoiceEngine e(std::move(d));
    EXPECT_EQ(e.parakeetState().genre, VoiceEngine::WhisperState::Genre::downloading);
    ASSERT_TRUE(wxtest::attendre(
        [&] { return e.parakeetState().genre == VoiceEngine::WhisperState::Genre::ready; }, 30000))
        << e.parakeetState().message.toStdString();
    QStringList finals;
    e.onFinalTranscript = [&](const QString &t) { finals << t; };

    QTemporaryDir sons;
    const std::vector<qint16> parole =
        wxtest::echantillonsWav(wxtest::phraseWav(sons.path(), "ordre", "fr", "ouvre un terminal"));
    ASSERT_FALSE(parole.empty());
    const auto dire = [&](const std::vector<float> &s) {
        e.presser(GesteVoix::commande);
        ASSERT_TRUE(e.usingParakeet());
        for (size_t i = 0; i < s.size(); i += 1024)
            micro->tap(std::vector<float>(s.begin() + qsizetype(i),
                                          s.begin() + qsizetype(std::min(s.size(), i + 1024))));
        e.terminer(GesteVoix::commande);
    };
    std::vector<float> f;
    for (qint16 x : parole)
        f.push_back(float(x) / 32768.0f);
    dire(f);
    ASSERT_TRUE(wxtest::attendre([&] { return !finals.isEmpty(); }, 20000));
    EXPECT_TRUE(finals.first().contains("bonjour"));

    dire(std::vector<float>(16000, 0.0f));
    QTest::qWait(500);
    EXPECT_EQ(finals.size(), 1);
}

// A Whisper model decodes in the language each transcription asks for: the interface can
// change language while the model stays loaded.
TEST_F(TelechargementModeleTest, AWhisperModelDecodesInTheLanguageOfEachTranscription)
{
    const QString echo = wxtest::buildDir() + "/tests/libsherpa-echo.so";
    ASSERT_TRUE(QFile::exists(echo));
    serveur.toujours({200, {}, {QByteArray("poids")}});
    RecogniseurSherpa::Options o;
    o.manifeste = {"petit",
                   "whisper",
                   "/petit/rev-1",
                   {{"encoder.onnx", std::nullopt, {}},
                    {"decoder.onnx", std::nullopt, {}},
                    {"tokens.txt", std::nullopt, {}}}};
    o.base = QUrl(serveur.racine());
    o.dossier = dossier.path() + "/petit";
    o.verificateur = QStringLiteral("/bin/true");
    o.bibliotheque = echo;
    o.langue = QStringLiteral("fr");
    o.reseau = &reseau;
    RecogniseurSherpa r(o);
    std::optional<std::optional<QString>> pret;
    r.downloadAndLoad([](double) {}, [&](std::optional<QString> e) { pret = e; });
    ASSERT_TRUE(wxtest::attendre([&] { return pret.has_value(); }, 20000));
    ASSERT_EQ(*pret, std::nullopt);

    const auto entendre = [&r](const QString &langue) {
        std::optional<RecogniseurModele::Resultat> t;
        r.transcrire(std::vector<float>(16000, 0.0f), {}, langue,
                     [&](RecogniseurModele::Resultat x) { t = x; });
        EXPECT_TRUE(wxtest::attendre([&] { return t.has_value(); }, 10000));
        return t ? t->texte : QStringLiteral("pas de fin");
    };
    for (const auto &[langue, attendu] : std::vector<std::pair<QString, QString>>{
             {"fr", "fr"}, {"en", "en"}, {"en", "en"}, {"fr", "fr"}, {"", "fr"}})
        EXPECT_EQ(entendre(langue), attendu) << langue.toStdString();
}
