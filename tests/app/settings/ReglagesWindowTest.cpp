#include "settings/ReglagesNavigation.h"
#include "settings/ReglagesWindow.h"
#include "settings/SectionReglages.h"

#include "../state/EtatDeTest.h"

#include "door/PorteApplication.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/OutilsVues.h"
#include "mainwindow/SurfaceStore.h"
#include "platform/UserDefaults.h"
#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "shell/BusWx.h"
#include "shell/LogLine.h"
#include "shell/NomsWx.h"
#include "state/HudStore.h"
#include "support/AnneauxFocus.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using S = SectionReglages;
using U = SousSectionReglages;
namespace SR = SectionsReglages;

using wxtest::u8;

TEST(SectionReglagesResoudre, AFreeTextNamesTheSectionItContains)
{
    const struct {
        std::optional<const char *> texte;
        S section;
    } cas[] = {
        {"maison", S::son},          // contains "son"
        {"hôtel", S::ssh},           // folds to a text holding "hote"
        {"réseau", S::voix},         // no keyword in it
        {" Thèmes ", S::apparence},  // capital, accent, spaces
        {std::nullopt, S::voix},
        {"", S::voix},
        {" \n\t", S::voix},
        {"xyz", S::voix},
        {"veilleuse", S::veilleuse},
        {"Mises à jour", S::majs},
        {"cliquer", S::agents},      // "cli" inside a longer word
        {"LANGUE\n", S::langue},
        {"connexions", S::voix},
        {"Raccourcis clavier", S::raccourcis},
        {"le QR du téléphone", S::ravinel},
        {"majs", S::majs},           // a raw value before any keyword
        {"Ｒésumés vivants", S::resumes}, // full-width letter
    };
    for (const auto &c : cas) {
        const std::optional<QString> texte = c.texte ? std::optional(u8(*c.texte)) : std::nullopt;
        EXPECT_EQ(SR::resoudre(texte), c.section) << (c.texte ? *c.texte : "(rien)");
    }
}

// The tables are looked up by position: a row out of place would answer for another section.
TEST(SectionReglagesCatalogue, EachRowAnswersForItsOwnCase)
{
    wxtest::EnFrancais fr;
    const QList<S> sections = SR::toutes();
    ASSERT_EQ(sections.size(), 11);
    EXPECT_EQ(sections.first(), S::voix);
    EXPECT_EQ(sections.last(), S::langue);
    int ancres = 0;
    for (const S s : sections) {
        EXPECT_EQ(SR::fromRaw(SR::toRaw(s)), s);
        for (const U u : SR::sousSections(s)) {
            EXPECT_EQ(SR::section(u), s) << SR::toRaw(u).toStdString();
            EXPECT_EQ(SR::sousFromRaw(SR::toRaw(u)), u);
            ++ancres;
        }
    }
    EXPECT_EQ(ancres, 32);
    EXPECT_EQ(SR::titre(S::resumes), u8("Résumés vivants"));
    EXPECT_EQ(SR::titre(U::porte), u8("Porte de commande"));
    EXPECT_EQ(SR::sousSections(S::agents), (QList<U>{U::agentsCommunication, U::agentsLanceurs, U::agentsSessions}));
    // Only exact raw values name a section.
    for (const char *autre : {"Voix", " voix", "son ", "apparences", ""})
        EXPECT_EQ(SR::fromRaw(u8(autre)), std::nullopt) << autre;
}

QStringList ids(const QVariantList &lignes)
{
    QStringList liste;
    for (const QVariant &l : lignes)
        liste.append(l.toMap().value("id").toString());
    return liste;
}

TEST(ReglagesNavigation, GoingToASectionForgetsTheAnchorAndGroupsOpenApart)
{
    ReglagesNavigation nav;
    EXPECT_EQ(nav.section(), S::voix);
    EXPECT_EQ(ids(nav.lignes()).size(), 11);

    nav.allerA(U::resumesCadence);
    EXPECT_EQ(nav.section(), S::resumes);
    EXPECT_EQ(nav.sousSection(), U::resumesCadence);
    // The section already shown: only the anchor goes.
    nav.aller(S::resumes);
    EXPECT_EQ(nav.section(), S::resumes);
    EXPECT_EQ(nav.sousSection(), std::nullopt);

    // Opening a group neither selects its section nor closes another group.
    nav.basculerGroupe(S::agents);
    nav.basculerGroupe(S::son);
    EXPECT_EQ(nav.section(), S::resumes);
    QStringList attendus = ids(nav.lignes());
    EXPECT_EQ(attendus.mid(3, 5), (QStringList{"agents", "agentsCommunication", "agentsLanceurs", "agentsSessions",
                                               "apparence"}));
    EXPECT_EQ(attendus.size(), 11 + 3 + 2);
    nav.basculerGroupe(S::agents);
    EXPECT_EQ(ids(nav.lignes()).size(), 11 + 2);

    // What the view sends by raw value; anything unknown changes nothing.
    nav.allerARaw("micro");
    EXPECT_EQ(nav.sectionRaw(), "voix");
    EXPECT_EQ(nav.sousSectionRaw(), "micro");
    for (const char *inconnu : {"Micro", "nulle-part", ""}) {
        nav.allerRaw(u8(inconnu));
        nav.allerARaw(u8(inconnu));
        nav.basculerGroupeRaw(u8(inconnu));
    }
    EXPECT_EQ(nav.sousSectionRaw(), "micro");
    EXPECT_EQ(ids(nav.lignes()).size(), 11 + 2);
}

// Without the cockpit's QML types (a process with no main window and nothing registered) the
// window's views cannot load: no window is made, and asking again does not crash either.
TEST(ReglagesSansVues, AWindowWhoseViewsCannotLoadIsNotMade)
{
    for (int fois = 0; fois < 2; ++fois) {
        ReglagesWindow::partage().present(S::agents);
        EXPECT_EQ(ReglagesWindow::partage().fenetre(), nullptr);
    }
}

// The one window of the process, made in an engine of its own here (no main window).
class FenetreReglages : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        TypesQml::enregistrer();
        // Typed requests go straight on to the pipeline's own rules.
        UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("moteurIntentionsActif");
        EtatDeTest::TearDown();
    }
    static ReglagesWindow &w() { return ReglagesWindow::partage(); }
    QStringList historique() const
    {
        QStringList lignes;
        for (const HistoryEntry &h : etat->history())
            lignes.append(h.glyph + u' ' + h.text);
        return lignes;
    }
};

TEST_F(FenetreReglages, ClosingOnlyHidesAndTheNextShowingKeepsThePage)
{
    w().present(S::agents);
    QQuickWindow *fenetre = w().fenetre();
    ASSERT_TRUE(fenetre);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fenetre->title(), u8("Réglages"));
    fenetre->close();
    EXPECT_FALSE(fenetre->isVisible());
    w().present();
    EXPECT_EQ(w().fenetre(), fenetre);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(w().navigation().section(), S::agents);
    // The views' verb: only a raw value moves the page.
    w().presenter("pas une section");
    EXPECT_EQ(w().navigation().section(), S::agents);
    w().presenter("son");
    EXPECT_EQ(w().navigation().section(), S::son);
    // Escape while it is the active window hides it, and only it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre));
    QTest::keyClick(fenetre, Qt::Key_A);
    EXPECT_TRUE(fenetre->isVisible());
    QTest::keyClick(fenetre, Qt::Key_Escape);
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(w().navigation().section(), S::son);
}

// A control the keyboard focuses below the page's fold comes into view: the page scrolls to it
// through every view that clips it. A click's focus, or the window's coming back, leaves the
// page where it stands.
TEST_F(FenetreReglages, AControlTheKeyboardFocusesComesIntoView)
{
    w().present(S::agents);
    QQuickWindow *fenetre = w().fenetre();
    ASSERT_TRUE(fenetre);
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre));
    QQuickItem *page = wxtest::trouver(fenetre->contentItem(), "pageReglages." + SR::toRaw(S::agents));
    ASSERT_TRUE(page);
    auto *flick = page->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(flick);
    // The page's lowest switch, once the page has laid its rows out.
    QQuickItem *bas = nullptr;
    const auto dansLaPage = [&](QQuickItem *item) {
        const QRectF r = item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
        return r.top() >= 0 && r.bottom() <= page->height();
    };
    const std::function<void(QQuickItem *)> chercher = [&](QQuickItem *i) {
        if (i->objectName().startsWith(QStringLiteral("bascule.")) && i->isVisible() &&
            (!bas || i->mapToItem(page, {0, 0}).y() > bas->mapToItem(page, {0, 0}).y()))
            bas = i;
        for (QQuickItem *enfant : i->childItems())
            chercher(enfant);
    };
    ASSERT_TRUE(wxtest::attendre([&] {
        bas = nullptr;
        chercher(page);
        return bas && !dansLaPage(bas);
    })) << "a switch below the fold";
    struct Cas {
        const char *quoi;
        Qt::FocusReason raison;
        bool montre;
    };
    const Cas cas[] = {
        {"Tab", Qt::TabFocusReason, true},
        {"shift-Tab", Qt::BacktabFocusReason, true},
        {"a screen reader's focus", Qt::OtherFocusReason, true},
        {"a click", Qt::MouseFocusReason, false},
        {"the window back in front", Qt::ActiveWindowFocusReason, false},
    };
    for (const Cas &c : cas) {
        bas->setFocus(false);
        ASSERT_NE(fenetre->activeFocusItem(), bas) << c.quoi;
        flick->setProperty("contentY", 0);
        ASSERT_FALSE(dansLaPage(bas)) << c.quoi;
        bas->forceActiveFocus(c.raison);
        ASSERT_EQ(fenetre->activeFocusItem(), bas) << c.quoi;
        if (c.montre) {
            EXPECT_TRUE(wxtest::attendre([&] { return dansLaPage(bas); })) << c.quoi;
            // Its row's texts with it, not only the switch.
            EXPECT_TRUE(dansLaPage(bas->parentItem())) << c.quoi;
        } else {
            // The page's look at the focus is deferred to the event loop: a call queued after it
            // runs once it has.
            bool passe = false;
            QMetaObject::invokeMethod(
                fenetre, [&] { passe = true; }, Qt::QueuedConnection);
            ASSERT_TRUE(wxtest::attendre([&] { return passe; })) << c.quoi;
            EXPECT_EQ(flick->property("contentY").toReal(), 0) << c.quoi;
        }
    }
    fenetre->close();
}

// Every control Tab reaches on every page shows the focus ring, drawn in the theme's accent,
// and the ring takes the new accent when the theme changes under it.
TEST_F(FenetreReglages, EveryControlTabReachesShowsTheRingInTheAccent)
{
    const ThemeCouleurs avant = Palette::theme();
    const auto theme = [](const ThemeCouleurs &t) {
        Palette::setTheme(t);
        PaletteVue::instance().rafraichir();
    };
    // Where a picture is taken, and where the theme changes under the focus.
    const QString photoApparence = u8("bascule.Aimanter à la grille");
    const QString photoLangue = QStringLiteral("langue.en");
    QStringList sansAnneau;
    QStringList photos;
    for (const S s : SR::toutes()) {
        w().present(s);
        QQuickWindow *fenetre = w().fenetre();
        ASSERT_TRUE(fenetre);
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre));
        ASSERT_TRUE(wxtest::attendre([&] {
            return wxtest::trouver(fenetre->contentItem(), "pageReglages." + SR::toRaw(s)) != nullptr;
        })) << SR::toRaw(s).toStdString();
        QList<QQuickItem *> vus;
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(fenetre, Qt::Key_Tab);
            QQuickItem *ici = fenetre->activeFocusItem();
            if (!ici || vus.contains(ici))
                break;
            vus << ici;
            QQuickItem *anneau = nullptr;
            // The page's look at the focus and the ring's binding settle on the next turn.
            wxtest::attendre([&] { return (anneau = wxtest::anneauAutour(*fenetre, ici)) != nullptr; }, 200);
            const QString cas = SR::toRaw(s) + QStringLiteral(": ") + wxtest::nomControle(ici);
            if (!anneau) {
                sansAnneau << cas;
                continue;
            }
            EXPECT_EQ(wxtest::couleurAnneau(anneau), PaletteVue::instance().orchestrator()) << cas.toStdString();
            if (ici->objectName() == photoLangue) {
                wxtest::photo(*fenetre, QStringLiteral("anneau-reglages-langue"));
                photos << cas;
            }
            if (ici->objectName() == photoApparence) {
                wxtest::photo(*fenetre, QStringLiteral("anneau-reglages-apparence"));
                photos << cas;
                // The theme changes while the control holds the focus: its ring follows, and
                // comes back with the theme.
                const QColor ancien = PaletteVue::instance().orchestrator();
                theme(Palette::theme().accent == ThemeCouleurs::neon().accent ? ThemeCouleurs::aurore()
                                                                              : ThemeCouleurs::neon());
                ASSERT_NE(PaletteVue::instance().orchestrator(), ancien);
                EXPECT_TRUE(anneau->isVisible());
                EXPECT_EQ(wxtest::couleurAnneau(anneau), PaletteVue::instance().orchestrator());
                wxtest::photo(*fenetre, QStringLiteral("anneau-reglages-apparence-autre-theme"));
                theme(avant);
                EXPECT_EQ(wxtest::couleurAnneau(anneau), ancien);
            }
        }
        EXPECT_GT(vus.size(), 1) << SR::toRaw(s).toStdString() << ": Tab goes nowhere";
    }
    EXPECT_TRUE(sansAnneau.isEmpty()) << "no ring:\n" << sansAnneau.join('\n').toStdString();
    EXPECT_EQ(photos.size(), 2) << photos.join('\n').toStdString();
    theme(avant);
    w().fenetre()->close();
}

TEST_F(FenetreReglages, TheNotificationsTextPicksThePage)
{
    AppState &app = construire();
    ReglagesWindow::observerReglages(app);
    w().present(S::son);
    w().fenetre()->close();
    const struct {
        QVariant objet;
        S section;
        std::optional<SousSectionReglages> partie = std::nullopt;
    } cas[] = {
        {QString("veilleuse"), S::veilleuse},
        {QVariant(42), S::veilleuse},        // not a text: the page shown
        {QVariant(), S::veilleuse},          // the menu's plain item
        {u8(" Thèmes "), S::apparence},
        // A part of a page: the connections menu's keys and accounts.
        {QString("cles"), S::voix, SousSectionReglages::cles},
        {QString("sshHotes"), S::ssh, SousSectionReglages::sshHotes},
        {QString("xyz"), S::voix},
        {QString(), S::voix},
    };
    for (const auto &c : cas) {
        BusWx::instance().poster("wx.ouvrirReglages", c.objet);
        EXPECT_EQ(w().navigation().section(), c.section) << c.objet.toString().toStdString();
        EXPECT_EQ(w().navigation().sousSection(), c.partie) << c.objet.toString().toStdString();
        EXPECT_TRUE(w().fenetre()->isVisible());
    }
    w().fenetre()->close();
    // The state gone, the notification is nobody's.
    w().present(S::son);
    w().fenetre()->close();
    etat.reset();
    BusWx::instance().poster("wx.ouvrirReglages", QString("langue"));
    EXPECT_EQ(w().navigation().section(), S::son);
    EXPECT_FALSE(w().fenetre()->isVisible());
}

// The palette's entry and the guide's button carry a raw value: another text keeps the page.
TEST_F(FenetreReglages, ThePaletteAndTheGuideOpenTheWindowAtTheirSection)
{
    AppState &app = construire();
    GuideStore &guide = GuideStore::de(app);
    EXPECT_TRUE(GuideStore::actionDisponible(ActionsGuide::OuvrirReglages{"voix"}));
    const struct {
        const char *quoi;
        std::function<void(const QString &)> ouvrir;
    } routes[] = {
        {"palette", [&](const QString &s) {
             Appeau entree;
             entree.phrase = u8("Réglages");
             entree.action = ActionsAppeau::OuvrirReglages{s};
             SurfaceStore::de(app).launchAppeau(entree);
         }},
        {"guide", [&](const QString &s) {
             guide.ouvrirGuide(EntreeGuide::boutonOutils);
             guide.executerActionGuide(ActionsGuide::OuvrirReglages{s});
             EXPECT_FALSE(guide.etat().ouvert) << "the guide closes first";
         }},
    };
    for (const auto &r : routes) {
        w().present(S::son);
        w().fenetre()->close();
        r.ouvrir("agents");
        EXPECT_EQ(w().navigation().section(), S::agents) << r.quoi;
        EXPECT_TRUE(w().fenetre()->isVisible()) << r.quoi;
        w().fenetre()->close();
        r.ouvrir(u8("Thèmes"));
        EXPECT_EQ(w().navigation().section(), S::agents) << r.quoi << ": not a raw value";
        EXPECT_TRUE(w().fenetre()->isVisible()) << r.quoi;
        w().fenetre()->close();
    }
}

TEST_F(FenetreReglages, AskingForTheConnectionsOpensTheVoicePage)
{
    AppState &app = construire();
    // The door's application wires the pipeline's executor.
    PorteApplication porte(app);
    w().present(S::majs);
    w().fenetre()->close();
    app.submit("montre les connexions", false);
    ASSERT_TRUE(wxtest::attendre([&] { return historique().contains(u8("✓ Réglages — voix (clés)")); }))
        << historique().join('\n').toStdString();
    EXPECT_EQ(w().navigation().section(), S::voix);
    EXPECT_TRUE(w().fenetre()->isVisible());
    w().fenetre()->close();

    app.submit("cache les connexions", false);
    ASSERT_TRUE(wxtest::attendre([&] { return app.hud().toast().has_value(); }));
    EXPECT_EQ(*app.hud().toast(), u8("Les clés vivent dans Réglages ▸ Voix (Ctrl+,)."));
    EXPECT_FALSE(w().fenetre()->isVisible());
}

// Every page but the voice one wears the section's heading; the voice page starts with its
// own first section at the page's top margin, in both languages.
TEST_F(FenetreReglages, TheVoicePageOpensOnItsFirstSectionWhereTheOthersWearTheirHeading)
{
    // The window rebuilds its page on the queued turn after the news.
    const auto parler = [](AppLanguage langue) {
        Langue::setOverride(langue);
        BusWx::instance().poster(QString(NomsWx::appLanguageChanged), {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    const struct {
        AppLanguage langue;
        const char *premiereSection;
    } langues[] = {{AppLanguage::Fr, "Mode de contrôle"}, {AppLanguage::En, "Control mode"}};
    for (const auto &l : langues) {
        w().present(S::son);
        parler(l.langue);
        for (const S s : {S::voix, S::agents, S::langue}) {
            const std::string cas =
                SR::toRaw(s).toStdString() + (l.langue == AppLanguage::En ? " (en)" : " (fr)");
            w().present(s);
            QQuickItem *racine = w().fenetre()->contentItem();
            QQuickItem *entete = wxtest::trouver(racine, "entetePage");
            QQuickItem *titre = wxtest::trouver(racine, "titrePage");
            QQuickItem *contenu = wxtest::trouver(racine, "contenuPage");
            ASSERT_TRUE(entete && titre && contenu) << cas;
            EXPECT_EQ(titre->property("text").toString(), SR::titre(s)) << cas;
            // Where an item stands in what scrolls (an earlier case may have left the page
            // scrolled), once the columns have placed it at the next frame.
            QQuickItem *defile = wxtest::trouver(racine, "pageReglages." + SR::toRaw(s));
            ASSERT_TRUE(defile) << cas;
            const auto haut = [&](QQuickItem *item) {
                auto *flick = defile->property("contentItem").value<QQuickItem *>();
                return qRound(
                    item->mapToItem(flick->property("contentItem").value<QQuickItem *>(), {0, 0}).y());
            };
            if (s == S::voix) {
                EXPECT_FALSE(titre->isVisible()) << cas;
                EXPECT_FALSE(wxtest::texteVisible(racine, SR::sousTitre(s))) << cas;
                int y = -1;
                EXPECT_TRUE(wxtest::attendre([&] {
                    QQuickItem *premiere = wxtest::texteVisible(contenu, u8(l.premiereSection));
                    return premiere && (y = haut(premiere)) == 24;
                })) << cas
                    << ": the first section's title at " << y;
            } else {
                EXPECT_TRUE(titre->isVisible()) << cas;
                EXPECT_TRUE(wxtest::texteVisible(entete, SR::sousTitre(s))) << cas;
                EXPECT_TRUE(wxtest::attendre([&] {
                    return haut(contenu) >= haut(entete) + entete->height() + 16;
                })) << cas
                    << ": the page at " << haut(contenu) << ", the heading at " << haut(entete);
            }
        }
    }
    parler(AppLanguage::Fr);
    w().fenetre()->close();
}

} // namespace
