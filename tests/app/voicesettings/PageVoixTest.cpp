#include "settings/ReglagesNavigation.h"
#include "settings/ReglagesWindow.h"

#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "voicesettings/CaptureTouche.h"
#include "voicesettings/ReglagesVoixStore.h"

#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The voice page in the settings window, made in an engine of its own (no main window).
class PageVoix : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypesQml::enregistrer();
        QDir().mkpath(QDir::homePath() + "/brelvo");
        ReglagesWindow::partage().present(SectionReglages::voix);
        fenetre = ReglagesWindow::partage().fenetre();
        ASSERT_TRUE(fenetre);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    }
    void TearDown() override
    {
        if (fenetre)
            fenetre->close();
        QFile::remove(QDir::homePath() + "/brelvo/.env");
        for (const char *cle : {"realtimeMode", "fusionVoix", "toucheVoix.commande", "toucheVoix.dictee"})
            UserDefaults::ouvrir()->remove(cle);
        ReglagesVoixStore::partage().recharger();
    }
    QStringList sectionsVisibles()
    {
        QStringList l;
        for (const char *a : {"mode", "cles", "tempsReel", "sortie", "micro", "activation", "touches",
                              "dictee", "porte", "diagnostic"})
            if (QQuickItem *s = wxtest::trouver(fenetre->contentItem(), QStringLiteral("sectionVoix.") + a);
                s && s->isVisible())
                l << a;
        return l;
    }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(fenetre->contentItem(), nom); }
    // A key and a realtime mode stored, the window brought back: the realtime section shows.
    void ouvrirEnTempsReel()
    {
        wxtest::poserEnv({{"OPENAI_API_KEY", "sk-test"}});
        UserDefaults::ouvrir()->setValue("realtimeMode", true);
        fenetre->close();
        ReglagesWindow::partage().present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
        ASSERT_TRUE(wxtest::attendre([&] { return sectionsVisibles().contains("tempsReel"); }));
    }

    const wxtest::EnFrancais francais;
    QQuickWindow *fenetre = nullptr;
};

TEST_F(PageVoix, localModeShowsSevenSectionsAndAKeyInFusionTen)
{
    EXPECT_EQ(sectionsVisibles(),
              (QStringList{"mode", "sortie", "micro", "activation", "touches", "dictee", "porte"}));
    wxtest::poserEnv({{"OPENAI_API_KEY", "sk-test"}});
    UserDefaults::ouvrir()->setValue("realtimeMode", true);
    UserDefaults::ouvrir()->setValue("fusionVoix", true);
    // Brought back after a change made elsewhere, the window reads the settings again.
    fenetre->close();
    ReglagesWindow::partage().present();
    ASSERT_TRUE(wxtest::attendre([&] { return sectionsVisibles().size() == 10; }))
        << sectionsVisibles().join(",").toStdString();
    ASSERT_TRUE(element("champTouche.conversation"));
}

// Sections that come and go with the mode fade over 0.22 s, both ways, their content kept
// while they fade out.
TEST_F(PageVoix, sectionsThatComeOrGoFadeInsteadOfVanishing)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    QQuickItem *section = element("sectionVoix.tempsReel");
    ASSERT_TRUE(wxtest::attendre([&] { return section->opacity() == 1; }));
    const auto contenu = [&] {
        return section->childItems().size() > 1 && section->childItems()[1]->childItems().size() > 0;
    };
    ASSERT_TRUE(contenu());

    for (const auto &[mode, montree] : {std::pair{"local", false}, std::pair{"conversationnel", true}}) {
        QElapsedTimer t;
        t.start();
        ReglagesVoixStore::partage().choisirRaw(QString::fromLatin1(mode));
        bool entreDeux = false;
        ASSERT_TRUE(wxtest::attendre([&] {
            const double o = section->opacity();
            if (o > 0.05 && o < 0.95) {
                entreDeux = true;
                EXPECT_TRUE(section->isVisible()) << mode;
                EXPECT_TRUE(contenu()) << mode;
            }
            return montree ? o == 1 : !section->isVisible();
        })) << mode;
        EXPECT_TRUE(entreDeux) << mode << ": faded, not at once";
        EXPECT_GE(t.elapsed(), 200) << mode;
    }
    // Back to local with no key, once the page has settled.
    QFile::remove(QDir::homePath() + "/brelvo/.env");
    ReglagesVoixStore::partage().choisirRaw(QStringLiteral("local"));
    ReglagesVoixStore::partage().recharger();
    EXPECT_TRUE(wxtest::attendre([&] {
        return sectionsVisibles() ==
               QStringList{"mode", "sortie", "micro", "activation", "touches", "dictee", "porte"};
    })) << sectionsVisibles().join(",").toStdString();
}

// The Connections menu asks for the keys by name: in local mode with no key, where the page
// hides them, they used to stay hidden and the window opened on the voice page's top. Shown
// and brought up; gone again once the window has been closed.
TEST_F(PageVoix, theKeysAskedForByNameShowEvenInLocalMode)
{
    ASSERT_FALSE(sectionsVisibles().contains("cles"));
    // From a closed window, as the menu finds it.
    fenetre->close();
    ReglagesWindow::partage().presentA(SousSectionReglages::cles);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    ASSERT_TRUE(wxtest::attendre([&] { return sectionsVisibles().contains("cles"); }))
        << sectionsVisibles().join(",").toStdString();
    QQuickItem *section = element("sectionVoix.cles");
    // The engine badge and the key fields in their half-point size.
    wxtest::verifierTailles(fenetre->contentItem(), {{"texteBadgeVoix", 10.5}});
    int champs = 0;
    std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *i) {
        if (i->objectName().startsWith(QLatin1String("champCle."))) {
            ++champs;
            EXPECT_NEAR(wxtest::pixels(wxtest::police(i)), 10.5, 0.01) << i->objectName().toStdString();
        }
        for (QQuickItem *e : i->childItems())
            parcourir(e);
    };
    parcourir(section);
    EXPECT_GT(champs, 0);
    QQuickItem *defileur = section;
    while (defileur && !defileur->inherits("QQuickFlickable"))
        defileur = defileur->parentItem();
    ASSERT_TRUE(defileur);
    const auto *contenu = defileur->property("contentItem").value<QQuickItem *>();
    // The page goes on below the keys: they come to the very top.
    EXPECT_TRUE(wxtest::attendre([&] {
        return std::abs(defileur->property("contentY").toDouble() -
                        section->mapToItem(contenu, QPointF()).y()) < 0.5;
    })) << "the keys brought to the top: "
        << defileur->property("contentY").toDouble() << " for " << section->mapToItem(contenu, QPointF()).y();

    fenetre->close();
    ReglagesWindow::partage().present(SectionReglages::voix);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    EXPECT_TRUE(wxtest::attendre([&] {
        return !sectionsVisibles().isEmpty() && !sectionsVisibles().contains("cles");
    })) << sectionsVisibles().join(",").toStdString();
}

// The page's measures: a tile's engine chips go two to a line, 4 points apart and 3 points between
// lines, under one label that names them all; a push-to-talk row's texts take 320 points; a key
// field's text is inset 8 points left and right and 5 above and below.
TEST_F(PageVoix, theTilesChipsTheKeyRowsAndTheKeyFieldsKeepTheirMeasures)
{
    const auto pastilles = [&](const char *mode) {
        QList<QQuickItem *> l;
        std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("pastilleMoteur") && i->isVisible())
                l << i;
            for (QQuickItem *e : i->childItems())
                parcourir(e);
        };
        parcourir(element(QStringLiteral("pastilles.") + mode));
        return l;
    };
    ASSERT_TRUE(element("pastilles.fusion"));
    const QList<QQuickItem *> fusion = pastilles("fusion");
    ASSERT_EQ(fusion.size(), 3);
    QQuickItem *colonne = element("pastilles.fusion");
    const auto place = [&](QQuickItem *p) { return p->mapToItem(colonne, QPointF()); };
    const struct {
        const char *quoi;
        double lu, attendu;
    } mesures[] = {
        {"second chip beside the first", place(fusion[1]).x(), place(fusion[0]).x() + fusion[0]->width() + 4},
        {"second chip on the first line", place(fusion[1]).y(), place(fusion[0]).y()},
        {"third chip at the leading edge", place(fusion[2]).x(), place(fusion[0]).x()},
        {"third chip on the second line", place(fusion[2]).y(), place(fusion[0]).y() + fusion[0]->height() + 3},
        {"command texts", element("textesTouche.commande")->width(), 320},
        {"dictation texts", element("textesTouche.dictee")->width(), 320},
    };
    for (const auto &m : mesures)
        EXPECT_NEAR(m.lu, m.attendu, 0.01) << m.quoi;
    const QAccessibleInterface *a = QAccessible::queryAccessibleInterface(colonne);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Moteurs : Parakeet, clé requise, voix du système"));
    EXPECT_EQ(pastilles("local").size(), 2);
    // For the eye: a section alone, once it has faded in.
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts/voix"));
    const auto garder = [&](const char *section, const QString &fichier) {
        QQuickItem *s = element(QStringLiteral("sectionVoix.") + section);
        ASSERT_TRUE(s);
        ASSERT_TRUE(wxtest::attendre([&] { return s->opacity() == 1; }));
        const QSharedPointer<QQuickItemGrabResult> image = s->grabToImage();
        ASSERT_TRUE(image);
        bool prete = false;
        QObject::connect(image.data(), &QQuickItemGrabResult::ready, [&] { prete = true; });
        ASSERT_TRUE(wxtest::attendre([&] { return prete; }));
        EXPECT_TRUE(image->image().save(wxtest::buildDir() + QStringLiteral("/artefacts/voix/") + fichier));
    };
    garder("mode", QStringLiteral("tuiles-mode.png"));

    fenetre->close();
    ReglagesWindow::partage().presentA(SousSectionReglages::cles);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    ASSERT_TRUE(wxtest::attendre([&] { return sectionsVisibles().contains("cles"); }));
    int champs = 0;
    std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *i) {
        if (i->objectName().startsWith(QLatin1String("champCle."))) {
            ++champs;
            const std::pair<const char *, double> marges[] = {
                {"leftPadding", 8}, {"rightPadding", 8}, {"topPadding", 5}, {"bottomPadding", 5}};
            for (const auto &[marge, points] : marges)
                EXPECT_EQ(i->property(marge).toReal(), points) << i->objectName().toStdString() << " " << marge;
        }
        for (QQuickItem *e : i->childItems())
            parcourir(e);
    };
    parcourir(element("sectionVoix.cles"));
    EXPECT_GT(champs, 0);
    garder("cles", QStringLiteral("cles.png"));
    garder("touches", QStringLiteral("touches.png"));
}

// One measure read off the page against the one it should be.
// Qt puts an item centred on another's centre line on a whole point: those are read to half a point.
struct Mesure {
    std::string quoi;
    double lu, attendu;
    double ecart = 0.01;
};
constexpr double centrage = 0.5;
void verifier(const QList<Mesure> &mesures)
{
    for (const Mesure &m : mesures)
        EXPECT_NEAR(m.lu, m.attendu, m.ecart) << m.quoi;
}
// An item's rectangle in `repere`'s coordinates.
QRectF cadre(QQuickItem *item, QQuickItem *repere)
{
    return item->mapRectToItem(repere, QRectF(0, 0, item->width(), item->height()));
}
double poids(QQuickItem *item)
{
    return wxtest::police(item).weight();
}
double bordure(QQuickItem *item)
{
    return item->property("border").value<QObject *>()->property("width").toReal();
}

// The mode section with no key: the badge's capsule round its dot and text, the three tiles
// side by side 10 points apart and equally tall, their label inset 12 points, its title row on
// one centre line with the check mark at the trailing edge, and every text at its size.
TEST_F(PageVoix, theModeBadgeAndTilesKeepEveryMeasure)
{
    QQuickItem *section = element("sectionVoix.mode");
    ASSERT_TRUE(section);
    ASSERT_TRUE(wxtest::attendre([&] { return section->opacity() == 1; }));
    QQuickItem *badge = element("badgeVoix");
    QQuickItem *point = element("pointBadgeVoix");
    QQuickItem *texteBadge = element("texteBadgeVoix");
    ASSERT_TRUE(badge && point && texteBadge);
    const QRectF p = cadre(point, badge), t = cadre(texteBadge, badge);
    QList<Mesure> mesures{
        {"badge: dot 6 wide", point->width(), 6},
        {"badge: dot 6 high", point->height(), 6},
        {"badge: inset 9 on the left", p.left(), 9},
        {"badge: 6 between dot and text", t.left() - p.right(), 6},
        {"badge: inset 9 on the right", badge->width() - t.right(), 9},
        {"badge: inset 4 above", t.top(), 4},
        {"badge: inset 4 below", badge->height() - t.bottom(), 4},
        {"badge: dot on the text's centre line", p.center().y(), t.center().y(), centrage},
        {"badge: a capsule", badge->property("radius").toReal(), badge->height() / 2},
        {"badge: outline", bordure(badge), 1},
        {"badge: text size", wxtest::pixels(wxtest::police(texteBadge)), 10.5},
        {"badge: text weight", poids(texteBadge), QFont::Medium},
    };
    const char *modes[] = {"local", "conversationnel", "fusion"};
    QList<QRectF> tuiles;
    for (const char *mode : modes) {
        const QString m = QString::fromLatin1(mode);
        const std::string nom = mode;
        QQuickItem *fond = element("fondTuile." + m);
        QQuickItem *contenu = element("contenuTuile." + m);
        QQuickItem *titre = element("titreTuile." + m);
        QQuickItem *symbole = element("symboleMode." + m);
        QQuickItem *texte = element("texteTitreTuile." + m);
        QQuickItem *sousTitre = element("sousTitreTuile." + m);
        QQuickItem *reserve = element("reserveTuile." + m);
        QQuickItem *reclame = element("reclameTuile." + m);
        QQuickItem *pastilles = element("pastilles." + m);
        ASSERT_TRUE(fond && contenu && titre && symbole && texte && sousTitre && reserve && reclame &&
                    pastilles)
            << nom;
        const QRectF c = cadre(contenu, fond);
        const QRectF ti = cadre(titre, contenu), st = cadre(sousTitre, contenu),
                     pa = cadre(pastilles, contenu);
        tuiles << cadre(fond, section);
        mesures << Mesure{nom + ": label inset 12 on the left", c.left(), 12}
                << Mesure{nom + ": label inset 12 above", c.top(), 12}
                << Mesure{nom + ": label inset 12 on the right", fond->width() - c.right(), 12}
                << Mesure{nom + ": 7 between title row and subtitle", st.top() - ti.bottom(), 7}
                << Mesure{nom + ": 7 between subtitle and chips", pa.top() - st.bottom(), 7}
                << Mesure{nom + ": symbol on the title's centre line", cadre(symbole, titre).center().y(),
                          cadre(texte, titre).center().y(), centrage}
                << Mesure{nom + ": 6 between symbol and title",
                          cadre(texte, titre).left() - cadre(symbole, titre).right(), 6}
                << Mesure{nom + ": corners", fond->property("radius").toReal(), 12}
                << Mesure{nom + ": claim outline's corners", reclame->property("radius").toReal(), 12}
                << Mesure{nom + ": claim outline", bordure(reclame), 1.5}
                << Mesure{nom + ": title size", wxtest::pixels(wxtest::police(texte)), 11}
                << Mesure{nom + ": title weight", poids(texte), QFont::DemiBold}
                << Mesure{nom + ": subtitle size", wxtest::pixels(wxtest::police(sousTitre)), 10}
                << Mesure{nom + ": at least 108 high", std::max(fond->height(), 108.0), fond->height()}
                << Mesure{nom + ": as tall as its label and insets",
                          std::max(fond->height(), c.height() + 24), fond->height()};
        // Local is the one chosen and the only one available with no key.
        const bool choisie = m == QLatin1String("local");
        mesures << Mesure{nom + ": outline", bordure(fond), choisie ? 1.5 : 1}
                << Mesure{nom + ": opacity", fond->opacity(), choisie ? 1 : 0.62};
        if (choisie) {
            QQuickItem *coche = element("cocheTuile." + m);
            ASSERT_TRUE(coche && coche->isVisible());
            mesures << Mesure{nom + ": check mark at the trailing edge", cadre(coche, contenu).right(),
                              contenu->width()}
                    << Mesure{nom + ": check mark on the title's centre line",
                              cadre(coche, titre).center().y(), cadre(texte, titre).center().y(), centrage};
        } else {
            EXPECT_TRUE(reserve->isVisible()) << nom;
            mesures << Mesure{nom + ": 7 between chips and reserve",
                              cadre(reserve, contenu).top() - pa.bottom(), 7}
                    << Mesure{nom + ": reserve size", wxtest::pixels(wxtest::police(reserve)), 10}
                    << Mesure{nom + ": reserve weight", poids(reserve), QFont::Medium};
        }
        std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("pastilleMoteur") && i->isVisible()) {
                QQuickItem *texteChip = i->childItems().value(0);
                ASSERT_TRUE(texteChip);
                const QRectF r = cadre(texteChip, i);
                mesures << Mesure{nom + ": chip inset 6 on the left", r.left(), 6}
                        << Mesure{nom + ": chip inset 6 on the right", i->width() - r.right(), 6}
                        << Mesure{nom + ": chip inset 2 above", r.top(), 2}
                        << Mesure{nom + ": chip inset 2 below", i->height() - r.bottom(), 2}
                        << Mesure{nom + ": chip a capsule", i->property("radius").toReal(), i->height() / 2}
                        << Mesure{nom + ": chip outline", bordure(i), 1}
                        << Mesure{nom + ": chip text size", wxtest::pixels(wxtest::police(texteChip)), 10}
                        << Mesure{nom + ": chip text weight", poids(texteChip), QFont::Medium}
                        << Mesure{nom + ": chip text whole", texteChip->width(),
                                  texteChip->property("implicitWidth").toReal()};
            }
            for (QQuickItem *e : i->childItems())
                parcourir(e);
        };
        parcourir(pastilles);
    }
    ASSERT_EQ(tuiles.size(), 3);
    for (int i = 1; i < 3; ++i)
        mesures << Mesure{std::string(modes[i]) + ": 10 after the tile before it",
                          tuiles[i].left() - tuiles[i - 1].right(), 10}
                << Mesure{std::string(modes[i]) + ": on the same top edge", tuiles[i].top(), tuiles[0].top()}
                << Mesure{std::string(modes[i]) + ": as tall as the first", tuiles[i].height(),
                          tuiles[0].height()};
    verifier(mesures);
}

// The keys section: the claim banner's symbol and text on its top edge inset 11 and 8, the text
// wrapping in all the width left to it; each key row's dot, texts and 190-point field at their
// places; then, a key present and folded away, the fold button's items on one centre line.
TEST_F(PageVoix, theKeysBannerRowsAndFoldKeepEveryMeasure)
{
    QQuickItem *fusion = element("tuileMode.fusion");
    ASSERT_TRUE(fusion);
    ASSERT_TRUE(wxtest::presserCommeUnLecteur(fusion));
    QQuickItem *section = element("sectionVoix.cles");
    ASSERT_TRUE(wxtest::attendre([&] { return section && section->isVisible() && section->opacity() == 1; }));
    QQuickItem *banniere = element("banniereCles");
    QQuickItem *symbole = element("symboleBanniereCles");
    QQuickItem *texte = element("texteBanniereCles");
    ASSERT_TRUE(banniere && symbole && texte);
    ASSERT_TRUE(banniere->isVisible());
    const QRectF s = cadre(symbole, banniere), t = cadre(texte, banniere);
    QList<Mesure> mesures{
        {"banner: symbol inset 11 on the left", s.left(), 11},
        {"banner: symbol inset 8 above", s.top(), 8},
        {"banner: text on the symbol's top edge", t.top(), 8},
        {"banner: 8 between symbol and text", t.left() - s.right(), 8},
        {"banner: text wraps in all the width, inset 11 on the right", banniere->width() - t.right(), 11},
        {"banner: inset 8 below", banniere->height() - std::max(s.bottom(), t.bottom()), 8},
        {"banner: corners", banniere->property("radius").toReal(), 8},
        {"banner: outline", bordure(banniere), 1},
        {"banner: symbol size", symbole->property("taille").toReal(), 10},
        {"banner: symbol weight", poids(symbole), QFont::DemiBold},
        {"banner: text size", wxtest::pixels(wxtest::police(texte)), 10},
    };
    int rangees = 0;
    for (const char *id : {"OPENAI_API_KEY", "XAI_API_KEY", "GROQ_API_KEY"}) {
        const QString i = QString::fromLatin1(id);
        QQuickItem *rangee = element("rangeeCle." + i);
        if (!rangee || !rangee->isVisible())
            continue;
        ++rangees;
        const std::string nom = id;
        QQuickItem *point = element("pointCle." + i);
        QQuickItem *textes = element("textesCle." + i);
        QQuickItem *titre = element("titreCle." + i);
        QQuickItem *role = element("roleCle." + i);
        QQuickItem *source = element("sourceCle." + i);
        QQuickItem *champ = element("champCle." + i);
        QQuickItem *fondChamp = element("fondChampCle." + i);
        ASSERT_TRUE(point && textes && titre && role && source && champ && fondChamp) << nom;
        const QRectF p = cadre(point, rangee), x = cadre(textes, rangee), c = cadre(champ, rangee);
        mesures << Mesure{nom + ": dot 7 wide", point->width(), 7}
                << Mesure{nom + ": dot 7 high", point->height(), 7}
                << Mesure{nom + ": dot inset 12 on the left", p.left(), 12}
                << Mesure{nom + ": dot 6 below the row's top inset", p.top(), 10 + 6}
                << Mesure{nom + ": 10 between dot and texts", x.left() - p.right(), 10}
                << Mesure{nom + ": texts inset 10 above", x.top(), 10}
                << Mesure{nom + ": at least 12 between texts and field", std::max(c.left() - x.right(), 12.0),
                          c.left() - x.right()}
                << Mesure{nom + ": field 190 wide", champ->width(), 190}
                << Mesure{nom + ": field inset 12 on the right", rangee->width() - c.right(), 12}
                << Mesure{nom + ": field on the row's top inset", c.top(), 10}
                << Mesure{nom + ": inset 10 below", rangee->height() - std::max(x.bottom(), c.bottom()), 10}
                << Mesure{nom + ": field's text inset 5 above and below", champ->height(),
                          champ->property("contentHeight").toReal() + 10}
                << Mesure{nom + ": field's corners", fondChamp->property("radius").toReal(), 7}
                << Mesure{nom + ": field's outline", bordure(fondChamp), 1}
                << Mesure{nom + ": 2 between title and role",
                          cadre(role, textes).top() - cadre(titre, textes).bottom(), 2}
                << Mesure{nom + ": 2 between role and source",
                          cadre(source, textes).top() - cadre(role, textes).bottom(), 2}
                << Mesure{nom + ": title size", wxtest::pixels(wxtest::police(titre)), 12}
                << Mesure{nom + ": title weight", poids(titre), QFont::DemiBold}
                << Mesure{nom + ": role size", wxtest::pixels(wxtest::police(role)), 10}
                << Mesure{nom + ": source size", wxtest::pixels(wxtest::police(source)), 10}
                << Mesure{nom + ": source weight", poids(source), QFont::Medium}
                << Mesure{nom + ": field size", wxtest::pixels(wxtest::police(champ)), 10.5};
    }
    EXPECT_GT(rangees, 0);
    verifier(mesures);
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts/voix"));
    EXPECT_TRUE(fenetre->grabWindow().save(wxtest::buildDir() +
                                           QStringLiteral("/artefacts/voix/cles-reclamees.png")));

    // A key present, in local mode: it folds away behind its summary.
    fenetre->close();
    wxtest::poserEnv({{"OPENAI_API_KEY", "sk-test"}});
    ReglagesWindow::partage().presentA(SousSectionReglages::cles);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    QQuickItem *pli = element("pliCles");
    ASSERT_TRUE(wxtest::attendre(
        [&] { return pli && pli->isVisible() && element("sectionVoix.cles")->opacity() == 1; }));
    QQuickItem *scelle = element("scellePli");
    QQuickItem *textePli = element("textePli");
    QQuickItem *chevron = element("chevronPli");
    ASSERT_TRUE(scelle && textePli && chevron);
    const QRectF a = cadre(scelle, pli), b = cadre(textePli, pli), d = cadre(chevron, pli);
    verifier({
        {"fold: seal on the text's centre line", a.center().y(), b.center().y(), centrage},
        {"fold: chevron on the text's centre line", d.center().y(), b.center().y(), centrage},
        {"fold: 6 between seal and text", b.left() - a.right(), 6},
        {"fold: 6 between text and chevron", d.left() - b.right(), 6},
        {"fold: clickable across the section", pli->width(), element("sectionVoix.cles")->width()},
        {"fold: seal size", scelle->property("taille").toReal(), 10},
        {"fold: seal weight", poids(scelle), QFont::DemiBold},
        {"fold: text size", wxtest::pixels(wxtest::police(textePli)), 10},
        {"fold: chevron size", chevron->property("taille").toReal(), 9},
        {"fold: chevron weight", poids(chevron), QFont::DemiBold},
    });
    EXPECT_TRUE(
        fenetre->grabWindow().save(wxtest::buildDir() + QStringLiteral("/artefacts/voix/cles-pliees.png")));
}

// The push-to-talk rows: texts 320 wide on the key field's centre line, the field 190 by 26
// after them with its 7-point corners, and the section's lines at their sizes, 10 apart.
TEST_F(PageVoix, thePushToTalkRowsKeepEveryMeasure)
{
    ReglagesWindow::partage().navigation().allerA(SousSectionReglages::touches);
    QQuickItem *section = element("sectionVoix.touches");
    ASSERT_TRUE(wxtest::attendre([&] { return section && section->opacity() == 1; }));
    QList<Mesure> mesures;
    QList<QRectF> lignes;
    for (const char *geste : {"commande", "dictee"}) {
        const QString g = QString::fromLatin1(geste);
        const std::string nom = geste;
        QQuickItem *ligne = element("ligneTouche." + g);
        QQuickItem *textes = element("textesTouche." + g);
        QQuickItem *titre = element("titreTouche." + g);
        QQuickItem *detail = element("detailTouche." + g);
        QQuickItem *champ = element("champTouche." + g);
        QQuickItem *libelle = element("libelleTouche." + g);
        ASSERT_TRUE(ligne && textes && titre && detail && champ && libelle) << nom;
        const QRectF x = cadre(textes, ligne), c = cadre(champ, ligne);
        lignes << cadre(ligne, section);
        mesures << Mesure{nom + ": texts 320 wide", textes->width(), 320}
                << Mesure{nom + ": texts at the leading edge", x.left(), 0}
                << Mesure{nom + ": texts on the field's centre line", x.center().y(), c.center().y(),
                          centrage}
                << Mesure{nom + ": 10 between texts and field", c.left() - x.right(), 10}
                << Mesure{nom + ": field 190 wide", champ->width(), 190}
                << Mesure{nom + ": field 26 high", champ->height(), 26}
                << Mesure{nom + ": field's corners", champ->property("radius").toReal(), 7}
                << Mesure{nom + ": field's outline", bordure(champ), 1}
                << Mesure{nom + ": key's size", wxtest::pixels(wxtest::police(libelle)), 11}
                << Mesure{nom + ": key's weight", poids(libelle), QFont::DemiBold}
                << Mesure{nom + ": 1 between title and detail",
                          cadre(detail, textes).top() - cadre(titre, textes).bottom(), 1}
                << Mesure{nom + ": title size", wxtest::pixels(wxtest::police(titre)), 12}
                << Mesure{nom + ": title weight", poids(titre), QFont::Normal}
                << Mesure{nom + ": detail size", wxtest::pixels(wxtest::police(detail)), 10};
    }
    ASSERT_EQ(lignes.size(), 2);
    mesures << Mesure{"10 between the rows", lignes[1].top() - lignes[0].bottom(), 10};
    QQuickItem *prises = element("lignePrises");
    ASSERT_TRUE(prises);
    mesures << Mesure{"reserved line: size", wxtest::pixels(wxtest::police(prises)), 10}
            << Mesure{"reserved line: weight", poids(prises), QFont::Medium};
    // A refusal: the note under the rows, at 10.
    QQuickItem *champ = element("champTouche.commande");
    ASSERT_TRUE(wxtest::attendre([&] {
        const QPointF p = champ->mapToScene({0, 0});
        return p.y() > 0 && p.y() + champ->height() < fenetre->height();
    }));
    wxtest::cliquer(*fenetre, champ);
    ASSERT_TRUE(EcouteToucheVoix::active());
    QTest::keyPress(fenetre, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(fenetre, Qt::Key_K, Qt::ControlModifier);
    QTest::keyRelease(fenetre, Qt::Key_Control);
    QQuickItem *note = element("noteTouches");
    ASSERT_TRUE(wxtest::attendre([&] { return note && note->isVisible(); }));
    mesures << Mesure{"note: size", wxtest::pixels(wxtest::police(note)), 10};
    QTest::keyClick(fenetre, Qt::Key_Escape);
    verifier(mesures);
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts/voix"));
    EXPECT_TRUE(
        fenetre->grabWindow().save(wxtest::buildDir() + QStringLiteral("/artefacts/voix/touches-refus.png")));
}

TEST_F(PageVoix, theModelRowAndTheActivationTilesShowTheirSymbols)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    const std::pair<const char *, const char *> cas[] = {
        {"symboleMode.local", "desktopcomputer"},
        {"symboleMode.conversationnel", "waveform.circle"},
        {"symboleMode.fusion", "arrow.triangle.merge"},
        {"symboleBanniereCles", "key.fill"},
        {"symboleModele", "cpu"},
        {"symboleActivation.maintenir", "hand.point.up.left"},
        {"symboleActivation.bascule", "power"},
    };
    for (const auto &[nom, symbole] : cas) {
        QQuickItem *i = element(nom);
        ASSERT_TRUE(i) << nom;
        EXPECT_EQ(i->property("nom").toString(), symbole) << nom;
    }
}

TEST_F(PageVoix, aListeningKeyFieldTakesTheKeysBeforeAnyShortcut)
{
    QQuickItem *champ = element("champTouche.commande");
    ASSERT_TRUE(champ);
    // Asked for its anchor, the page brings the keys section into view.
    ReglagesWindow::partage().navigation().allerA(SousSectionReglages::touches);
    ASSERT_TRUE(wxtest::attendre([&] {
        const QPointF p = champ->mapToScene({0, 0});
        return p.y() > 0 && p.y() + champ->height() < fenetre->height();
    })) << champ->mapToScene({0, 0}).y();
    wxtest::cliquer(*fenetre, champ);
    ASSERT_TRUE(EcouteToucheVoix::active());

    // Ctrl+K is the command surface's: refused, and the field keeps listening.
    QTest::keyPress(fenetre, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(fenetre, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(EcouteToucheVoix::active());
    EXPECT_TRUE(ReglagesVoixStore::partage().noteTouchesEstRefus());
    EXPECT_TRUE(fenetre->isVisible());
    // Then G while Ctrl is still held: Ctrl+G.
    QTest::keyClick(fenetre, Qt::Key_G, Qt::ControlModifier);
    QTest::keyRelease(fenetre, Qt::Key_Control);
    EXPECT_FALSE(EcouteToucheVoix::active());
    EXPECT_EQ(UserDefaults::ouvrir()->value("toucheVoix.commande"), "5:1048576");

    // Escape cancels and does not close the window. (The rows are made again at each change.)
    wxtest::cliquer(*fenetre, element("champTouche.commande"));
    ASSERT_TRUE(EcouteToucheVoix::active());
    QTest::keyClick(fenetre, Qt::Key_Escape);
    EXPECT_FALSE(EcouteToucheVoix::active());
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(UserDefaults::ouvrir()->value("toucheVoix.commande"), "5:1048576");

    // Hidden with its window, the page lets the keys go.
    wxtest::cliquer(*fenetre, element("champTouche.dictee"));
    ASSERT_TRUE(EcouteToucheVoix::active());
    fenetre->close();
    EXPECT_FALSE(EcouteToucheVoix::active());
}

TEST_F(PageVoix, aClickOnAKeyFieldSurvivesTheRowsChangingMeanwhile)
{
    ReglagesWindow::partage().navigation().allerA(SousSectionReglages::touches);
    QQuickItem *champ = element("champTouche.commande");
    ASSERT_TRUE(champ);
    // The page's scroll to the keys section, to its end.
    QQuickItem *defileur = champ;
    while (defileur && !defileur->inherits("QQuickFlickable"))
        defileur = defileur->parentItem();
    ASSERT_TRUE(defileur);
    QQuickItem *section = element("sectionVoix.touches");
    ASSERT_TRUE(section);
    const auto *contenu = defileur->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(wxtest::attendre([&] {
        const double haut = section->mapToItem(contenu, QPointF()).y();
        const double cible = std::clamp(
            haut, 0.0, std::max(0.0, defileur->property("contentHeight").toDouble() - defileur->height()));
        return std::abs(defileur->property("contentY").toDouble() - cible) < 0.5;
    }));
    // Another row's key changes (a capture ending, the store read again) while the button is down.
    const QPoint centre = champ->mapToScene(QPointF(champ->width() / 2, champ->height() / 2)).toPoint();
    QTest::mousePress(fenetre, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(ReglagesVoixStore::partage().assigner({96, 0}, GesteVoix::dictee));
    QTest::mouseRelease(fenetre, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(EcouteToucheVoix::active()) << "the click went with the row made again";
    QTest::keyClick(fenetre, Qt::Key_Escape);
}

// The keys section asked for while the sections above it fade in or out (the mode changed as
// the page scrolls): the page lands on the section once they are done, not where it stood when
// asked; scrolled some other way afterwards, it stays where it was put.
TEST_F(PageVoix, theKeysSectionAskedForStaysAtTheTopWhileTheSectionsAboveComeAndGo)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    QQuickItem *section = element("sectionVoix.touches");
    QQuickItem *tempsReel = element("sectionVoix.tempsReel");
    ASSERT_TRUE(section && tempsReel);
    QQuickItem *defileur = section;
    while (defileur && !defileur->inherits("QQuickFlickable"))
        defileur = defileur->parentItem();
    ASSERT_TRUE(defileur);
    const auto *contenu = defileur->property("contentItem").value<QQuickItem *>();
    const auto contentY = [&] { return defileur->property("contentY").toDouble(); };
    const auto cible = [&] {
        return std::clamp(section->mapToItem(contenu, QPointF()).y(), 0.0,
                          std::max(0.0, defileur->property("contentHeight").toDouble() - defileur->height()));
    };
    const auto posee = [&](bool montree) {
        return wxtest::attendre([&] {
            return montree ? tempsReel->isVisible() && tempsReel->opacity() == 1 : !tempsReel->isVisible();
        });
    };
    const struct {
        const char *depart, *arrivee;
        bool montree;
    } cas[] = {{"conversationnel", "local", false}, {"local", "conversationnel", true}};
    for (const auto &c : cas) {
        ReglagesVoixStore::partage().choisirRaw(QString::fromLatin1(c.depart));
        ASSERT_TRUE(posee(!c.montree)) << c.arrivee;
        ReglagesWindow::partage().navigation().allerA(SousSectionReglages::touches);
        ReglagesVoixStore::partage().choisirRaw(QString::fromLatin1(c.arrivee));
        ASSERT_TRUE(posee(c.montree)) << c.arrivee;
        EXPECT_TRUE(wxtest::attendre([&] { return std::abs(contentY() - cible()) < 0.5; }))
            << c.arrivee << ": " << contentY() << " for " << cible();
    }

    // Brought to the top of the page by something else, it is left there.
    defileur->setProperty("contentY", 0.0);
    const double hauteur = defileur->property("contentHeight").toDouble();
    ReglagesVoixStore::partage().choisirRaw(QStringLiteral("local"));
    ASSERT_TRUE(wxtest::attendre([&] { return defileur->property("contentHeight").toDouble() < hauteur; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(contentY(), 0.0);
}

// The voice picker of the realtime section: its symbols semibold, its rules where the list
// parts, its footer inset like the rest, and its list opened, walked and left from the keyboard
// and by a screen reader's Press. (Choosing by the keyboard is the settings journey's.)
TEST_F(PageVoix, theVoicePickerDrawsItsRulesAndTakesTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    ReglagesWindow::partage().navigation().allerA(SousSectionReglages::tempsReel);
    QQuickItem *bouton = element("selecteurVoix.bouton");
    ASSERT_TRUE(bouton);
    for (const char *symbole : {"selecteurVoix.onde", "selecteurVoix.chevron"}) {
        QQuickItem *i = element(symbole);
        ASSERT_TRUE(i) << symbole;
        EXPECT_EQ(wxtest::police(i).weight(), QFont::DemiBold) << symbole;
    }

    // Tab, then Space: the list opens and takes the keyboard.
    ASSERT_TRUE(wxtest::tabJusqua(*fenetre, bouton));
    QTest::keyClick(fenetre, Qt::Key_Space);
    QQuickItem *regleDefaut = element("selecteurVoix.regleDefaut");
    ASSERT_TRUE(regleDefaut);
    ASSERT_TRUE(wxtest::attendre([&] { return regleDefaut->isVisible(); }));
    // OpenAI's ten voices have no search row, so no rule under it; the default row has its own.
    EXPECT_FALSE(element("selecteurVoix.regleRecherche")->isVisible());
    EXPECT_DOUBLE_EQ(element("selecteurVoix.pied")->property("leftPadding").toDouble(), 12);
    EXPECT_DOUBLE_EQ(element("selecteurVoix.pied")->property("rightPadding").toDouble(), 12);

    // Tab walks the list's rows, not the page behind it.
    bool surUneVoix = false;
    for (int i = 0; i < 4 && !surUneVoix; ++i) {
        QTest::keyClick(fenetre, Qt::Key_Tab);
        QQuickItem *ici = fenetre->activeFocusItem();
        surUneVoix = ici && ici->parentItem() && ici->parentItem()->objectName().startsWith("voix.");
    }
    EXPECT_TRUE(surUneVoix) << "Tab never reached a voice of the open list";

    // Escape dismisses it, chooses nothing and leaves the window open.
    QTest::keyClick(fenetre, Qt::Key_Escape);
    EXPECT_TRUE(wxtest::attendre([&] { return !regleDefaut->isVisible(); }));
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(ReglagesVoixStore::partage().voix(), QString());

    // A screen reader's Press opens it too, with the keyboard inside it.
    ASSERT_TRUE(wxtest::presserCommeUnLecteur(bouton));
    ASSERT_TRUE(wxtest::attendre([&] { return regleDefaut->isVisible(); }));
    QTest::keyClick(fenetre, Qt::Key_Escape);
    EXPECT_TRUE(wxtest::attendre([&] { return !regleDefaut->isVisible(); }));
}

// A voice picked in the realtime section: the note saying it was written shows under that
// section, and under no other.
TEST_F(PageVoix, aVoicePickedIsNotedUnderTheRealtimeSection)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    ReglagesVoixStore::partage().choisirVoix(QStringLiteral("alloy"));
    QQuickItem *note = element("noteEnv.tempsReel");
    ASSERT_TRUE(note);
    ASSERT_TRUE(wxtest::attendre([&] { return note->isVisible(); }));
    EXPECT_EQ(note->property("text").toString(), "Voix « alloy » posée — la prochaine session l'emploiera.");
    for (const char *autre : {"noteEnv.cles", "noteEnv.sortie"}) {
        QQuickItem *n = element(autre);
        EXPECT_TRUE(!n || !n->isVisible()) << autre;
    }
}

// The window and the rows its pages dropped go while the application can still lay text out:
// a process whose voice page had noted a write, once the keys had been asked for by name,
// aborted as it ended.
TEST(PageVoixFinDuProcessus, endsCleanlyAfterThePageNotedAWrite)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=PageVoix.theKeysAskedForByNameShowEvenInLocalMode:"
                            "PageVoix.aVoicePickedIsNotedUnderTheRealtimeSection")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QByteArray sortie = p.readAllStandardOutput().right(2000) + p.readAllStandardError().right(2000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << sortie.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << sortie.toStdString();
}

} // namespace
