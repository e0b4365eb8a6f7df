#include "hold/CargoLookup.h"
#include "hold/CargoShape.h"
#include "hold/ColumnFamily.h"

#include <gtest/gtest.h>

namespace {

// A table of named columns; each row as given, short rows left short.
CargoTable table(QStringList colonnes, QList<QStringList> lignes)
{
    CargoTable t;
    t.fichier = QStringLiteral("t.csv");
    t.colonnes = std::move(colonnes);
    t.lignes = std::move(lignes);
    return t;
}

// A table whose columns are each filled, row by row, from the given values.
CargoTable parColonnes(const QStringList &colonnes, const QList<QStringList> &valeurs)
{
    QList<QStringList> lignes;
    for (int c = 0; c < valeurs.size(); ++c)
        for (int r = 0; r < valeurs[c].size(); ++r) {
            while (lignes.size() <= r)
                lignes.append(QStringList(colonnes.size(), QString()));
            lignes[r][c] = valeurs[c][r];
        }
    return table(colonnes, lignes);
}

QStringList repete(const QString &v, int n) { return QStringList(n, v); }

TEST(ColonnesSoute, TheHeaderDecidesAndTheValuesBreakTies)
{
    QStringList douze;
    for (int i = 0; i < 12; ++i)
        douze << QString::number(100 + i);
    QStringList dixSurDouze = douze;
    dixSurDouze[0] = "n/a";
    dixSurDouze[1] = "—";
    QStringList onzeSurDouze = douze;
    onzeSurDouze[0] = "n/a";

    struct Cas {
        const char *nom;
        ColumnFamily famille;
        CargoTable t;
        ColumnMatch attendu;
    };
    const QList<Cas> cas{
        {"numbers beat dates among reference candidates", ColumnFamily::reference,
         parColonnes({"N° commande", "Date de commande"}, {{"1001", "1002"}, {"2024-03-01", "2024-03-02"}}),
         ColumnMatchOne{0}},
        {"two text references are in doubt", ColumnFamily::reference,
         parColonnes({"Réf.", "Date commande"}, {{"CMD-001", "CMD-002"}, {"2024-03-01", "2024-03-02"}}),
         ColumnMatchMany{{0, 1}}},
        {"client and product name both say client", ColumnFamily::client,
         parColonnes({"Client", "Nom du produit"}, {{"Dupont", "Martin"}, {"Pommes", "Poires"}}),
         ColumnMatchMany{{0, 1}}},
        {"a sixth apart is no doubt", ColumnFamily::montant,
         parColonnes({"Prix", "Total"}, {douze, dixSurDouze}), ColumnMatchOne{0}},
        {"a twelfth apart is a doubt", ColumnFamily::montant,
         parColonnes({"Prix", "Total"}, {douze, onzeSurDouze}), ColumnMatchMany{{0, 1}}},
        {"the later column can win", ColumnFamily::montant,
         parColonnes({"Prix (texte)", "Total"}, {repete("cher", 12), douze}), ColumnMatchOne{1}},
        {"values never make a candidate", ColumnFamily::montant,
         parColonnes({"Client", "Colonne B"}, {{"Dupont"}, {"12,50"}}), ColumnMatchNone{}},
        {"an empty column named for the family is the one", ColumnFamily::statut, table({"Client", "Statut"}, {}),
         ColumnMatchOne{1}},
        {"the e-mail words", ColumnFamily::email, parColonnes({"Courriel"}, {{"a@b.fr"}}), ColumnMatchOne{0}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CargoLookup::resolveColumn(c.famille, c.t), c.attendu) << c.nom;
}

TEST(ColonnesSoute, ShapesScoreTheKeptValues)
{
    struct Cas {
        ColumnFamily famille;
        QStringList valeurs;
        double score;
    };
    const QList<Cas> cas{
        {ColumnFamily::date, {"2024-03-01", "1/2/24", "05.06.2023", "2024-3", "mars 2024"}, 3.0 / 5},
        {ColumnFamily::date, {"2024/03/01 10:00", "1/2/2024 x"}, 0.5},
        {ColumnFamily::email, {"a@b.fr", "ab.fr", "a@b", " ", ""}, 1.0 / 3},
        {ColumnFamily::client, {"Dupont", "12", "\t"}, 0.25},
        {ColumnFamily::reference, {" 1001 ", "CMD-2"}, 0.5},
        {ColumnFamily::montant, {"", "\t "}, 0},
    };
    for (const Cas &c : cas)
        EXPECT_DOUBLE_EQ(shapeScore(c.famille, c.valeurs), c.score) << toRaw(c.famille).toStdString() << " "
                                                                      << c.valeurs.join('|').toStdString();
}

TEST(ColonnesSoute, ASampleIsTheFirstTwelveFilledCells)
{
    QList<QStringList> lignes{{"  "}, {}, {" a "}};
    for (int i = 0; i < 100; ++i)
        lignes.append({QString::number(i)});
    const QStringList s = CargoLookup::sample(table({"X"}, lignes), 0);
    EXPECT_EQ(s, (QStringList{"a", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_TRUE(CargoLookup::sample(table({"X"}, lignes), 3).isEmpty());
}

TEST(ColonnesSoute, FamiliesOfARequestAndStockLists)
{
    const QList<std::pair<QString, std::optional<ColumnFamily>>> requetes{
        {"email", ColumnFamily::email},
        {"adresse mail client", ColumnFamily::client},
        {"total ttc", ColumnFamily::montant},
        {"n° de commande", ColumnFamily::reference},
        {"statut", ColumnFamily::statut},
        {"couleur", std::nullopt},
    };
    for (const auto &[r, f] : requetes)
        EXPECT_EQ(CargoSoute::family(r), f) << r.toStdString();
    for (ColumnFamily f : allColumnFamilies())
        EXPECT_EQ(columnFamilyFromRaw(toRaw(f)), f);
    EXPECT_EQ(columnFamilyFromRaw("Email"), std::nullopt);

    const QList<std::pair<QStringList, bool>> stocks{
        {{"SKU", "Désignation", "Quantité"}, true},
        {{"Référence", "Prix"}, false},
        {{"Réf.", "Dispo"}, true},
        {{"Ref", "Stock"}, false},
        {{"Référence en stock"}, true},
        {{}, false},
    };
    for (const auto &[colonnes, stock] : stocks)
        EXPECT_EQ(CargoShape::isStock(colonnes), stock) << colonnes.join('|').toStdString();
}

} // namespace
