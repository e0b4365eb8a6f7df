#include "journeys/BusPrives.h"
#include "journeys/Parcours.h"

#include "support/DisquePlein.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

// The cockpit's settings folder and the Documents folder are small disks that fill up. A line
// dictated into a document and new agent names asked through the door are refused by the disk:
// each is said where it was asked and in the history, nothing is emptied, and both are written
// as soon as there is room again, as the history says; the names are still there after a
// restart. A recipe's list waits the same way. Quitting while a write waits asks first, and an
// end the system asks for says on the screen what is lost.
namespace {

// The three small disks, made before the cockpit starts and unmounted once it has stopped.
struct DisquesVolumePlein {
    std::unique_ptr<DisquePlein> reglages, documents, adresses, recettes;
};
DisquesVolumePlein s_disquesVolumePlein;
// The desktop's session bus, with a notification daemon that logs what it is sent.
wxtest::BureauPrive s_bureauVolumePlein;
QString s_notificationsVolumePlein;

class VolumePlein : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        if (!s_bureauVolumePlein.ouvrir())
            return;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            s_notificationsVolumePlein = k.racine.path() + QStringLiteral("/notifications.log");
            s_bureauVolumePlein.brancher(k.env, s_notificationsVolumePlein);
            const auto disque = [&k](const char *dossier) {
                return std::make_unique<DisquePlein>(QStringLiteral("4m"),
                                                     k.maison + QLatin1StringView(dossier));
            };
            s_disquesVolumePlein.reglages = disque("/.config/Wexmoor");
            s_disquesVolumePlein.documents = disque("/Documents");
            // Where the door writes the address harlunectl and the agents read.
            s_disquesVolumePlein.adresses = disque("/.local/share/Harlune");
            s_disquesVolumePlein.recettes = disque("/.config/harlune");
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
        s_bureauVolumePlein.fermer();
    }
    void SetUp() override
    {
        if (!s_bureauVolumePlein.notifications)
            GTEST_SKIP() << "dbus-daemon and python3-dbusmock come with scripts/install-deps --tests";
        Parcours::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const DisquesVolumePlein &d = s_disquesVolumePlein;
        for (const DisquePlein *disque :
             {d.reglages.get(), d.documents.get(), d.adresses.get(), d.recettes.get()})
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
    static DisquePlein &recettes() { return *s_disquesVolumePlein.recettes; }

    // Names asked through the door while the settings' disk is full: they wait, as the history says.
    void nommerSansPlace(const QString &noms)
    {
        const int avant = lignes(reglagesRefuses);
        reglages().remplir();
        EXPECT_NE(c().appel({QStringLiteral("nommage"), noms}).code, 0);
        EXPECT_TRUE(attendreQue([&] { return lignes(reglagesRefuses) == avant + 1; }, reglagesRefuses))
            << c().historique().join(u'\n').toStdString();
    }
    // The notice a quit raises while a write waits, read on the screen.
    bool avisDeQuitter()
    {
        return attendreQue(
            [&] {
                return !lireMots(QRect(320, 220, 800, 460),
                                 {QStringLiteral("Quitter"), QStringLiteral("quand")})
                            .isEmpty();
            },
            QStringLiteral("the quit's notice"));
    }
    bool arrete()
    {
        return attendreQue([] { return c().cockpit.state() == QProcess::NotRunning; },
                           QStringLiteral("the end"));
    }

    static inline const QString reglagesRefuses = QStringLiteral(
        "✕ Les réglages n'ont pas pu être écrits sur le disque : ils restent en mémoire et seront "
        "enregistrés dès que possible.");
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

TEST_F(VolumePlein, ARecipeWaitsAndAQuitSaysWhatTheDiskStillRefuses)
{
    passerAccueil();
    etape(QStringLiteral("the recipes' disk full, « sauvegarde cette scène comme recette Sources »"));
    const QString fichier = c().maison + QStringLiteral("/.config/harlune/recettes.json");
    recettes().remplir();
    commander(QStringLiteral("sauvegarde cette scene comme recette Sources"));
    const QString refus =
        QStringLiteral("✕ Le fichier recettes.json n'a pas pu être écrit sur le disque : il reste "
                       "en mémoire et sera écrit dès que possible.");
    EXPECT_TRUE(attendreQue([&] { return lignes(refus) == 1; }, refus))
        << c().historique().join(u'\n').toStdString();
    photo(QStringLiteral("VolumePlein-recette-refusee"));
    EXPECT_FALSE(QFile::exists(fichier));

    etape(QStringLiteral("room again: the recipe is written, as the history says"));
    recettes().liberer();
    const QString ecrite = QStringLiteral("✓ Fichier enregistré : recettes.json");
    EXPECT_TRUE(attendreQue([&] { return lignes(ecrite) == 1; }, ecrite))
        << c().historique().join(u'\n').toStdString();
    EXPECT_TRUE(wxtest::lireFichier(fichier).contains("Sources"));

    etape(
        QStringLiteral("names waiting, Ctrl+Q: a notice says what would be lost, Escape keeps the cockpit"));
    nommerSansPlace(QStringLiteral("Kaylee, Jayne"));
    touches(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(avisDeQuitter());
    photo(QStringLiteral("VolumePlein-avis-quitter"));
    touches(QStringLiteral("Escape"));
    EXPECT_TRUE(attendreQue([&] { return c().appel({QStringLiteral("etat")}).code == 0; },
                            QStringLiteral("still running")));
    EXPECT_EQ(c().cockpit.state(), QProcess::Running);

    etape(QStringLiteral(
        "room again, Ctrl+Q and « Réessayer » by the keyboard: the names are written and it ends"));
    touches(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(avisDeQuitter());
    reglages().liberer();
    touches(QStringLiteral("space"));
    ASSERT_TRUE(arrete());
    EXPECT_EQ(noms(), (QStringList{QStringLiteral("Kaylee"), QStringLiteral("Jayne")}));

    etape(QStringLiteral("names waiting again, « Quitter quand même »: it ends without them, as it said"));
    c().demarrer();
    nommerSansPlace(QStringLiteral("Inara"));
    touches(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(avisDeQuitter());
    touches(QStringLiteral("Tab space"));
    ASSERT_TRUE(arrete());
    reglages().liberer();
    EXPECT_EQ(noms(), (QStringList{QStringLiteral("Kaylee"), QStringLiteral("Jayne")}));

    etape(QStringLiteral(
        "names waiting, the system ends the cockpit: what is lost is on the screen before the end"));
    c().demarrer();
    passerAccueil();
    nommerSansPlace(QStringLiteral("Book"));
    const QRect barre(260, 835, 480, 50);
    const qint64 depuis = marqueErreurs();
    c().cockpit.terminate();
    const QString dernier =
        QStringLiteral("Harlune se ferme alors que le disque refuse encore les réglages : ce qui "
                       "n'était pas écrit est perdu.");
    EXPECT_TRUE(attendreLigneErreur(depuis, QRegularExpression::escape(dernier), dernier));
    QStringList lus;
    EXPECT_TRUE(attendreQue(
        [&] {
            const QImage vu = photo(QStringLiteral("attente"));
            lus << lireImage(vu.copy(barre).scaled(barre.size() * 2),
                             {QStringLiteral("-l"), QStringLiteral("fra")});
            return lus.last().contains(QStringLiteral("ferme alors que le disque"));
        },
        QStringLiteral("the last word in the bar")))
        << lus.join(u'|').toStdString();
    photo(QStringLiteral("VolumePlein-fin-systeme"));
    ASSERT_TRUE(arrete());
    EXPECT_EQ(lignes(QStringLiteral("✕ ") + dernier), 1) << c().historique().join(u'\n').toStdString();
    // The desktop's notification stays once the window has gone.
    const QString notifie = QString::fromUtf8(wxtest::lireFichier(s_notificationsVolumePlein));
    EXPECT_TRUE(notifie.contains(QStringLiteral(" Notify ")) &&
                notifie.contains(QStringLiteral("Harlune se ferme")))
        << notifie.toStdString();
    reglages().liberer();
}

} // namespace
