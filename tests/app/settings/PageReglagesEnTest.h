#pragma once

#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace wxtest {

// One engine for the process, made after the registrations: an instance singleton serves only
// the first engine that asks for it.
inline QQmlEngine &moteurReglages()
{
    static QQmlEngine *const m = [] {
        TypesQml::enregistrer();
        auto *e = new QQmlEngine(qApp);
        TypesQml::equiper(*e);
        return e;
    }();
    return *m;
}

// One settings page, built as the window builds it when its section is shown, in a window of
// its own, over the user defaults of the test's home; its keys are cleared around each case.
class PageReglagesEnTest : public ::testing::Test {
protected:
    PageReglagesEnTest(const char *fichierQml, std::initializer_list<const char *> cles)
        : m_url(QStringLiteral("qrc:/wexmoor/settings/") + QLatin1String(fichierQml)), m_cles(cles)
    {
    }
    void SetUp() override { effacer(); }
    void TearDown() override
    {
        racine.reset();
        effacer();
    }

    void effacer() const
    {
        const auto reglages = UserDefaults::ouvrir();
        for (const char *cle : m_cles)
            reglages->remove(QLatin1String(cle));
    }
    static void stocker(const char *cle, const QVariant &v)
    {
        if (v.isValid())
            UserDefaults::ouvrir()->setValue(QLatin1String(cle), v);
    }
    static QVariant stocke(const char *cle) { return UserDefaults::ouvrir()->value(QLatin1String(cle)); }
    // The settings file's bytes: a page that only shows leaves them as they were.
    static QByteArray fichier()
    {
        QFile f(UserDefaults::ouvrir()->fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void construire()
    {
        QQmlComponent composant(&moteur(), m_url);
        racine.reset(qobject_cast<QQuickItem *>(composant.create()));
        ASSERT_NE(racine, nullptr) << composant.errorString().toStdString();
        fenetre.resize(640, 700);
        racine->setWidth(600);
        racine->setParentItem(fenetre.contentItem());
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    }
    QQuickItem *element(const QString &nom) { return trouver(racine.get(), nom); }

    static QQmlEngine &moteur() { return moteurReglages(); }

    const EnFrancais francais;
    QQuickWindow fenetre;
    std::unique_ptr<QQuickItem> racine;

private:
    QUrl m_url;
    QList<const char *> m_cles;
};

} // namespace wxtest
