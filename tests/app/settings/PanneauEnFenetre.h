#pragma once

#include "mainwindow/OutilsVues.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

#include <gtest/gtest.h>

namespace wxtest {

// A settings panel's view alone in a window of its own, with the cockpit's QML types.
struct PanneauEnFenetre {
    QQmlEngine moteur;
    std::unique_ptr<QObject> objet;
    QQuickWindow fenetre;
    QQuickItem *panneau = nullptr;

    // The view of `url` at (x, y) in a window of `taille`; failures are the test's. With `source`,
    // that text stands at `url`, where it sees the views beside it by their names as a page does.
    void charger(const QString &url, QSize taille, QPointF position, const QByteArray &source = {})
    {
        TypesQml::enregistrer();
        TypesQml::equiper(moteur);
        QQmlComponent composant(&moteur);
        if (source.isEmpty())
            composant.loadUrl(QUrl(url));
        else
            composant.setData(source, QUrl(url));
        objet.reset(composant.create());
        ASSERT_NE(objet, nullptr) << composant.errorString().toStdString();
        panneau = qobject_cast<QQuickItem *>(objet.get());
        ASSERT_NE(panneau, nullptr);
        fenetre.resize(taille);
        panneau->setParentItem(fenetre.contentItem());
        panneau->setPosition(position);
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    }

    // For a person to look at: in $WX_CAPTURES, else the build's artefacts.
    void photo(const QString &nom)
    {
        QString dossier = qEnvironmentVariable("WX_CAPTURES");
        if (dossier.isEmpty())
            dossier = buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(dossier);
        EXPECT_TRUE(fenetre.grabWindow().save(dossier + u'/' + nom + QStringLiteral(".png")));
    }
};

} // namespace wxtest
