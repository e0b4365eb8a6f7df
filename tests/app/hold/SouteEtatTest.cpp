#include "cardspec/ThresholdEngine.h"
#include "hold/CargoStore.h"
#include "intents/CapacitesCatalogue.h"
#include "state/AppState.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

class SouteEtat : public ::testing::Test {
protected:
    QTemporaryDir racine;
    wxtest::EnFrancais fr;
    CargoStore *cargo = nullptr;
    std::unique_ptr<AppState> etat;

    void SetUp() override
    {
        auto store = std::make_shared<CargoStore>([this] {
            return std::make_unique<QSettings>(racine.filePath(QStringLiteral("reglages.ini")), QSettings::IniFormat);
        });
        cargo = store.get();
        etat = std::make_unique<AppState>(AppState::Options{
            .headless = true,
            .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
            .dossierEtat = [d = racine.filePath(QStringLiteral("etat"))] { return d; },
            .cargo = std::move(store),
        });
    }

    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            l << h.glyph + u' ' + h.text;
        return l;
    }
};

TEST_F(SouteEtat, TheHoldCountsAmongTheCapabilitiesOnceAFolderIsChosen)
{
    EXPECT_EQ(etat->cargo(), cargo);
    EXPECT_EQ(etat->dataDir(), QDir::homePath() + QStringLiteral("/brelvo/SeedData"));
    EXPECT_FALSE(etat->capacitesEtat().soute);
    ASSERT_TRUE(cargo->chooseFolder(racine.filePath(QStringLiteral("Soute"))));
    EXPECT_TRUE(etat->capacitesEtat().soute);
}

TEST_F(SouteEtat, CardsBoundToTheHoldComputeTheirFigureFromItsTables)
{
    const QList<CargoTable> tables = {
        CargoTable{"commandes.csv", "", {"Client", "Montant"}, {{"Dupont", "12,50 €"}, {"Martin", "7,50 €"}}, "", 0}};
    const SouteBinding somme{"commandes", std::nullopt, "montant", SouteAgg::sum};
    EXPECT_EQ(CrochetSoute::aggregate(somme, tables), QStringLiteral("20"));
    InstrumentSnapshot instant;
    instant.souteTables = tables;
    const Threshold franchi{somme, FilterOp::gt, 15}, pasFranchi{somme, FilterOp::gt, 25};
    const auto passe = ThresholdEngine::evaluate({franchi, pasFranchi}, instant, {}, {true, true}, {});
    EXPECT_EQ(passe.fired, QList<Threshold>{franchi});
}

// The index runs on a worker; what it left out reaches the history on the state's thread,
// once.
TEST_F(SouteEtat, WhatTheIndexLeftOutIsSaidOnceInTheHistory)
{
    const QString dossier = racine.filePath(QStringLiteral("Soute"));
    wxtest::ecrireFichier(dossier + QStringLiteral("/faux.xlsx"), "pas un classeur");
    wxtest::ecrireFichier(dossier + QStringLiteral("/bon.csv"), "Client;Total\nDupont;1\n");
    const QString attendu = QString::fromUtf8("• Soute : « faux.xlsx » ignoré — Décompression impossible : ce n'est pas une archive zip");
    for (int fois = 0; fois < 2; ++fois) {
        QList<CargoFile> index = QtConcurrent::run([this, dossier] { return cargo->index(dossier); }).result();
        EXPECT_EQ(index.size(), 1);
        ASSERT_TRUE(wxtest::attendre([&] { return historique().contains(attendu); }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(historique().count(attendu), 1);
}

TEST(SouteEtatSansStore, AHeadlessStateHasNoHoldStoreUnlessGivenOne)
{
    QTemporaryDir racine;
    AppState etat(AppState::Options{
        .headless = true,
        .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
        .dossierEtat = [d = racine.filePath(QStringLiteral("etat"))] { return d; },
        .souteFolder = racine.filePath(QStringLiteral("ici")),
    });
    EXPECT_EQ(etat.cargo(), nullptr);
    EXPECT_EQ(etat.souteFolderOverride(), racine.filePath(QStringLiteral("ici")));
    EXPECT_FALSE(etat.capacitesEtat().soute);
}

} // namespace
