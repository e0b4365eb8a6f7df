#include "settings/RosterNoms.h"

#include "kit/agents/NommageTerminal.h"
#include "platform/UserDefaults.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace {

using RosterNoms::NomRefuse;
using RosterNoms::RefusNom;

RosterNoms::Tri trier(const QStringList &noms)
{
    const RosterNoms::MotsReserves mots = RosterNoms::motsReserves();
    return RosterNoms::trier(noms, mots.lanceurs, mots.modeles);
}

struct Roster : ::testing::Test {
    QSettings reglages{wxtest::home() + "/roster.json", UserDefaults::format()};
    void SetUp() override { reglages.clear(); }
};

} // namespace

// Each row: the candidates, the names kept, the names refused with their reason.
TEST(RosterNomsTri, AcceptsAndRefusesInTheGivenOrder)
{
    struct Cas {
        QStringList candidats;
        QStringList retenus;
        QList<NomRefuse> refuses;
    };
    const QString vingtQuatre(24, u'a');
    const QString vingtCinq(25, u'a');
    const QList<Cas> cas{
        {{"  Zoé  ", "zoe", "ZOÉ"}, {"Zoé"}, {{"zoe", RefusNom::doublon}, {"ZOÉ", RefusNom::doublon}}},
        // Aliases and session stems are launchers too; Kimi is a launcher before being a model.
        {{"Ridaru", "Cursor Agent", "kiro-cli", "Kimi", "Sonnet", "o3"},
         {},
         {{"Ridaru", RefusNom::lanceur},
          {"Cursor Agent", RefusNom::lanceur},
          {"kiro-cli", RefusNom::lanceur},
          {"Kimi", RefusNom::lanceur},
          {"Sonnet", RefusNom::modele},
          {"o3", RefusNom::modele}}},
        // Only whole keys are reserved.
        {{"GPT-4", "Claudette", "Mal "}, {"GPT-4", "Claudette", "Mal"}, {}},
        // Length is checked first, even for a name that repeats another.
        {{vingtQuatre, vingtCinq}, {vingtQuatre}, {{vingtCinq, RefusNom::tropLong}}},
        // Blank lines are neither kept nor refused.
        {{"", "  ", "\n", "Pic"}, {"Pic"}, {}},
        // A line break or a control character inside is refused, before its length is looked at;
        // only the ends are trimmed.
        {{"Zo\nBob", "Bip\x1b[2J", "Tab\tTab", "Fi\u2028n", "Lig\u2029ne", "Nul" + QString(QChar(0)),
          "Del\x7f", "Nel\u0085x", QString(30, u'a') + "\r" + "a", "\tBec\r\n"},
         {"Bec"},
         {{"Zo\nBob", RefusNom::illisible},
          {"Bip\x1b[2J", RefusNom::illisible},
          {"Tab\tTab", RefusNom::illisible},
          {"Fi\u2028n", RefusNom::illisible},
          {"Lig\u2029ne", RefusNom::illisible},
          {"Nul" + QString(QChar(0)), RefusNom::illisible},
          {"Del\x7f", RefusNom::illisible},
          {"Nel\u0085x", RefusNom::illisible},
          {QString(30, u'a') + "\r" + "a", RefusNom::illisible}}},
        // Counted as the user sees them: an accented letter written in two code points is one.
        {{QString(23, u'e') + QStringLiteral("e\u0301")},
         {QString(23, u'e') + QStringLiteral("e\u0301")},
         {}},
    };
    for (const Cas &c : cas) {
        const RosterNoms::Tri tri = trier(c.candidats);
        EXPECT_EQ(tri.retenus, c.retenus) << c.candidats.join(u'|').toStdString();
        EXPECT_EQ(tri.refuses, c.refuses) << c.candidats.join(u'|').toStdString();
    }
}

// Each refusal said in one sentence; what cannot be shown of a name never reaches the screen.
TEST(RosterNomsTri, EachRefusalIsSaidWithTheNameShownSafely)
{
    const wxtest::EnFrancais francais;
    struct Cas {
        NomRefuse refus;
        QString phrase;
    };
    const QList<Cas> cas{
        {{"Aaaaaaaaaaaaaaaaaaaaaaaaa", RefusNom::tropLong}, "« Aaaaaaaaaaaaaaaaaaaaaaaaa » est trop long pour se dicter."},
        {{"zoe", RefusNom::doublon}, "« zoe » fait doublon."},
        {{"Claude", RefusNom::lanceur}, "« Claude » est un lanceur, pas un nom."},
        {{"Sonnet", RefusNom::modele}, "« Sonnet » est un modèle, pas un nom."},
        {{"Bip\x1b[2J\nrm", RefusNom::illisible},
         "« Bip\uFFFD[2J\uFFFDrm » contient un saut de ligne ou un caractère de contrôle."},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RosterNoms::message(c.refus), c.phrase);
}

TEST(RosterNomsTri, StopsSilentlyAfterTwentyFourNames)
{
    QStringList noms;
    for (int i = 1; i <= 30; ++i)
        noms.append(QStringLiteral("Nom%1").arg(i));
    noms.insert(25, QStringLiteral("Claude")); // after the 24th accepted name: not even refused
    const RosterNoms::Tri tri = trier(noms);
    EXPECT_EQ(tri.retenus, noms.mid(0, 24));
    EXPECT_TRUE(tri.refuses.isEmpty());
}

TEST(RosterNomsEffectif, FallsBackToThePoolWhenNothingIsAccepted)
{
    EXPECT_EQ(RosterNoms::effectif(std::nullopt), NommageTerminal::pool());
    EXPECT_EQ(RosterNoms::effectif(QStringList{}), NommageTerminal::pool());
    EXPECT_EQ(RosterNoms::effectif(QStringList{"Claude", "opus", " "}), NommageTerminal::pool());
    EXPECT_EQ(RosterNoms::effectif(QStringList{"Claude", "Zoé", "zoe", "Pic"}), (QStringList{"Zoé", "Pic"}));
    // A name stored before such names were refused is not handed out.
    EXPECT_EQ(RosterNoms::effectif(QStringList{"Zo\x1b]0;x\x07", "Pic"}), QStringList{"Pic"});
}

TEST_F(Roster, StoresOnlyAcceptedNamesAndReadsThemBack)
{
    RosterNoms::enregistrer({"Sonnet", " Zoé ", "Bec"}, reglages);
    EXPECT_EQ(RosterNoms::stocke(reglages), (QStringList{"Zoé", "Bec"}));
    EXPECT_EQ(RosterNoms::effectif(RosterNoms::stocke(reglages)), (QStringList{"Zoé", "Bec"}));

    // A file reopened from disk gives the same list: what was written is an array of strings.
    QSettings relu(wxtest::home() + "/roster.json", UserDefaults::format());
    EXPECT_EQ(RosterNoms::stocke(relu), (QStringList{"Zoé", "Bec"}));
}

TEST_F(Roster, RemovesTheKeyForNothingOrForThePoolAsItStands)
{
    const QList<QStringList> demandes{{}, {"Claude", "  "}, NommageTerminal::pool()};
    for (const QStringList &demande : demandes) {
        reglages.setValue(RosterNoms::cle, QStringList{"Zoé"});
        RosterNoms::enregistrer(demande, reglages);
        EXPECT_FALSE(reglages.contains(RosterNoms::cle)) << demande.join(u'|').toStdString();
    }
    // The pool in another order is a choice of the user's: it is kept.
    QStringList renverse = NommageTerminal::pool();
    std::reverse(renverse.begin(), renverse.end());
    RosterNoms::enregistrer(renverse, reglages);
    EXPECT_EQ(RosterNoms::stocke(reglages), renverse);
}

TEST_F(Roster, AnythingButAnArrayOfStringsReadsAsNothingStored)
{
    const QList<QVariant> valeurs{QVariant(QStringLiteral("Zoé")), QVariant(3),
                                  QVariant(QVariantList{QStringLiteral("Zoé"), 4}), QVariant(true)};
    for (const QVariant &v : valeurs) {
        reglages.setValue(RosterNoms::cle, v);
        EXPECT_EQ(RosterNoms::stocke(reglages), std::nullopt) << v.toString().toStdString();
        EXPECT_EQ(RosterNoms::effectif(RosterNoms::stocke(reglages)), NommageTerminal::pool());
    }
    reglages.remove(RosterNoms::cle);
    EXPECT_EQ(RosterNoms::stocke(reglages), std::nullopt);
}
