#include "journeys/Parcours.h"

#include "support/CleEnv.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"
#include "support/TrousseauPrive.h"

#include <QDir>
#include <QJsonArray>

#include <memory>

// The Linear key in the desktop's keychain (gnome-keyring on a bus of the journey's own) has
// expired: the cockpit's first fetch is refused, it renews the token silently with the refresh
// token through the web service's stand-in, keeps the new tokens in the keychain and fetches
// again with them. A refusal within five minutes of that renewal asks for no other.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_linearJeton;
std::unique_ptr<wxtest::ServeurOpenAIFactice> s_service;
std::unique_ptr<wxtest::TrousseauPrive> s_trousseau;
QString s_sansTrousseau;
// The renewed token is refused too once it has served one fetch.
bool s_neufServi = false;

QByteArray autorisation(const wxtest::RequeteOpenAI &r)
{
    return r.entetes.value("authorization");
}

class JetonLinear : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_linearJeton = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_linearJeton->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            if (autorisation(r) == "Bearer lin-neuf" && !std::exchange(s_neufServi, true))
                return wxtest::ServeurOpenAIFactice::statut(
                    200, R"({"data":{"issues":{"nodes":[{"id":"i1","identifier":"KTR-56","title":"Réparer la pompe",)"
                         R"("url":"https://linear.app/ktr/issue/KTR-56","priority":2,"state":{"name":"Todo","color":"#e2e2e2"},)"
                         R"("assignee":{"displayName":"Paul"}}]}}})");
            return wxtest::ServeurOpenAIFactice::statut(401, R"({"errors":[{"message":"Authentication required, not authenticated"}]})");
        };
        s_service = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_service->toujours(wxtest::ServeurOpenAIFactice::statut(200, R"({"access_token":"lin-neuf","refresh_token":"lr-2"})"));
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_trousseau = std::make_unique<wxtest::TrousseauPrive>(k.racine.path() + QStringLiteral("/trousseau"));
            s_sansTrousseau = s_trousseau->demarrer();
            if (!s_sansTrousseau.isEmpty())
                return;
            ASSERT_TRUE(s_trousseau->poser(QStringLiteral("LINEAR_API_KEY"), QStringLiteral("lin-ancien")));
            ASSERT_TRUE(s_trousseau->poser(QStringLiteral("LINEAR_REFRESH_TOKEN"), QStringLiteral("lr-1")));
            k.env.remove(QStringLiteral("WX_TROUSSEAU_OFF"));
            k.env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                         s_trousseau->environnement().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
            k.env.insert(QStringLiteral("WX_LINEAR_URL"), s_linearJeton->racine());
            ASSERT_TRUE(QDir().mkpath(k.maison + QStringLiteral("/brelvo")));
            QByteArray env;
            QMap<QString, QString> reglages = wxtest::cerveauxSurCetteMachine();
            reglages.insert(QStringLiteral("OAUTH_BASE_URL"), s_service->racine());
            for (auto it = reglages.cbegin(); it != reglages.cend(); ++it)
                env += (it.key() + u'=' + it.value() + u'\n').toUtf8();
            wxtest::ecrireFichier(k.maison + QStringLiteral("/brelvo/.env"), env);
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_trousseau.reset();
        s_linearJeton.reset();
        s_service.reset();
    }
    void SetUp() override
    {
        if (!s_sansTrousseau.isEmpty())
            GTEST_SKIP() << "pas de Secret Service de test : " << s_sansTrousseau.toStdString();
        Parcours::SetUp();
    }
};

TEST_F(JetonLinear, ARefusedTokenIsRenewedSilentlyAndTheNextFetchCarriesIt)
{
    etape(QStringLiteral("the cockpit's first fetch meets the expired key"));
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("• Jeton Linear rafraîchi en silence")); },
                            QStringLiteral("the silent renewal's history line"), 90000));
    const auto requetes = s_linearJeton->requetes();
    ASSERT_EQ(requetes.size(), 2);
    EXPECT_EQ(autorisation(requetes[0]), "Bearer lin-ancien");
    EXPECT_EQ(autorisation(requetes[1]), "Bearer lin-neuf");
    ASSERT_EQ(s_service->requetes().size(), 1);
    EXPECT_EQ(s_service->requetes()[0].chemin, "/api/oauth/refresh");
    EXPECT_EQ(s_service->requetes()[0].json(), (QJsonObject{{"provider", "linear"}, {"refresh_token", "lr-1"}}));
    // Both new tokens live in the keychain; the key file holds none of them.
    EXPECT_EQ(s_trousseau->lire(QStringLiteral("LINEAR_API_KEY")), QStringLiteral("lin-neuf"));
    EXPECT_EQ(s_trousseau->lire(QStringLiteral("LINEAR_REFRESH_TOKEN")), QStringLiteral("lr-2"));
    EXPECT_EQ(s_trousseau->nombreItems(QStringLiteral("LINEAR_API_KEY")), 1);
    const QByteArray env = wxtest::lireFichier(c().maison + QStringLiteral("/brelvo/.env"));
    EXPECT_FALSE(env.contains("lin-neuf") || env.contains("lr-2")) << env.constData();
    photo(QStringLiteral("JetonLinear-renouvele"));
}

TEST_F(JetonLinear, ASecondRefusalWithinFiveMinutesAsksForNoOtherRenewal)
{
    etape(QStringLiteral("the next poll, a minute later, is refused again"));
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const QString &ligne : c().historique())
                if (ligne.startsWith(QStringLiteral("✕ Linear : récupération refusée (HTTP 401")))
                    return true;
            return false;
        },
        QStringLiteral("the refusal's history line"), 150000));
    EXPECT_EQ(s_linearJeton->requetes().size(), 3);
    EXPECT_EQ(autorisation(s_linearJeton->requetes().last()), "Bearer lin-neuf");
    EXPECT_EQ(s_service->requetes().size(), 1) << "no renewal within 300 s";
}

} // namespace
