// One markdown block drawn alone: its texts at their sizes times the scale, half points and
// fractions kept, the list number fixed whatever the scale.
#include "mainwindow/OutilsVues.h"

#include "support/ElementsQuick.h"
#include "support/TaillesTextes.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BlocMDVue : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypesQml::enregistrer();
        TypesQml::equiper(*vue.engine());
        vue.setSource(QUrl(QStringLiteral("qrc:/wexmoor/aviary/BlocMDView.qml")));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        vue.rootObject()->setWidth(400);
        vue.resize(400, 200);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
    }
    QQuickView vue;
};

TEST_F(BlocMDVue, EachBlockDrawsItsTextAtItsSizeTimesTheScale)
{
    const struct {
        QVariantMap bloc;
        const char *element;
        double a1;   // at scale 1
        double a085; // at scale 0.85
    } cas[] = {
        {{{"genre", "titre"}, {"niveau", 1}, {"texte", "Plan"}}, "bloc.titre", 20, 17},
        {{{"genre", "titre"}, {"niveau", 2}, {"texte", "Plan"}}, "bloc.titre", 16, 13.6},
        {{{"genre", "titre"}, {"niveau", 4}, {"texte", "Plan"}}, "bloc.titre", 13.5, 11.475},
        {{{"genre", "paragraphe"}, {"html", "texte"}}, "bloc.paragraphe", 11.5, 9.775},
        {{{"genre", "numero"}, {"rang", 2}, {"html", "deux"}}, "bloc.rang", 11, 11},
        {{{"genre", "numero"}, {"rang", 2}, {"html", "deux"}}, "bloc.texteNumero", 11.5, 9.775},
        {{{"genre", "code"}, {"texte", "int a;"}}, "bloc.mono", 11, 9.35},
    };
    for (const auto &c : cas) {
        for (const double echelle : {1.0, 0.85}) {
            vue.rootObject()->setProperty("echelle", echelle);
            vue.rootObject()->setProperty("bloc", c.bloc);
            SCOPED_TRACE(c.bloc.value("genre").toString().toStdString() + " at " + std::to_string(echelle));
            wxtest::verifierTailles(vue.rootObject(), {{c.element, echelle == 1.0 ? c.a1 : c.a085}});
        }
    }
}

} // namespace
