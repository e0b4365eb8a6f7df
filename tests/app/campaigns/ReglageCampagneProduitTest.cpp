#include "campaigns/ReglageCampagneProduit.h"

#include <gtest/gtest.h>

namespace {

QProcessEnvironment environnement(const QList<std::pair<QString, QString>> &variables)
{
    QProcessEnvironment env;
    for (const auto &[nom, valeur] : variables)
        env.insert(nom, valeur);
    return env;
}

TEST(ReglageCampagneProduit, TheSwitchesReadTrimmedWithTheirDefaults)
{
    using R = QList<std::pair<QString, std::optional<QString>>>;
    for (const auto &[valeur, chemin] : R{{"", std::nullopt}, {" \t ", std::nullopt}, {" plan.jsonl\t", "plan.jsonl"}})
        EXPECT_EQ(ReglageCampagneProduit::chemin(environnement({{"WX_VOIX_PRODUIT", valeur}})), chemin)
            << valeur.toStdString();
    EXPECT_EQ(ReglageCampagneProduit::chemin({}), std::nullopt);

    for (const auto &[valeur, quitte] : QList<std::pair<QString, bool>>{
             {"", true}, {"NON", false}, {" false ", false}, {"0", false}, {"no", true}, {"1", true}}) {
        EXPECT_EQ(ReglageCampagneProduit::quitter(environnement({{"WX_VOIX_PRODUIT_QUITTER", valeur}})), quitte)
            << valeur.toStdString();
    }
    EXPECT_TRUE(ReglageCampagneProduit::quitter({}));

    EXPECT_EQ(ReglageCampagneProduit::corpus({}), QStringLiteral("scratchpad/corpus-campagne"));
    EXPECT_EQ(ReglageCampagneProduit::corpus(environnement({{"WX_VOIX_PRODUIT_CORPUS", " /c "}})), QStringLiteral("/c"));

    EXPECT_EQ(ReglageCampagneProduit::ids(environnement({{"WX_VOIX_PRODUIT_IDS", " a , ,b "}})),
              (QSet<QString>{"a", "b"}));
    EXPECT_TRUE(ReglageCampagneProduit::ids({}).isEmpty());
}

} // namespace
