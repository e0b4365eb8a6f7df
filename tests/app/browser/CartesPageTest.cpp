// The page-reading card's field rows at 10.5, and the page action's host in the terminal face.
#include "mainwindow/OutilsVues.h"

#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

void photo(QQuickView &vue, const char *nom)
{
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts"));
    vue.grabWindow().save(wxtest::buildDir() + QStringLiteral("/artefacts/") + QLatin1String(nom));
}

std::unique_ptr<QQuickItem> montrer(QQuickView &vue, const QByteArray &carte)
{
    TypesQml::enregistrer();
    TypesQml::equiper(*vue.engine());
    QQmlComponent composant(vue.engine());
    composant.setData(QByteArray("import QtQuick\nItem { width: 500; height: 500\n    ") + carte + "\n}\n",
                      QUrl(QStringLiteral("qrc:/wexmoor/browser/essai-cartes.qml")));
    std::unique_ptr<QQuickItem> racine(qobject_cast<QQuickItem *>(composant.create()));
    EXPECT_TRUE(racine) << composant.errorString().toStdString();
    if (!racine)
        return racine;
    racine->setParentItem(vue.contentItem());
    vue.resize(500, 500);
    vue.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&vue));
    return racine;
}

TEST(CartesPage, EachTextIsDrawnAtItsSizeInItsFace)
{
    {
        QQuickView vue;
        const auto racine = montrer(
            vue, "PageReadingCard { actions: QtObject {\n"
                 "    property bool avecResultat: true; property string resume: 'Une page de recettes'\n"
                 "    property var champs: [{ label: 'Prix', value: '12 €' }]\n"
                 "    property string hoteLecture: 'exemple.org' } }");
        ASSERT_TRUE(racine);
        wxtest::verifierTailles(racine.get(),
                                {{"resumeLecture", 12}, {"libelleChamp", 10.5}, {"valeurChamp", 10.5}});
        photo(vue, "carte-lecture-page.png");
    }
    {
        QQuickView vue;
        const auto racine = montrer(vue, "PendingPageActionCard { app: null }");
        ASSERT_TRUE(racine);
        wxtest::verifierTailles(racine.get(), {{"hoteActionPage", 10, true}, {"titreActionPage", 14}});
        photo(vue, "carte-action-page.png");
    }
}

} // namespace
