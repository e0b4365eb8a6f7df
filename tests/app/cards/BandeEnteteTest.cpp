// The band behind a node's header, drawn in a window (software renderer).
#include "mainwindow/OutilsVues.h"

#include "support/Attente.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Over an opaque header fill the band mixes the fill into its own gradient and draws as one
// layer: each row must show what the accent blended over that fill shows, from the top (the
// accent at the band's intensity) to the bottom (the fill alone). Left, the band over its
// fill; right, a fill with the band blended over it.
TEST(BandeEntete, OverAnOpaqueFillItShowsTheAccentBlendedOverIt)
{
    TypesQml::enregistrer();
    struct Cas {
        const char *fond;
        const char *accent;
        double intensite;
    };
    const Cas cas[] = {
        {"#1c1d21", "#f5c542", 0.09}, // a note's header, resting
        {"#1c1d21", "#f5c542", 0.18}, // the same, active
        {"#ffffff", "#286771", 0.18}, // zen: a white sheet
        {"#2a2438", "#e0457b", 0.5},
    };
    for (const Cas &k : cas) {
        QQmlEngine moteur;
        QQmlComponent composant(&moteur);
        composant.setData(QStringLiteral(R"(
            import QtQuick
            import "qrc:/wexmoor/cards"
            Item {
                width: 200; height: 60
                HeaderBand { objectName: "melee"; width: 100; height: 60; fond: "%1"; accent: "%2"; intensite: %3 }
                Rectangle {
                    x: 100; width: 100; height: 60; color: "%1"
                    HeaderBand { anchors.fill: parent; accent: "%2"; intensite: %3 }
                }
            })")
                              .arg(QLatin1StringView(k.fond), QLatin1StringView(k.accent))
                              .arg(k.intensite)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/wexmoor/cards/essai.qml")));
        std::unique_ptr<QObject> racine(composant.create());
        ASSERT_NE(racine, nullptr) << composant.errorString().toStdString();
        QQuickWindow fenetre;
        fenetre.resize(200, 60);
        qobject_cast<QQuickItem *>(racine.get())->setParentItem(fenetre.contentItem());
        fenetre.show();
        QImage image;
        ASSERT_TRUE(wxtest::attendre([&] {
            image = fenetre.grabWindow();
            return image.width() >= 200 && image.height() >= 60;
        }));
        const auto ecart = [](QRgb a, QRgb b) {
            return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        };
        for (int y : {0, 15, 30, 45, 59}) {
            const QRgb melee = image.pixel(50, y), dessus = image.pixel(150, y);
            EXPECT_LE(ecart(melee, dessus), 1) << k.fond << " " << k.accent << " " << k.intensite << " row " << y << ": "
                                                << std::hex << melee << " vs " << dessus;
        }
        EXPECT_GT(ecart(image.pixel(150, 0), QColor(QLatin1StringView(k.fond)).rgb()), 1) << "the accent shows at the top";
    }
}

// A role's log draws each line's mark: the ⟳ of a line under way turns, the ✓ of a done one is
// its glyph. The log's view loads them without an error on the way.
TEST(JournalDeRole, EachLineWearsItsMark)
{
    TypesQml::enregistrer();
    QQmlEngine moteur;
    QStringList erreurs;
    QObject::connect(&moteur, &QQmlEngine::warnings, &moteur, [&](const QList<QQmlError> &l) {
        for (const QQmlError &e : l)
            erreurs << e.toString();
    });
    QQmlComponent composant(&moteur);
    composant.setData(R"(
        import QtQuick
        import "qrc:/wexmoor/cards"
        LogView {
            width: 400; height: 120
            logs: [{ "id": "1", "glyph": "⟳", "text": "Lecture du dépôt", "time": "10:00:00" },
                   { "id": "2", "glyph": "✓", "text": "Fait", "time": "10:00:01" }]
        })",
                      QUrl(QStringLiteral("qrc:/wexmoor/cards/essai-journal.qml")));
    std::unique_ptr<QObject> racine(composant.create());
    ASSERT_NE(racine, nullptr) << composant.errorString().toStdString();
    QQuickWindow fenetre;
    fenetre.resize(400, 120);
    qobject_cast<QQuickItem *>(racine.get())->setParentItem(fenetre.contentItem());
    fenetre.show();
    // The marks the lines' loaders hold, by their kind.
    const auto marques = [&] {
        // Drawn first: the list lays its rows out as the window draws.
        fenetre.grabWindow();
        QStringList l;
        std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *item) {
            for (QQuickItem *i : item->childItems()) {
                const QString c = QString::fromLatin1(i->metaObject()->className());
                if (QString::fromLatin1(item->metaObject()->className())
                        .startsWith(QLatin1StringView("QQuickLoader")))
                    l << c.section(u'_', 0, 0);
                parcourir(i);
            }
        };
        parcourir(qobject_cast<QQuickItem *>(racine.get()));
        l.sort();
        return l;
    };
    EXPECT_TRUE(wxtest::attendre([&] { return marques().size() == 2; }))
        << marques().join(u',').toStdString();
    EXPECT_EQ(marques(), (QStringList{QStringLiteral("QQuickText"), QStringLiteral("RotatingGlyph")}));
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join(u'\n').toStdString();
}

} // namespace
