#include "cardspec/ComposerPrompt.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QString attendu(const QString &nom)
{
    QFile f(wxtest::fixture(QStringLiteral("cardspec/") + nom));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nom.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Compared line by line so that a difference shows where it is.
void comparer(const QString &obtenu, const QString &nom)
{
    const QStringList a = obtenu.split(u'\n'), b = attendu(nom).split(u'\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << nom.toStdString() << " ligne " << i + 1;
    EXPECT_EQ(a.size(), b.size()) << nom.toStdString();
}

ComposerContext contexte(int tables)
{
    ComposerContext c;
    c.sections = ComposerFormat::builtinSections(
        {{"Forge", "Code", "en cours", 12, true}, {"Sage", "Recherche", "en veille", 3, false}},
        {{"KTR-56", "Corriger la connexion", "En cours", std::nullopt, 2},
         {"KTR-57", "Relire", "Todo", QStringLiteral("Léa"), 3},
         {"KTR-58", "Urgence", "Todo", QString(), 1}});
    // A section no declaration names is not shown.
    c.sections << SourceSection{SourceID{"fantome"}, {"ne doit pas paraître"}};
    for (int i = 0; i < tables; ++i)
        c.souteTables << ComposerContext::SouteTableInfo{QStringLiteral("classeur%1.xlsx").arg(i), i == 0 ? QString() : "Feuil1",
                                                         {"Date", "Total"}};
    return c;
}

const QList<FetchedResult> deuxAppels{{"ledgrim.portfolio_summary", R"({"available":[{"amount":20517}]})"},
                                      {"stripe.list_payments", R"({"data":[]})"}};

} // namespace

TEST(ComposerPrompt, AssemblesTheRequestTheDataAndTheFormat)
{
    const QString demande = QStringLiteral("Fais-moi un tableau de bord des agents");
    comparer(ComposerPrompt::make(demande, contexte(0), {}, false, SourceCatalog::builtin()), "composeur-simple.txt");
    comparer(ComposerPrompt::make(demande, contexte(15), deuxAppels, true, SourceCatalog::builtin()), "composeur-vivant.txt");
}

TEST(ComposerPrompt, ShowsOnlyWhatTheCardMayUse)
{
    const QString demande = QStringLiteral("x");
    const auto catalogue = SourceCatalog::builtin();
    const QString simple = ComposerPrompt::make(demande, contexte(15), deuxAppels, false, catalogue);
    EXPECT_TRUE(simple.contains("• ledgrim.portfolio_summary →\n"));
    EXPECT_TRUE(simple.contains("• stripe.list_payments →\n"));
    EXPECT_FALSE(simple.contains("INSTRUMENT"));
    EXPECT_FALSE(simple.contains("Soute ("));
    EXPECT_FALSE(simple.contains("fantome"));

    const QString vivant = ComposerPrompt::make(demande, contexte(15), deuxAppels, true, catalogue);
    EXPECT_TRUE(vivant.contains("[appel #0] ledgrim.portfolio_summary →\n"));
    EXPECT_TRUE(vivant.contains("[appel #1] stripe.list_payments →\n"));
    EXPECT_TRUE(vivant.contains("classeur11.xlsx"));
    EXPECT_FALSE(vivant.contains("classeur12.xlsx"));
    EXPECT_TRUE(vivant.contains("\nclasseur0.xlsx : Date, Total\n"));

    const QString sansAppel = ComposerPrompt::make(demande, ComposerContext{}, {}, true, catalogue);
    EXPECT_FALSE(sansAppel.contains("EXTRACTEURS MCP"));
    EXPECT_FALSE(sansAppel.contains("ÉTAL"));
    EXPECT_FALSE(sansAppel.contains("- SOUTE"));
    EXPECT_TRUE(sansAppel.contains("Crew :\n(aucun)\n\nIssues Linear"));

    SourceCatalogue quatre = catalogue;
    quatre << SourceDecl{SourceID{"stock"}, {{"nom", FieldType::string}, {"dispo", FieldType::number}}, "", "", {}};
    EXPECT_TRUE(ComposerPrompt::bindingDoc(false, false, quatre)
                    .contains("Champs par source : crew{agent,role,statut,lignes,attend} ;\n"
                              "  linear{identifier,title,state,assignee,priority} ; memoire{customer,canal,resolution,days} ;\n"
                              "  stock{nom,dispo}.\n"));
}

TEST(ComposerShopper, AsksForReadCallsAndKeepsOnlyKnownReadTools)
{
    comparer(ComposerShopper::plan("le solde ET les paiements", "ledgrim.portfolio_summary : le solde | {}",
                                   "stripe.list_payments {\"limit\":5}"),
             "courses.txt");
    EXPECT_FALSE(ComposerShopper::plan("r", "c", "").contains("CONNUS"));

    const QList<MCPTool> outils{
        {"stripe", "list_payments", "", "", MCPToolPolicy::read},
        {"stripe", "refund", "", "", MCPToolPolicy::write},
        {"ledgrim", "portfolio_summary", "", "", MCPToolPolicy::read},
        {"autre", "refund", "", "", MCPToolPolicy::read},
    };
    const auto appels = ComposerShopper::decode(
        R"(Voici : {"calls":[{"tool":"LIST_PAYMENTS","args":{"b":1,"a":2}},{"tool":"stripe.refund","args":{"id":1}},
            {"tool":"refund"},{"tool":"inventé"},7,{"tool":3},{"tool":"ledgrim.portfolio_summary","args":{}},
            {"tool":"stripe.list_payments","args":[1]},{"tool":"ledgrim.portfolio_summary"}]})",
        outils);
    ASSERT_EQ(appels.size(), 3);
    EXPECT_EQ(appels[0], (ComposerShopper::Appel{outils[0], R"({"a":2,"b":1})"}));
    EXPECT_EQ(appels[1], (ComposerShopper::Appel{outils[2], "{}"}));
    EXPECT_EQ(appels[2], (ComposerShopper::Appel{outils[0], "{}"}));
    EXPECT_TRUE(ComposerShopper::decode("rien", outils).isEmpty());
    EXPECT_TRUE(ComposerShopper::decode(R"({"calls":{}})", outils).isEmpty());
}
