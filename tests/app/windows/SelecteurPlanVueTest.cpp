#include "../state/EtatDeTest.h"

#include "canvas/Choregraphe.h"
#include "mainwindow/OutilsVues.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "windows/FenetresStore.h"
#include "windows/ModeleSelecteurPlan.h"
#include "windows/PlanFenetres.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

QStringList plans(const ModeleSelecteurPlan &m)
{
    QStringList l;
    for (const QVariant &v : m.vignettes())
        l.append(v.toMap().value("plan").toString());
    return l;
}

// The plan selector over a 1000 × 700 view of a cockpit with n terminal windows.
class SelecteurPlanVue : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        app.choregraphe().viewportChanged({1000, 700});
        TypesQml::enregistrer();
        TypesQml::equiper(*vue.engine());
        vue.setInitialProperties({{"app", QVariant::fromValue<QObject *>(&app)}});
        vue.setResizeMode(QQuickView::SizeRootObjectToView);
        vue.setSource(QUrl(QStringLiteral("qrc:/wexmoor/windows/SelecteurPlanOverlay.qml")));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        vue.resize(1000, 700);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
        modele = vue.rootObject()->property("modele").value<ModeleSelecteurPlan *>();
        ASSERT_NE(modele, nullptr);
    }
    void fenetres(int n)
    {
        QHash<QString, double> rangs;
        for (int i = 1; i <= n; ++i)
            rangs.insert(QStringLiteral("term.%1").arg(i), i);
        etat->fenetres().setRangs(rangs);
    }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(vue.rootObject(), nom); }
    int dalles(const QString &plan)
    {
        int n = 0;
        QQuickItem *mini = wxtest::trouver(element("vignette:" + plan), QStringLiteral("miniature"));
        for (QQuickItem *e : mini ? mini->childItems() : QList<QQuickItem *>())
            n += e->objectName() == QStringLiteral("dalle");
        return n;
    }
    QString legende(const QString &plan)
    {
        return wxtest::trouver(element("vignette:" + plan), QStringLiteral("legende"))
            ->property("text")
            .toString();
    }

    QQuickView vue;
    ModeleSelecteurPlan *modele = nullptr;
};

TEST_F(SelecteurPlanVue, OffersThePlansForTheWindowsOpenAndMarksTheOneInForce)
{
    EXPECT_FALSE(vue.rootObject()->isVisible()) << "closed: nothing drawn";
    etat->fenetres().setSelecteurPlanVisible(true);
    ASSERT_TRUE(wxtest::attendre([&] { return vue.rootObject()->opacity() == 1; }));

    // No window: every miniature still shows one tile; the automatic plan for 0 is the grid.
    EXPECT_EQ(plans(*modele), (QStringList{"grille", "colonnes", "scene", "previewAgents"}));
    for (const QString &p : plans(*modele))
        EXPECT_EQ(dalles(p), 1) << p.toStdString();
    EXPECT_EQ(legende("grille"), QStringLiteral("actuel"));

    // Two windows: automatic columns, whatever plan is stored.
    etat->fenetres().setPlan(PlanFenetres::Scene);
    fenetres(2);
    ASSERT_TRUE(wxtest::attendre([&] { return dalles("scene") == 2; }));
    EXPECT_EQ(legende("colonnes"), QStringLiteral("actuel"));
    EXPECT_NE(legende("scene"), QStringLiteral("actuel"));

    // Five windows under the grid: no columns offered.
    etat->fenetres().setPlanAuto(false);
    etat->fenetres().setPlan(PlanFenetres::Grille);
    fenetres(5);
    EXPECT_EQ(plans(*modele), (QStringList{"grille", "scene", "previewAgents"}));
    etat->fenetres().setPlan(PlanFenetres::Colonnes);
    EXPECT_EQ(plans(*modele).size(), 4);
}

// A closed selector is redrawn on every change of the canvas: it must hold no tile per window.
TEST_F(SelecteurPlanVue, AClosedSelectorHoldsNoTilesAndAnOpenedOneShowsThemAll)
{
    fenetres(40);
    const QStringList offerts = plans(*modele);
    for (const QString &p : offerts)
        EXPECT_EQ(dalles(p), 0) << p.toStdString();
    etat->fenetres().setSelecteurPlanVisible(true);
    ASSERT_TRUE(wxtest::attendre([&] { return vue.rootObject()->opacity() == 1; }));
    for (const QString &p : offerts)
        EXPECT_EQ(dalles(p), modele->dalles(p, 132, 84).size()) << p.toStdString();
    EXPECT_EQ(dalles("grille"), 40);
    // The stage switch's symbol is semibold, as its two lines.
    QQuickItem *symbole = element(QStringLiteral("symboleStage"));
    ASSERT_NE(symbole, nullptr);
    EXPECT_EQ(symbole->property("font").value<QFont>().weight(), QFont::DemiBold);
}

TEST_F(SelecteurPlanVue, AClickAppliesThePlanTheVeilAndEscapeCloseWithoutOne)
{
    fenetres(2);
    etat->fenetres().setSelecteurPlanVisible(true);
    ASSERT_TRUE(
        wxtest::attendre([&] { return vue.rootObject()->opacity() == 1 && element("vignette:scene"); }));

    // Hovering lights a miniature without changing the plan.
    QTest::mouseMove(&vue, element("vignette:scene")->mapToScene(QPointF(20, 20)).toPoint());
    ASSERT_TRUE(wxtest::attendre([&] { return modele->survol() == QStringLiteral("scene"); }));
    EXPECT_TRUE(etat->fenetres().planAuto());
    // Its help says what the plan does.
    const auto infobulle = [&](QObject *zone) -> QObject * {
        for (QObject *enfant : zone ? zone->children() : QObjectList())
            if (QByteArray(enfant->metaObject()->className()).startsWith("QQuickToolTipAttached"))
                return enfant;
        return nullptr;
    };
    QObject *aide = infobulle(wxtest::trouver(element("vignette:scene"), QStringLiteral("zoneVignette")));
    ASSERT_NE(aide, nullptr);
    EXPECT_EQ(aide->property("text").toString(), PlansFenetres::detail(PlanFenetres::Scene));
    EXPECT_TRUE(wxtest::attendre([&] { return aide->property("visible").toBool(); }));

    // Escape and the veil leave the plan automatic.
    QTest::keyClick(&vue, Qt::Key_Escape);
    EXPECT_FALSE(etat->fenetres().selecteurPlanVisible());
    etat->fenetres().setSelecteurPlanVisible(true);
    QTest::mouseClick(&vue, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(etat->fenetres().selecteurPlanVisible());
    EXPECT_TRUE(etat->fenetres().planAuto());

    // Choosing the automatic plan's own miniature still turns the automatic choice off.
    etat->fenetres().setSelecteurPlanVisible(true);
    ASSERT_TRUE(wxtest::attendre([&] { return vue.rootObject()->opacity() == 1; }));
    wxtest::cliquer(vue, element("vignette:colonnes"));
    EXPECT_FALSE(etat->fenetres().selecteurPlanVisible());
    EXPECT_FALSE(etat->fenetres().planAuto());
    EXPECT_EQ(etat->fenetres().plan(), PlanFenetres::Colonnes);

    // The stage switch stages the watched window and closes the selector.
    etat->fenetres().setSelecteurPlanVisible(true);
    ASSERT_TRUE(wxtest::attendre([&] { return vue.rootObject()->opacity() == 1; }));
    wxtest::cliquer(vue, element("boutonStage"));
    EXPECT_TRUE(etat->fenetres().stageActif());
    EXPECT_FALSE(etat->fenetres().selecteurPlanVisible());
}

} // namespace
