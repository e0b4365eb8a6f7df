#include "app/door/PorteApplication.h"

#include "../state/EtatDeTest.h"

#include "kit/door/PorteControle.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"

namespace {

using PorteApplicationTest = wxtest::EtatDeTest;

ReponsePorte executer(PorteApplication &porte, const QString &action, const QString &args)
{
    std::optional<ReponsePorte> reponse;
    porte.dispatcheur().executer(CommandeControle::decoder(action, args),
                                 [&](ReponsePorte r) { reponse = r; });
    return reponse.value_or(ReponsePorte::echec("pas de réponse"));
}

TEST_F(PorteApplicationTest, OpensTheDoorOnTheStateAndSubmitsTypedRequests)
{
    AppState &etat = construire();
    PorteApplication porte(etat);
    porte.demarrerPorte();
    ASSERT_NE(porte.commutateur().porte(), nullptr);
    EXPECT_TRUE(PorteControle::lireEndpoint().has_value());

    EXPECT_EQ(executer(porte, "commande", R"({"texte":" range le bureau "})"),
              ReponsePorte::succes("Lancé — je te préviens sur le canvas."));
    EXPECT_EQ(etat.derniereDemande, "range le bureau");
    EXPECT_FALSE(etat.replyOriginVoice);

    // Switched off in the voice settings: the setting is stored, then the notification posted.
    UserDefaults::ouvrir()->setValue("porteControleActive", false);
    BusWx::instance().poster(QString(NomsWx::wxTogglePorte));
    EXPECT_EQ(porte.commutateur().porte(), nullptr);
    EXPECT_FALSE(PorteControle::lireEndpoint().has_value());
    UserDefaults::ouvrir()->remove("porteControleActive");
    BusWx::instance().poster(QString(NomsWx::wxTogglePorte));
    EXPECT_NE(porte.commutateur().porte(), nullptr);
    porte.arreterPorte();
}

TEST_F(PorteApplicationTest, NeverOpensInDemoMode)
{
    QProcessEnvironment env;
    env.insert("WX_DEMO_SEED", "1");
    AppState &etat = construire(env);
    PorteApplication porte(etat);
    porte.demarrerPorte();
    EXPECT_EQ(porte.commutateur().porte(), nullptr);
}

} // namespace
