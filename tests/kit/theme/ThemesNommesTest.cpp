#include "kit/theme/ThemesNommes.h"

#include <gtest/gtest.h>

namespace {

QStringList ids(const QList<ThemeNomme> &themes)
{
    QStringList liste;
    for (const ThemeNomme &t : themes)
        liste.append(t.id);
    return liste;
}

} // namespace

TEST(ThemesNommes, ResolvesSpokenNamesByIdentifierThenLongestAlias)
{
    const struct {
        const char *phrase;
        const char *attendu; // nullptr: no theme
    } cas[] = {
        {"", nullptr},
        {"   ", nullptr},
        {"?!", nullptr},
        {"Crépuscule", "crepuscule"}, // identifier pass, folded
        {"AURORE", "aurore"},
        {"aurore boréale !", "auroreboreale"},
        {"aurora borealis", "auroreboreale"}, // longer than "aurora" as a first word
        {"thème lac", "lac"},                 // last word
        {"theme-lac", "lac"},
        {"lac bleu", "lac"},                       // first word
        {"mets le thème lac maintenant", nullptr}, // inside the phrase: no
        {"lac du soir", "crepuscule"},             // "soir" is longer than "lac"
        {"passe en mode tableau noir", "tableau"}, // "tableau noir" beats "noir"
        {"Tableau noir", "tableau"},               // the display name, as a theme card gives it
        {"eau ink", "encre"},                      // equal lengths: earlier theme wins
        {"jour sobre", "encre"},
        {"désert", "sirocco"},
        {"l’aurore", "aurore"},
        {"« Le Guet »", "guet"},
        {"chasse\u00A0de\tnuit", "chasse"}, // any white space separates words
        {"auroreboreale", "auroreboreale"}, // identifier that is no alias
        {"lacs", nullptr},                  // a word that merely starts with an alias
        {"blac", nullptr},
    };
    for (const auto &c : cas) {
        const std::optional<ThemeNomme> t = ThemesNommes::resoudre(QString::fromUtf8(c.phrase));
        if (c.attendu == nullptr)
            EXPECT_FALSE(t) << c.phrase << " gave " << qPrintable(t ? t->id : QString());
        else
            EXPECT_EQ(t ? t->id : QStringLiteral("(rien)"), QString::fromLatin1(c.attendu)) << c.phrase;
    }
}

TEST(ThemesNommes, FoldsPunctuationAndSpaces)
{
    const struct {
        const char *texte;
        const char *plie;
    } cas[] = {
        {"  Thème\u2019LAC  ", "theme lac"},
        {"«Schémas_de-vol»;", "schemas de vol"},
        {"a\u2028b\u3000c", "a b c"},
        {"\"?!.,;:\"", ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ThemesNommes::plier(QString::fromUtf8(c.texte)), QString::fromUtf8(c.plie)) << c.texte;
}

TEST(ThemesNommes, FindsByExactIdentifierOrFallsBackToTheDefault)
{
    EXPECT_EQ(ThemesNommes::parId(QStringLiteral("lac")).id, QStringLiteral("lac"));
    for (const std::optional<QString> &id :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("inconnu")),
          std::optional<QString>(QStringLiteral("Encre")), std::optional<QString>(QString())})
        EXPECT_EQ(ThemesNommes::parId(id).id, QStringLiteral("encre"));
    EXPECT_EQ(ThemesNommes::parId(std::nullopt).couleurs, ThemeCouleurs::nuit());
}

TEST(ThemesNommes, SplitsTheCatalogueIntoLightAndDark)
{
    EXPECT_EQ(ThemesNommes::tous().size(), 15);
    EXPECT_EQ(ids(ThemesNommes::clairs()),
              (QStringList{"aurore", "volerie", "bibliotheque", "schemas", "sirocco", "lagoon"}));
    EXPECT_EQ(ids(ThemesNommes::sombres()), (QStringList{"crepuscule", "neon", "encre", "guet", "chasse",
                                                         "pixel", "tableau", "lac", "auroreboreale"}));
    for (const ThemeNomme &t : ThemesNommes::tous()) {
        // Aliases are matched as stored against a folded phrase, so they must already be folded.
        for (const QString &a : t.alias) {
            if (a != QStringLiteral("désert")) {
                EXPECT_EQ(ThemesNommes::plier(a), a) << qPrintable(t.id);
            }
        }
        EXPECT_EQ(t.tagline.count(QStringLiteral(" · ")), 1) << qPrintable(t.id);
    }
}

TEST(ThemesNommes, NamesThePhoneBackgroundAfterTheIdentifier)
{
    EXPECT_EQ(ThemesNommes::parId(QStringLiteral("crepuscule")).fondTelephone(),
              QStringLiteral("crepuscule.jpg"));
    EXPECT_EQ(ThemesNommes::parId(QStringLiteral("lac")).fondTelephone(), QStringLiteral("lac.mp4"));
    EXPECT_EQ(ThemesNommes::parId(QStringLiteral("auroreboreale")).fondTelephone(),
              QStringLiteral("auroreboreale.mp4"));
    ThemeNomme majuscules = ThemesNommes::parId(QStringLiteral("lac"));
    majuscules.fond = QStringLiteral("LAC.MP4");
    EXPECT_EQ(majuscules.fondTelephone(), QStringLiteral("lac.mp4"));
}
