#include "intents/MoteurPreAdressage.h"

#include "../state/EtatDeTest.h"

#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"
#include "voice/FXVocalBus.h"
#include "windows/FenetresStore.h"

namespace {

// The engine fed as the voice engine feeds it, on the state's own windows and clock.
class MoteurPreAdressageTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &e = construire();
        e.terminaux().setSessions({wxtest::session("term.1", "Merlin"), wxtest::session("term.2", "Milan")});
        e.fenetres().setRangs({{"term.1", 1}, {"term.2", 2}});
        moteur = std::make_unique<MoteurPreAdressage>(
            EcouteVoix{[this] { return partiel; }, [this] { return enregistre; }, [this] { return dictee; }},
            e.fxVocal(), *horloge, [&e] { return e.ciblesPreAdressage(); });
    }
    void TearDown() override
    {
        moteur.reset();
        EtatDeTest::TearDown();
    }
    void entendre(const QString &texte)
    {
        partiel = texte;
        moteur->changement();
    }
    std::optional<QString> cible() const { return etat->fxVocal().ciblePartielle(); }

    QString partiel;
    bool enregistre = true, dictee = false;
    std::unique_ptr<MoteurPreAdressage> moteur;
};

TEST_F(MoteurPreAdressageTest, LightsTheAddressedWindowWhileSpeakingAndClearsAfter)
{
    ASSERT_EQ(etat->fenetres().idsOrdonnes().size(), 2) << etat->fenetres().idsOrdonnes().join(',').toStdString();
    entendre("dis à Mer");
    EXPECT_EQ(cible(), "term.1");

    // Faster than the interval: only the latest words are read, once it ends.
    horloge->avancer(std::chrono::milliseconds(50));
    entendre("dis à Merlin, non, plutôt Mi");
    entendre("dis à Merlin, non, plutôt Milan");
    EXPECT_EQ(cible(), "term.1");
    horloge->avancer(std::chrono::milliseconds(80));
    EXPECT_EQ(cible(), "term.2");

    enregistre = false;
    moteur->changement();
    EXPECT_EQ(cible(), std::nullopt) << "released: the highlight goes";
}

TEST_F(MoteurPreAdressageTest, NothingIsLitInDictationOrOnAnEmptyText)
{
    entendre("dis à Merlin");
    ASSERT_EQ(cible(), "term.1");
    horloge->avancer(std::chrono::milliseconds(200));
    entendre("   ");
    EXPECT_EQ(cible(), std::nullopt);
    horloge->avancer(std::chrono::milliseconds(200));
    dictee = true;
    entendre("dis à Milan");
    EXPECT_EQ(cible(), std::nullopt);
}

TEST_F(MoteurPreAdressageTest, CrewWindowsAreCalledByTheirRolesAndTheGenericLabelNever)
{
    FenetresStore &f = etat->fenetres();
    f.setFenetres({FenetreAgent{.kind = AgentKind::Codeur, .rang = 10}});
    f.setDocs({FenetreDoc{.docId = "doc.1", .titre = ""}});
    f.setRangs({{"term.1", 1}, {"term.2", 2}, {"doc.1", 3}});
    QStringList vus;
    for (const auto &a : etat->ciblesPreAdressage())
        vus << a.id + "=" + a.noms.join('/');
    EXPECT_TRUE(vus.contains("fen.codeur=codeur/forge")) << vus.join(QChar(32)).toStdString();
    EXPECT_TRUE(vus.filter("doc.1").isEmpty());
    EXPECT_TRUE(vus.contains("term.1=Merlin"));
}

} // namespace
