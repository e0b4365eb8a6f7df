#include "background/ModelesFond.h"

#include "../state/EtatDeTest.h"

#include "background/JobsStore.h"
#include "background/RelaisRunner.h"
#include "background/RelaisStore.h"
#include "missions/Identifiant.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

class ModelesFond : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
    }
    Relais relais(EtatRelais etat, int secondes, std::optional<QString> raison = std::nullopt)
    {
        Relais r;
        r.id = Identifiant::nouveau();
        r.source = {SourceRelais::Terminal{QStringLiteral("Merlin")}};
        r.etat = etat;
        r.creeA = horloge->maintenant();
        if (etat != EtatRelais::arme)
            r.tireA = horloge->maintenant().addSecs(secondes);
        r.raison = std::move(raison);
        return r;
    }
    template <class M> QVariant role(const M &m, int ligne, const char *nom) const
    {
        return m.data(m.index(ligne), m.roleNames().key(nom));
    }
};

TEST_F(ModelesFond, TheRelayCardListsTheArmedThenTheFourLatestFinalOnes)
{
    QList<Relais> file;
    for (int i = 0; i < 6; ++i)
        file << relais(EtatRelais::fait, i * 10);
    ModeleRelais m;
    m.setApp(etat.get());
    etat->relaisStore().setFile(file);
    EXPECT_EQ(m.armes(), 0);
    EXPECT_EQ(m.sousTitre(), QStringLiteral("aucun relais armé"));
    ASSERT_EQ(m.rowCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(role(m, i, "identifiant").toString(), file.at(5 - i).id) << "most recent first";
    EXPECT_EQ(role(m, 0, "seconde").toString(), QStringLiteral("fait"));

    const Relais echec = relais(EtatRelais::echoue, 100, QStringLiteral("« Arthur » n'est pas une session ouverte."));
    const Relais arme = relais(EtatRelais::arme, 0);
    etat->relaisStore().setFile({echec, arme});
    EXPECT_EQ(m.sousTitre(), QStringLiteral("1 armé(s)"));
    EXPECT_EQ(role(m, 0, "identifiant").toString(), arme.id);
    EXPECT_TRUE(role(m, 0, "seconde").toString().isEmpty()) << "an armed relay without a reason has no second line";
    EXPECT_EQ(role(m, 1, "seconde").toString(), *echec.raison);
    EXPECT_TRUE(role(m, 1, "raison").toBool());

    // Cancelling the last armed relay keeps the card, its row now cancelled.
    m.annuler(arme.id);
    EXPECT_EQ(m.armes(), 0);
    ASSERT_EQ(m.rowCount(), 2);
    const int ligne = role(m, 0, "identifiant").toString() == arme.id ? 0 : 1;
    EXPECT_EQ(role(m, ligne, "etat").toString(), QStringLiteral("annule"));
    EXPECT_EQ(role(m, ligne, "seconde").toString(), QStringLiteral("annulé"));
}

// However many relays are armed, the card holds a dozen of them and one row for the rest: each
// arming or firing rebuilds its rows.
TEST_F(ModelesFond, TheRelayCardListsADozenArmedRelaysAndCountsTheRest)
{
    ModeleRelais m;
    m.setApp(etat.get());
    const struct {
        int armes;
        int lignes;
        QString derniere;
    } cas[] = {
        {ModeleRelais::lignesMax, ModeleRelais::lignesMax + 1, QString()},
        {ModeleRelais::lignesMax + 1, ModeleRelais::lignesMax + 2, QStringLiteral("… et 1 autres relais armés")},
        {300, ModeleRelais::lignesMax + 2, QStringLiteral("… et 288 autres relais armés")},
    };
    for (const auto &k : cas) {
        QList<Relais> file{relais(EtatRelais::fait, 10)};
        for (int i = 0; i < k.armes; ++i)
            file << relais(EtatRelais::arme, 0);
        etat->relaisStore().setFile(file);
        EXPECT_EQ(m.armes(), k.armes);
        EXPECT_EQ(m.sousTitre(), QStringLiteral("%1 armé(s)").arg(k.armes));
        ASSERT_EQ(m.rowCount(), k.lignes) << k.armes;
        EXPECT_EQ(role(m, 0, "identifiant").toString(), file.at(1).id);
        // The final relay closes the list, after the row that counts the others.
        EXPECT_EQ(role(m, k.lignes - 1, "identifiant").toString(), file.first().id);
        if (!k.derniere.isEmpty()) {
            EXPECT_EQ(role(m, k.lignes - 2, "ligne").toString(), k.derniere);
            EXPECT_FALSE(role(m, k.lignes - 2, "arme").toBool()) << "nothing to cancel on it";
        }
    }
}

TEST_F(ModelesFond, TheJobsCardRowsAndTheirLabels)
{
    ModeleJobs m;
    m.setApp(etat.get());
    EXPECT_EQ(m.detail(), QStringLiteral("0/0"));
    JobRecurrent sansTitre = JobRecurrent::dicte(QString(), {JobPlanning::Intervalle{600}}, horloge->maintenant());
    sansTitre.origine = OrigineJob::agent;
    sansTitre.dernierResultat = QStringLiteral("tué : 10 min sans événement");
    sansTitre.dernierOk = false;
    JobRecurrent repos = JobRecurrent::dicte(QStringLiteral("revue"), {JobPlanning::Quotidien{8, 0}}, horloge->maintenant());
    repos.actif = false;
    etat->jobs().setJobs({sansTitre, repos});
    EXPECT_EQ(m.detail(), QStringLiteral("1/2"));
    EXPECT_EQ(role(m, 0, "titre").toString(), QStringLiteral("Job"));
    EXPECT_EQ(role(m, 0, "libelleRetirer").toString(), QStringLiteral("Retirer ")) << "labels carry the stored title";
    EXPECT_TRUE(role(m, 0, "crew").toBool());
    EXPECT_TRUE(role(m, 0, "echec").toBool());
    EXPECT_EQ(role(m, 0, "horaire").toString(), QStringLiteral("toutes les 10 min · dans 10 min"));
    EXPECT_EQ(role(m, 1, "horaire").toString(), QStringLiteral("chaque jour à 08:00 · désactivé"));
    EXPECT_EQ(role(m, 1, "libelleBascule").toString(), QStringLiteral("Activer revue"));
    EXPECT_EQ(role(m, 1, "accessible").toString(), QStringLiteral("revue — chaque jour à 08:00 — désactivé"));

    m.basculer(repos.id);
    EXPECT_EQ(m.detail(), QStringLiteral("2/2"));
    m.retirer(sansTitre.id);
    m.retirer(repos.id);
    EXPECT_EQ(m.rowCount(), 0);
}

} // namespace
