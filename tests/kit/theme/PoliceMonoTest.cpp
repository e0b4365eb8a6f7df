#include "kit/theme/PoliceMono.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(PoliceMono, RawValuesRoundTripAndAreExact)
{
    for (const PoliceMono p : PolicesMono::tous())
        EXPECT_EQ(PolicesMono::fromRaw(PolicesMono::toRaw(p)), p);
    EXPECT_EQ(PolicesMono::fromRaw(QStringLiteral("iosevkaLarge")), PoliceMono::iosevkaLarge);
    for (const char *texte : {"Iosevka", "iosevkalarge", "", " maple"})
        EXPECT_FALSE(PolicesMono::fromRaw(QString::fromLatin1(texte))) << texte;
    EXPECT_EQ(PolicesMono::tous(),
              (QList<PoliceMono>{PoliceMono::iosevka, PoliceMono::iosevkaLarge, PoliceMono::maple}));
}

TEST(PoliceMono, BuildsFileNamesPerFace)
{
    const struct {
        PoliceMono police;
        const char *graisse;
        const char *fichier;
    } cas[] = {
        {PoliceMono::iosevka, "Regular", "IosevkaTermSS14-Regular"},
        {PoliceMono::iosevka, "BoldItalic", "IosevkaTermSS14-BoldItalic"},
        {PoliceMono::iosevkaLarge, "Regular", "IosevkaTermSS14-Extended"},
        {PoliceMono::iosevkaLarge, "regular", "IosevkaTermSS14-Extendedregular"}, // exact match only
        {PoliceMono::iosevkaLarge, "Bold", "IosevkaTermSS14-ExtendedBold"},
        {PoliceMono::iosevkaLarge, "BoldItalic", "IosevkaTermSS14-ExtendedBoldItalic"},
        {PoliceMono::maple, "Italic", "MapleMonoNL-Italic"},
        {PoliceMono::maple, "Heavy", "MapleMonoNL-Heavy"}, // weights outside the list pass through
    };
    for (const auto &c : cas)
        EXPECT_EQ(PolicesMono::fichier(c.police, QString::fromLatin1(c.graisse)),
                  QString::fromLatin1(c.fichier))
            << c.graisse;

    QSet<QString> noms;
    for (const PoliceMono p : PolicesMono::tous())
        for (const QString &g : PolicesMono::graisses())
            noms.insert(PolicesMono::fichier(p, g));
    EXPECT_EQ(noms.size(), 12);
}

TEST(PoliceMono, DescribesEachFaceForThePicker)
{
    EXPECT_EQ(PolicesMono::famille(PoliceMono::iosevkaLarge), QStringLiteral("Iosevka Term SS14 Extended"));
    EXPECT_EQ(PolicesMono::famille(PoliceMono::maple), QStringLiteral("Maple Mono NL"));
    EXPECT_EQ(PolicesMono::caractere(PoliceMono::iosevkaLarge),
              QStringLiteral("la même, 23 % plus large — pour lire"));
    EXPECT_EQ(PolicesMono::couverture(PoliceMono::maple), (PolicesMono::Couverture{42, 51}));
    EXPECT_EQ(qHash(PoliceMono::maple), qHash(QStringLiteral("maple")));
}
