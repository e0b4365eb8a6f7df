#include "app/canvas/CanvasDeTest.h"
#include "app/terminals/SurfaceScriptee.h"

#include "canvas/Choregraphe.h"
#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "headless/HooksStatut.h"
#include "mainwindow/OutilsVues.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TerminauxDeTest.h"
#include "support/TexteVu.h"
#include "terminals/AdaptateurEmulateur.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "terminals/VueEmulateur.h"
#include "terminals/VueTerminal.h"
#include "transcripts/CibleJournal.h"
#include "transcripts/ConversationJournal.h"
#include "transcripts/SuiveurJournal.h"
#include "windows/CarteTerminalVue.h"
#include "windows/FenetreLayout.h"
#include "windows/FenetresStore.h"

#include "support/ImpressionQt.h"

#include <QDir>
#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

namespace {

using wxtest::SurfaceScriptee;

// One claude terminal, Orion, working in /home/ada/projets/atlas, and its card.
class CarteTerminalTest : public wxtest::CanvasDeTest {
protected:
    void SetUp() override
    {
        CanvasDeTest::SetUp();
        preparer();
        SessionTerminal s = wxtest::session("term.1", "Orion");
        s.cwd = "/home/ada/projets/atlas";
        s.vie = EtatsTerminal::Demarrage{};
        SessionTerminal v = wxtest::session("term.2", "Véga");
        etat->terminaux().setSessions({s, v});
        ouvrir({"term.1", "term.2"});
        carte.setApp(etat.get());
        carte.setSessionId("term.1");
    }
    void modifier(const std::function<void(SessionTerminal &)> &changement)
    {
        etat->terminaux().modifier("term.1", changement);
    }
    std::shared_ptr<SurfaceScriptee> monter()
    {
        auto surface = std::make_shared<SurfaceScriptee>();
        etat->terminaux().monterSurface("term.1", surface);
        return surface;
    }

    CarteTerminalVue carte;
};

TEST_F(CarteTerminalTest, TheBodyFollowsTheSurfaceAndTheLife)
{
    const wxtest::EnFrancais francais;
    struct Cas {
        const char *nom;
        bool surface;
        std::optional<qint32> pid;
        EtatTerminal vie;
        const char *corps, *libelle, *fin;
    };
    const Cas cas[] = {
        {"starting, no surface yet", false, {}, EtatsTerminal::Demarrage{}, "fin", "démarrage", ""},
        {"starting with its surface", true, {}, EtatsTerminal::Demarrage{}, "terminal", "démarrage", ""},
        {"alive", true, 42, EtatsTerminal::Vivant{}, "terminal", "en vol", ""},
        {"ended well: its last screen stays", true, 42, EtatsTerminal::Termine{0}, "terminal", "terminé",
         "terminé"},
        {"ended badly: its last screen stays", true, 42, EtatsTerminal::Termine{2}, "terminal",
         "terminé (code 2)", "terminé (code 2)"},
        {"never started",
         true,
         {},
         EtatsTerminal::Echec{"binaire introuvable : claude"},
         "fin",
         "binaire introuvable : claude",
         "binaire introuvable : claude"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.surface && !etat->terminaux().surface("term.1"))
            monter();
        if (const auto s = std::dynamic_pointer_cast<SurfaceScriptee>(etat->terminaux().surface("term.1")))
            s->pidScripte = c.pid;
        modifier([&](SessionTerminal &s) { s.vie = c.vie; });
        EXPECT_EQ(carte.corps(), c.corps);
        EXPECT_EQ(carte.libelleVie(), c.libelle);
        EXPECT_EQ(carte.fin(), c.fin);
    }
}

TEST_F(CarteTerminalTest, TheHeaderAndTheBackFaceReadTheSession)
{
    EXPECT_EQ(carte.nom(), "Orion");
    EXPECT_EQ(carte.detail(), "atlas") << "the folder while no title is known";
    EXPECT_EQ(carte.etiquette(), "Terminal Orion — Claude Code");
    EXPECT_EQ(carte.surtitreVerso(), "Terminal · ANTHROPIC");
    EXPECT_EQ(carte.infobulle(), "Terminal · Claude Code");
    EXPECT_FALSE(carte.marque().isEmpty()) << "claude has a publisher's mark";
    QSignalSpy changes(&carte, &CarteTerminalVue::change);
    modifier([](SessionTerminal &s) {
        s.titre = "Refonte du parseur";
        s.resume = "réécrit le lexer";
    });
    EXPECT_EQ(carte.detail(), "Refonte du parseur");
    EXPECT_EQ(carte.resume(), "réécrit le lexer");
    EXPECT_EQ(changes.count(), 1);
    etat->terminaux().modifier("term.2", [](SessionTerminal &s) { s.titre = "autre"; });
    EXPECT_EQ(changes.count(), 1) << "another session's change repaints nothing here";

    // Turning over springs, and is a tutorial gesture; the conversation fades.
    QList<GesteBrevet> gestes;
    choreo().sources.observerBrevet = [&](GesteBrevet g) { gestes << g; };
    etat->terminaux().retournerTerminal("term.1");
    EXPECT_TRUE(carte.flipped());
    EXPECT_EQ(gestes, QList<GesteBrevet>{GesteBrevet::carteRetournee});
    EXPECT_EQ(carte.animation(), "ressort");
    etat->terminaux().basculerChatTerminal("term.1");
    EXPECT_EQ(carte.animation(), "fondu");
}

// The header shows the state the door reports at the same instant: when output stops, the
// card leaves "working" as the recent activity expires, with nothing else changing.
TEST_F(CarteTerminalTest, TheStateIsTheOneOfTheCurrentTime)
{
    const auto etatDuStore = [&] {
        return FenetreEtats::toRaw(etat->terminaux().etatTerminal("term.1", horloge->maintenant()));
    };
    modifier([&](SessionTerminal &s) {
        s.vie = EtatsTerminal::Vivant{};
        s.derniereActivite = horloge->maintenant();
    });
    EXPECT_EQ(carte.etat(), "travaille");
    EXPECT_TRUE(carte.comete());
    horloge->avancer(std::chrono::milliseconds(2900));
    EXPECT_EQ(carte.etat(), etatDuStore());
    horloge->avancer(std::chrono::milliseconds(200));
    EXPECT_EQ(etatDuStore(), "idle");
    EXPECT_EQ(carte.etat(), "idle");
    EXPECT_FALSE(carte.comete());
}

// The hooks' status changes no field of the session: once any watcher (the tick, the door)
// has read the new one, the card shows it too.
TEST_F(CarteTerminalTest, TheStateFollowsTheHooks)
{
    modifier([&](SessionTerminal &s) {
        s.vie = EtatsTerminal::Vivant{};
        s.derniereActivite = horloge->maintenant().addSecs(-60);
    });
    ASSERT_EQ(carte.etat(), "idle");
    struct Cas {
        StatutExact statut;
        const char *etat;
    };
    const Cas cas[] = {
        {StatutExact::travaille, "travaille"}, {StatutExact::besoinDeVous, "besoinDeVous"},
        {StatutExact::fini, "idle"},           {StatutExact::travaille, "travaille"},
        {StatutExact::demarre, "idle"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.etat);
        horloge->avancer(std::chrono::seconds(1));
        ASSERT_TRUE(HooksStatut::poserStatut(c.statut, etat->dossierEtat(), "term.1", horloge->maintenant()));
        EXPECT_EQ(FenetreEtats::toRaw(etat->terminaux().etatTerminal("term.1", horloge->maintenant())),
                  c.etat);
        EXPECT_TRUE(wxtest::attendre([&] { return carte.etat() == c.etat; }, 2000))
            << carte.etat().toStdString();
    }
}

TEST_F(CarteTerminalTest, TheTransferBadgeNamesWhereTheFileGoes)
{
    EXPECT_TRUE(carte.becquee().isEmpty());
    struct Cas {
        const char *nom;
        EtatBecquee becquee;
        bool surHote;
        const char *symbole, *infobulle;
        int largeur;
        bool milieu;
    };
    const Cas cas[] = {
        {"in flight, local: the session itself", EtatsBecquee::Envoi{"plan final.pdf"}, false,
         "arrow.up.circle", "Becquée en vol vers Orion", 150, true},
        {"in flight to a host", EtatsBecquee::Envoi{"plan.pdf"}, true, "arrow.up.circle",
         "Becquée en vol vers atelier", 150, true},
        {"coming back", EtatsBecquee::Retour{"rapport.md"}, true, "arrow.down.circle",
         "Rapatriement depuis atelier", 150, true},
        {"failed: the message, cut at its end", EtatsBecquee::Echec{"scp: permission refusée"}, true,
         "exclamationmark.triangle.fill", "scp: permission refusée", 240, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        modifier([&](SessionTerminal &s) {
            s.becquee = c.becquee;
            s.hote =
                c.surHote
                    ? std::optional(HoteSSH{.nom = "atelier", .destination = "ada@atelier", .options = {}})
                    : std::nullopt;
        });
        const QVariantMap b = carte.becquee();
        EXPECT_EQ(b.value("symbole"), c.symbole);
        EXPECT_EQ(b.value("infobulle"), c.infobulle);
        EXPECT_EQ(b.value("largeurMax"), c.largeur);
        EXPECT_EQ(b.value("eliderAuMilieu"), c.milieu);
    }
}

TEST_F(CarteTerminalTest, TheControlsReachTheirOperations)
{
    QStringList vus;
    choreo().sources.voirFichierProduit = [&](const QString &chemin, const QString &id) {
        vus << id + ' ' + chemin;
    };

    // Files, newest first; a click shows the newest.
    modifier([](SessionTerminal &s) { s.fichiers = {"/tmp/a.png", "/tmp/sortie/b.png", "///"}; });
    QStringList titres;
    for (const QVariant &f : carte.fichiers())
        titres << f.toMap().value("titre").toString();
    EXPECT_EQ(titres, (QStringList{"///", "b.png", "a.png"}));
    carte.voirDernierFichier();
    EXPECT_EQ(vus, QStringList{"term.1 ///"});

    // The surface's hooks lead back to the card: a click focuses it, a Ctrl-click on a path
    // shows the file.
    const auto surface = monter();
    ASSERT_TRUE(surface->quandClic && surface->quandChemin);
    surface->quandClic();
    EXPECT_EQ(fenetres().focusId(), "term.1");
    surface->quandChemin("/tmp/a.png");
    EXPECT_EQ(vus.last(), "term.1 /tmp/a.png");

    // A card rebuilt for the session takes the hooks over; the old one is gone safely.
    {
        CarteTerminalVue autre;
        autre.setApp(etat.get());
        autre.setSessionId("term.1");
    }
    fenetres().setFocusId(std::nullopt);
    surface->quandClic();
    EXPECT_EQ(fenetres().focusId(), std::nullopt) << "the hooks of a card that is gone do nothing";
}

TEST_F(CarteTerminalTest, TheNameIsRenamedInPlaceOrLeftAlone)
{
    struct Cas {
        const char *nom;
        std::function<void(CarteTerminalVue &)> fin;
        const char *nomApres;
    };
    const Cas cas[] = {
        {"Return renames", [](auto &c) { c.validerNom(); }, "Sirius"},
        {"Escape gives up", [](auto &c) { c.echapperNom(); }, "Orion"},
        {"25 characters are refused",
         [](auto &c) {
             c.taperNom(QString(25, u'x'));
             c.validerNom();
         },
         "Orion"},
        {"an empty name is refused",
         [](auto &c) {
             c.taperNom("  ");
             c.validerNom();
         },
         "Orion"},
        {"another session's name, other capitals and accents",
         [](auto &c) {
             c.taperNom("VEGA");
             c.validerNom();
         },
         "Orion"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        modifier([](SessionTerminal &s) { s.nom = "Orion"; });
        carte.cliquerNom();
        EXPECT_TRUE(carte.edite());
        EXPECT_TRUE(carte.champActif());
        EXPECT_EQ(carte.saisie(), "Orion") << "the field opens on the current name";
        carte.taperNom("Sirius");
        carte.nomPerdLeFocus();
        EXPECT_TRUE(carte.edite()) << "moving the focus away ends nothing";
        c.fin(carte);
        EXPECT_FALSE(carte.edite());
        EXPECT_EQ(carte.nom(), c.nomApres);
    }
}

// A click on the call sign of a card not focused focuses it, and the terminal's hand-off that
// the focus asks for yields to the name field that the same click opens.
TEST_F(CarteTerminalTest, AClickOnTheNameFocusesTheCardAndLeavesTheKeyboardToTheField)
{
    auto surface = monter();
    etat->fenetres().setFocusId(QStringLiteral("term.2"));
    const quint64 gestes = FocusTerminal::gestesUtilisateur();
    carte.cliquerNom();
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("term.1"));
    EXPECT_TRUE(carte.edite());
    EXPECT_TRUE(carte.champActif());
    EXPECT_GT(FocusTerminal::gestesUtilisateur(), gestes)
        << "a pending hand-off to the terminal would take the keyboard";
}

// An approval prompt drawn on the agent's screen, answered from the card with the keys its
// text interface expects, only while the screen still shows that prompt.
TEST_F(CarteTerminalTest, APromptOnTheScreenIsAnsweredWithItsKeys)
{
    auto surface = monter();
    modifier([](SessionTerminal &s) { s.vie = EtatsTerminal::Vivant{}; });
    const QString navigue = "Autoriser ls ?\n❯ 1. Oui\n  2. Non\n\nEnter to select · ↑/↓ to navigate";
    const QString autre = "Continuer ?\n1. Oui\n2. Non\nEnter to select";
    const auto voir = [&](const QString &ecran) {
        surface->ecran = ecran;
        horloge->avancer(std::chrono::seconds(2));
        etat->posteTerminaux().tickTerminaux(horloge->maintenant());
    };
    voir(navigue);
    ASSERT_TRUE(etat->terminaux().session("term.1")->demande) << "the tick reads the screen";
    EXPECT_EQ(carte.demande().value("question"), "Autoriser ls ?");
    EXPECT_EQ(carte.demande().value("choix").toList().size(), 2);

    // Changed on screen since the last reading: nothing typed, the fresh prompt shows.
    surface->ecran = autre;
    carte.repondre("2");
    EXPECT_TRUE(surface->ecrits.isEmpty());
    EXPECT_EQ(carte.demande().value("question"), "Continuer ?");

    // Back to the first prompt: the stale reading is refreshed first, the next click types.
    surface->ecran = navigue;
    carte.repondre("2");
    EXPECT_TRUE(surface->ecrits.isEmpty());
    EXPECT_EQ(carte.demande().value("question"), "Autoriser ls ?");
    carte.repondre("2");
    EXPECT_EQ(surface->ecrits, QStringList{"\x1b[B"});
    EXPECT_TRUE(carte.demande().isEmpty()) << "answered";
    horloge->avancer(std::chrono::milliseconds(399));
    EXPECT_EQ(surface->ecrits.size(), 1);
    horloge->avancer(std::chrono::milliseconds(1));
    EXPECT_EQ(surface->ecrits, (QStringList{"\x1b[B", "\r"}));

    // Still on screen, unchanged: stays hidden. Asked again after another one: shows again.
    voir(navigue + "\n");
    EXPECT_TRUE(carte.demande().isEmpty());
    voir(autre);
    EXPECT_EQ(carte.demande().value("question"), "Continuer ?");
    voir(navigue);
    EXPECT_EQ(carte.demande().value("question"), "Autoriser ls ?");
}

// The card as the canvas draws it, off screen.
class CarteDessinee : public CarteTerminalTest {
protected:
    void SetUp() override
    {
        CarteTerminalTest::SetUp();
        TypesQml::enregistrer();
        vue.engine()->rootContext()->setContextProperty("etat", etat.get());
        vue.setInitialProperties(
            {{"app", QVariant::fromValue<QObject *>(etat.get())}, {"sessionId", "term.1"}});
        vue.setSource(QUrl("qrc:/wexmoor/canvas/FenetreTerminal.qml"));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        vue.rootObject()->setSize({700, 450});
        vue.resize(700, 450);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
    }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(vue.rootObject(), nom); }
    QString texte(const QString &nom)
    {
        QQuickItem *i = element(nom);
        return i ? wxtest::texteVu(i) : QStringLiteral("<absent>");
    }
    // The text of the tooltip attached to `i`, empty when it has none.
    static QString infobulle(QObject *i)
    {
        for (QObject *enfant : i ? i->children() : QObjectList())
            if (QByteArray(enfant->metaObject()->className()).startsWith("QQuickToolTipAttached"))
                return enfant->property("text").toString();
        return {};
    }
    bool montre(QQuickItem *i)
    {
        if (!i)
            return false;
        for (; i; i = i->parentItem())
            if (!i->isVisible() || i->opacity() == 0)
                return false;
        return true;
    }

    QQuickView vue;
};

TEST_F(CarteDessinee, ShowsTheHeaderAndTheBodyOfItsSession)
{
    modifier([](SessionTerminal &s) { s.titre = "Refonte du parseur"; });
    EXPECT_EQ(texte("nomAffiche"), "Orion");
    EXPECT_EQ(texte("detailEntete"), "Refonte du parseur");
    EXPECT_TRUE(montre(wxtest::trouver(element("enTeteNoeud"), "marqueGlyphe"))) << "the publisher's mark";
    // The mark takes the glyph's whole 20-point square, in place of the tile.
    QQuickItem *marque = wxtest::trouver(element("enTeteNoeud"), "marqueGlyphe");
    EXPECT_EQ(marque->property("cote").toDouble(), 20);
    EXPECT_EQ(marque->property("monochrome").value<QColor>(), PaletteVue::instance().textPrimary());
    EXPECT_FALSE(montre(wxtest::trouver(element("enTeteNoeud"), "tuileGlyphe")));
    EXPECT_EQ(texte("libelleVie"), "démarrage") << "the end panel stands in until the surface comes";
    // The life state reads in the terminal's face at 11.
    const QFont vie = element("libelleVie")->property("font").value<QFont>();
    EXPECT_EQ(vie.family(), PaletteVue::instance().mono(11).family());
    EXPECT_DOUBLE_EQ(vie.pointSizeF(), PaletteVue::instance().mono(11).pointSizeF());
    for (const char *absent : {"bouton.reduire", "boutonFichiers", "pastilleBecquee"})
        EXPECT_FALSE(montre(element(absent))) << absent;
    EXPECT_TRUE(montre(element("bouton.fermer")));
    EXPECT_TRUE(montre(element("boutonChat"))) << "claude's transcript is read";

    monter();
    ASSERT_TRUE(wxtest::attendre([&] { return element("vueTerminal") != nullptr; }));
    EXPECT_EQ(element("panneauFin"), nullptr);
    modifier([](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{2}; });
    ASSERT_TRUE(wxtest::attendre([&] { return texte("libelleVie") == "terminé (code 2)"; }));

    // Files and a transfer show their controls.
    modifier([](SessionTerminal &s) {
        s.fichiers = {"/tmp/a.png"};
        s.becquee = EtatsBecquee::Envoi{"plan.pdf"};
    });
    EXPECT_TRUE(montre(element("boutonFichiers")));
    EXPECT_EQ(texte("texteBecquee"), "plan.pdf");
    // Its tooltip names the key a click on a path takes on this machine, in both languages.
    const QString bulle = infobulle(element("boutonFichiers"));
    ASSERT_FALSE(bulle.isEmpty());
    QStringList bulles{bulle};
    {
        const std::optional<AppLanguage> avant = Langue::override();
        Langue::setOverride(AppLanguage::En);
        bulles << L(bulle);
        Langue::setOverride(avant);
    }
    for (const QString &b : bulles) {
        EXPECT_TRUE(b.contains("Ctrl")) << b.toStdString();
        EXPECT_FALSE(b.contains(u'⌘')) << b.toStdString();
    }

    // The header's close button closes the terminal.
    wxtest::cliquer(vue, element("bouton.fermer"));
    EXPECT_TRUE(wxtest::attendre([&] { return !etat->terminaux().session("term.1"); }));
    EXPECT_TRUE(etat->terminaux().session("term.2").has_value());
}

// The trailing controls stand transfer, changes, files, conversation; the files button is a
// menu button: a click shows the newest, the right button lists them all, newest first.
TEST_F(CarteDessinee, TheTrailingControlsStandInOrderAndTheFilesAreAMenu)
{
    QStringList vus;
    choreo().sources.voirFichierProduit = [&](const QString &chemin, const QString &) { vus << chemin; };
    modifier([](SessionTerminal &s) {
        s.fichiers = {"/tmp/a.png", "/tmp/sortie/b.png", "/tmp/c.png"};
        s.becquee = EtatsBecquee::Envoi{"plan.pdf"};
    });
    QQuickItem *rangee = element("controlesTerminal");
    ASSERT_NE(rangee, nullptr);
    QStringList ordre;
    for (QQuickItem *enfant : rangee->childItems())
        if (!enfant->objectName().isEmpty())
            ordre << enfant->objectName();
    EXPECT_EQ(ordre, (QStringList{"pastilleBecquee", "badgeFichiers", "boutonFichiers", "boutonChat"}));
    for (const char *nom : {"pastilleBecquee", "boutonFichiers", "boutonChat"})
        ASSERT_TRUE(montre(element(nom))) << nom;
    // Left to right once the row is laid out.
    const auto x = [&](const char *nom) { return element(nom)->mapToScene({0, 0}).x(); };
    EXPECT_TRUE(wxtest::attendre([&] {
        return x("pastilleBecquee") < x("boutonFichiers") && x("boutonFichiers") < x("boutonChat");
    })) << x("pastilleBecquee")
        << " " << x("boutonFichiers") << " " << x("boutonChat");

    QQuickItem *bouton = element("boutonFichiers");
    EXPECT_EQ(bouton->width(), 22);
    EXPECT_EQ(bouton->height(), 20);
    wxtest::cliquer(vue, bouton);
    EXPECT_TRUE(wxtest::attendre([&] { return vus == QStringList{"/tmp/c.png"}; }))
        << vus.join(' ').toStdString();
    const QPointF centre = bouton->mapToScene({bouton->width() / 2, bouton->height() / 2});
    QTest::mouseClick(&vue, Qt::RightButton, {}, centre.toPoint());
    QObject *menu = vue.rootObject()->findChild<QObject *>("menuFichiers");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return menu->property("visible").toBool(); }))
        << "the menu of the files";
    QStringList titres;
    for (int i = 0; i < menu->property("count").toInt(); ++i) {
        QQuickItem *entree = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entree), Q_ARG(int, i));
        if (entree)
            titres << entree->property("text").toString();
    }
    EXPECT_EQ(titres, (QStringList{"c.png", "b.png", "a.png"}));
    // The right button only lists them: the newest is not opened a second time behind the menu.
    QCoreApplication::processEvents();
    EXPECT_EQ(vus, QStringList{"/tmp/c.png"});
}

// Without a pointer: Tab reaches the files button, Return and a reader's Press show the newest,
// and the Menu key or Shift+F10 lists them all, where the arrows and Return choose one.
TEST_F(CarteDessinee, TheFilesButtonAndItsMenuAnswerTheKeyboardAndAReader)
{
    QStringList vus;
    choreo().sources.voirFichierProduit = [&](const QString &chemin, const QString &) { vus << chemin; };
    modifier([](SessionTerminal &s) { s.fichiers = {"/tmp/a.png", "/tmp/sortie/b.png", "/tmp/c.png"}; });
    QQuickItem *bouton = nullptr;
    ASSERT_TRUE(
        wxtest::attendre([&] { return (bouton = element("boutonFichiers")) && bouton->isVisible(); }));
    ASSERT_TRUE(wxtest::presserCommeUnLecteur(bouton));
    EXPECT_TRUE(wxtest::attendre([&] { return vus == QStringList{"/tmp/c.png"}; }))
        << vus.join(' ').toStdString();
    ASSERT_TRUE(wxtest::tabJusqua(vue, bouton)) << "Tab never reaches the files button";
    QTest::keyClick(&vue, Qt::Key_Return);
    EXPECT_TRUE(wxtest::attendre([&] { return vus.size() == 2 && vus.last() == "/tmp/c.png"; }))
        << vus.join(' ').toStdString();
    QObject *menu = vue.rootObject()->findChild<QObject *>("menuFichiers");
    ASSERT_NE(menu, nullptr);
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> touches{{Qt::Key_Menu, Qt::NoModifier},
                                                                   {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto &[touche, modificateurs] : touches) {
        vus.clear();
        QTest::keyClick(&vue, touche, modificateurs);
        ASSERT_TRUE(wxtest::attendre([&] { return menu->property("visible").toBool(); }))
            << QKeySequence(touche | modificateurs).toString().toStdString() << " opened no menu";
        QTest::keyClick(&vue, Qt::Key_Down);
        QTest::keyClick(&vue, Qt::Key_Down);
        QTest::keyClick(&vue, Qt::Key_Return);
        EXPECT_TRUE(wxtest::attendre([&] { return vus == QStringList{"/tmp/sortie/b.png"}; }))
            << QKeySequence(touche | modificateurs).toString().toStdString() << ": "
            << vus.join(' ').toStdString();
        ASSERT_TRUE(wxtest::attendre([&] { return !menu->property("visible").toBool(); }));
        bouton = wxtest::controle(element("boutonFichiers"));
        bouton->forceActiveFocus();
    }
}

// Zen mode or another theme redraws the card's accents and the transfer badge in the colours
// in force, with nothing else of the session changed.
TEST_F(CarteDessinee, TheTintAndTheTransferBadgeFollowTheColoursInForce)
{
    struct Retour {
        ~Retour()
        {
            Palette::setZen(false);
            Palette::setT(0);
            PaletteVue::instance().setZenT(0);
        }
    } retour;
    modifier([](SessionTerminal &s) { s.becquee = EtatsBecquee::Echec{"scp: permission refusée"}; });
    QQuickItem *symbole = element("symboleBecquee");
    ASSERT_NE(symbole, nullptr);
    EXPECT_EQ(symbole->property("font").value<QFont>().weight(), QFont::DemiBold) << "as its text";
    const auto couleurs = [&] {
        return std::pair(element("enTeteNoeud")->property("accent").value<QColor>().name(),
                         symbole->property("color").value<QColor>().name());
    };
    const auto avant = couleurs();
    EXPECT_EQ(avant, std::pair(PaletteVue::instance().orchestrator().name(),
                               PaletteVue::instance().danger().name()));

    Palette::setZen(true);
    Palette::setT(1);
    PaletteVue::instance().setZenT(1);
    const auto zen = std::pair(Palette::zenDe(Palette::Couleur::orchestrator).color().name(),
                               Palette::zenDe(Palette::Couleur::danger).color().name());
    ASSERT_NE(zen.first, avant.first) << "the fixture needs a tint that zen changes";
    EXPECT_TRUE(wxtest::attendre([&] { return couleurs() == zen; })) << couleurs().first.toStdString();
}

// A tool that ran and ended leaves its last screen on the card, with how it ended over it;
// nothing on the card calls it at rest.
TEST_F(CarteDessinee, AnEndedToolKeepsItsLastScreenAndSaysHowItEnded)
{
    const auto surface = monter();
    surface->pidScripte = 4242;
    modifier([](SessionTerminal &s) { s.vie = EtatsTerminal::Vivant{}; });
    ASSERT_TRUE(wxtest::attendre([&] { return element("vueTerminal") != nullptr; }));
    EXPECT_FALSE(montre(element("pastilleFin")));

    modifier([](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{1}; });
    ASSERT_TRUE(wxtest::attendre([&] { return montre(element("pastilleFin")); }));
    EXPECT_EQ(texte("libelleFin"), "terminé (code 1)");
    EXPECT_EQ(element("libelleFin")->property("font").value<QFont>().family(),
              PaletteVue::instance().mono(11).family());
    EXPECT_TRUE(montre(element("vueTerminal"))) << "its last screen stays";
    EXPECT_EQ(element("panneauFin"), nullptr);

    etat->terminaux().retournerTerminal("term.1");
    QQuickItem *faces = element("facesTerminal");
    ASSERT_TRUE(wxtest::attendre(
        [&] { return faces->property("auRepos").toBool() && faces->property("angle") == 180; }));
    QStringList textesDos;
    const std::function<void(QQuickItem *)> lire = [&](QQuickItem *i) {
        if (!i)
            return;
        if (i->property("text").isValid())
            textesDos << i->property("text").toString();
        for (QQuickItem *enfant : i->childItems())
            lire(enfant);
    };
    lire(element("versoTerminal"));
    EXPECT_TRUE(textesDos.contains("TERMINÉ (CODE 1)")) << textesDos.join(" | ").toStdString();
    for (const QString &t : textesDos)
        EXPECT_FALSE(t.contains("IDLE", Qt::CaseInsensitive) || t.contains("REPOS", Qt::CaseInsensitive))
            << t.toStdString();
}

// A card made again for its terminal (a language or theme switch rebuilds the canvas: the new
// card comes before the old one goes) never gives the screen a passing size: a grid cut to it
// loses what a program does not draw again, and an ended tool draws nothing again.
TEST_F(CarteDessinee, ACardMadeAgainNeverResizesTheScreenOnTheWay)
{
    auto surface = std::make_shared<AdaptateurEmulateur>();
    etat->terminaux().monterSurface("term.1", surface);
    modifier([](SessionTerminal &s) { s.vie = EtatsTerminal::Vivant{}; });
    ASSERT_TRUE(wxtest::attendre([&] { return element("vueTerminal") != nullptr; }));
    ASSERT_TRUE(wxtest::attendre([&] { return surface->grille().cols > 40; }));
    const GrilleTerminal avant = surface->grille();
    QList<GrilleTerminal> grilles;
    QObject::connect(surface->vue(), &VueEmulateur::grilleVoulue, [&](int colonnes, int lignes) {
        grilles << GrilleTerminal{colonnes, lignes};
    });

    for (int fois = 0; fois < 2; ++fois) {
        auto nouvelle = std::make_unique<QQuickView>(vue.engine(), nullptr);
        nouvelle->setInitialProperties(
            {{"app", QVariant::fromValue<QObject *>(etat.get())}, {"sessionId", "term.1"}});
        nouvelle->setSource(QUrl("qrc:/wexmoor/canvas/FenetreTerminal.qml"));
        ASSERT_EQ(nouvelle->status(), QQuickView::Ready);
        nouvelle->rootObject()->setSize({700, 450});
        nouvelle->resize(700, 450);
        nouvelle->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nouvelle.get()));
        ASSERT_TRUE(wxtest::attendre([&] {
            QQuickItem *v = wxtest::trouver(nouvelle->rootObject(), "vueTerminal");
            return v && surface->vue()->parentItem() == v && surface->vue()->width() >= 600;
        }));
        QTest::qWait(50);
        EXPECT_EQ(surface->grille(), avant);
        for (const GrilleTerminal &g : grilles)
            ADD_FAILURE() << "the screen was resized to " << g.cols << "x" << g.rows;
        grilles.clear();
    }

    // Once its tool has ended, nothing can draw its screen again: a smaller card shows it cut,
    // and a card as large as before shows it whole again.
    surface->demarrer({.binaire = "/bin/true", .arguments = {}, .cwd = QDir::tempPath(), .env = {}},
                      [](const EtatTerminal &) {});
    ASSERT_TRUE(wxtest::attendre([&] { return CycleTerminal::estFini(surface->etat()); }));
    surface->ecran()->alimenter("Resume this session with: codex resume 0123456789abcdef");
    surface->vue()->setSize({200, 200});
    surface->vue()->setSize({700, 450});
    EXPECT_EQ(surface->grille(), avant);
    EXPECT_TRUE(surface->tampon().contains("Resume this session with: codex resume 0123456789abcdef"))
        << surface->tampon().toStdString();
}

// Texts the terminal holds back show on its card — how many, the start of the oldest, why —
// and go from it once they leave the queue.
TEST_F(CarteDessinee, TextsHeldBackShowOnTheCardWithWhyTheyWait)
{
    const wxtest::EnFrancais francais;
    const auto surface = monter();
    surface->pidScripte = 4242;
    surface->ecran = QStringLiteral("Press enter to continue");
    modifier([&](SessionTerminal &s) {
        s.vie = EtatsTerminal::Vivant{};
        s.preteA = horloge->maintenant();
        s.attendReponse = true;
    });
    EXPECT_FALSE(montre(element("pastilleAttente")));
    PosteTerminaux &poste = etat->posteTerminaux();
    const auto envoyer = [&](const QString &texte) {
        return poste.livrerAuTerminal("term.1", texte, NaturesLivraison::Collage{true}, false,
                                      horloge->maintenant());
    };
    ASSERT_TRUE(std::holds_alternative<ResultatsEnvoi::EnFile>(envoyer("lance les tests")));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(element("pastilleAttente")); }));
    EXPECT_EQ(texte("texteAttente"), "1 texte en attente · « lance les tests »");
    EXPECT_EQ(infobulle(element("pastilleAttente")), "Pas encore tapé chez Orion — il attend une réponse à "
                                                     "l'écran. Il le sera dès que possible ; sinon il ira "
                                                     "dans le presse-papiers, et je vous le dirai.");
    envoyer("puis commite");
    ASSERT_TRUE(wxtest::attendre([&] {
        return texte("texteAttente") == "2 textes en attente · « lance les tests »";
    })) << texte("texteAttente").toStdString();
    EXPECT_TRUE(surface->ecrits.isEmpty());

    poste.oublierLivraisons("term.1");
    EXPECT_TRUE(wxtest::attendre([&] { return !montre(element("pastilleAttente")); }));
}

TEST_F(CarteDessinee, TurnedOverItShowsTheSummarySheetAndKeepsTheFrontMounted)
{
    modifier([](SessionTerminal &s) { s.resume = "réécrit le lexer"; });
    etat->terminaux().retournerTerminal("term.1");
    QQuickItem *faces = element("facesTerminal");
    ASSERT_NE(faces, nullptr);
    ASSERT_TRUE(wxtest::attendre(
        [&] { return faces->property("auRepos").toBool() && faces->property("angle") == 180; }));
    EXPECT_EQ(texte("surtitreVerso"), "Terminal · ANTHROPIC");
    EXPECT_EQ(texte("nomVerso"), "Orion");
    EXPECT_EQ(texte("titreVerso"), "atlas");
    // The folder symbol stands on the title's first baseline.
    QQuickItem *symbole = element("symboleTitreVerso");
    QQuickItem *titre = element("titreVerso");
    EXPECT_TRUE(wxtest::attendre([&] {
        return std::abs(symbole->mapToScene(QPointF(0, symbole->baselineOffset())).y() -
                        titre->mapToScene(QPointF(0, titre->baselineOffset())).y()) < 0.5;
    }));
    EXPECT_EQ(texte("resumeVerso"), "réécrit le lexer");
    EXPECT_EQ(texte("dossierVerso"), "/home/ada/projets/atlas");
    EXPECT_TRUE(montre(element("versoTerminal")));
    EXPECT_NE(element("nomAffiche"), nullptr) << "the front stays mounted";
    EXPECT_FALSE(montre(element("nomAffiche")));
}

// The card's shadow is left out under the live terminal only while that terminal hides it:
// shown, at rest, the card at full opacity; from the body's top down, never under the header
// and its rule.
TEST_F(CarteDessinee, TheShadowIsLeftOutOnlyUnderAShowingTerminal)
{
    QQuickItem *carte = vue.rootObject();
    const auto couvre = [&] { return carte->property("corpsCouvre").toBool(); };
    EXPECT_FALSE(couvre()) << "the end panel stands in";
    monter();
    EXPECT_FALSE(couvre()) << "a surface without a view of its own";
    // An emulator's view paints every pixel of the body.
    etat->terminaux().monterSurface("term.1", std::make_shared<AdaptateurEmulateur>());
    modifier([](SessionTerminal &s) { s.vie = EtatsTerminal::Vivant{}; });
    ASSERT_TRUE(wxtest::attendre(couvre)) << "a live terminal hides what lies under it";
    QQuickItem *corps = element("corpsTerminal");
    ASSERT_NE(corps, nullptr);
    EXPECT_DOUBLE_EQ(carte->property("hautCorps").toDouble(), corps->mapToItem(carte, QPointF(0, 0)).y());
    // The opaque header band hides it too, the rule between them does not. Nothing reaches
    // past the card then: its faces go unclipped.
    QQuickItem *ombre = element("ombreCarte");
    QQuickItem *faces = element("facesTerminal");
    ASSERT_NE(ombre, nullptr);
    const auto caches = [&] {
        QList<QRectF> l;
        for (const QVariant &r : ombre->property("caches").value<QJSValue>().toVariant().toList())
            l << r.toRectF();
        return l;
    };
    const double haut = corps->mapToItem(carte, QPointF(0, 0)).y();
    EXPECT_EQ(caches(), (QList<QRectF>{QRectF(0, 0, 700, haut - 1), QRectF(0, haut, 700, 450 - haut)}));
    EXPECT_FALSE(faces->clip());
    carte->setOpacity(0.5);
    EXPECT_TRUE(caches().isEmpty());
    EXPECT_TRUE(faces->clip()) << "the faces are clipped whenever the terminal does not cover the card";
    carte->setOpacity(1);

    // Turned over: not while it turns, nor on its back; again once at rest in front.
    etat->terminaux().retournerTerminal("term.1");
    ASSERT_TRUE(wxtest::attendre(
        [&] { return !faces->property("auRepos").toBool() || faces->property("angle") == 180; }));
    EXPECT_FALSE(couvre());
    ASSERT_TRUE(wxtest::attendre(
        [&] { return faces->property("auRepos").toBool() && faces->property("angle") == 180; }));
    EXPECT_FALSE(couvre());
    etat->terminaux().retournerTerminal("term.1");
    ASSERT_TRUE(wxtest::attendre(couvre));

    // Seen through: the card or one of its parents not fully opaque.
    for (QQuickItem *item : {carte, vue.contentItem()}) {
        item->setOpacity(0.5);
        EXPECT_FALSE(couvre()) << item->objectName().toStdString();
        item->setOpacity(1);
        EXPECT_TRUE(couvre());
    }

    // The conversation in front.
    modifier([](SessionTerminal &s) { s.chat = true; });
    EXPECT_FALSE(couvre());
    modifier([](SessionTerminal &s) { s.chat = false; });
    ASSERT_TRUE(wxtest::attendre(couvre));
}

// On a narrow card the header's detail gives way first: the state and the window buttons stay
// on the card, the detail is elided, or not drawn at all once squeezed to nothing; on a wide
// card it shows whole.
TEST_F(CarteDessinee, OnANarrowCardTheDetailGivesWayAndTheControlsStayOnIt)
{
    QQuickItem *carte = vue.rootObject();
    modifier([&](SessionTerminal &s) {
        s.titre = "Refonte complète du parseur de requêtes";
        s.vie = EtatsTerminal::Vivant{};
        s.derniereActivite = horloge->maintenant();
    });
    QQuickItem *detail = element("detailEntete");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return !detail->property("truncated").toBool(); }));
    EXPECT_TRUE(montre(detail)) << "whole on a wide card";
    // Down to the narrowest card the layouts make.
    for (const double largeur : {340.0, FenetreLayout::plancherLargeur}) {
        SCOPED_TRACE(largeur);
        carte->setWidth(largeur);
        ASSERT_TRUE(wxtest::attendre([&] {
            QQuickItem *fermer = element("bouton.fermer");
            return fermer && fermer->mapToItem(carte, QPointF(fermer->width(), 0)).x() <= largeur;
        })) << "the close button runs off the card";
        EXPECT_TRUE(montre(element("bouton.agrandir")));
        EXPECT_LE(detail->mapToItem(carte, QPointF(detail->width(), 0)).x(),
                  element("bouton.agrandir")->mapToItem(carte, QPointF(0, 0)).x());
        EXPECT_TRUE(detail->property("truncated").toBool() || !montre(detail));
    }
}

TEST_F(CarteDessinee, AWorkingAgentRunsTheCometAndAFocusedCardWearsItsBorder)
{
    QQuickItem *comete = element("cometeDeTravail");
    ASSERT_NE(comete, nullptr);
    EXPECT_EQ(comete->property("mode"), "anime") << "a starting agent works";
    comete->setProperty("actif", false);
    EXPECT_EQ(comete->property("mode"), "rien");
    EXPECT_FALSE(montre(element("cometeAnimee")));
    vue.rootObject()->setProperty("paused", true);
    comete->setProperty("actif", true);
    EXPECT_EQ(comete->property("mode"), "fixe") << "paused: a still border";
    vue.rootObject()->setProperty("paused", false);
    EXPECT_EQ(comete->property("mode"), "anime");
    EXPECT_TRUE(montre(element("cometeAnimee")));
}

// The chat face reads the agent's transcript as it is written, and a reply typed there
// reaches the terminal.
TEST_F(CarteDessinee, TheChatFaceShowsTheTranscriptAndRepliesReachTheTerminal)
{
    auto surface = monter();
    modifier([](SessionTerminal &s) { s.vie = EtatsTerminal::Vivant{}; });
    QTemporaryDir journaux;
    const QString transcript = journaux.filePath("0f8fad5b-d9cb-469f-a165-70867728950e.jsonl");
    QDir().mkpath(HooksStatut::dossier(repertoire));
    const auto ecrire = [&](const QByteArray &octets) {
        QFile f(transcript);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(octets);
    };
    ecrire("");
    CibleJournal::noter(transcript, repertoire, "term.1");

    etat->terminaux().basculerChatTerminal("term.1");
    ASSERT_TRUE(wxtest::attendre([&] { return montre(element("corpsJournal")); }));
    EXPECT_EQ(element("saisieJournal")->property("placeholderText"), "Écrire à Orion…");
    const auto battre = [&](const std::function<bool()> &vu) {
        return wxtest::attendre([&] {
            horloge->avancer(SuiveurJournal::periode);
            return vu();
        });
    };
    ecrire(R"({"type":"user","message":{"content":"lance les tests"}})"
           "\n");
    ASSERT_TRUE(battre([&] { return texte("texteMoi") == "lance les tests"; }));
    ecrire(
        R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"Je lance."}]}})"
        "\n"
        R"({"type":"assistant","message":{"usage":{"input_tokens":12000},"content":[{"type":"tool_use","id":"e1","name":"Edit","input":{"file_path":"/p/main_app.py"}}]}})"
        "\n");
    ASSERT_TRUE(battre([&] { return texte("resumeRaisonnement") == "1 outil · main_app.py"; }));
    EXPECT_EQ(texte("titreRaisonnement"), "Réflexion");
    EXPECT_EQ(texte("jetonsJournal"), QLocale().toString(12000) + " / " + QLocale().toString(200000));
    // The answer in two writes, shown once whole, its code in a box.
    ecrire(R"({"type":"assistant","message":{"content":[{"type":"text","text":"Fait :\n```)");
    horloge->avancer(SuiveurJournal::periode);
    ecrire(R"(py\nprint(1)\n```\nVoilà."}]}})"
           "\n");
    ASSERT_TRUE(battre([&] { return element("boiteCode") != nullptr; }));
    EXPECT_EQ(texte("texteCode"), "print(1)");
    EXPECT_EQ(element("blocsJournal")->property("count"), 3);

    // A reply from the face goes to the terminal; it becomes a bubble only once written down.
    QQuickItem *champ = element("saisieJournal");
    champ->forceActiveFocus();
    for (const char c : std::string("relance"))
        QTest::keyClick(&vue, c);
    QTest::keyClick(&vue, Qt::Key_Return);
    // Handed to the terminal's delivery, which types it once the screen is ready.
    ASSERT_TRUE(wxtest::attendre([&] {
        const auto &jobs = etat->terminaux().livraisons;
        return std::any_of(jobs.begin(), jobs.end(), [](const JobLivraison &j) {
            return j.session == "term.1" && j.texte == "relance";
        });
    }));
    EXPECT_EQ(texte("saisieJournal"), "");
    EXPECT_EQ(element("blocsJournal")->property("count"), 3);

    // Closed, its conversation reads no more.
    ConversationJournal *conversation = ConversationJournal::existante(*etat, "term.1");
    ASSERT_NE(conversation, nullptr);
    // Which blocks, should a late one slip in: this has failed rarely under load.
    const auto decrire = [&] {
        QStringList lignes;
        for (const BlocACP::Bloc &b : conversation->blocs())
            lignes << BlocACP::genre(b) + u':' +
                          std::visit(
                              [](const auto &v) -> QString {
                                  using T = std::decay_t<decltype(v)>;
                                  if constexpr (std::is_same_v<T, BlocACP::Raisonnement>)
                                      return v.pensee;
                                  else if constexpr (std::is_same_v<T, BlocACP::Permission>)
                                      return v.titre;
                                  else if constexpr (std::is_same_v<T, BlocACP::TropLongue>)
                                      return QString::number(v.octets);
                                  else
                                      return v.texte;
                              },
                              b);
        return lignes.join(QStringLiteral(" | ")).toStdString();
    };
    ASSERT_EQ(conversation->blocs().size(), 3) << decrire();
    etat->posteTerminaux().fermerTerminal("term.1", false);
    ecrire(R"({"type":"user","message":{"content":"relance"}})"
           "\n");
    horloge->avancer(SuiveurJournal::periode * 3);
    QTest::qWait(50);
    EXPECT_EQ(conversation->blocs().size(), 3) << decrire();
}

} // namespace
