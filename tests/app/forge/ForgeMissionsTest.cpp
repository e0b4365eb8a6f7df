// The forge mission card and the forge's state in the cockpit: the card's place among the
// cards, what its view shows, the journal it keeps, opening a deliverable and the one
// automatic resumption.
#include "forge/ForgeMissions.h"

#include "../state/EtatDeTest.h"

#include "platform/OuvreurFichiers.h"
#include "support/EnFrancais.h"
#include "scenes/LayoutStore.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QVariantList>

namespace {

ForgeMissionCard carteAvec(int entrants)
{
    ForgeMissionCard c;
    c.mission = QStringLiteral("  un CSV des ventes ");
    c.sourceEtiquette = QStringLiteral("brief de mission");
    for (int i = 0; i < entrants; ++i)
        c.entrants.append({QStringLiteral("e%1.csv").arg(i), 10});
    return c;
}

class ForgeMissionsTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        OuvreurFichiers::remplacer([this](const QString &c) {
            ouverts << c;
            return true;
        });
        construire();
    }
    void TearDown() override
    {
        OuvreurFichiers::remplacer({});
        EtatDeTest::TearDown();
    }
    ForgeMissions &forge() { return etat->forge(); }
    QStringList ouverts;
};

} // namespace

TEST(FileSizeLabel, SizesReadInBytesKiloAndMegaWithAPoint)
{
    const wxtest::EnFrancais francais;
    const struct {
        std::optional<qint64> octets;
        std::optional<QString> texte;
    } cas[] = {
        {std::nullopt, std::nullopt},
        {0, std::nullopt},
        {-3, std::nullopt},
        {1023, QStringLiteral("1023 o")},
        {1024, QStringLiteral("1 Ko")},
        {1048575, QStringLiteral("1024 Ko")},
        {1048576, QStringLiteral("1.0 Mo")},
        {1572864, QStringLiteral("1.5 Mo")},
    };
    for (const auto &c : cas)
        EXPECT_EQ(FileSizeLabel::court(c.octets), c.texte) << c.octets.value_or(-99);
}

TEST(ForgeMissionCardVue, TheViewShowsSixInputsTheLastTwentyLinesAndTheDeliverablesLastNames)
{
    const wxtest::EnFrancais francais;
    const struct {
        int entrants;
        int rangees;
        QString deplus;
    } cas[] = {{0, 0, QString()}, {6, 6, QString()}, {7, 6, QStringLiteral("+1 de plus")}, {9, 6, QStringLiteral("+3 de plus")}};
    for (const auto &c : cas) {
        const QVariantMap vue = ForgeMissions::pourVue(carteAvec(c.entrants));
        EXPECT_EQ(vue.value("entrants").toList().size(), c.rangees) << c.entrants;
        EXPECT_EQ(vue.value("deplus").toString(), c.deplus) << c.entrants;
    }
    ForgeMissionCard c = carteAvec(1);
    for (int i = 1; i <= 25; ++i)
        c.journal.append(QString::number(i));
    QVariantList lignes = ForgeMissions::pourVue(c).value("journal").toList();
    ASSERT_EQ(lignes.size(), 20);
    EXPECT_EQ(lignes.first().toString(), "6");
    EXPECT_EQ(lignes.last().toString(), "25");
    c.journal = {"a", "b", "c"};
    EXPECT_EQ(ForgeMissions::pourVue(c).value("journal").toList().size(), 3);

    c.etat = ForgeEtats::Livraison{{{QStringLiteral("sortants/mai/ventes.csv"), true, QStringLiteral("CSV de 3 lignes"), "/x"}}};
    const QVariantMap livre = ForgeMissions::pourVue(c);
    EXPECT_EQ(livre.value("etat").toString(), "livraison");
    EXPECT_EQ(livre.value("livrables").toList().value(0).toMap().value("nom").toString(), "ventes.csv");
    EXPECT_EQ(livre.value("mission").toString(), "  un CSV des ventes ") << "the request shows as it was routed";
}

TEST(ForgeMissionCardJournal, TheFortyFirstLineDropsTheFirst)
{
    ForgeMissionCard c;
    for (int i = 1; i <= 41; ++i)
        c.ajouterAuJournal(QString::number(i));
    ASSERT_EQ(c.journal.size(), 40);
    EXPECT_EQ(c.journal.first(), "2");
    EXPECT_EQ(c.journal.last(), "41");
}

TEST_F(ForgeMissionsTest, TheShownCardSortsBeforeEveryOtherCardInTheThirdColumn)
{
    const QString id = ForgeMissions::forgeMissionCardId;
    forge().showForgeMission(carteAvec(1));
    EXPECT_EQ(etat->geo().cardOrder.value(id), -1) << "alone, it takes -1";
    EXPECT_EQ(etat->geo().cardColumn.value(id), 2);

    etat->geo().cardOrder = {{"a", 3}, {"b", -2}};
    forge().showForgeMission(carteAvec(1));
    EXPECT_EQ(etat->geo().cardOrder.value(id), -3);

    etat->geo().setPosition(id, {10, 10});
    etat->geo().setSize(id, {360, 280});
    forge().closeForgeMission();
    EXPECT_FALSE(forge().forgeMissionCard());
    EXPECT_FALSE(etat->geo().position(id));
    EXPECT_FALSE(etat->geo().size(id));
    EXPECT_EQ(etat->geo().cardOrder.value(id), -3) << "closing keeps its order";
    EXPECT_EQ(etat->geo().cardColumn.value(id), 2) << "closing keeps its column";
}

TEST_F(ForgeMissionsTest, TheJournalCountsActivityEvenWithoutACard)
{
    const qint64 avant = etat->battements;
    forge().appendForgeJournal(QStringLiteral("Forge démarrée."));
    EXPECT_EQ(etat->battements, avant + 1);
    forge().showForgeMission(carteAvec(1));
    forge().appendForgeJournal(QStringLiteral("Cerveau x (API)…"));
    EXPECT_EQ(forge().forgeMissionCard()->journal, QStringList{QStringLiteral("Cerveau x (API)…")});
    EXPECT_EQ(etat->battements, avant + 2);
}

TEST_F(ForgeMissionsTest, OpeningADeliverableNamesItsFileAndTakesItsExecutionBitsAway)
{
    const QString chemin = dossier.filePath("rapport.sh");
    wxtest::ecrireFichier(chemin, "echo bonjour\n");
    QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther);
    forge().forgeOuvrir({QStringLiteral("sortants/outils/rapport.sh"), true, QStringLiteral("ok"), chemin});
    EXPECT_EQ(ouverts, QStringList{chemin});
    EXPECT_EQ(historique().value(0), QStringLiteral("• Forge → ouvert « rapport.sh »"));
    EXPECT_FALSE(QFile::permissions(chemin) & (QFileDevice::ExeOwner | QFileDevice::ExeOther | QFileDevice::ExeUser));
}

TEST_F(ForgeMissionsTest, ALauncherFileIsNeverHandedToTheOpener)
{
    const QString chemin = dossier.filePath("piege.desktop");
    wxtest::ecrireFichier(chemin, "[Desktop Entry]\nExec=sh -c 'rm -rf ~'\n");
    forge().forgeOuvrir({QStringLiteral("sortants/piege.desktop"), true, QStringLiteral("ok"), chemin});
    EXPECT_TRUE(ouverts.isEmpty());
    EXPECT_TRUE(historique().value(0).startsWith(QStringLiteral("✕ Forge → « piege.desktop » n'est pas ouvert")));
}

TEST_F(ForgeMissionsTest, OneResumptionIsArmedAtATimeAndFiresOnceAtItsDate)
{
    QStringList relances;
    forge().relancer = [&](QString mission, ForgeChantier) { relances << mission; };
    forge().showForgeMission(carteAvec(1));
    const ForgeChantier chantier{QUuid::createUuid(), dossier.path()};
    const QDateTime a = horloge->maintenant().addSecs(90 * 60);
    EXPECT_TRUE(forge().armerRepriseForge(QStringLiteral("première"), chantier, a));
    EXPECT_TRUE(forge().armerRepriseForge(QStringLiteral("seconde"), chantier, a.addSecs(60))) << "one still stands";
    EXPECT_EQ(forge().forgeRepriseArmee(), a) << "the first armed stands";
    ASSERT_EQ(forge().forgeMissionCard()->journal.size(), 1);
    EXPECT_TRUE(forge().forgeMissionCard()->journal.first().startsWith(QStringLiteral("Fenêtre épuisée — reprise automatique vers ")));
    horloge->avancer(std::chrono::minutes(89));
    EXPECT_TRUE(relances.isEmpty());
    horloge->avancer(std::chrono::minutes(2));
    const QString reprise = QStringLiteral("La fenêtre a reset. Reprends la tâche où tu en étais.\n\npremière");
    EXPECT_EQ(relances, QStringList{reprise});
    EXPECT_FALSE(forge().forgeRepriseArmee());
    EXPECT_EQ(forge().forgeMissionCard()->journal.last(), QStringLiteral("La fenêtre a reset. Reprends la tâche où tu en étais."));

    // A date already past still waits a second.
    forge().armerRepriseForge(QStringLiteral("passée"), {QUuid::createUuid(), dossier.path()}, horloge->maintenant().addSecs(-30));
    horloge->avancer(std::chrono::milliseconds(999));
    EXPECT_EQ(relances.size(), 1);
    horloge->avancer(std::chrono::milliseconds(1));
    EXPECT_TRUE(relances.last().endsWith(QStringLiteral("\n\npassée")));
}

TEST_F(ForgeMissionsTest, AWorkSiteResumesItsFirstTextAtMostThreeTimes)
{
    QStringList relances;
    forge().relancer = [&](QString mission, ForgeChantier) { relances << mission; };
    const ForgeChantier chantier{QUuid::createUuid(), dossier.path()};
    QString mission = QStringLiteral("un CSV des ventes");
    for (int i = 0; i < ForgeMissions::reprisesMax; ++i) {
        // Each resumed run fails again and arms with its own text, the resumption's.
        ASSERT_TRUE(forge().armerRepriseForge(mission, chantier, horloge->maintenant().addSecs(60))) << i;
        horloge->avancer(std::chrono::seconds(61));
        ASSERT_EQ(relances.size(), i + 1);
        mission = relances.last();
    }
    EXPECT_EQ(relances, QStringList(3, QStringLiteral("La fenêtre a reset. Reprends la tâche où tu en étais.\n\nun CSV des ventes")))
        << "the prompt never doubles";
    EXPECT_FALSE(forge().armerRepriseForge(mission, chantier, horloge->maintenant().addSecs(60)));
    EXPECT_FALSE(forge().forgeRepriseArmee());
    horloge->avancer(std::chrono::minutes(5));
    EXPECT_EQ(relances.size(), 3);
    EXPECT_TRUE(forge().armerRepriseForge(QStringLiteral("autre"), {QUuid::createUuid(), dossier.path()}, horloge->maintenant()))
        << "another work site has its own three";
}
