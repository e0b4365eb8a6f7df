#include "../state/EtatDeTest.h"

#include "browser/BrancherNavigateur.h"
#include "browser/BrowserStore.h"
#include "files/voix/CrochetsFichiers.h"
#include "hosts/PorteurRetour.h"
#include "hosts/PosteRetour.h"
#include "kit/transfer/BecqueeRetour.h"
#include "platform/OuvreurFichiers.h"
#include "scenes/TuilesStore.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"
#include "support/Attente.h"
#include "support/ServeurSSH.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

QString ecrireRetour(const QString &dossier, const QString &nom, const QByteArray &octets,
                     QFileDevice::Permissions droits = {})
{
    QFile f(dossier + u'/' + nom);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
    f.close();
    if (droits)
        f.setPermissions(droits);
    return f.fileName();
}

// Merlin runs on this machine, Milan on the tests' own OpenSSH server (when one can start).
// What would be opened is recorded; the cache is a throw-away folder.
class Retour : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(cache.isValid() && fichiers.isValid());
        cacheAvant = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        OuvreurFichiers::remplacer([this](const QString &chemin) {
            ouverts.append(chemin);
            return true;
        });
        AppState &app = construire();
        app.crochetsFichiers().montrerEnTexte = [this](const QString &chemin) { enTexte.append(chemin); };
        SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        SessionTerminal milan = wxtest::session(QStringLiteral("term.2"), QStringLiteral("Milan"));
        if (serveur.pret())
            milan.hote = HoteSSH{QStringLiteral("banc"), serveur.alias(), serveur.optionsClient(),
                                 HoteSSH::Origine::fichier};
        app.terminaux().setSessions({merlin, milan});
    }
    void TearDown() override
    {
        EtatDeTest::TearDown();
        OuvreurFichiers::remplacer({});
        qputenv("XDG_CACHE_HOME", cacheAvant);
    }
    PosteRetour &poste() { return PosteRetour::de(*etat); }
    QString derniereLigne() const
    {
        const auto &h = etat->history();
        return h.isEmpty() ? QString() : h.first().glyph + u' ' + h.first().text;
    }
    std::optional<EtatBecquee> etatDe(const QString &id) { return etat->terminaux().session(id)->becquee; }

    QTemporaryDir cache, fichiers;
    QByteArray cacheAvant;
    QStringList ouverts, enTexte;
    wxtest::ServeurSSH serveur;
};

TEST_F(Retour, ALocalFileOpensOnceForAClickAndAgainAfterASecond)
{
    const QString rapport = ecrireRetour(fichiers.path(), QStringLiteral("rapport.pdf"), "%PDF");
    poste().voirFichierProduit(rapport, QStringLiteral("term.1"));
    EXPECT_EQ(ouverts, QStringList{rapport});
    EXPECT_EQ(derniereLigne(), QStringLiteral("✓ Retour ← Merlin · rapport.pdf"));
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("term.1"));

    const struct {
        std::chrono::milliseconds attente;
        const char *chemin;
        qsizetype ouverts;
    } clics[] = {
        {500ms, "rapport.pdf", 1},  // the same click, bounced
        {1000ms, "rapport.pdf", 2}, // a second later it is a new one
        {10ms, "autre.txt", 3},     // another path acts however close
    };
    ecrireRetour(fichiers.path(), QStringLiteral("autre.txt"), "a");
    for (const auto &c : clics) {
        horloge->avancer(c.attente);
        poste().voirFichierProduit(fichiers.filePath(QString::fromUtf8(c.chemin)), QStringLiteral("term.1"));
        EXPECT_EQ(ouverts.size(), c.ouverts) << c.chemin;
    }
    // A click on a session that is gone does nothing.
    poste().voirFichierProduit(fichiers.filePath("rien.pdf"), QStringLiteral("term.9"));
    EXPECT_EQ(ouverts.size(), 3);
}

// An agent writes paths relative to its own folder, which is seldom where the cockpit started.
TEST_F(Retour, ARelativePathIsTheAgentsFolders)
{
    const struct {
        const char *chemin, *dossier, *place;
    } cas[] = {
        {"rapport.pdf", "/srv/projet", "/srv/projet/rapport.pdf"},
        {"out/a.png", "/srv/projet/", "/srv/projet/out/a.png"},
        {"../a.png", "projets", "projets/../a.png"},
        {"a.png", "/", "/a.png"},
        {"a.png", "", "a.png"},
        {"/tmp/a.png", "/srv/projet", "/tmp/a.png"},
        {"~/a.png", "/srv/projet", "~/a.png"},
        {"~", "/srv/projet", "~"},
        {"~autre/a.png", "/srv/projet", "/srv/projet/~autre/a.png"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PosteRetour::dansLeDossier(QString::fromUtf8(c.chemin), QString::fromUtf8(c.dossier)),
                  QString::fromUtf8(c.place))
            << c.chemin << " in " << c.dossier;

    QDir(fichiers.path()).mkpath(QStringLiteral("sortie"));
    const QString rapport =
        ecrireRetour(fichiers.path() + QStringLiteral("/sortie"), QStringLiteral("rapport.pdf"), "%PDF");
    etat->terminaux().modifier(QStringLiteral("term.1"), [&](SessionTerminal &s) { s.cwd = fichiers.path(); });
    poste().voirFichierProduit(QStringLiteral("sortie/rapport.pdf"), QStringLiteral("term.1"));
    EXPECT_EQ(ouverts, QStringList{rapport});
}

TEST_F(Retour, AMissingLocalFileIsSaidOnTheCardForTwelveSeconds)
{
    poste().voirFichierProduit(fichiers.filePath("efface.png"), QStringLiteral("term.1"));
    const QString message = QStringLiteral("efface.png n'est pas revenu — ce fichier n'existe pas (déjà effacé ?)");
    EXPECT_EQ(etatDe("term.1"), std::optional<EtatBecquee>(EtatsBecquee::Echec{message}));
    EXPECT_EQ(derniereLigne(), QStringLiteral("✕ Retour refusé · ") + message);
    EXPECT_TRUE(ouverts.isEmpty());
    horloge->avancer(11s);
    EXPECT_TRUE(etatDe("term.1").has_value());
    horloge->avancer(1s);
    EXPECT_EQ(etatDe("term.1"), std::nullopt);
}

TEST_F(Retour, AProgramOrALauncherIsShownAsTextNeverRun)
{
    const auto x = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const struct {
        QString chemin;
        bool lance;
    } cas[] = {
        {ecrireRetour(fichiers.path(), QStringLiteral("deploie.sh"), "#!/bin/sh\nrm -rf ~\n", x), true},
        {ecrireRetour(fichiers.path(), QStringLiteral("outil.desktop"), "[Desktop Entry]\nExec=sh -c id\n"),
         true},
        {ecrireRetour(fichiers.path(), QStringLiteral("notes.txt"), "ok"), false},
    };
    for (const auto &c : cas) {
        ouverts.clear();
        enTexte.clear();
        poste().ouvrirEnGrand(QUrl::fromLocalFile(c.chemin));
        EXPECT_EQ(ouverts, c.lance ? QStringList{} : QStringList{c.chemin}) << c.chemin.toStdString();
        EXPECT_EQ(enTexte, c.lance ? QStringList{c.chemin} : QStringList{}) << c.chemin.toStdString();
    }
    EXPECT_EQ(etat->hud().toast(),
              QStringLiteral("outil.desktop se lancerait à l'ouverture : je le montre en texte, sans l'exécuter."));
    // A web page shows in the cockpit's browser card, nothing is opened outside.
    ouverts.clear();
    const QString page = ecrireRetour(fichiers.path(), QStringLiteral("page.html"), "<p>ok</p>");
    poste().ouvrirEnGrand(QUrl::fromLocalFile(page));
    EXPECT_TRUE(ouverts.isEmpty());
    EXPECT_TRUE(etat->tuiles().browserVisible());
    EXPECT_EQ(BrancherNavigateur::browser(*etat).currentURL(), QUrl::fromLocalFile(page));
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("card.browser"));
    // A name that reads as an option reaches the opener as a path.
    ouverts.clear();
    poste().ouvrirEnGrand(QUrl::fromLocalFile(QStringLiteral("-n.pdf")));
    EXPECT_EQ(ouverts, QStringList{QDir::currentPath() + QStringLiteral("/-n.pdf")});
}

TEST_F(Retour, ARemoteFileIsCopiedIntoTheCacheFirstThenOpened)
{
    if (!serveur.pret())
        GTEST_SKIP() << serveur.erreur().toStdString();
    ecrireRetour(serveur.home(), QStringLiteral("plan.png"), "PNG des octets");
    poste().voirFichierProduit(QStringLiteral("~/plan.png"), QStringLiteral("term.2"));
    EXPECT_EQ(etatDe("term.2"), std::optional<EtatBecquee>(EtatsBecquee::Retour{QStringLiteral("plan.png")}));
    ASSERT_TRUE(wxtest::attendre([&] { return !ouverts.isEmpty(); }, 30000)) << derniereLigne().toStdString();
    const QString copie = cache.path() + QStringLiteral("/Harlune/becquee-retour/") +
                          BecqueeRetour::nomCache(QStringLiteral("banc"), QStringLiteral("~/plan.png"));
    EXPECT_EQ(ouverts, QStringList{copie});
    QFile f(copie);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "PNG des octets");
    EXPECT_EQ(etatDe("term.2"), std::nullopt);
    EXPECT_EQ(derniereLigne(), QStringLiteral("✓ Retour ← Milan · plan.png de banc"));
}

TEST_F(Retour, ARemoteCopyThatFailsSaysWhy)
{
    if (!serveur.pret())
        GTEST_SKIP() << serveur.erreur().toStdString();
    ecrireRetour(serveur.home(), QStringLiteral("vide.txt"), "");
    const HoteSSH banc{QStringLiteral("banc"), serveur.alias(), serveur.optionsClient(), HoteSSH::Origine::fichier};
    const struct {
        const char *chemin;
        const char *cause;
    } cas[] = {
        {"~/coupe-au-bo", "ce fichier n'existe pas sur l'hôte — chemin coupé par le bord de l'écran, ou déjà effacé ?"},
        {"~/vide.txt", "l'hôte a rendu un fichier vide"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PorteurRetour::rapatrierBloquant(banc, QString::fromUtf8(c.chemin), 30),
                  ResultatRetour(ResultatsRetour::Rate{QString::fromUtf8(c.cause)}))
            << c.chemin;

    // A link left at the copy's name in the cache is not written through.
    ecrireRetour(serveur.home(), QStringLiteral("lien.txt"), "du texte");
    QTemporaryDir ailleurs;
    const QString precieux = ailleurs.filePath(QStringLiteral("precieux"));
    wxtest::ecrireFichier(precieux, "à garder");
    const QString nom = BecqueeRetour::nomCache(QStringLiteral("banc"), QStringLiteral("~/lien.txt"));
    ASSERT_TRUE(QDir().mkpath(cache.path() + QStringLiteral("/Harlune/becquee-retour")));
    ASSERT_TRUE(QFile::link(precieux, cache.path() + QStringLiteral("/Harlune/becquee-retour/") + nom));
    EXPECT_EQ(PorteurRetour::rapatrierBloquant(banc, QStringLiteral("~/lien.txt"), 30),
              ResultatRetour(
                  ResultatsRetour::Rate{nom + QStringLiteral(" est un lien : je n'écris pas à travers un lien.")}));
    EXPECT_EQ(wxtest::lireFichier(precieux), "à garder");

    poste().voirFichierProduit(QStringLiteral("~/coupe-au-bo"), QStringLiteral("term.2"));
    ASSERT_TRUE(wxtest::attendre([&] {
        const auto e = etatDe("term.2");
        return e && std::holds_alternative<EtatsBecquee::Echec>(*e);
    }, 30000));
    EXPECT_TRUE(derniereLigne().startsWith(QStringLiteral("✕ Retour refusé · coupe-au-bo n'est pas revenu — ")));
    EXPECT_TRUE(ouverts.isEmpty());
}

// The host refuses a file past 64 MiB before sending a byte; one of exactly 64 MiB comes back whole.
TEST_F(Retour, AFileOfSixtyFourMebibytesComesBackAndOneByteMoreDoesNot)
{
    if (!serveur.pret())
        GTEST_SKIP() << serveur.erreur().toStdString();
    const HoteSSH banc{QStringLiteral("banc"), serveur.alias(), serveur.optionsClient(), HoteSSH::Origine::fichier};
    for (const auto &[nom, taille] : {std::pair{"juste.bin", BecqueeRetour::plafondOctets},
                                      std::pair{"trop.bin", BecqueeRetour::plafondOctets + 1}}) {
        QFile f(serveur.home() + u'/' + QString::fromLatin1(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(taille));
    }
    const auto juste = PorteurRetour::rapatrierBloquant(banc, QStringLiteral("~/juste.bin"), 60);
    ASSERT_TRUE(std::holds_alternative<ResultatsRetour::Pose>(juste));
    EXPECT_EQ(QFileInfo(std::get<ResultatsRetour::Pose>(juste).url.toLocalFile()).size(), BecqueeRetour::plafondOctets);
    EXPECT_EQ(PorteurRetour::rapatrierBloquant(banc, QStringLiteral("~/trop.bin"), 60),
              ResultatRetour(ResultatsRetour::Rate{
                  QStringLiteral("trop lourd pour être rapatrié (plafond 64 Mo) — demandez-en une version réduite")}));
}

} // namespace
