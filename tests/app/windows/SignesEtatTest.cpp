#include "windows/SignesEtat.h"

#include "cards/Palette.h"
#include "shell/AppLanguage.h"

#include <gtest/gtest.h>

#include "support/EnFrancais.h"

namespace {
QColor palette(Palette::Couleur c)
{
    return Palette::couleur(c);
}
} // namespace

TEST(SignesEtat, PillDotPointAndCometPerState)
{
    const wxtest::EnFrancais francais;
    const QColor accent(10, 200, 90);
    using P = SignesEtat::Point;
    struct Cas {
        FenetreEtat etat;
        QString texte;
        QColor teinte;
        P point;
        QColor voliere;
        bool comete;
    };
    const Cas cas[] = {
        {FenetreEtat::travaille, "TRAVAILLE", palette(Palette::Couleur::warn), P::pulsant,
         palette(Palette::Couleur::warn), true},
        {FenetreEtat::besoinDeVous, "BESOIN DE VOUS", accent, P::rond, accent, false},
        // The aviary point of an idle window is fainter than its pill.
        {FenetreEtat::idle, "IDLE", palette(Palette::Couleur::textMuted), P::rond,
         palette(Palette::Couleur::textFaint), false},
    };
    for (const Cas &c : cas) {
        const auto p = SignesEtat::pastille(c.etat, accent, false, false);
        EXPECT_EQ(p.texte, c.texte);
        EXPECT_EQ(p.teinte, c.teinte) << c.texte.toStdString();
        EXPECT_EQ(p.point, c.point) << c.texte.toStdString();
        EXPECT_FALSE(p.pointFige);
        EXPECT_EQ(SignesEtat::pointVoliere(c.etat, accent), c.voliere) << c.texte.toStdString();
        EXPECT_EQ(SignesEtat::comete(c.etat), c.comete) << c.texte.toStdString();
    }
}

TEST(SignesEtat, PausedOrFrozenStarStandsStillAndEnglishLabelIsCapitalised)
{
    const QColor accent(10, 200, 90);
    EXPECT_TRUE(SignesEtat::pastille(FenetreEtat::travaille, accent, true, false).pointFige);
    EXPECT_TRUE(SignesEtat::pastille(FenetreEtat::travaille, accent, false, true).pointFige);

    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(SignesEtat::pastille(FenetreEtat::besoinDeVous, accent, false, false).texte,
              FenetreEtats::libelle(FenetreEtat::besoinDeVous).toUpper());
    EXPECT_NE(SignesEtat::pastille(FenetreEtat::besoinDeVous, accent, false, false).texte, "BESOIN DE VOUS");
    Langue::setOverride(avant);
}
