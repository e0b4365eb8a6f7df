#include "hold/AgeRelatif.h"
#include "hold/ClasseurCardsModel.h"
#include "hold/VueClasseur.h"
#include "hold/VueSoute.h"

#include "shell/AppLanguage.h"

#include <gtest/gtest.h>

namespace {

class CartesSoute : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

CargoTable stock()
{
    CargoTable t;
    t.fichier = "stock.xlsx";
    t.feuille = "Stock";
    t.colonnes = {"Réf.", "Désignation", "Quantité"};
    t.headerRowIndex = 2;
    for (const char *q : {"0", "3", "12", "-2", " 4 ", "4.5", "n/a", "+7", "007", "", "99999999999999999999", "٣"})
        t.lignes.append({"R", "3", QString::fromUtf8(q)});
    return t;
}

TEST_F(CartesSoute, StockQuantitiesAreColouredFigures)
{
    using VueClasseur::Ton;
    const CargoTable t = stock();
    const QList<std::pair<QString, std::optional<VueClasseur::Chiffre>>> cas{
        {"0", VueClasseur::Chiffre{"0", Ton::danger}},   {"3", VueClasseur::Chiffre{"3", Ton::warn}},
        {"12", VueClasseur::Chiffre{"12", Ton::ok}},     {"-2", VueClasseur::Chiffre{"-2", Ton::warn}},
        {" 4 ", VueClasseur::Chiffre{"4", Ton::warn}},   {"4.5", std::nullopt},
        {"n/a", std::nullopt},                           {"+7", VueClasseur::Chiffre{"7", Ton::ok}},
        {"007", VueClasseur::Chiffre{"7", Ton::ok}},     {"", std::nullopt},
        {"99999999999999999999", std::nullopt},          {"٣", std::nullopt},
        {"+", std::nullopt},
    };
    for (const auto &[valeur, attendu] : cas)
        EXPECT_EQ(VueClasseur::chiffreStock(t, 2, valeur), attendu) << valeur.toStdString();
    // The name column is never a figure, nor a « Dispo » column of a table that is no stock list.
    EXPECT_EQ(VueClasseur::chiffreStock(t, 1, "3"), std::nullopt);
    CargoTable pasStock = t;
    pasStock.colonnes = {"Nom", "Prix", "Dispo"};
    EXPECT_EQ(VueClasseur::chiffreStock(pasStock, 2, "3"), std::nullopt);
    EXPECT_FALSE(VueClasseur::isDispoColumn(t, 3));
    EXPECT_FALSE(VueClasseur::isDispoColumn(t, -1));
}

TEST_F(CartesSoute, RowsLinkToTheirSheetLine)
{
    CargoTable csv;
    csv.fichier = "commandes.csv";
    csv.colonnes = {"Qté", "Quantité"};
    csv.headerRowIndex = 0;
    csv.lignes = QList<QStringList>(40, {"1", "2"});
    EXPECT_EQ(VueClasseur::provenanceLabel(csv, VueClasseur::ligneFeuille(csv, 0)), "ligne 2");
    EXPECT_EQ(VueClasseur::detailEntete(csv), "40 lignes");
    EXPECT_EQ(VueClasseur::largeurColonne("Qté"), 64);
    EXPECT_EQ(VueClasseur::largeurColonne("Quantité"), 110);
    const CargoTable xlsx = stock();
    EXPECT_EQ(VueClasseur::provenanceLabel(xlsx, VueClasseur::ligneFeuille(xlsx, 0)), "Stock · ligne 4");
    EXPECT_EQ(VueClasseur::detailEntete(xlsx), "Stock · 12 lignes");

    // The card's rows as the view gets them: stripes, a row beyond the table still linked.
    ClasseurCardsModel cartes;
    const QUuid id = QUuid::createUuid();
    cartes.ajouter(ClasseurCardModel{id, "q", xlsx, "réponse", {0, 1, 2, 50}, std::nullopt, false, {}});
    const QVariantList lignes = cartes.data(cartes.index(0), ClasseurCardsModel::LignesRole).toList();
    ASSERT_EQ(lignes.size(), 4);
    QStringList vues;
    for (const QVariant &l : lignes) {
        const QVariantMap m = l.toMap();
        const QVariantMap quantite = m["cellules"].toList().at(2).toMap();
        vues << m["provenance"].toString() + "|" + (m["rayee"].toBool() ? "r" : "-") + "|" + quantite["texte"].toString()
                    + "|" + quantite["ton"].toString();
    }
    EXPECT_EQ(vues, (QStringList{"Stock · ligne 4|-|0|danger", "Stock · ligne 5|r|3|warn", "Stock · ligne 6|-|12|ok",
                                 "Stock · ligne 54|r||"}));
    EXPECT_EQ(cartes.data(cartes.index(0), ClasseurCardsModel::TitreRole).toString(), "stock.xlsx");
    EXPECT_EQ(ClasseurCardsModel::idNoeud(id), "classeur." + id.toString(QUuid::WithoutBraces).toUpper());
}

TEST_F(CartesSoute, FileRowsSayTheirSheetsLinesAndAge)
{
    const QDateTime maintenant = QDateTime::fromString("2024-05-01T12:00:00Z", Qt::ISODate);
    CargoTable t;
    t.lignes = QList<QStringList>(120, {"x"});
    CargoFile csv;
    csv.tables = {t};
    csv.modified = maintenant.addSecs(-300);
    EXPECT_EQ(VueSoute::sousTitre(csv, maintenant, false), "120 lignes · il y a 5 min");
    CargoFile classeur;
    t.lignes = QList<QStringList>(100, {"x"});
    classeur.tables = {t, t, t};
    classeur.modified = maintenant.addDays(-3);
    EXPECT_EQ(VueSoute::sousTitre(classeur, maintenant, false), "3 feuilles · 300 lignes · il y a 3 j");

    const QList<std::tuple<qint64, bool, QString>> ages{
        {0, false, "maintenant"},       {59, false, "il y a 59 s"},   {7200, true, "2 hr. ago"},
        {86400, true, "1 day ago"},     {-120, false, "dans 2 min"},  {400 * 86400, false, "il y a 1 a"},
    };
    for (const auto &[secondes, anglais, texte] : ages)
        EXPECT_EQ(AgeRelatif::texte(maintenant.addSecs(-secondes), maintenant, anglais), texte);
}

} // namespace
