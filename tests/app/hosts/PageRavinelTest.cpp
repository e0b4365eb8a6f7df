#include "../state/EtatDeTest.h"

#include "hosts/AppairageRavinelModel.h"
#include "mainwindow/OutilsVues.h"
#include "settings/ReglagesWindow.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The settings window on its phone pairing page, in an engine of its own (no main window).
class PageRavinel : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        TypesQml::enregistrer();
        ReglagesWindow::partage().present(SectionReglages::ravinel);
        fenetre = ReglagesWindow::partage().fenetre();
        ASSERT_TRUE(fenetre);
        ASSERT_TRUE(wxtest::attendre([&] { return page() != nullptr; }));
    }
    void TearDown() override
    {
        if (fenetre)
            fenetre->close();
        EtatDeTest::TearDown();
    }
    QQuickItem *page() const
    {
        return wxtest::trouver(fenetre->contentItem(), QStringLiteral("pageRavinel"));
    }
    AppairageRavinelModel *modele() const
    {
        return page() ? page()->findChild<AppairageRavinelModel *>() : nullptr;
    }
    QObject *feuille() const
    {
        return page() ? page()->findChild<QObject *>(QStringLiteral("feuilleQR")) : nullptr;
    }

    static const QQuickItem *texteExact(const QQuickItem *item, const QString &texte)
    {
        if (item->property("text").toString() == texte)
            return item;
        for (const QQuickItem *enfant : item->childItems())
            if (const QQuickItem *t = texteExact(enfant, texte))
                return t;
        return nullptr;
    }

    QQuickWindow *fenetre = nullptr;
};

// The sheet shows a prepared pairing and Escape closes the sheet alone, taking the image and
// the payload with it.
TEST_F(PageRavinel, TheSheetShowsThePairingAndEscapeHidesOnlyIt)
{
    AppairageRavinelModel *m = modele();
    ASSERT_TRUE(m);
    ASSERT_TRUE(feuille());
    // This machine's own addresses need not include a LAN one: the test gives one.
    m->interfaces = [] {
        return QList<AdressesMac::Interface>{{QStringLiteral("eth0"), QStringLiteral("10.0.0.2")}};
    };
    m->sonder();
    QQuickItem *bouton = wxtest::trouver(fenetre->contentItem(), QStringLiteral("boutonMontrerQR"));
    ASSERT_TRUE(bouton);
    ASSERT_TRUE(wxtest::attendre([&] { return bouton->isEnabled(); }));
    QMetaObject::invokeMethod(bouton, "clicked");
    ASSERT_TRUE(wxtest::attendre([&] { return feuille()->property("visible").toBool(); }, 30000))
        << m->erreur().value_or(QString()).toStdString();
    EXPECT_FALSE(m->qr().isNull());
    // Each line of the preparation's account is its own text behind the check-circle symbol.
    ASSERT_FALSE(m->recit().isEmpty());
    for (const QString &ligne : m->recit()) {
        const QQuickItem *texte = texteExact(fenetre->contentItem(), ligne);
        ASSERT_TRUE(texte) << "no text reads exactly: " << ligne.toStdString();
        bool marque = false;
        for (const QQuickItem *voisin : texte->parentItem()->childItems())
            marque = marque || voisin->property("nom").toString() == QLatin1String("checkmark.circle");
        EXPECT_TRUE(marque) << "no check-circle symbol before: " << ligne.toStdString();
    }
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts"));
    fenetre->grabWindow().save(wxtest::buildDir() + QStringLiteral("/artefacts/ravinel-feuille.png"));
    ASSERT_TRUE(fenetre->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre));
    QTest::keyClick(fenetre, Qt::Key_Escape);
    ASSERT_TRUE(wxtest::attendre([&] { return !feuille()->property("visible").toBool(); }));
    EXPECT_TRUE(m->qr().isNull());
    EXPECT_EQ(m->charge(), std::nullopt);
    EXPECT_TRUE(fenetre->isVisible()) << "Escape on the sheet closed the whole window";
}

} // namespace
