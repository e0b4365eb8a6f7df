#include "settings/NommagePorte.h"

#include "../state/EtatDeTest.h"

#include "platform/UserDefaults.h"
#include "settings/RosterNoms.h"

namespace {

class NommagePorteTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->remove(RosterNoms::cle);
        construire();
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(RosterNoms::cle);
        EtatDeTest::TearDown();
    }
    QStringList noms(const ReponsePorte &r) const
    {
        QStringList l;
        if (!r.data)
            return l;
        const auto &o = std::get<PorteJSON::Objet>(r.data->valeur);
        for (const PorteJSON &n : std::get<PorteJSON::Tableau>(o.at("noms").valeur))
            l << std::get<QString>(n.valeur);
        return l;
    }
    bool usine(const ReponsePorte &r) const
    {
        return std::get<bool>(std::get<PorteJSON::Objet>(r.data->valeur).at("usine").valeur);
    }
};

TEST_F(NommagePorteTest, TheNextAgentsTakeTheAcceptedNamesAndTheRefusedAreSaid)
{
    const ReponsePorte r = NommagePorte::appliquer(*etat, {"Alpha", " Sonnet ", "Bravo", "Charlie"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.spoken_text, "Les prochains agents s'appelleront Alpha, Bravo, Charlie. « Sonnet » est un modèle, "
                             "pas un nom.");
    EXPECT_EQ(noms(r), (QStringList{"Alpha", "Bravo", "Charlie"}));
    EXPECT_FALSE(usine(r));
    EXPECT_EQ(RosterNoms::effectif(), (QStringList{"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(etat->history().first().text, "Porte — indicatifs : Alpha, Bravo, Charlie");
}

TEST_F(NommagePorteTest, OnlyRefusedNamesChangeNothing)
{
    NommagePorte::appliquer(*etat, {"Alpha"});
    const auto lignes = etat->history().size();
    const QList<QPair<QStringList, QString>> cas{
        {{"Claude"}, "« Claude » est un lanceur, pas un nom. Le roster n'a pas bougé."},
        {{"Zo\x1b[31m", " ", "Bob\nrm -rf ~"},
         "« Zo\uFFFD[31m » contient un saut de ligne ou un caractère de contrôle. « Bob\uFFFDrm -rf ~ » contient un "
         "saut de ligne ou un caractère de contrôle. Le roster n'a pas bougé."},
    };
    for (const auto &[demande, erreur] : cas) {
        const ReponsePorte r = NommagePorte::appliquer(*etat, demande);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, erreur);
        EXPECT_EQ(RosterNoms::effectif(), QStringList{"Alpha"});
        EXPECT_EQ(etat->history().size(), lignes);
    }
}

TEST_F(NommagePorteTest, NoNameGoesBackToTheBirdsOfPrey)
{
    NommagePorte::appliquer(*etat, {"Alpha"});
    const ReponsePorte r = NommagePorte::appliquer(*etat, {" ", ""});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.spoken_text, "Retour aux indicatifs d'origine : Merlin, Milan, Harfang…");
    EXPECT_TRUE(usine(r));
    EXPECT_EQ(noms(r).size(), 12);
    EXPECT_FALSE(RosterNoms::stocke().has_value());
}

} // namespace
