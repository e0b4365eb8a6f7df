// An agent's running log as the card draws it: the rows already there stay while lines come and
// go, a new one arrives from the left as it fades in, and the list scrolls to the newest line.
#include "mainwindow/OutilsVues.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TestSupport.h"

#include <QDir>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

#include <gtest/gtest.h>

namespace {

QVariantList lignes(int premier, int dernier, const QString &retouche = {})
{
    QVariantList l;
    for (int i = premier; i <= dernier; ++i)
        l << QVariantMap{
            {"id", QString::number(i)},
            {"glyph", i % 2 ? QStringLiteral("✓") : QStringLiteral("•")},
            {"text", i == dernier && !retouche.isEmpty() ? retouche : QStringLiteral("ligne %1").arg(i)},
            {"time", QStringLiteral("10:00:%1").arg(i, 2, 10, QLatin1Char('0'))}};
    return l;
}

class JournalVue : public testing::Test {
protected:
    void SetUp() override
    {
        TypesQml::enregistrer();
        composant.setData(R"(
            import QtQuick
            import "qrc:/wexmoor/cards"
            LogView { width: 400; height: 120 })",
                          QUrl(QStringLiteral("qrc:/wexmoor/cards/essai-journal-vue.qml")));
        racine.reset(qobject_cast<QQuickItem *>(composant.create()));
        ASSERT_NE(racine, nullptr) << composant.errorString().toStdString();
        racine->setProperty("logs", lignes(1, 8));
        fenetre.setColor(Qt::black);
        fenetre.resize(400, 120);
        racine->setParentItem(fenetre.contentItem());
        fenetre.show();
        liste = wxtest::trouver(racine.get(), QStringLiteral("listeJournal"));
        ASSERT_NE(liste, nullptr);
        ASSERT_TRUE(wxtest::attendre([&] { return ligne(8) && auBout(); }))
            << "the view first shows the newest line: " << contentY() << " " << fin() << " "
            << bool(ligne(8));
    }
    QQuickItem *ligne(int id) const
    {
        return wxtest::trouver(liste, QStringLiteral("ligneJournal.%1").arg(id));
    }
    double fin() const
    {
        return liste->property("originY").toDouble() + liste->property("contentHeight").toDouble() +
               liste->property("bottomMargin").toDouble() - liste->height();
    }
    double contentY() const { return liste->property("contentY").toDouble(); }
    bool auBout() const { return std::abs(contentY() - fin()) < 0.5; }

    QQmlEngine moteur;
    QQmlComponent composant{&moteur};
    std::unique_ptr<QQuickItem> racine;
    QQuickWindow fenetre;
    QQuickItem *liste = nullptr;
};

TEST_F(JournalVue, ANewLineArrivesAndIsScrolledToWhileTheOtherRowsStay)
{
    // As the panel gives them: a new list each time, one line more.
    QPointer<QQuickItem> septieme = ligne(7);
    const double avant = contentY();
    racine->setProperty("logs", lignes(1, 9));
    QQuickItem *nouvelle = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (nouvelle = ligne(9)); }));
    EXPECT_LT(nouvelle->opacity(), 1) << "the new row fades in";
    EXPECT_TRUE(wxtest::attendre([&] { return contentY() > avant + 0.5 && !auBout(); }, 1000))
        << "the list scrolls, it does not jump: " << contentY() << " " << fin();
    EXPECT_TRUE(wxtest::attendre([&] { return auBout() && nouvelle->opacity() == 1; }));
    EXPECT_EQ(septieme.data(), ligne(7)) << "an old row is kept, not made again";

    // At a constant count, the oldest line dropped and a new one last: followed too.
    racine->setProperty("logs", lignes(2, 10));
    ASSERT_TRUE(wxtest::attendre([&] { return ligne(10) && !ligne(1); }));
    EXPECT_EQ(septieme.data(), ligne(7));
    EXPECT_TRUE(wxtest::attendre([&] { return auBout(); }));
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts"));
    fenetre.grabWindow().save(wxtest::buildDir() + QStringLiteral("/artefacts/journal-suivi.png"));
}

TEST_F(JournalVue, AnEditedLineChangesInPlaceWithoutScrolling)
{
    QPointer<QQuickItem> huitieme = ligne(8);
    liste->setProperty("contentY", contentY() - 30);
    const double avant = contentY();
    racine->setProperty("logs", lignes(1, 8, QStringLiteral("ligne 8, finie")));
    QQuickItem *texte = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        for (QQuickItem *i : huitieme ? huitieme->childItems() : QList<QQuickItem *>{})
            if (i->property("text").toString() == QStringLiteral("ligne 8, finie"))
                texte = i;
        return texte != nullptr;
    }));
    EXPECT_EQ(huitieme.data(), ligne(8));
    EXPECT_FALSE(wxtest::attendre([&] { return contentY() != avant; }, 500)) << "no scroll";
    EXPECT_EQ(huitieme->opacity(), 1);
}

} // namespace
