#include "settings/ModeleApparence.h"

#include "cards/Palette.h"
#include "kit/theme/ThemeCouleurs.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "support/Attente.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace {

class ModeleApparenceTest : public ::testing::Test {
protected:
    void SetUp() override { nettoyer(); }
    void TearDown() override
    {
        nettoyer();
        Palette::setTheme(ThemeCouleurs::nuit());
    }
    static void nettoyer()
    {
        for (const char *cle : {"themeNomme", "terminal.police"})
            UserDefaults::ouvrir()->remove(QLatin1String(cle));
    }
    static void poser(const char *cle, const QVariant &v)
    {
        if (v.isValid())
            UserDefaults::ouvrir()->setValue(QLatin1String(cle), v);
        else
            UserDefaults::ouvrir()->remove(QLatin1String(cle));
    }

    // The ids of the cards drawn as active, both grids together.
    static QStringList actives(const ModeleApparence &m)
    {
        QStringList ids;
        for (const QVariantList &grille : {m.sombres(), m.clairs()})
            for (const QVariant &c : grille)
                if (c.toMap().value(QStringLiteral("actif")).toBool())
                    ids << c.toMap().value(QStringLiteral("id")).toString();
        return ids;
    }
    static QStringList pilulesChoisies(const ModeleApparence &m)
    {
        QStringList noms;
        for (const QVariant &p : m.tailles())
            if (p.toMap().value(QStringLiteral("choisie")).toBool())
                noms << p.toMap().value(QStringLiteral("nom")).toString();
        return noms;
    }
};

TEST_F(ModeleApparenceTest, TheFeaturedCardAndTheActiveOutlineFollowTheNamedThemeUnlessTheEpicOneShows)
{
    const struct {
        const char *quoi;
        QVariant stocke;
        const ThemeCouleurs &palette;
        QString attendu; // the featured and only active card; empty: none
    } cas[] = {
        {"nothing stored", {}, ThemeCouleurs::nuit(), {}},
        {"tableau", QStringLiteral("tableau"), ThemeCouleurs::tableau(), QStringLiteral("tableau")},
        {"tableau under the epic theme", QStringLiteral("tableau"), ThemeCouleurs::epopee(), {}},
        {"an id of no theme", QStringLiteral("marais"), ThemeCouleurs::nuit(), {}},
        {"an id in another case", QStringLiteral("Tableau"), ThemeCouleurs::nuit(), {}},
    };
    for (const auto &c : cas) {
        poser("themeNomme", c.stocke);
        Palette::setTheme(c.palette);
        ModeleApparence m;
        EXPECT_EQ(m.affiche().value(QStringLiteral("id")).toString(), c.attendu) << c.quoi;
        EXPECT_EQ(actives(m), c.attendu.isEmpty() ? QStringList() : QStringList{c.attendu}) << c.quoi;
        EXPECT_EQ(m.sombres().size() + m.clairs().size(), 15) << c.quoi;
    }
}

TEST_F(ModeleApparenceTest, ACardsColoursAreItsOwnThemesNotThePalettesInForce)
{
    Palette::setTheme(ThemeCouleurs::nuit());
    ModeleApparence m;
    for (const QVariant &v : m.clairs()) {
        const QVariantMap c = v.toMap();
        if (c.value(QStringLiteral("id")) != QStringLiteral("volerie"))
            continue;
        EXPECT_EQ(c.value(QStringLiteral("bg")).value<QColor>(), ThemeCouleurs::volerie().bg.color());
        EXPECT_EQ(c.value(QStringLiteral("accent")).value<QColor>(), ThemeCouleurs::volerie().accent.color());
        return;
    }
    FAIL() << "no Volerie card among the light themes";
}

TEST_F(ModeleApparenceTest, AThemeAppliedElsewhereMovesTheCardsOnceItsIdIsStored)
{
    ModeleApparence m;
    QSignalSpy changes(&m, &ModeleApparence::change);
    // As a theme is applied: colours posted first, the id stored after.
    Palette::setTheme(ThemeCouleurs::tableau());
    BusWx::instance().poster(QString(NomsWx::wxThemeCouleurs));
    poser("themeNomme", QStringLiteral("tableau"));
    ASSERT_TRUE(wxtest::attendre([&] { return changes.count() > 0; }));
    EXPECT_EQ(m.affiche().value(QStringLiteral("id")).toString(), QStringLiteral("tableau"));
}

TEST_F(ModeleApparenceTest, AClickedCardAsksForItsThemeByName)
{
    ModeleApparence m;
    QSignalSpy posts(&BusWx::instance(), &BusWx::notification);
    m.choisirTheme(QStringLiteral("Tableau noir"));
    ASSERT_EQ(posts.count(), 1);
    EXPECT_EQ(posts.first().at(0).toString(), QString(NomsWx::wxSetTheme));
    EXPECT_EQ(posts.first().at(1).toString(), QStringLiteral("nomme:Tableau noir"));
}

TEST_F(ModeleApparenceTest, TheSizePillsShowTheStoredSizeAndAPressStoresIt)
{
    const struct {
        QVariant stocke;
        QStringList choisies;
        double taille;
    } cas[] = {
        {{}, {QStringLiteral("Normale")}, 11.5},
        {13.0, {QStringLiteral("Grande")}, 13},
        {12.0, {}, 12},
        {24.5, {QStringLiteral("Normale")}, 11.5},
        {QStringLiteral("grand"), {QStringLiteral("Normale")}, 11.5},
    };
    for (const auto &c : cas) {
        poser("terminal.police", c.stocke);
        ModeleApparence m;
        EXPECT_EQ(pilulesChoisies(m), c.choisies) << c.stocke.toString().toStdString();
        EXPECT_DOUBLE_EQ(m.taille(), c.taille) << c.stocke.toString().toStdString();
    }

    ModeleApparence m;
    QSignalSpy changes(&m, &ModeleApparence::change);
    m.choisirTaille(15);
    EXPECT_EQ(UserDefaults::ouvrir()->value(QStringLiteral("terminal.police")).toDouble(), 15);
    EXPECT_EQ(pilulesChoisies(m), QStringList{QStringLiteral("Très grande")});
    EXPECT_EQ(changes.count(), 1);
    // Pressed again: written again, same look.
    m.choisirTaille(15);
    EXPECT_EQ(pilulesChoisies(m), QStringList{QStringLiteral("Très grande")});
}

} // namespace
