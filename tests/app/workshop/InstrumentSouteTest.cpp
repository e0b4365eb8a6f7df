// Live cards bound to the hold: the figure follows the CSV it sums, the composer hears of the
// hold's tables, and the hold is read again before each refresh.
#include "cardspec/CardSpecJSON.h"
#include "hold/CargoStore.h"
#include "hold/SouteCockpit.h"
#include "state/AppState.h"
#include "workshop/AtelierStore.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class InstrumentSoute : public ::testing::Test {
protected:
    QTemporaryDir racine;
    wxtest::EnFrancais fr;
    QString dossier = racine.filePath(QStringLiteral("SeedData"));
    std::unique_ptr<AppState> etat;

    void SetUp() override
    {
        ecrireCommandes("Client;Montant\nDupont;12,50 €\nMartin;7,50 €\nLeroy;n/a\n");
        etat = std::make_unique<AppState>(AppState::Options{
            .headless = true,
            .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
            .dossierEtat = [d = racine.filePath(QStringLiteral("etat"))] { return d; },
            .cargo = std::make_shared<CargoStore>([this] {
                return std::make_unique<QSettings>(racine.filePath(QStringLiteral("reglages.ini")),
                                                   QSettings::IniFormat);
            }),
            .souteFolder = dossier,
        });
    }

    // A new modification time each write: the folder's signature changes as an editor's save does.
    void ecrireCommandes(const QByteArray &octets)
    {
        const QString chemin = dossier + QStringLiteral("/commandes.csv");
        const QDateTime avant = QFileInfo(chemin).lastModified();
        wxtest::ecrireFichier(chemin, octets);
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(avant.isValid() ? avant.addSecs(10) : QDateTime::currentDateTime(),
                                  QFileDevice::FileModificationTime));
    }

    AtelierStore &atelier() const { return AtelierStore::de(*etat); }

    QUuid instrument()
    {
        const QString json = QStringLiteral(
            R"({"title":"Commandes","blocks":[{"kind":"kpis","items":[{"label":"Total","value":"0",)"
            R"("binding":{"soute":{"fichier":"commandes","colonne":"montant","agg":"sum"}}}]}]})");
        GenerativeCardModel c;
        c.request = QStringLiteral("le total des commandes, tenu à jour");
        c.state = *CardSpecParser::parse(json, SourceCatalog::builtin());
        c.pinned = true;
        CardRecipe r;
        r.hasSouteBindings = true;
        r.thresholds = {Threshold{SouteBinding{"commandes", std::nullopt, "montant", SouteAgg::sum}, FilterOp::gt, 40,
                                  QStringLiteral("Total dépasse 40"), true, true}};
        c.thresholdArmed = {true};
        c.recipe = r;
        atelier().setGenerativeCards({c});
        return c.id;
    }
    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            l << h.glyph + u' ' + h.text;
        return l;
    }
    const QString alerte = QStringLiteral("• ⚠︎ Total dépasse 40");
    QString chiffre() const
    {
        const auto &spec = std::get<CardSpec>(atelier().generativeCards().first().state);
        return std::get<KpisBlock>(spec.blocks.first()).items.first().value;
    }
};

TEST_F(InstrumentSoute, AFigureBoundToTheHoldShowsTheSumThenTheNewSumAfterTheFileChanges)
{
    const QUuid id = instrument();
    atelier().tickInstrumentMCP(id);
    ASSERT_TRUE(wxtest::attendre([&] { return chiffre() == QStringLiteral("20"); })) << chiffre().toStdString();
    EXPECT_FALSE(historique().contains(alerte));

    ecrireCommandes("Client;Montant\nDupont;12,50 €\nMartin;7,50 €\nLeroy;30,25 €\n");
    atelier().tickInstrumentMCP(id);
    ASSERT_TRUE(wxtest::attendre([&] { return chiffre() == QStringLiteral("50.25"); })) << chiffre().toStdString();
    EXPECT_TRUE(wxtest::attendre([&] { return historique().contains(alerte); })) << historique().join(u'\n').toStdString();
}

TEST_F(InstrumentSoute, TheComposerAndTheSnapshotSeeTheHoldsTables)
{
    QCoro::waitFor(etat->soute().reindexSoute());
    const ComposerContext contexte = atelier().contexteSansMemoire();
    ASSERT_EQ(contexte.souteTables.size(), 1);
    EXPECT_EQ(contexte.souteTables[0].fichier, QStringLiteral("commandes.csv"));
    EXPECT_EQ(contexte.souteTables[0].colonnes, (QStringList{"Client", "Montant"}));
    const InstrumentSnapshot instant = atelier().snapshotSansMemoire();
    ASSERT_EQ(instant.souteTables.size(), 1);
    EXPECT_EQ(instant.souteTables[0].lignes.size(), 3);
}

} // namespace
