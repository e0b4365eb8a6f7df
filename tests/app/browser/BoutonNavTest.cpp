// The browser card's navigation buttons: a 22-point square, the symbol dim while it can act,
// faint at 40 % while it cannot, and then deaf to clicks.
#include "cards/PaletteVue.h"
#include "mainwindow/OutilsVues.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(BoutonNav, ActsOnlyWhileItCanAndLooksIt)
{
    TypesQml::enregistrer();
    for (const bool actif : {true, false}) {
        SCOPED_TRACE(actif);
        QQuickView vue;
        TypesQml::equiper(*vue.engine());
        QQmlComponent composant(vue.engine());
        composant.setData(
            QByteArray("import QtQuick\nItem { width: 80; height: 60\n"
                       "    property int actions: 0\n"
                       "    BoutonNav { x: 20; y: 20; symbole: \"chevron.left\"; libelle: \"Précédent\"; "
                       "actif: ") +
                (actif ? "true" : "false") + "; onAction: parent.actions++ }\n}\n",
            QUrl(QStringLiteral("qrc:/wexmoor/browser/essai-nav.qml")));
        std::unique_ptr<QQuickItem> racine(qobject_cast<QQuickItem *>(composant.create()));
        ASSERT_TRUE(racine) << composant.errorString().toStdString();
        racine->setParentItem(vue.contentItem());
        vue.resize(80, 60);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
        QQuickItem *bouton = racine->childItems().value(0);
        ASSERT_NE(bouton, nullptr);
        EXPECT_EQ(bouton->size(), QSizeF(22, 22));
        QQuickItem *glyphe = wxtest::trouver(bouton, QStringLiteral("glypheNav"));
        ASSERT_NE(glyphe, nullptr);
        const PaletteVue &p = PaletteVue::instance();
        EXPECT_EQ(glyphe->property("color").value<QColor>().rgba(),
                  (actif ? p.textDim() : p.textFaint()).rgba());
        EXPECT_DOUBLE_EQ(glyphe->opacity(), actif ? 1 : 0.4);
        EXPECT_EQ(glyphe->property("font").value<QFont>().weight(), QFont::DemiBold);
        wxtest::cliquer(vue, bouton);
        EXPECT_EQ(
            wxtest::attendre([&] { return racine->property("actions").toInt() == 1; }, actif ? 5000 : 500),
            actif);
        // A screen reader's Press, and Space and Return once Tab has reached it, act as the click
        // does; while it cannot act Tab passes it by and a Press does nothing.
        QQuickItem *zone = nullptr;
        for (QQuickItem *enfant : bouton->childItems())
            if (QByteArray(enfant->metaObject()->className()).startsWith("ZoneBouton"))
                zone = enfant;
        ASSERT_NE(zone, nullptr);
        const QAccessibleInterface *lu = QAccessible::queryAccessibleInterface(zone);
        ASSERT_NE(lu, nullptr);
        EXPECT_EQ(lu->text(QAccessible::Name), QStringLiteral("Précédent"));
        EXPECT_TRUE(wxtest::presserCommeUnLecteur(zone));
        EXPECT_EQ(wxtest::tabJusqua(vue, zone), actif);
        QTest::keyClick(&vue, Qt::Key_Space);
        QTest::keyClick(&vue, Qt::Key_Return);
        EXPECT_EQ(
            wxtest::attendre([&] { return racine->property("actions").toInt() == 4; }, actif ? 5000 : 500),
            actif)
            << racine->property("actions").toInt();
    }
}

} // namespace
