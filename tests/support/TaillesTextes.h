#pragma once

#include "cards/Palette.h"
#include "kit/theme/PoliceTerminal.h"
#include "terminals/ChoixPolice.h"

#include "support/ElementsQuick.h"

#include <QFont>
#include <QGuiApplication>
#include <QList>
#include <QQuickItem>
#include <QScreen>

#include <gtest/gtest.h>

namespace wxtest {

// What Qt draws a view's font at, in pixels: its pixel size, or its points at the screen's dpi.
inline double pixels(const QFont &f)
{
    if (f.pixelSize() > 0)
        return f.pixelSize();
    return f.pointSizeF() * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72.0;
}

inline QFont police(QQuickItem *item)
{
    return item ? item->property("font").value<QFont>() : QFont();
}

struct TailleTexte {
    const char *element; // object name
    double pixels;
    bool mono = false; // in the terminal face in force
};

// Each named text under `carte` at its size, the monospaced ones in the terminal face in force.
inline void verifierTailles(QQuickItem *carte, const QList<TailleTexte> &tailles)
{
    const QString face = PoliceTerminal::familleEnVigueur(ChoixPolice::retenue(Palette::theme().police));
    for (const TailleTexte &t : tailles) {
        QQuickItem *texte = trouver(carte, QString::fromLatin1(t.element));
        ASSERT_NE(texte, nullptr) << t.element;
        EXPECT_NEAR(pixels(police(texte)), t.pixels, 0.01) << t.element;
        if (t.mono) {
            EXPECT_EQ(police(texte).family(), face) << t.element;
        }
    }
}

} // namespace wxtest
