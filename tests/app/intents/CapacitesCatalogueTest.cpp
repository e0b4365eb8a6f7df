#include "intents/CapacitesCatalogue.h"

#include "shell/AppLanguage.h"

#include <gtest/gtest.h>

namespace {

namespace CC = CapacitesCatalogue;

class CapacitesCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

MCPTool outil(const QString &serveur, const QString &nom, MCPToolPolicy p = MCPToolPolicy::read)
{
    return MCPTool{serveur, nom, {}, {}, p};
}

TEST_F(CapacitesCatalogueTest, WithoutABrainTheBrainSectionsAreLockedWithTheirHint)
{
    const auto s = CC::sections({});
    ASSERT_EQ(s.size(), 10);
    QStringList verrouillees;
    for (const auto &section : s)
        if (!section.actif)
            verrouillees << section.id + "=" + section.deblocage.value_or("-");
    EXPECT_EQ(verrouillees, (QStringList{"mission=configure un cerveau pour débloquer",
                                         "quotas=configure un cerveau pour débloquer",
                                         "soute=choisis un dossier soute pour débloquer",
                                         "instruments=configure un cerveau pour débloquer"}));
    EXPECT_EQ(CC::enonce(s), "Je gère : Le crew, Approbations, Mémoire, Veille & jobs, Web, Mains-libres. Dites par "
                             "exemple « où en est le crew ? ».");
    EXPECT_EQ(CC::enonceIncompris(s), "Pas compris. Dites par exemple « où en est le crew ? », ou demandez-moi ce "
                                      "que je sais faire.");

    CC::Etat avecCerveau;
    avecCerveau.cerveau = avecCerveau.instruments = true;
    EXPECT_TRUE(CC::enonce(CC::sections(avecCerveau))
                    .startsWith("Je gère : Missions, Le crew, Approbations, Mémoire, Quotas, Veille & jobs, Web, "
                                "Instruments, Mains-libres. Dites par exemple « lance une mission : range le dossier "
                                "Sources »"));
}

// The examples are phrases a user of this machine would say: no Apple-only tool, no ⌘ key
// (swift builds here as well).
TEST_F(CapacitesCatalogueTest, TheExamplesSpeakOfThisMachine)
{
    CC::Etat tout;
    tout.cerveau = tout.instruments = true;
    for (const auto &section : CC::sections(tout))
        for (const QString &exemple : section.exemples)
            for (const char *etranger : {"xcode", "⌘", "brew"})
                EXPECT_FALSE(exemple.contains(QString::fromUtf8(etranger), Qt::CaseInsensitive))
                    << section.id.toStdString() << ": " << exemple.toStdString();
}

TEST_F(CapacitesCatalogueTest, TheExampleFallsBackToHandsFree)
{
    EXPECT_EQ(CC::enonce({}), "Je gère : . Dites par exemple « passe en mains-libres ».");
    const CC::Section sansExemple{"x", "X", "g", true, {}, {}, {}};
    const CC::Section avecExemple{"y", "Y", "g", true, {"dis bonjour"}, {}, {}};
    EXPECT_EQ(CC::enonceIncompris({sansExemple, avecExemple}),
              "Pas compris. Dites par exemple « passe en mains-libres », ou demandez-moi ce que je sais faire.");
}

// One section per server, in code-point order; the hold's server makes none; at most eight
// distinct titles; only a read-only tool is offered as the example.
TEST_F(CapacitesCatalogueTest, ConnectedServersBecomeSections)
{
    QList<MCPTool> outils{outil("alpha", "ecrire", MCPToolPolicy::write), outil("Zeta", "lire"),
                          outil("ledgrim", "cale"), outil("alpha", "publier", MCPToolPolicy::guarded)};
    for (int i = 0; i < 12; ++i)
        outils << outil("beta", QStringLiteral("outil_%1").arg(i));
    outils << outil("beta", "outil_0");
    const auto branches = CC::outils(outils);
    ASSERT_EQ(branches.size(), 3);
    EXPECT_EQ(branches[0].serveur, "Zeta");
    EXPECT_EQ(branches[1].serveur, "alpha");
    EXPECT_EQ(branches[2].serveur, "beta");
    EXPECT_FALSE(branches[1].exempleGeste.has_value());
    EXPECT_EQ(branches[2].gestes.size(), 8);

    CC::Etat etat;
    etat.outils = branches;
    const auto s = CC::sections(etat);
    ASSERT_EQ(s.size(), 13);
    EXPECT_EQ(s[10].id, "mcp:Zeta");
    EXPECT_EQ(s[11].id, "mcp:alpha");
    EXPECT_EQ(s[11].titre, "Alpha");
    EXPECT_EQ(s[11].exemples, QStringList{"demande à alpha"});
    EXPECT_EQ(s[10].exemples, QStringList{"Zeta : " + branches[0].exempleGeste->toLower()});
    EXPECT_EQ(s[12].detail, branches[2].gestes.join(" · "));
}

} // namespace
