#include "voice/ModelesLocaux.h"
#include "voice/RecogniseurSherpa.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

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
        return {"essai", "nemo_ctc", "/essai/rev-3f2a", {{"model.onnx", 8, empreinte}, {"tokens.txt", std::nullopt, {}}}};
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
                         Cas{"http://[::1]:80", true}, Cas{"http://modeles.example", false}, Cas{"ftp://127.0.0.1", false},
                         Cas{"", false}})
        EXPECT_EQ(ModelesLocaux::adresseSure(QUrl(c.adresse)), c.sure) << c.adresse;
    struct Nom {
        const char *nom;
        bool sur;
    };
    for (const Nom &n : {Nom{"model.onnx", true}, Nom{"sous/tokens.txt", true}, Nom{"../x", false}, Nom{"a/../../x", false},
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
        EXPECT_TRUE(erreur->startsWith(QString::fromUtf8(c.erreur))) << c.nom << ": " << erreur->toStdString();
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

// This machine has no sherpa-onnx: the model is unavailable with its reason, nothing is
// downloaded, and the checking program says the same.
TEST_F(TelechargementModeleTest, WithoutTheLibraryTheModelFailsClearlyAndNothingIsDownloaded)
{
    RecogniseurSherpa::Options o;
    o.manifeste = manifeste();
    o.base = QUrl(serveur.racine());
    o.dossier = dossier.path() + "/essai";
    o.verificateur = wxtest::buildDir() + "/src/app/wexmoor-verif-modele";
    o.reseau = &reseau;
    RecogniseurSherpa r(o);
    std::optional<std::optional<QString>> fin;
    r.downloadAndLoad([](double) {}, [&](std::optional<QString> e) { fin = e; });
    ASSERT_TRUE(wxtest::attendre([&] { return fin.has_value(); }, 10000));
    if (!fin->has_value())
        GTEST_SKIP() << "sherpa-onnx is installed here";
    EXPECT_TRUE(fin->value().startsWith("Bibliothèque de reconnaissance sherpa-onnx absente")) << fin->value().toStdString();
    EXPECT_TRUE(serveur.requetes().isEmpty());

    std::optional<RecogniseurModele::Resultat> texte;
    r.transcrire(std::vector<float>(16000, 0.1f), {}, "fr", [&](RecogniseurModele::Resultat t) { texte = t; });
    ASSERT_TRUE(texte);
    EXPECT_EQ(texte->texte, "");
    EXPECT_FALSE(texte->erreur);

    QProcess p;
    p.start(o.verificateur, {"nemo_ctc", "fr", o.dossier + "/model.onnx", o.dossier + "/tokens.txt"});
    ASSERT_TRUE(p.waitForFinished(10000)) << o.verificateur.toStdString();
    EXPECT_EQ(p.exitCode(), 3);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("sherpa-onnx absente"));
}

TEST(ParakeetVocabulary, MakesOneTermPerNameWithItsAccentFreeAlias)
{
    using T = ParakeetVocabulary::Terme;
    const QList<T> termes = ParakeetVocabulary::makeTerms({"Al", "  Émile ", "émile", "Zoé", "zoe"});
    EXPECT_EQ(termes, (QList<T>{{"Émile", {"Emile"}}, {"Zoé", {"Zoe"}}, {"zoe", {}}}));
    EXPECT_EQ(ParakeetVocabulary::hotwords(termes), "Émile\nEmile\nZoé\nZoe\nzoe");
    EXPECT_TRUE(ParakeetVocabulary::makeTerms({}).isEmpty());
}
