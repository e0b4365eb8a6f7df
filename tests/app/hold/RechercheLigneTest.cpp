#include "hold/CargoIntent.h"
#include "hold/CargoLookup.h"
#include "intents/Intents.h"

#include "shell/AppLanguage.h"

#include <gtest/gtest.h>

namespace {

using Q = CargoLineQuery;
using R = CargoLineResult;

class RechercheLigne : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

CargoTable table(const QString &fichier, QStringList colonnes, QList<QStringList> lignes)
{
    CargoTable t;
    t.fichier = fichier;
    t.colonnes = std::move(colonnes);
    t.lignes = std::move(lignes);
    t.sourceURL = "/soute/" + fichier;
    t.headerRowIndex = 0;
    return t;
}

CargoFile fichier(QList<CargoTable> tables)
{
    CargoFile f;
    f.displayName = tables.isEmpty() ? QStringLiteral("vide.csv") : tables.first().fichier;
    f.url = "/soute/" + f.displayName;
    f.tables = std::move(tables);
    return f;
}

const CargoTable commandes =
    table("commandes.csv", {"Commande", "Client", "Produit", "Montant", "Statut", "Date"},
          {{"CMD-1041", "Martin Claire", "Poires", "12,00 €", "Livrée", "2024-03-01"},
           {"CMD-1042", "Dupont", "Pommes", "89,90 €", "Livrée", "2024-03-02"},
           {"CMD-0042", "Martin Claire", "Café", "4,20 €", " ", "2024-03-03"},
           {"N° 77-A", "Martin Paul", "Thé", "", "", ""},
           {"CMD-1044", "DUPONT Jean", "Pommes", "3,00 €", "En cours", "2024-03-04"},
           {"CMD-1045", "Léa", "Kiwi", "1,00 €", "Annulée", "2024-03-05"},
           {"CMD-1046", "Mark", "Miel", "9,00 €", "Livrée", "2024-03-06"}});

TEST_F(RechercheLigne, RequestsBecomeLineQuestions)
{
    const QList<std::pair<QString, std::optional<Q>>> cas{
        {"commande 1234", Q{Q::Reference{1234}, {}}},
        {"commande 0042", Q{Q::Reference{42}, {}}},
        {"la facture n°77 ?", Q{Q::Reference{77}, {}}},
        {"bon de commande 12b", std::nullopt},
        {"qu'a payé Dupont", Q{Q::Person{"dupont"}, ColumnFamily::client}},
        {"what did John Smith order", Q{Q::Person{"john smith"}, ColumnFamily::client}},
        {"la commande de Dupont", Q{Q::Person{"dupont"}, ColumnFamily::client}},
        {"combien a dépensé le Martin", Q{Q::Person{"martin"}, ColumnFamily::client}},
        {"qu'a payé Al", std::nullopt},
        {"qu'a payé Al Bo", Q{Q::Person{"al bo"}, ColumnFamily::client}},
        // Counted in characters: a letter outside the basic plane is one.
        {"qu'a payé \U00020000a", std::nullopt},
        {"qu'a payé \U00020000ab", Q{Q::Person{"\U00020000ab"}, ColumnFamily::client}},
        {"prix du \U00020000", std::nullopt},
        {"prix des pommes", Q{Q::Product{"pommes"}, ColumnFamily::montant}},
        {"prix d'un café", Q{Q::Product{"cafe"}, ColumnFamily::montant}},
        {"combien coûte le café", Q{Q::Product{"cafe"}, ColumnFamily::montant}},
        {"le prix du", std::nullopt},
        {"bonjour", std::nullopt},
    };
    for (const auto &[requete, attendu] : cas)
        EXPECT_EQ(CargoLookup::classify(requete), attendu) << requete.toStdString();
}

TEST_F(RechercheLigne, RequestsAboutTheHold)
{
    using I = CargoIntent;
    const QList<std::pair<QString, I>> cas{
        {"montre le classeur ventes", I{I::MontreFichier{"ventes"}}},
        {"Montre le classeur des Ventes", I{I::MontreFichier{"ventes"}}},
        {"ouvre Commandes.xlsx", I{I::MontreFichier{"Commandes.xlsx"}}},
        {"affiche « stock.v2 » stp", I{I::MontreFichier{"stock.v2"}}},
        {"affiche le fichier : Stock d'avril", I{I::MontreFichier{"stock d'avril"}}},
        {"montre mes classeurs", I{I::ListeSoute{}}},
        {"montre le classeur \U00020000", I{I::ListeSoute{}}},
        {"montre mes fichiers", I{I::ListeSoute{}}},
        {"montre la soute", I{I::ListeSoute{}}},
        {"montre le classeur soute", I{I::ListeSoute{}}},
        {"commande 12 dans la soute", I{I::ListeSoute{}}},
        {"commande 1042", I{I::Ligne{Q{Q::Reference{1042}, {}}}}},
        {"prix des pommes", I{I::Ligne{Q{Q::Product{"pommes"}, ColumnFamily::montant}}}},
        {"ouvre le terminal", I{I::Aucune{}}},
    };
    for (const auto &[requete, attendu] : cas)
        EXPECT_EQ(I::classify(requete), attendu) << requete.toStdString();
    EXPECT_EQ(I::fileToken("montre mes fichiers"), std::nullopt);
}

// The command grammar and the compound-order cutter come first on a request's road: a hold
// question they swallowed would never reach the hold.
TEST_F(RechercheLigne, TheGrammarLeavesHoldQuestionsToTheHold)
{
    for (const char *phrase : {"commande 1042", "commande 0042", "qu'a payé Dupont", "prix des pommes",
                               "montre le classeur ventes", "montre le classeur stock", "montre la soute",
                               "ouvre commandes.xlsx"}) {
        const QString texte = QString::fromUtf8(phrase);
        EXPECT_EQ(Intents::ade(texte, {}, {}, {}, {}), std::nullopt) << phrase;
        EXPECT_TRUE(Intents::decouperConsignes(texte, {}, {}).isEmpty()) << phrase;
        EXPECT_FALSE(std::holds_alternative<CargoIntent::Aucune>(CargoIntent::classify(texte).cas)) << phrase;
    }
}

TEST_F(RechercheLigne, AnswersAreWholeSentences)
{
    const QList<CargoFile> soute{fichier({commandes})};
    struct Cas {
        Q query;
        R attendu;
    };
    const QList<Cas> cas{
        {{Q::Reference{1042}, {}},
         R{R::Hit{{commandes, {1}, "Commande 1042 — 89,90 €, Livrée, 2024-03-02"}}}},
        // The cell keeps its leading zeros, the query lost them: both are read without.
        {{Q::Reference{42}, {}}, R{R::Hit{{commandes, {2}, "Commande 42 — 4,20 €, 2024-03-03"}}}},
        {{Q::Reference{77}, {}}, R{R::Hit{{commandes, {3}, "Commande 77 — N° 77-A"}}}},
        {{Q::Reference{9}, {}}, R{R::Miss{"Aucune référence 9 dans la soute"}}},
        {{Q::Person{"dupond"}, ColumnFamily::client},
         R{R::Disambiguate{{commandes, {1, 4}, "2 résultats pour « dupond » — précisez"}}}},
        {{Q::Person{"martin claire"}, ColumnFamily::client},
         R{R::Hit{{commandes, {0, 2}, "Martin Claire — 2 lignes"}}}},
        {{Q::Person{"martin"}, ColumnFamily::client},
         R{R::Disambiguate{{commandes, {0, 2, 3}, "2 résultats pour « martin » — précisez"}}}},
        {{Q::Person{"marc"}, ColumnFamily::client},
         R{R::Hit{{commandes, {6}, "Mark — 9,00 €, Livrée, 2024-03-06"}}}},
        {{Q::Person{"lea"}, ColumnFamily::client},
         R{R::Hit{{commandes, {5}, "Léa — 1,00 €, Annulée, 2024-03-05"}}}},
        {{Q::Person{"leo"}, ColumnFamily::client}, R{R::Miss{"Aucun « leo » dans la soute"}}},
        {{Q::Person{"al bo"}, ColumnFamily::client},
         R{R::Miss{"Nom trop court pour chercher dans la soute"}}},
        {{Q::Person{"\U00020000\U00020000 al"}, ColumnFamily::client},
         R{R::Miss{"Nom trop court pour chercher dans la soute"}}},
        {{Q::Product{"pommes"}, ColumnFamily::montant},
         R{R::Hit{{commandes, {1, 4}, "Pommes — 89,90 €, Livrée, 2024-03-02"}}}},
        {{Q::Product{"cafe"}, ColumnFamily::montant},
         R{R::Hit{{commandes, {2}, "Café — 4,20 €, 2024-03-03"}}}},
        {{Q::Product{"durian"}, ColumnFamily::montant}, R{R::Miss{"Aucun produit « durian » dans la soute"}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CargoLookup::resolve(c.query, soute), c.attendu);
}

// A reference meets every row whose cell's digits, leading zeros dropped, are its number:
// digits anywhere in the cell count, no digit may be left over on either side.
TEST_F(RechercheLigne, AReferenceFindsEveryRowItsDigitsSpell)
{
    const CargoTable refs = table(
        "refs.csv", {"Commande"},
        {{"CMD-0042"}, {"N° 4-2"}, {"CMD-1042"}, {"420"}, {"0"}, {"000"}, {"٤٢"}, {""}, {"0 4 0"}, {"x"}});
    const QList<CargoFile> soute{fichier({refs})};
    const QList<std::pair<qint64, QList<int>>> cas{
        {42, {0, 1}}, {0, {4, 5}}, {40, {8}}, {420, {3}}, {1042, {2}}, {4, {}}, {2, {}},
    };
    for (const auto &[numero, rangs] : cas) {
        const R r = CargoLookup::resolve({Q::Reference{numero}, {}}, soute);
        const auto *h = std::get_if<R::Hit>(&r.cas);
        EXPECT_EQ(h ? h->hit.rows : QList<int>{}, rangs) << numero;
    }
}

TEST_F(RechercheLigne, UnclearColumnsAskWhichAndLaterTablesStillAnswer)
{
    const CargoTable deuxRefs =
        table("a.csv", {"Réf.", "Date commande", "Client", "Produit", "Prix", "Total"},
              {{"CMD-5", "2024-01-01", "Durand", "Pommes", "1", "2"}});
    const CargoTable simple = table("b.csv", {"Commande", "Nom", "Article"}, {{"5", "Durand", "Poires"}});
    const CargoTable deuxClients = table("c.csv", {"Client", "Nom du produit"}, {{"Durand", "Miel"}});
    const R vide{R::Miss{"Soute vide — aucun classeur à consulter"}};

    struct Cas {
        QList<CargoFile> soute;
        Q query;
        R attendu;
    };
    const QList<Cas> cas{
        {{}, {Q::Reference{5}, {}}, vide},
        {{fichier({}), fichier({})}, {Q::Person{"durand"}, ColumnFamily::client}, vide},
        {{fichier({deuxRefs}), fichier({simple})},
         {Q::Reference{5}, {}},
         R{R::Hit{{simple, {0}, "Commande 5 — 5"}}}},
        {{fichier({deuxRefs})},
         {Q::Reference{5}, {}},
         R{R::NeedColumn{"Plusieurs colonnes de référence dans la soute — laquelle ?"}}},
        {{fichier({deuxClients})},
         {Q::Person{"durand"}, ColumnFamily::client},
         R{R::NeedColumn{"Plusieurs colonnes ~client dans la soute — laquelle ?"}}},
        // The price was asked of the first table that has the product: no later table is read.
        {{fichier({deuxRefs}), fichier({simple})},
         {Q::Product{"pommes"}, ColumnFamily::montant},
         R{R::NeedColumn{"Plusieurs colonnes ~prix dans ce classeur — laquelle ?"}}},
        {{fichier({simple})},
         {Q::Product{"poires"}, ColumnFamily::montant},
         R{R::Hit{{simple, {0}, "Poires — 5"}}}},
        {{fichier({table("d.csv", {"Produit", "Libellé"}, {{"x", "y"}})})},
         {Q::Product{"x"}, ColumnFamily::montant},
         R{R::NeedColumn{"Plusieurs colonnes ~produit dans la soute — laquelle ?"}}},
        // With nothing salient the matched cell itself is told.
        {{fichier({table("e.csv", {"Client"}, {{"Dupont"}})})},
         {Q::Person{"dupont"}, ColumnFamily::client},
         R{R::Hit{{table("e.csv", {"Client"}, {{"Dupont"}}), {0}, "Dupont — Dupont"}}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CargoLookup::resolve(c.query, c.soute), c.attendu);
}

TEST_F(RechercheLigne, WordsAndDigits)
{
    EXPECT_EQ(CargoLookup::norm("  Qu'a  payé\u2019 l`Été "), "qu a paye l ete");
    EXPECT_EQ(CargoLookup::tokens("DUPONT-Jean, n°42 Éa"), (QStringList{"dupont", "jean", "n", "ea"}));
    // Letters and digits outside the basic plane count as what they are, not as separators.
    EXPECT_EQ(CargoLookup::tokens("\U00020000\U00020001 b"), (QStringList{"\U00020000\U00020001", "b"}));
    EXPECT_EQ(CargoLookup::articles("le la pomme de terre des"), "pomme de terre");
    EXPECT_EQ(CargoLookup::articles("les"), "");
    EXPECT_EQ(CargoLookup::stripTrailingVerbs("john paye commande smith paid ordered"),
              "john paye commande smith");
    EXPECT_EQ(CargoLookup::digits("CMD-0042 ٣"), "0042٣");
    EXPECT_EQ(CargoLookup::digits("A\U000104A4\U000104A2"), "\U000104A4\U000104A2");
    EXPECT_EQ(CargoLookup::salient(commandes, 99, 0), "");
    EXPECT_EQ(CargoLookup::salient(commandes, 3, 0), "N° 77-A");
}

} // namespace
