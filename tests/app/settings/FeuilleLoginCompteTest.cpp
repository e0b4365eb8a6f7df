// The add-account feuilleVue: a real pty runs a stand-in tool (tests/fixtures/settings/faux-login.py)
// that writes its login file at the first key; the vendors' usage hosts are a loopback stand-in.
#include "settings/FeuilleLoginCompte.h"

#include "brains/AbonnementJetons.h"
#include "brains/QuotaCache.h"
#include "platform/UserDefaults.h"
#include "settings/ComptesCLIPanneau.h"
#include "terminals/AdaptateurEmulateur.h"
#include "terminals/VueEmulateur.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/ProcessusFini.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include "PanneauEnFenetre.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

using wxtest::ServeurOpenAIFactice;

namespace {

using wxtest::u8;

int droits(const QString &chemin)
{
    struct stat s {};
    return ::stat(QFile::encodeName(chemin).constData(), &s) == 0 ? int(s.st_mode & 0777) : -1;
}

TEST(FeuilleLoginCompteRegles, ABlankNameCountsTheToolsOwnAccountAsTheFirst)
{
    wxtest::EnFrancais fr;
    const CompteClaude c{"a", "A", "/d/a"};
    const struct {
        const char *tape;
        int stockes;
        const char *nom;
    } cas[] = {
        {"", 0, "Compte 2"},
        {" \t ", 3, "Compte 5"},
        {" \tBoulot\t ", 0, "Boulot"},
        {"Perso  pro", 1, "Perso  pro"}, // inner spaces stay
    };
    for (const auto &k : cas) {
        EtatComptesClaude etat;
        for (int i = 0; i < k.stockes; ++i)
            etat.comptes.append(c);
        EXPECT_EQ(FeuilleLoginCompte::nomRetenu(u8(k.tape), etat), u8(k.nom)) << k.tape;
    }
}

TEST(FeuilleLoginCompteRegles, TheToolGetsItsFolderAndNoColorterm)
{
    const QMap<QString, QString> base{{"PATH", "/usr/bin"},
                                      {"COLORTERM", "truecolor"},
                                      {"LANG", "C.UTF-8"},
                                      {"CLAUDE_CONFIG_DIR", "/ailleurs"}};
    for (const FicheComptesCLI *f : ComptesCLI::toutes()) {
        const ConfigTerminal c =
            FeuilleLoginCompte::configuration(*f, "/bin/outil", {"--x"}, "/etat/comptes/id", base, "/maison");
        EXPECT_EQ(c.env.value(f->variable), "/etat/comptes/id") << f->cliId.toStdString();
        EXPECT_FALSE(c.env.contains("COLORTERM")) << f->cliId.toStdString();
        EXPECT_EQ(c.env.value("HOME"), "/maison");
        EXPECT_EQ(c.cwd, "/maison");
        EXPECT_EQ(c.binaire, "/bin/outil");
        EXPECT_EQ(c.arguments, QStringList{"--x"});
    }
}

// The tools in the user's home, their accounts state empty, every usage reading answered.
class FeuilleLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        AbonnementJetons::remplacerHotes(serveur.racine(), serveur.racine());
        // One answer that both vendors' readers understand.
        serveur.toujours(ServeurOpenAIFactice::statut(
            200,
            R"({"five_hour":{"utilization":10,"resets_at":"2030-01-01T10:00:00Z"},)"
            R"("rate_limits":{"primary":{"used_percent":10,"window_minutes":300,"resets_in_seconds":600}}})"));
        QuotaCache::shared().oublier();
        for (const FicheComptesCLI *f : ComptesCLI::toutes())
            UserDefaults::ouvrir()->remove(Comptes::cle(*f));
        // The cases of this suite share one home: what an earlier one left goes first.
        for (const char *outil : {"claude", "codex"})
            QDir(QDir::homePath() + "/.local/share/Wexmoor/comptes-" + outil).removeRecursively();
        QFile::remove(QDir::homePath() + "/faux-login-mode");
        QFile::remove(QDir::homePath() + "/faux-login.json");
        for (const char *outil : {"claude", "codex"})
            installer(QString::fromLatin1(outil));
        feuille.setIntervalleGuet(20);
    }
    void TearDown() override
    {
        AbonnementJetons::remplacerHotes(std::nullopt, std::nullopt);
        QuotaCache::shared().oublier();
    }
    static void installer(const QString &outil)
    {
        const QString chemin = QDir::homePath() + "/.local/bin/" + outil;
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile::remove(chemin);
        ASSERT_TRUE(QFile::copy(wxtest::fixture("settings/faux-login.py"), chemin));
        QFile::setPermissions(chemin, QFile::permissions(chemin) | QFileDevice::ExeOwner);
    }
    static void mode(const char *m)
    {
        QFile f(QDir::homePath() + "/faux-login-mode");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(m);
    }
    static EtatComptesClaude etat(const char *outil = "claude")
    {
        return Comptes::charger(*ComptesCLI::fiche(QString::fromLatin1(outil)), *UserDefaults::ouvrir());
    }
    // Starts the login; what the tool noted of its start, once it has.
    QJsonObject demarrer(const char *outil, const char *nom)
    {
        QFile::remove(QDir::homePath() + "/faux-login.json");
        feuille.ouvrir(QString::fromLatin1(outil));
        feuille.setNom(u8(nom));
        feuille.demarrer();
        return noteDuOutil();
    }
    // What the tool last noted of its start, once it has; empty when it never started.
    static QJsonObject noteDuOutil()
    {
        QJsonObject lue;
        wxtest::attendre([&] {
            QFile f(QDir::homePath() + "/faux-login.json");
            if (f.open(QIODevice::ReadOnly))
                lue = QJsonDocument::fromJson(f.readAll()).object();
            return !lue.isEmpty();
        });
        return lue;
    }
    AdaptateurEmulateur *surface() const { return qobject_cast<AdaptateurEmulateur *>(feuille.surface()); }
    // The tool waits for its key on screen before it reads it.
    void touche()
    {
        ASSERT_TRUE(surface());
        ASSERT_TRUE(wxtest::attendre([&] { return surface()->tampon().contains("une touche"); }))
            << surface()->tampon().toStdString();
        surface()->ecrire("x");
    }
    static bool finis(const QJsonObject &note, int ms = 5000)
    {
        return wxtest::attendre(
            [&] {
                return wxtest::processusFini(note["pid"].toInteger()) &&
                       wxtest::processusFini(note["enfant"].toInteger());
            },
            ms);
    }

    ServeurOpenAIFactice serveur;
    FeuilleLoginCompte feuille;
};

TEST_F(FeuilleLogin, ALoginFileKeepsTheAccountActiveAndEndsTheTool)
{
    for (const char *outil : {"claude", "codex"}) {
        SCOPED_TRACE(outil);
        const FicheComptesCLI &fiche = *ComptesCLI::fiche(QString::fromLatin1(outil));
        QSignalSpy fermer(&feuille, &FeuilleLoginCompte::fermer), fini(&feuille, &FeuilleLoginCompte::fini);
        const QJsonObject note = demarrer(outil, " \tBoulot ");
        ASSERT_FALSE(note.isEmpty()) << "the tool never started";
        EXPECT_EQ(feuille.etape(), "terminal");

        // Stored from the start, with its own owner-only folder, not active yet.
        EtatComptesClaude e = etat(outil);
        ASSERT_EQ(e.comptes.size(), 1);
        const CompteClaude compte = e.comptes.first();
        EXPECT_EQ(compte.nom, "Boulot");
        EXPECT_EQ(compte.id, compte.id.toLower());
        EXPECT_EQ(e.actifID, "stock");
        ASSERT_TRUE(compte.dossier);
        EXPECT_EQ(QFileInfo(*compte.dossier).absolutePath(),
                  QDir::homePath() + "/.local/share/Wexmoor/comptes-" + outil);
        EXPECT_EQ(droits(*compte.dossier), 0700);
        EXPECT_EQ(droits(QFileInfo(*compte.dossier).absolutePath()), 0700);

        // How the tool was started: in the home, its variable on the folder, not in tmux.
        const QJsonObject env = note["env"].toObject();
        EXPECT_EQ(env[fiche.variable].toString(), *compte.dossier);
        EXPECT_FALSE(env.contains("COLORTERM"));
        EXPECT_FALSE(env.contains("TMUX"));
        EXPECT_EQ(note["cwd"].toString(), QDir::homePath());
        EXPECT_EQ(note["pgid"].toInteger(), note["pid"].toInteger()) << "the tool leads a process group";

        touche();
        ASSERT_TRUE(fini.wait(5000) || fini.size() == 1) << "never kept";
        EXPECT_EQ(fermer.size(), 1);
        EXPECT_EQ(fini.size(), 1);
        EXPECT_EQ(feuille.etape(), "nommage");
        EXPECT_EQ(feuille.surface(), nullptr);
        EXPECT_TRUE(feuille.avis().isEmpty());
        e = etat(outil);
        EXPECT_EQ(e.actifID, compte.id);
        EXPECT_TRUE(QFile::exists(*compte.dossier + "/" + fiche.fichierJeton));
        // Its quota was read with the new login, into the shared cache.
        EXPECT_TRUE(QuotaCache::shared().copie().contains(Comptes::cleQuota(fiche, compte.id)));
        EXPECT_TRUE(finis(note)) << "the tool or its child outlived the feuilleVue";
        UserDefaults::ouvrir()->remove(Comptes::cle(fiche));
    }
}

TEST_F(FeuilleLogin, AToolMissingStaysOnTheNameWithAWarning)
{
    wxtest::EnFrancais fr;
    QFile::remove(QDir::homePath() + "/.local/bin/codex");
    QSignalSpy fermer(&feuille, &FeuilleLoginCompte::fermer);
    feuille.ouvrir("codex");
    feuille.setNom("Perso");
    feuille.demarrer();
    EXPECT_EQ(feuille.etape(), "nommage");
    EXPECT_EQ(feuille.message(), u8("Codex est introuvable sur cette machine."));
    EXPECT_TRUE(etat("codex").comptes.isEmpty());
    EXPECT_EQ(feuille.surface(), nullptr);
    EXPECT_EQ(fermer.size(), 0);
    // The folder made for it stays, empty; a new try draws another one.
    const QStringList dossiers = QDir(QDir::homePath() + "/.local/share/Wexmoor/comptes-codex")
                                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(dossiers.size(), 1);
    feuille.demarrer();
    EXPECT_EQ(QDir(QDir::homePath() + "/.local/share/Wexmoor/comptes-codex")
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                  .size(),
              2);
}

TEST_F(FeuilleLogin, DoneBeforeAnyLoginKeepsTheSheetOpen)
{
    wxtest::EnFrancais fr;
    feuille.setIntervalleGuet(3'600'000); // only « Terminé » decides here
    const QJsonObject note = demarrer("claude", "");
    ASSERT_FALSE(note.isEmpty());
    QSignalSpy fermer(&feuille, &FeuilleLoginCompte::fermer), fini(&feuille, &FeuilleLoginCompte::fini);
    const CompteClaude compte = etat().comptes.value(0);
    EXPECT_EQ(compte.nom, "Compte 2");

    feuille.valider();
    EXPECT_EQ(feuille.etape(), "terminal");
    EXPECT_FALSE(feuille.verifie());
    EXPECT_FALSE(feuille.message().isEmpty());
    EXPECT_EQ(fermer.size(), 0);
    EXPECT_EQ(etat().actifID, "stock") << "an account without a login was made the one served";
    EXPECT_FALSE(wxtest::processusFini(note["pid"].toInteger()));

    // Logged in: « Terminé » now verifies, then keeps.
    touche();
    ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(*compte.dossier + "/.credentials.json"); }));
    feuille.valider();
    ASSERT_TRUE(fini.wait(5000) || fini.size() == 1);
    EXPECT_FALSE(feuille.verifie());
    EXPECT_EQ(fermer.size(), 1);
    EXPECT_EQ(etat().actifID, compte.id);
    EXPECT_TRUE(feuille.avis().isEmpty());
    EXPECT_TRUE(finis(note));
}

TEST_F(FeuilleLogin, AnUnreadableTokenKeepsTheAccountAndSaysSo)
{
    wxtest::EnFrancais fr;
    mode("illisible");
    feuille.setIntervalleGuet(3'600'000);
    const QJsonObject note = demarrer("claude", "Boulot");
    ASSERT_FALSE(note.isEmpty());
    QSignalSpy fini(&feuille, &FeuilleLoginCompte::fini);
    const CompteClaude compte = etat().comptes.value(0);
    touche();
    ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(*compte.dossier + "/.credentials.json"); }));
    feuille.valider();
    ASSERT_TRUE(fini.wait(5000) || fini.size() == 1);
    EXPECT_EQ(etat().actifID, compte.id);
    EXPECT_EQ(feuille.avis(),
              u8("Compte gardé, mais son jeton reste illisible d'ici — la jauge n'apparaîtra pas."));
    EXPECT_TRUE(finis(note));
}

TEST_F(FeuilleLogin, CancellingDropsTheAccountAndItsFolderWhenNothingWasWritten)
{
    const struct {
        const char *mode;
        bool touche, dossierReste;
    } cas[] = {
        {"", false, false},     // nothing logged in: the folder goes
        {"autre", true, true},  // the login wrote something: it stays on disk
        {"tetu", false, false}, // a tool deaf to the hang-up ends all the same
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.mode);
        mode(k.mode);
        QSignalSpy fermer(&feuille, &FeuilleLoginCompte::fermer), fini(&feuille, &FeuilleLoginCompte::fini);
        const QJsonObject note = demarrer("claude", "Jetable");
        ASSERT_FALSE(note.isEmpty());
        const CompteClaude compte = etat().comptes.value(0);
        ASSERT_TRUE(compte.dossier);
        if (k.touche) {
            touche();
            ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(*compte.dossier + "/settings.json"); }));
        }
        feuille.annuler();
        EXPECT_EQ(fermer.size(), 1);
        EXPECT_EQ(feuille.surface(), nullptr);
        EXPECT_TRUE(etat().comptes.isEmpty());
        EXPECT_EQ(etat().actifID, "stock");
        EXPECT_EQ(QDir(*compte.dossier).exists(), k.dossierReste);
        EXPECT_TRUE(finis(note, 8000)) << "the tool or its child outlived the feuilleVue";
        EXPECT_EQ(fini.size(), 0);
    }
}

TEST_F(FeuilleLogin, CancellingWhileNamingStoresNothing)
{
    QSignalSpy fermer(&feuille, &FeuilleLoginCompte::fermer);
    feuille.ouvrir("claude");
    feuille.setNom("Perso");
    feuille.annuler();
    EXPECT_EQ(fermer.size(), 1);
    EXPECT_TRUE(etat().comptes.isEmpty());
    EXPECT_FALSE(QDir(QDir::homePath() + "/.local/share/Wexmoor/comptes-claude").exists());
}

TEST_F(FeuilleLogin, TheWatchGivesUpAndDoneStillKeeps)
{
    feuille.setIntervalleGuet(1);
    const QJsonObject note = demarrer("claude", "Lent");
    ASSERT_FALSE(note.isEmpty());
    ASSERT_TRUE(wxtest::attendre([&] { return !feuille.guette(); })) << "the watch never ended";
    EXPECT_EQ(feuille.etape(), "terminal");
    QSignalSpy fini(&feuille, &FeuilleLoginCompte::fini);
    touche();
    const CompteClaude compte = etat().comptes.value(0);
    ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(*compte.dossier + "/.credentials.json"); }));
    EXPECT_EQ(fini.size(), 0) << "a watch that gave up still looked";
    feuille.valider();
    ASSERT_TRUE(fini.wait(5000) || fini.size() == 1);
    EXPECT_EQ(etat().actifID, compte.id);
    EXPECT_TRUE(finis(note));
}

TEST_F(FeuilleLogin, ASheetThatGoesTakesItsToolWithIt)
{
    auto autre = std::make_unique<FeuilleLoginCompte>();
    QFile::remove(QDir::homePath() + "/faux-login.json");
    autre->ouvrir("claude");
    autre->demarrer();
    const QJsonObject lue = noteDuOutil();
    ASSERT_FALSE(lue.isEmpty());
    autre.reset();
    EXPECT_TRUE(finis(lue));
}

// The sheet as the accounts panel opens it, in a window the size of the settings window.
TEST_F(FeuilleLogin, ThePanelsAddRowOpensTheSheetAndTheNewAccountJoinsTheList)
{
    wxtest::EnFrancais fr;
    wxtest::PanneauEnFenetre vue;
    ASSERT_NO_FATAL_FAILURE(
        vue.charger(QStringLiteral("qrc:/wexmoor/settings/ComptesPanneau.qml"), {860, 620}, {24, 24}));
    QQuickWindow &fenetre = vue.fenetre;
    QQuickItem *panneau = vue.panneau;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    auto *modele = panneau->property("modele").value<ComptesCLIPanneau *>();
    ASSERT_TRUE(modele);
    ASSERT_TRUE(wxtest::attendre([&] { return !modele->enCours(); }));
    const auto photo = [&](const char *nom) { vue.photo(QString::fromLatin1(nom)); };
    const auto item = [&](const char *nom) {
        return wxtest::trouver(fenetre.contentItem(), QString::fromLatin1(nom));
    };

    // The header's link, the gauge's text, the add row and the switch at their sizes.
    wxtest::verifierTailles(
        panneau,
        {{"relever", 10.5}, {"jauge", 10.5}, {"libelleAjouterCompte", 11.5}, {"titreRoutage", 11.5}});
    QObject *feuilleVue = panneau->findChild<QObject *>("feuilleAjoutCompte");
    ASSERT_TRUE(feuilleVue);
    EXPECT_FALSE(feuilleVue->property("opened").toBool());
    wxtest::cliquer(fenetre, item("ajouterCompte"));
    ASSERT_TRUE(wxtest::attendre([&] { return feuilleVue->property("opened").toBool(); }))
        << "the sheet never opened";
    QQuickItem *champ = item("champNomCompte");
    ASSERT_TRUE(champ);
    ASSERT_TRUE(wxtest::attendre([&] { return champ->hasActiveFocus(); }))
        << "the name field has no keyboard";
    wxtest::verifierTailles(feuilleVue->property("contentItem").value<QQuickItem *>(),
                            {{"titreFeuille", 14}, {"champNomCompte", 11.5}});
    for (const char c : std::string_view("Boulot"))
        QTest::keyClick(&fenetre, c);
    photo("feuille-compte-nom");
    QTest::keyClick(&fenetre, Qt::Key_Return);

    // The tool runs in the feuilleVue and holds the keyboard.
    QQuickItem *terminal = item("terminalFeuille");
    ASSERT_TRUE(terminal);
    ASSERT_TRUE(wxtest::attendre([&] {
        return qobject_cast<VueEmulateur *>(fenetre.activeFocusItem()) != nullptr;
    })) << "the terminal never took the keyboard";
    ASSERT_TRUE(wxtest::attendre([&] {
        auto *s = qobject_cast<AdaptateurEmulateur *>(terminal->property("surface").value<QObject *>());
        return s && s->tampon().contains("une touche");
    }));
    const EtatComptesClaude pendant = etat();
    ASSERT_EQ(pendant.comptes.size(), 1);
    const CompteClaude compte = pendant.comptes.first();
    EXPECT_EQ(compte.nom, "Boulot");
    const QJsonObject lue = noteDuOutil();
    ASSERT_FALSE(lue.isEmpty());
    photo("feuille-compte-terminal");

    // Escape is the tool's while it holds the keyboard: it takes it as its key and logs in.
    QTest::keyClick(&fenetre, Qt::Key_Escape);
    ASSERT_TRUE(wxtest::attendre([&] { return etat().actifID == compte.id; }, 8000)) << "never kept";
    EXPECT_TRUE(wxtest::attendre([&] { return !feuilleVue->property("visible").toBool(); }))
        << "the sheet stayed open";
    ASSERT_TRUE(
        wxtest::attendre([&] { return wxtest::trouver(panneau, "compte." + compte.id) != nullptr; }, 10000))
        << "the new account never joined the panel";
    EXPECT_TRUE(finis(lue));
    photo("comptes-apres-ajout");
}

} // namespace
