#include "journeys/Parcours.h"

#include "support/DisquePlein.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// The cockpit's settings folder and the Documents folder are small disks that fill up. A line
// dictated into a document and new agent names asked through the door are refused by the disk:
// each is said where it was asked and in the history, nothing is emptied, and both are written
// as soon as there is room again, as the history says; the names are still there after a
// restart.
namespace {

// The three small disks, made before the cockpit starts and unmounted once it has stopped.
struct DisquesVolumePlein {
    std::unique_ptr<DisquePlein> reglages, documents, adresses;
};
DisquesVolumePlein s_disquesVolumePlein;

class VolumePlein : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            const auto disque = [&k](const char *dossier) {
                return std::make_unique<DisquePlein>(QStringLiteral("4m"),
                                                     k.maison + QLatin1StringView(dossier));
            };
            s_disquesVolumePlein.reglages = disque("/.config/Wexmoor");
            s_disquesVolumePlein.documents = disque("/Documents");
            // Where the door writes the address harlunectl and the agents read.
            s_disquesVolumePlein.adresses = disque("/.local/share/Harlune");
            // Windows open where there is room and stay there.
            wxtest::ecrireFichier(
                k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json"),
                "{\"harlune.rangerOuverture.v1\": false, \"harlune.rangerFermeture.v1\": false}\n");
        });
    }
    static void TearDownTestSuite()
    {
        // The cockpit lets go of the small disks before they go.
        if (pret())
            c().arreter();
        s_disquesVolumePlein = {};
        Parcours::TearDownTestSuite();
    }
    void SetUp() override
    {
        Parcours::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const DisquesVolumePlein &d = s_disquesVolumePlein;
        for (const DisquePlein *disque : {d.reglages.get(), d.documents.get(), d.adresses.get()})
            if (!disque || !disque->erreur().isEmpty())
                GTEST_SKIP() << (disque ? disque->erreur().toStdString() : "no small disk");
    }

    static QString fichierReglages() { return c().maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json"); }
    static QString notes() { return c().maison + QStringLiteral("/Documents/Notes.md"); }
    static int lignes(const QString &ligne) { return int(c().historique().count(ligne)); }
    static QStringList noms()
    {
        QStringList l;
        for (const QJsonValue &v : QJsonDocument::fromJson(wxtest::lireFichier(fichierReglages()))
                                       .object()
                                       .value(QStringLiteral("nommage.roster"))
                                       .toArray())
            l << v.toString();
        return l;
    }

    static DisquePlein &reglages() { return *s_disquesVolumePlein.reglages; }
    static DisquePlein &documents() { return *s_disquesVolumePlein.documents; }
    static DisquePlein &adresses() { return *s_disquesVolumePlein.adresses; }
};

TEST_F(VolumePlein, WritesTheDiskRefusesAreSaidAndMadeOnceThereIsRoom)
{
    passerAccueil();
    etape(QStringLiteral("« crée un document Notes » while there is room"));
    const QString ouvert = QStringLiteral("✓ Document créé : %1").arg(notes());
    commander(QStringLiteral("cree un document Notes"));
    ASSERT_TRUE(attendreQue([&] { return lignes(ouvert) == 1; }, ouvert))
        << c().historique().join(u'\n').toStdString();
    const QByteArray avant = wxtest::lireFichier(notes());
    ASSERT_FALSE(avant.isEmpty());
    const QByteArray reglagesAvant = wxtest::lireFichier(fichierReglages());

    etape(QStringLiteral("both disks full, « note dans le document : acheter du pain »"));
    reglages().remplir();
    documents().remplir();
    commander(QStringLiteral("note dans le document : acheter du pain"));
    const QString refus = QStringLiteral("✕ Écriture refusée : Notes.md");
    EXPECT_TRUE(attendreQue([&] { return lignes(refus) == 1; }, refus))
        << c().historique().join(u'\n').toStdString();
    EXPECT_TRUE(attendreQue(
        [&] {
            return c().ditsParLaVoix().contains(
                QStringLiteral("Le document n'a pas pu être enregistré : le texte reste sur sa carte et sera "
                               "écrit dès que possible."));
        },
        QStringLiteral("the failure said aloud")))
        << c().ditsParLaVoix().join(u'\n').toStdString();
    photo(QStringLiteral("VolumePlein-ligne-refusee"));
    EXPECT_EQ(wxtest::lireFichier(notes()), avant);
    EXPECT_EQ(c().historique().filter(QStringLiteral("Document · acheter")).size(), 0);

    etape(QStringLiteral("harlunectl nommage \"Zoe, Wash\": the answer says the names are not saved yet"));
    const auto r = c().appel({QStringLiteral("nommage"), QStringLiteral("Zoe, Wash")});
    EXPECT_NE(r.code, 0) << r.texte.toStdString();
    EXPECT_TRUE(r.texte.contains(QStringLiteral("n'ont pas pu être écrits sur le disque")))
        << r.texte.toStdString();
    const QString reglagesRefuses = QStringLiteral("✕ Les réglages n'ont pas pu être écrits sur le disque : "
                                                   "ils restent en mémoire et seront enregistrés dès que "
                                                   "possible.");
    EXPECT_TRUE(attendreQue([&] { return lignes(reglagesRefuses) == 1; }, reglagesRefuses))
        << c().historique().join(u'\n').toStdString();
    EXPECT_EQ(wxtest::lireFichier(fichierReglages()), reglagesAvant) << "the settings file is left whole";

    etape(QStringLiteral("room again: the line and the names are written, and the history says so"));
    reglages().liberer();
    documents().liberer();
    const QString docEcrit = QStringLiteral("✓ Document enregistré : Notes.md");
    const QString reglagesEcrits = QStringLiteral("✓ Réglages enregistrés.");
    EXPECT_TRUE(attendreQue([&] { return lignes(docEcrit) == 1 && lignes(reglagesEcrits) == 1; },
                            QStringLiteral("both writes made")))
        << c().historique().join(u'\n').toStdString();
    EXPECT_TRUE(wxtest::lireFichier(notes()).endsWith("acheter du pain"))
        << wxtest::lireFichier(notes()).toStdString();
    EXPECT_EQ(noms(), (QStringList{QStringLiteral("Zoe"), QStringLiteral("Wash")}));
    photo(QStringLiteral("VolumePlein-ecrits"));

    etape(QStringLiteral("after a restart the names are still there"));
    ASSERT_TRUE(c().arreter());
    c().demarrer();
    EXPECT_EQ(noms(), (QStringList{QStringLiteral("Zoe"), QStringLiteral("Wash")}));
}

TEST_F(VolumePlein, ADoorStartedOnAFullDiskSaysSoAndOpensOnceThereIsRoom)
{
    etape(QStringLiteral("the cockpit started again with no room for the door's address"));
    ASSERT_TRUE(c().arreter());
    const QString endpoint = c().maison + QStringLiteral("/.local/share/Harlune/porte-commande.json");
    QFile::remove(endpoint);
    adresses().remplir();
    c().cockpit.setProcessEnvironment(c().env);
    c().cockpit.setWorkingDirectory(c().maison);
    c().cockpit.setStandardErrorFile(c().erreurs(), QIODevice::Append);
    c().cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(c().cockpit.waitForStarted());
    const QString refus = QStringLiteral("✕ La porte de commande écoute, mais son adresse n'a pas pu être "
                                         "écrite sur le disque : harlunectl et les "
                                         "agents ne la trouvent pas. Nouvel essai dès que possible.");
    EXPECT_TRUE(attendreQue([&] { return lignes(refus) == 1; }, refus))
        << c().historique().join(u'\n').toStdString();
    photo(QStringLiteral("VolumePlein-porte-refusee"));
    EXPECT_FALSE(QFile::exists(endpoint));

    etape(QStringLiteral("room again: the door's address is written and harlunectl reaches it"));
    adresses().liberer();
    const QString ouverte = QStringLiteral("✓ La porte de commande est ouverte : son adresse est écrite.");
    EXPECT_TRUE(attendreQue([&] { return lignes(ouverte) == 1 && QFile::exists(endpoint); }, ouverte))
        << c().historique().join(u'\n').toStdString();
    EXPECT_EQ(c().appel({QStringLiteral("etat")}).code, 0);
    EXPECT_EQ(lignes(refus), 1);
}

} // namespace
