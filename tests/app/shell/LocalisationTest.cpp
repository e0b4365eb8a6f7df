#include "shell/AppLanguage.h"
#include "shell/BusWx.h"
#include "shell/I18nCatalog.h"
#include "shell/Traduction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

namespace {

// The override is process-wide: every test leaves it as it found it.
class Localisation : public ::testing::Test
{
protected:
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

} // namespace

TEST_F(Localisation, catalogueKeepsOnlyPlainTextUnits)
{
    QFile f(wxtest::fixture(QStringLiteral("shell/catalogue.xcstrings")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto c = I18nCatalog::lire(f.readAll());

    EXPECT_EQ(c.value(QStringLiteral("Thème")), (QHash<QString, QString>{{QStringLiteral("en"), QStringLiteral("Theme")}}));
    EXPECT_EQ(c.value(QStringLiteral("Vide")).value(QStringLiteral("en"), QStringLiteral("<absent>")), QString())
        << "an empty text is a text";
    EXPECT_EQ(c.value(QStringLiteral("%lld agents")),
              (QHash<QString, QString>{{QStringLiteral("fr"), QStringLiteral("%lld agents (fr)")}}))
        << "plural variations are not read";
    EXPECT_FALSE(c.contains(QStringLiteral("Valeur non texte")));
    EXPECT_FALSE(c.contains(QStringLiteral("Sans localisations")));
    EXPECT_FALSE(c.contains(QStringLiteral("Entrée non objet")));

    EXPECT_TRUE(I18nCatalog::lire("[1,2]").isEmpty());
    EXPECT_TRUE(I18nCatalog::lire("{\"strings\": []}").isEmpty());
    EXPECT_TRUE(I18nCatalog::lire("pas du json").isEmpty());
}

TEST_F(Localisation, textsFollowTheLanguageAndAMissingTextShowsInFrench)
{
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(L(QStringLiteral("Thème")), QStringLiteral("Theme"));
    EXPECT_EQ(L(QStringLiteral("menu.edit.title")), QStringLiteral("Edit"));
    EXPECT_EQ(L(QStringLiteral("Sloppiness")), QStringLiteral("Sloppiness"));
    EXPECT_EQ(L(QStringLiteral("Un texte que personne n'a traduit")), QStringLiteral("Un texte que personne n'a traduit"));

    Langue::setOverride(AppLanguage::Fr);
    EXPECT_EQ(L(QStringLiteral("Thème")), QStringLiteral("Thème")) << "no French text: the key itself";
    EXPECT_EQ(L(QStringLiteral("menu.edit.title")), QStringLiteral("Édition"));
    // An English word used as a key has a French text of its own (the drawing inspector's).
    EXPECT_EQ(L(QStringLiteral("Sloppiness")), QStringLiteral("Tracé"));
    EXPECT_EQ(Langue::speechIdentifier(), QStringLiteral("fr-FR"));
    EXPECT_EQ(Langue::promptLanguageName(), QStringLiteral("French"));
}

TEST_F(Localisation, effectiveLanguageRule)
{
    using enum AppLanguage;
    struct Cas
    {
        std::optional<AppLanguage> forcee;
        AppLanguage reglage;
        QStringList preferees;
        AppLanguage attendu;
    };
    const Cas cas[] = {
        {std::nullopt, Fr, {QStringLiteral("en-US")}, Fr},
        {std::nullopt, En, {QStringLiteral("fr-FR")}, En},
        {std::nullopt, Auto, {QStringLiteral("fr-CA"), QStringLiteral("en")}, Fr},
        {std::nullopt, Auto, {QStringLiteral("de-DE"), QStringLiteral("fr")}, En},
        {std::nullopt, Auto, {}, En},
        {std::nullopt, Auto, {QStringLiteral("FR")}, En}, // compared case-sensitively
        {Auto, Fr, {QStringLiteral("en-GB")}, En},        // the override wins, even when it is auto
        {En, Fr, {QStringLiteral("fr")}, En},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Langue::effectivePour(c.forcee, c.reglage, c.preferees), c.attendu) << c.preferees.join(u',').toStdString();
}

TEST_F(Localisation, theSettingIsStoredAndAnnouncedOnlyWhenItChanges)
{
    QSignalSpy annonces(&BusWx::instance(), &BusWx::notification);
    EXPECT_EQ(Langue::current(), AppLanguage::Auto);

    Langue::setCurrent(AppLanguage::En);
    EXPECT_EQ(Langue::current(), AppLanguage::En);
    ASSERT_EQ(annonces.count(), 1);
    EXPECT_EQ(annonces.first().first().toString(), QStringLiteral("wx.appLanguageChanged"));
    EXPECT_FALSE(annonces.first().at(1).isValid()) << "no object";

    Langue::setCurrent(AppLanguage::En);
    EXPECT_EQ(annonces.count(), 1);
    EXPECT_EQ(L(QStringLiteral("Canvas")), QStringLiteral("Canvas"));
    EXPECT_EQ(L(QStringLiteral("Ranger")), QStringLiteral("Tidy Up")) << "the next call follows the setting";
}

TEST_F(Localisation, formatsNumbersTheWayTheLanguageWritesThem)
{
    using Traduction::formater;
    const auto Fr = AppLanguage::Fr;
    const auto En = AppLanguage::En;
    EXPECT_EQ(formater(QStringLiteral("%lld en parallèle"), {3}, Fr), QStringLiteral("3 en parallèle"));
    EXPECT_EQ(formater(QStringLiteral("%.1f Mo"), {2.46}, Fr), QStringLiteral("2,5 Mo"));
    EXPECT_EQ(formater(QStringLiteral("%.1f Mo"), {2.46}, En), QStringLiteral("2.5 Mo"));
    EXPECT_EQ(formater(QStringLiteral("%d"), {123456}, Fr), QStringLiteral("123456")) << "no grouping";
    EXPECT_EQ(formater(QStringLiteral("%@ — %@"), {QStringLiteral("Aube"), QStringLiteral("clair")}, Fr), QStringLiteral("Aube — clair"));
    EXPECT_EQ(formater(QStringLiteral("%2$@ puis %1$@"), {QStringLiteral("a"), QStringLiteral("b")}, Fr), QStringLiteral("b puis a"));
    EXPECT_EQ(formater(QStringLiteral("100%% de %03d"), {7}, Fr), QStringLiteral("100% de 007"));
    EXPECT_EQ(formater(QStringLiteral("%@ et %@"), {QStringLiteral("seul")}, Fr), QStringLiteral("seul et ")) << "missing argument";

    Langue::setOverride(AppLanguage::Fr);
    EXPECT_EQ(Lf(QStringLiteral("%lld en parallèle"), 3), QStringLiteral("3 en parallèle"));
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(Lf(QStringLiteral("%lld en parallèle"), 3), QStringLiteral("3 in parallel"));
    EXPECT_EQ(Lf(QStringLiteral("clé %@ requise"), QStringLiteral("XAI_API_KEY")), QStringLiteral("XAI_API_KEY key required"));
}
