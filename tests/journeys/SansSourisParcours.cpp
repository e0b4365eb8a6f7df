#include "journeys/BusPrives.h"
#include "journeys/LecteurBoutons.h"
#include "journeys/ParcoursReels.h"
#include "support/OutilsReels.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// A user who has no pointer: a screen reader on the desktop's accessibility bus, and the
// keyboard. Every surface the cockpit opens lists its buttons there, each with a name, a Press
// and a place in the Tab order, and pressing one does what a click does. Then the same user
// changes the theme and the ambiance with Tab and Space alone, and approves a held action.
// The accessibility bus is at-spi2-core's on a private session bus; the reader is a client of
// our own on it (python3-pyatspi, tests/fixtures/accessibilite/boutons.py).
namespace {

wxtest::BureauPrive s_bureauSansSouris;
wxtest::BusAccessible s_busSansSouris;
bool s_lecteurPret = false;

// The application's name on the accessibility bus, the titles of its main and settings windows.
const QString applicationLue = QStringLiteral("Wexmoor"), principale = QStringLiteral("Harlune"),
              reglages = QStringLiteral("Réglages");

struct BoutonLu {
    QString fenetre, nom, chemin;
    QStringList actions;
    bool focusable = false, sensible = false;
};

class SansSouris : public wxtest::AvecLecteur<wxtest::ParcoursReels> {
protected:
    static void SetUpTestSuite()
    {
        if (!s_bureauSansSouris.ouvrir())
            return;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_bureauSansSouris.brancher(k.env, k.racine.path() + QStringLiteral("/notifications.log"));
            s_lecteurPret = s_busSansSouris.ouvrir(k.env) && wxtest::lecteurPresent(k.env);
            k.enregistrerLaVoix();
            demarrerModeles(k, {});
            wxtest::OutilsReels::preparer(k, *s_modeles, wxtest::Accueil::pret);
            wxtest::OutilsReels::claudeHorsLigne(k);
            // The night's music is a choice of the user's own, which « Défaut » takes back.
            const QString reglages = k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json");
            QJsonObject valeurs = QJsonDocument::fromJson(wxtest::lireFichier(reglages)).object();
            valeurs.insert(QStringLiteral("ambiance.musique.nuit"), QStringLiteral("lofi de nuit"));
            QDir().mkpath(k.maison + QStringLiteral("/.config/Wexmoor"));
            wxtest::ecrireFichier(reglages, QJsonDocument(valeurs).toJson());
        });
    }
    static void TearDownTestSuite()
    {
        ParcoursReels::TearDownTestSuite();
        s_busSansSouris.fermer();
        s_bureauSansSouris.fermer();
    }
    void SetUp() override
    {
        if (!s_lecteurPret)
            GTEST_SKIP()
                << "dbus-daemon, at-spi2-core and python3-pyatspi come with scripts/install-deps --tests";
        ParcoursReels::SetUp();
    }

    // The buttons of the cockpit's window titled `fenetre`, as the reader finds them.
    static QList<BoutonLu> boutons(const QString &fenetre)
    {
        QString sortie;
        lecteur({QStringLiteral("liste"), fenetre}, &sortie);
        // What the reader found last, kept beside the photos.
        wxtest::ecrireFichier(dossierArtefacts() + QStringLiteral("/SansSouris-boutons.jsonl"),
                              sortie.toUtf8());
        QList<BoutonLu> l;
        for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject o = QJsonDocument::fromJson(ligne.toUtf8()).object();
            BoutonLu b;
            b.fenetre = o.value(QStringLiteral("fenetre")).toString();
            b.nom = o.value(QStringLiteral("nom")).toString();
            b.chemin = o.value(QStringLiteral("chemin")).toString();
            for (const QJsonValue &a : o.value(QStringLiteral("actions")).toArray())
                b.actions << a.toString();
            b.focusable = o.value(QStringLiteral("focusable")).toBool();
            b.sensible = o.value(QStringLiteral("sensible")).toBool();
            l << b;
        }
        return l;
    }
    // The reader finds no button named `nom` in the main window.
    static bool sansBouton(const QString &nom)
    {
        const QList<BoutonLu> l = boutons(principale);
        return std::none_of(l.cbegin(), l.cend(), [&](const BoutonLu &b) { return b.nom == nom; });
    }
    // Every button the reader finds in the window titled `fenetre` has a name and a Press;
    // `surface` names what is open there, `attendus` the buttons it holds. The reader sees only
    // what a page shows: with `page`, the wheel turns there until the page's end has come.
    void boutonsDe(const QString &surface, const QStringList &attendus, const QString &fenetre = principale,
                   std::optional<QPoint> page = {})
    {
        etape(QStringLiteral("the reader walks %1").arg(surface));
        QList<BoutonLu> l;
        QStringList trouves;
        const auto lire = [&] {
            const QList<BoutonLu> vus = boutons(fenetre);
            bool neuf = false;
            for (const BoutonLu &b : vus)
                if (!trouves.contains(b.nom + u'\n' + b.chemin)) {
                    trouves << b.nom + u'\n' + b.chemin;
                    l << b;
                    neuf = true;
                }
            return neuf;
        };
        const auto tousLa = [&] {
            return std::all_of(attendus.cbegin(), attendus.cend(), [&](const QString &nom) {
                return std::any_of(l.cbegin(), l.cend(), [&](const BoutonLu &b) { return b.nom == nom; });
            });
        };
        if (page) {
            c().xdo({QStringLiteral("mousemove"), QString::number(page->x()), QString::number(page->y())});
            attendreQue([&] { return lire() || !l.isEmpty(); },
                        QStringLiteral("the buttons of %1 listed").arg(surface));
            // Down to the end and back to the top: the end has come once a turn shows nothing new.
            for (bool neuf = true; neuf;) {
                c().xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("5"),
                         QStringLiteral("5")});
                neuf = false;
                auraRepos(QRect(page->x() - 200, page->y() - 200, 400, 400), 300, 3000);
                neuf = lire();
            }
            c().xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("60"),
                     QStringLiteral("4")});
        } else {
            attendreQue(
                [&] {
                    lire();
                    return tousLa();
                },
                QStringLiteral("the buttons of %1 listed").arg(surface));
        }
        QStringList noms;
        for (const BoutonLu &b : l)
            noms << b.nom;
        for (const QString &nom : attendus)
            EXPECT_TRUE(noms.contains(nom))
                << surface.toStdString() << ": no button « " << nom.toStdString() << " » among « "
                << noms.join(QStringLiteral(" », « ")).toStdString() << " »";
        for (const BoutonLu &b : l) {
            const std::string ou = (surface + QStringLiteral(": « ") + b.nom + QStringLiteral(" » in ") +
                                    b.fenetre + QStringLiteral(" › ") + b.chemin)
                                       .toStdString();
            EXPECT_FALSE(b.nom.trimmed().isEmpty()) << ou << " has no name";
            EXPECT_TRUE(b.actions.contains(QStringLiteral("Press"))) << ou << " offers no Press";
        }
    }
};

// The welcome, then the main window under it: its bars' buttons are named and pressed.
TEST_F(SansSouris, TheMainWindowIsButtonsForAReader)
{
    boutonsDe(QStringLiteral("the welcome"), {QStringLiteral("Nouvelle scène"), QStringLiteral("Distant")});
    photo(QStringLiteral("SansSouris-accueil"));
    passerAccueil();
    // The welcome fades out before it goes: until then the reader still finds its buttons, and
    // one may go between being listed and being read.
    EXPECT_TRUE(attendreQue([] { return sansBouton(QStringLiteral("Nouvelle scène")); },
                            QStringLiteral("the welcome gone")));
    boutonsDe(QStringLiteral("the main window"),
              {QStringLiteral("Réglages"), QStringLiteral("Guide Harlune"),
               QStringLiteral("Signaler un problème"), QStringLiteral("Micro — parler"),
               QStringLiteral("Afficher la barre de dessin")});
    photo(QStringLiteral("SansSouris-fenetre"));

    etape(QStringLiteral("the tool bar's « Réglages » pressed: the settings window opens"));
    ASSERT_TRUE(presser(QStringLiteral("Réglages")));
    EXPECT_FALSE(attendreFenetre(titreReglages, QStringLiteral("the settings window shown")).isEmpty());
    c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(attendreQue([&] { return fenetreVisible(titreReglages).isEmpty(); },
                            QStringLiteral("the settings window closed")));

    etape(QStringLiteral("the drawing bar's tab pressed: the bar comes out"));
    ASSERT_TRUE(presser(QStringLiteral("Afficher la barre de dessin")));
    boutonsDe(QStringLiteral("the drawing bar"), {});
    photo(QStringLiteral("SansSouris-dessin"));

    etape(QStringLiteral("« ouvre la musique »: the focus card, its tabs, then its close"));
    QStringList avant;
    for (const BoutonLu &b : boutons(principale))
        avant << b.nom;
    c().ctl({QStringLiteral("commande"), QStringLiteral("ouvre la musique")});
    boutonsDe(QStringLiteral("the focus card"), {QStringLiteral("Stations"), QStringLiteral("YouTube")});
    ASSERT_TRUE(presser(QStringLiteral("YouTube")));
    boutonsDe(QStringLiteral("the focus card's YouTube tab"), {QStringLiteral("Charger la vidéo")});
    QString fermer;
    for (const BoutonLu &b : boutons(principale))
        if (b.nom.startsWith(QStringLiteral("Fermer")) && !avant.contains(b.nom))
            fermer = b.nom;
    ASSERT_FALSE(fermer.isEmpty()) << "the focus card has no close button";
    photo(QStringLiteral("SansSouris-focus"));
    ASSERT_TRUE(presser(fermer));
    EXPECT_TRUE(attendreQue([] { return sansBouton(QStringLiteral("Stations")); },
                            QStringLiteral("the focus card closed")));
}

TEST_F(SansSouris, TheSettingsPagesAreButtonsThatAReaderPresses)
{
    touches(QStringLiteral("ctrl+comma"));
    const QString id = attendreFenetre(titreReglages, QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    const QRect cadre = cadreFenetre(id);
    const QPoint page(cadre.x() + 560, cadre.center().y());
    // Each link of the side bar, and buttons of the page it shows: the page came with them.
    const QList<QPair<QString, QStringList>> pages{
        {QStringLiteral("Apparence"), {QStringLiteral("Thème Encre"), QStringLiteral("Nuit")}},
        {QStringLiteral("Son"), {QStringLiteral("Écouter le son « Session terminée »")}},
        {QStringLiteral("Raccourcis"), {}},
        {QStringLiteral("Résumés vivants"), {}},
        {QStringLiteral("Veilleuse"), {}},
        {QStringLiteral("Mises à jour"), {}},
        {QStringLiteral("Langue"), {}},
        {QStringLiteral("Serveurs SSH"), {QStringLiteral("Ajouter")}},
        {QStringLiteral("Ravinel"), {QStringLiteral("Re-sonder"), QStringLiteral("Agents & CLIs…")}},
        {QStringLiteral("Agents & CLIs"), {QStringLiteral("Claude Code")}},
        {QStringLiteral("Voix"), {QStringLiteral("Local"), QStringLiteral("Conversationnel")}},
    };
    for (const auto &[lien, attendus] : pages) {
        ASSERT_TRUE(presser(lien));
        boutonsDe(QStringLiteral("the settings' page « %1 »").arg(lien), attendus, reglages, page);
    }

    QString vus;
    // The reader finds what the page shows: the wheel brings `nom` up.
    const auto tournerJusqua = [&](const QString &nom) {
        c().xdo({QStringLiteral("mousemove"), QString::number(page.x()), QString::number(page.y())});
        attendreQue(
            [&] {
                lecteur({QStringLiteral("liste"), reglages}, &vus);
                if (vus.contains(QStringLiteral("\"nom\": \"%1\"").arg(nom)))
                    return true;
                c().xdo({QStringLiteral("click"), QStringLiteral("5")});
                return false;
            },
            QStringLiteral("the page turned down to « %1 »").arg(nom));
    };
    etape(QStringLiteral("the voice group unfolded, its keys, then the command key's field and F5"));
    ASSERT_TRUE(presser(QStringLiteral("Déplier Voix")));
    ASSERT_TRUE(presser(QStringLiteral("Touches")));
    boutonsDe(QStringLiteral("the voice keys"), {QStringLiteral("Touche de Commande vocale")}, reglages);
    ASSERT_TRUE(presser(QStringLiteral("Touche de Commande vocale")));
    photo(QStringLiteral("SansSouris-touche-ecoute"));
    c().xdo({QStringLiteral("key"), QStringLiteral("F5")});
    EXPECT_TRUE(attendreQue(
        [] { return c().reglage(QStringLiteral("toucheVoix.commande")) == QStringLiteral("96:0"); },
        QStringLiteral("F5 saved as the command key")))
        << c().reglage(QStringLiteral("toucheVoix.commande")).toString().toStdString();

    etape(QStringLiteral("a theme, then the night's ambiance and its « Défaut »"));
    ASSERT_TRUE(presser(QStringLiteral("Apparence")));
    c().xdo({QStringLiteral("mousemove"), QString::number(page.x()), QString::number(page.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("60"), QStringLiteral("4")});
    ASSERT_TRUE(presser(QStringLiteral("Thème Encre")));
    EXPECT_TRUE(
        attendreQue([] { return c().reglage(QStringLiteral("themeNomme")) == QStringLiteral("encre"); },
                    QStringLiteral("themeNomme = encre")))
        << c().reglage(QStringLiteral("themeNomme")).toString().toStdString();
    tournerJusqua(QStringLiteral("Nuit"));
    ASSERT_TRUE(presser(QStringLiteral("Nuit")));
    tournerJusqua(QStringLiteral("Défaut"));
    ASSERT_TRUE(presser(QStringLiteral("Défaut")));
    EXPECT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("ambiance.musique.nuit")).isUndefined(); },
                            QStringLiteral("the night's own music taken back")))
        << c().reglage(QStringLiteral("ambiance.musique.nuit")).toString().toStdString();
    photo(QStringLiteral("SansSouris-reglages"));
    c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});
}

// The checkpoints' switch of the agents page: the reader finds it by its name and its Press
// switches the setting on; Tab reaches it after the sessions' switches, the reader names it as
// the focus lands there, and Space switches it off.
TEST_F(SansSouris, TheCheckpointsSwitchIsNamedPressedAndReachedByTab)
{
    touches(QStringLiteral("ctrl+comma"));
    const QString id = attendreFenetre(titreReglages, QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    const QRect cadre = cadreFenetre(id);
    ASSERT_TRUE(presser(QStringLiteral("Agents & CLIs")));
    const QString nom = QStringLiteral("Mesurer ce que chaque agent a changé");
    const QString cle = QStringLiteral("fichiers.jalons.actifs");
    // The reader finds what the page shows: the wheel brings the switch up, then its Press.
    etape(QStringLiteral("the page turned down to « %1 », the reader's Press").arg(nom));
    c().xdo(
        {QStringLiteral("mousemove"), QString::number(cadre.x() + 560), QString::number(cadre.center().y())});
    int code = 3;
    attendreQue(
        [&] {
            if ((code = lecteur({QStringLiteral("presse"), nom})) != 3)
                return true;
            c().xdo({QStringLiteral("click"), QStringLiteral("5")});
            return false;
        },
        QStringLiteral("« %1 » on the accessibility bus").arg(nom));
    ASSERT_EQ(code, 0) << (code == 3 ? "not found" : "no Press");
    EXPECT_TRUE(attendreQue([&] { return c().reglage(cle) == QJsonValue(true); },
                            QStringLiteral("the checkpoints switched on")))
        << c().reglage(cle).toString().toStdString();

    // The keyboard: Tab onto the accounts' switch, which the reader names as the focus lands on
    // it, then past the sessions' switches onto this one, and Space.
    const QString avant = QStringLiteral("Sessions reprenables (tmux)");
    const auto tab = [&] {
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                 QStringLiteral("Tab")});
    };
    ASSERT_TRUE(tabJusqua(QStringLiteral("Basculer quand un compte est à sec"),
                          QStringLiteral("SansSouris-comptes-routage"), tab));
    ASSERT_TRUE(tabJusqua(avant, QStringLiteral("SansSouris-jalons-avant"), tab));
    // One Tab on, the reader says the switch's name: the page has brought it into view.
    tab();
    QString ici;
    EXPECT_TRUE(attendreQue(
        [&] {
            lecteur({QStringLiteral("focus")}, &ici);
            return ici.trimmed() == nom;
        },
        QStringLiteral("the reader on « %1 »").arg(nom)))
        << "the reader said « " << ici.trimmed().toStdString() << " »";
    photo(QStringLiteral("SansSouris-jalons-focus"));
    c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"),
             QStringLiteral("space")});
    EXPECT_TRUE(attendreQue([&] { return c().reglage(cle) == QJsonValue(false); },
                            QStringLiteral("the checkpoints switched off by Space")))
        << c().reglage(cle).toString().toStdString();
    ASSERT_TRUE(attendreImmobile(cadre, QStringLiteral("the page at rest")));
    photo(QStringLiteral("SansSouris-jalons"));
    // Left on the page the settings showed before, for the keyboard's own walk.
    ASSERT_TRUE(presser(QStringLiteral("Apparence")));
    QString vus;
    ASSERT_TRUE(attendreQue(
        [&] {
            lecteur({QStringLiteral("liste"), reglages}, &vus);
            return vus.contains(QStringLiteral("\"nom\": \"Thème Encre\""));
        },
        QStringLiteral("the Apparence page shown")));
    c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});
}

// A held action, then a second: the reader finds the approvals card and its buttons, and its
// Press on one row's approval does what a click does.
TEST_F(SansSouris, AnApprovalIsPressedByTheReader)
{
    for (const char *nom : {"Docs", "Sources"}) {
        c().ctl({QStringLiteral("commande"),
                 QStringLiteral("sauvegarde cette scene comme recette %1").arg(QLatin1String(nom))});
        ASSERT_TRUE(attendreQue(
            [&] {
                return c().historique().contains(
                    QStringLiteral("✓ Recette enregistrée : %1").arg(QLatin1String(nom)));
            },
            QStringLiteral("the recipe saved")));
    }
    etape(QStringLiteral("« supprime la recette docs » held for the user's verdict"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("supprime la recette docs")});
    ASSERT_TRUE(attendreQue(
        [] {
            return c().historique().contains(QStringLiteral("✻ À approuver : Supprimer la recette « Docs »"));
        },
        QStringLiteral("the deletion held")));
    const QString approuver = QStringLiteral("Approuver Supprimer la recette « Docs »");
    boutonsDe(QStringLiteral("the approvals card"),
              {approuver, QStringLiteral("Refuser Supprimer la recette « Docs »"),
               QStringLiteral("Tout approuver")});
    photo(QStringLiteral("SansSouris-approbations"));
    ASSERT_TRUE(presser(approuver));
    EXPECT_TRUE(
        attendreQue([] { return c().historique().contains(QStringLiteral("✓ Recette supprimée : Docs")); },
                    QStringLiteral("the recipe deleted")));
}

// No pointer at all: Tab and Space in the settings change the theme and the ambiance's music,
// then a held action is approved from the approvals card. The focus shows as a ring.
TEST_F(SansSouris, TheKeyboardAloneChangesTheThemeTheAmbianceAndApproves)
{
    etape(QStringLiteral("the settings on Apparence, by their shortcut and Tab"));
    touches(QStringLiteral("ctrl+comma"));
    const QString id = attendreFenetre(titreReglages, QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    const auto cles = [&](const QString &suite) {
        c().xdo(QStringList{QStringLiteral("key"), QStringLiteral("--window"), id, QStringLiteral("--delay"),
                            QStringLiteral("60")} +
                suite.split(u' ', Qt::SkipEmptyParts));
    };
    const auto tab = [&] { cles(QStringLiteral("Tab")); };
    ASSERT_TRUE(tabJusqua(QStringLiteral("Apparence"), QStringLiteral("SansSouris-clavier-apparence"), tab));
    cles(QStringLiteral("space"));
    ASSERT_TRUE(tabJusqua(QStringLiteral("Thème Néon"), QStringLiteral("SansSouris-clavier-theme"), tab));
    cles(QStringLiteral("space"));
    EXPECT_TRUE(
        attendreQue([] { return c().reglage(QStringLiteral("themeNomme")) == QStringLiteral("neon"); },
                    QStringLiteral("themeNomme = neon")))
        << c().reglage(QStringLiteral("themeNomme")).toString().toStdString();

    ASSERT_TRUE(tabJusqua(QStringLiteral("Nuit"), QStringLiteral("SansSouris-clavier-ambiance"), tab));
    cles(QStringLiteral("space"));
    // The music field comes after the last segment.
    ASSERT_TRUE(tabJusqua(QStringLiteral("Déjanté"), QStringLiteral("SansSouris-clavier-dejante"), tab));
    // Whatever the field holds goes: the music typed replaces it.
    cles(QStringLiteral("Tab ctrl+a"));
    c().xdo({QStringLiteral("type"), QStringLiteral("--window"), id, QStringLiteral("--delay"),
             QStringLiteral("40"), QStringLiteral("pluie douce")});
    EXPECT_TRUE(attendreQue(
        [] { return c().reglage(QStringLiteral("ambiance.musique.nuit")) == QStringLiteral("pluie douce"); },
        QStringLiteral("the night's music typed")))
        << c().reglage(QStringLiteral("ambiance.musique.nuit")).toString().toStdString();
    photo(QStringLiteral("SansSouris-clavier-musique-tapee"));
    c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});

    etape(
        QStringLiteral("« supprime la recette sources » held, then Tab in the main window to its approval"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("supprime la recette sources")});
    ASSERT_TRUE(attendreQue(
        [] {
            return c().historique().contains(
                QStringLiteral("✻ À approuver : Supprimer la recette « Sources »"));
        },
        QStringLiteral("the deletion held")));
    const QString approuver = QStringLiteral("Approuver Supprimer la recette « Sources »");
    ASSERT_TRUE(tabJusqua(approuver, QStringLiteral("SansSouris-clavier-approbation"),
                          [&] { clesPrincipale(QStringLiteral("Tab")); }));
    clesPrincipale(QStringLiteral("Return"));
    EXPECT_TRUE(
        attendreQue([] { return c().historique().contains(QStringLiteral("✓ Recette supprimée : Sources")); },
                    QStringLiteral("the recipe deleted")));
}

// The guide's sheet without a pointer: its results, phrases and actions are buttons, and its
// « Ouvrir les réglages » opens the settings by the reader's Press as by Tab and Return.
TEST_F(SansSouris, TheGuidesActionsArePressedByTheReaderAndByTheKeyboard)
{
    const auto ouvrirLaFiche = [&] {
        ASSERT_TRUE(presser(QStringLiteral("Guide Harlune")));
        // It opens on its first sheet, which the search then finds again.
        boutonsDe(QStringLiteral("the guide"), {QStringLiteral("Parler au cockpit")});
        clesPrincipale(QStringLiteral("ctrl+a BackSpace"));
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), c().fenetre(),
                 QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                 QStringLiteral("Parler au cockpit")});
        boutonsDe(QStringLiteral("the sheet « Parler au cockpit »"),
                  {QStringLiteral("Parler au cockpit"), QStringLiteral("Copier : où en est le crew ?"),
                   QStringLiteral("Poser dans la barre"), QStringLiteral("Refaire le premier vol"),
                   QStringLiteral("Ouvrir les réglages")});
    };
    const auto reglagesOuverts = [&](const QString &comment) {
        EXPECT_FALSE(
            attendreFenetre(titreReglages, QStringLiteral("the settings shown ") + comment).isEmpty());
        c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(attendreQue([&] { return fenetreVisible(titreReglages).isEmpty(); },
                                QStringLiteral("the settings window closed")));
    };

    etape(QStringLiteral("the guide by its tool bar button, « Parler au cockpit » typed"));
    ouvrirLaFiche();
    photo(QStringLiteral("SansSouris-guide"));
    ASSERT_TRUE(presser(QStringLiteral("Ouvrir les réglages")));
    reglagesOuverts(QStringLiteral("by the reader's Press"));

    etape(QStringLiteral("the same sheet, then Tab to « Ouvrir les réglages » and Return"));
    ouvrirLaFiche();
    ASSERT_TRUE(tabJusqua(QStringLiteral("Ouvrir les réglages"), QStringLiteral("SansSouris-guide-clavier"),
                          [&] { clesPrincipale(QStringLiteral("Tab")); }));
    clesPrincipale(QStringLiteral("Return"));
    reglagesOuverts(QStringLiteral("by Return"));
}

// The scene gallery, a document's window and the aviary: their buttons named and pressed.
TEST_F(SansSouris, TheGalleryTheDocumentAndTheAviaryAreButtonsForAReader)
{
    const auto sans = [&](const QString &nom) {
        const QList<BoutonLu> l = boutons(principale);
        return std::none_of(l.cbegin(), l.cend(), [&](const BoutonLu &b) { return b.nom == nom; });
    };
    etape(QStringLiteral("Ctrl+Shift+O: the scene gallery, then its close pressed"));
    touches(QStringLiteral("ctrl+shift+o"));
    boutonsDe(QStringLiteral("the scene gallery"),
              {QStringLiteral("Fermer la galerie"), QStringLiteral("Nouvelle scène — choisir un dossier")});
    photo(QStringLiteral("SansSouris-galerie"));
    ASSERT_TRUE(presser(QStringLiteral("Fermer la galerie")));
    EXPECT_TRUE(attendreQue([&] { return sans(QStringLiteral("Fermer la galerie")); },
                            QStringLiteral("the gallery closed")));

    etape(QStringLiteral("« cree un document Courses »: its window, its read and write toggle pressed"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("cree un document Courses")});
    QString mode;
    attendreQue(
        [&] {
            for (const BoutonLu &b : boutons(principale))
                if (b.nom == QStringLiteral("Mode lecture") || b.nom == QStringLiteral("Mode écriture"))
                    mode = b.nom;
            return !mode.isEmpty();
        },
        QStringLiteral("the document's toggle listed"));
    boutonsDe(QStringLiteral("the document window"), {mode});
    ASSERT_TRUE(presser(mode));
    const QString autre = mode == QStringLiteral("Mode lecture") ? QStringLiteral("Mode écriture")
                                                                 : QStringLiteral("Mode lecture");
    EXPECT_TRUE(
        attendreQue([&] { return !sans(autre); }, QStringLiteral("the document in « %1 »").arg(autre)));
    photo(QStringLiteral("SansSouris-document"));

    etape(QStringLiteral("Ctrl+Shift+L: the aviary"));
    cliquer(560, 860);
    touches(QStringLiteral("ctrl+shift+l"));
    boutonsDe(QStringLiteral("the aviary"), {});
    photo(QStringLiteral("SansSouris-voliere"));
    touches(QStringLiteral("ctrl+shift+l"));
}

// The aviary's search without a pointer: Ctrl+F gives it the keyboard, what is typed lists the
// document, the reader's Press on « Effacer la recherche » empties it, Escape does too, and the
// reader's Press on « Replier la Volière » folds the panel.
TEST_F(SansSouris, TheAviarysSearchIsTypedIntoClearedByTheReaderAndLeftByEscape)
{
    const auto trouve = [&] {
        const QList<BoutonLu> l = boutons(principale);
        return std::any_of(l.cbegin(), l.cend(),
                           [](const BoutonLu &b) { return b.nom.startsWith(QStringLiteral("Courses — ")); });
    };
    const auto chercher = [&] {
        etape(QStringLiteral("Ctrl+F, then « Courses » typed"));
        touches(QStringLiteral("ctrl+f"));
        QString ici;
        EXPECT_TRUE(attendreQue(
            [&] {
                lecteur({QStringLiteral("focus")}, &ici);
                return ici.trimmed() == QStringLiteral("Chercher");
            },
            QStringLiteral("the search field holding the keyboard")))
            << "the reader said « " << ici.trimmed().toStdString() << " »";
        taper(QStringLiteral("Courses"));
        return attendreQue(trouve, QStringLiteral("the document among the results"));
    };
    // A text field keeps Ctrl+F for itself: Tab takes the keyboard from the console to the canvas.
    touches(QStringLiteral("Tab"));
    ASSERT_TRUE(chercher());
    photo(QStringLiteral("SansSouris-recherche"));
    ASSERT_TRUE(presser(QStringLiteral("Effacer la recherche")));
    EXPECT_TRUE(attendreQue([&] { return !trouve(); }, QStringLiteral("the search emptied")));
    ASSERT_TRUE(chercher());
    touches(QStringLiteral("Escape"));
    EXPECT_TRUE(attendreQue([&] { return !trouve(); }, QStringLiteral("the search left by Escape")));
    photo(QStringLiteral("SansSouris-recherche-echap"));
    ASSERT_TRUE(presser(QStringLiteral("Replier la Volière")));
    EXPECT_TRUE(attendreQue(
        [&] {
            const QList<BoutonLu> l = boutons(principale);
            return std::none_of(l.cbegin(), l.cend(), [](const BoutonLu &b) {
                return b.nom == QStringLiteral("Replier la Volière");
            });
        },
        QStringLiteral("the aviary folded")));
}

// A mission's plan waits for the go-ahead on its card: the reader's Press on « Pars » starts it.
TEST_F(SansSouris, AMissionsGoAheadIsPressedByTheReader)
{
    const QString demande = QStringLiteral("dis bonjour au chantier");
    modeles().jouer({wxtest::TourModele::parle(demande, QStringLiteral("Bonjour, chantier."))});
    const auto mission = [&] {
        for (const QJsonValue &m :
             QJsonDocument::fromJson(wxtest::lireFichier(c().support() + QStringLiteral("/session.json")))
                 .object()
                 .value(QStringLiteral("missions"))
                 .toArray())
            if (m.toObject().value(QStringLiteral("demande")).toString() == demande)
                return m.toObject();
        return QJsonObject();
    };
    etape(QStringLiteral("« mission : dis bonjour au chantier »: its plan proposed"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("mission : ") + demande});
    ASSERT_TRUE(attendreQue([&] { return mission().value(QStringLiteral("attenteValidation")).toBool(); },
                            QStringLiteral("the plan proposed"), 90000));
    boutonsDe(QStringLiteral("the mission card"), {QStringLiteral("Pars"), QStringLiteral("Abandonner")});
    photo(QStringLiteral("SansSouris-mission"));
    ASSERT_TRUE(presser(QStringLiteral("Pars")));
    EXPECT_TRUE(
        attendreQue([&] { return !mission().value(QStringLiteral("attenteValidation")).toBool(true); },
                    QStringLiteral("the plan started"), 30000))
        << QJsonDocument(mission()).toJson().toStdString();
}

} // namespace
