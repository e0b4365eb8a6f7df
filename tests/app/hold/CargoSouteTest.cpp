#include "hold/CargoSoute.h"

#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

CargoTable table(QString fichier, QString feuille, QStringList colonnes, QList<QStringList> lignes)
{
    return CargoTable{std::move(fichier), std::move(feuille), std::move(colonnes), std::move(lignes), {}, 0};
}

SouteBinding liaison(QString fichier, QString colonne, SouteAgg agg, std::optional<QString> feuille = std::nullopt)
{
    return SouteBinding{std::move(fichier), std::move(feuille), std::move(colonne), agg};
}

TEST(CargoSoute, ReducesAColumnOfTheChosenTablesToOneFigure)
{
    const QList<CargoTable> soute = {
        table("Commandes 2024.xlsx", "Janvier", {"Client", "Montant", "Note"},
              {{"Dupont", u8("12,50 €"), "n/a"}, {"Martin", u8("7,50 €"), ""}, {"Leroy", "n/a", " "}}),
        table("commandes.csv", "", {"Client", "Montant"}, {{"Durand", "1,25"}, {"", "1,30"}}),
        table("stock.csv", "", {"Article", "Sous-total", "Total TTC"}, {{"Pommes", "-3", "100"}, {"Poires", "5", "1e3"}}),
        table("prix.csv", "", {"Article", "Prix"}, {{"Pommes", "2,40"}, {"Poires", "4"}}),
    };
    struct Cas {
        const char *nom;
        SouteBinding liaison;
        std::optional<QString> attendu;
    };
    const QList<Cas> cas = {
        {"sum of amounts with a currency, a word skipped", liaison("commandes 2024", "montant", SouteAgg::sum), "20"},
        {"fractional sum", liaison("commandes.csv", "Montant", SouteAgg::sum), "2.55"},
        {"every workbook whose name holds the request",
         liaison(u8("Commandes"), "montant", SouteAgg::sum), "22.55"},
        {"request holding the file's name", liaison("commandes 2024.xlsx extra", "montant", SouteAgg::max), "12.50"},
        {"empty file request: every table", liaison("", "client", SouteAgg::count), "8"},
        {"count of the filled cells only", liaison("2024", "note", SouteAgg::count), "1"},
        {"count without such a column counts every row", liaison("", "remise", SouteAgg::count), "9"},
        {"no number in the column", liaison("2024", "note", SouteAgg::max), std::nullopt},
        {"first header containing the request", liaison("stock", "total", SouteAgg::sum), "2"},
        {"exact name before containment", liaison("stock", "total ttc", SouteAgg::sum), "1100"},
        {"negative minimum", liaison("stock", "sous-total", SouteAgg::min), "-3"},
        {"sheet request", liaison("", "montant", SouteAgg::sum, "janv"), "20"},
        {"sheet request with only sheetless tables", liaison("csv", "montant", SouteAgg::sum, "feuil"), std::nullopt},
        {"empty sheet request is every sheet", liaison("csv", "montant", SouteAgg::sum, ""), "8.95"},
        {"family word when no header names it", liaison("stock", "prix", SouteAgg::sum), std::nullopt},
        {"family word reaching the only amount column", liaison("prix", "montant", SouteAgg::max), "4"},
        {"no table chosen", liaison("factures", "montant", SouteAgg::count), std::nullopt},
        {"blank column request", liaison("stock", " ", SouteAgg::sum), std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CargoSoute::aggregate(c.liaison, soute), c.attendu) << c.nom;
}

TEST(CargoSoute, ASumBeyondTheLargestNumberIsNoFigure)
{
    const QList<CargoTable> soute = {table("t.csv", "", {"Total"}, {{"1e308"}, {"1e308"}})};
    EXPECT_EQ(CargoSoute::aggregate(liaison("", "total", SouteAgg::sum), soute), std::nullopt);
}

} // namespace
