#include "integrations/LienEntrant.h"

#include "../state/EtatDeTest.h"

#include "integrations/OAuthFlow.h"

namespace {

class LienEntrantTest : public wxtest::EtatDeTest {};

// A forged or stale wexmoor:// link is refused, and the history says which link (never its
// query, where the sealed answer travels) and why.
TEST_F(LienEntrantTest, ARefusedLinkIsSaidWithItsReason)
{
    const QString pasDeFin = QStringLiteral("ce lien ne termine aucune autorisation en cours ou connue.");
    const QString secret = QStringLiteral("c2VjcmV0LXNjZWxsZS1kdS1qZXRvbg");
    const struct {
        const char *lien;
        bool fluxEnAttente;
        const char *montre;
        QString raison;
    } cas[] = {
        {"wexmoor://oauth/slack?p=%1", false, "wexmoor://oauth/slack",
         QStringLiteral("Autorisation expirée. Relancez la connexion.")},
        {"wexmoor://oauth/slack?p=%1", true, "wexmoor://oauth/slack",
         QStringLiteral("Réponse d'autorisation illisible.")},
        {"wexmoor://oauth/slack?error=access_denied&p=%1", true, "wexmoor://oauth/slack",
         QStringLiteral("La connexion n'a pas abouti. Relancez-la depuis la carte Connexions.")},
        {"wexmoor://oauth/github?p=%1", false, "wexmoor://oauth/github", pasDeFin},
        {"wexmoor://oauth/slack", false, "wexmoor://oauth/slack", pasDeFin},
        {"wexmoor://scene/ouvrir?nom=%1", false, "wexmoor://scene/ouvrir", pasDeFin},
        {"WEXMOOR://moi:%1@oauth/../../etc/passwd?p=%1", false, "wexmoor://oauth/../../etc/passwd", pasDeFin},
    };
    AppState &app = construire();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.lien);
        if (c.fluxEnAttente)
            OAuthFlow::shared().enregistrer(QStringLiteral("slack"), {QStringLiteral("etat"), QDateTime::currentDateTimeUtc()});
        LienEntrant::recevoir(app, QUrl(QString::fromUtf8(c.lien).arg(secret)));
        ASSERT_FALSE(app.history().isEmpty());
        EXPECT_EQ(app.history().first().glyph, QStringLiteral("✕"));
        EXPECT_EQ(app.history().first().text,
                  QStringLiteral("Lien refusé (%1) : %2").arg(QString::fromUtf8(c.montre), c.raison));
        EXPECT_FALSE(app.history().first().text.contains(secret));
    }
    EXPECT_TRUE(OAuthFlow::shared().pending().isEmpty());
}

} // namespace
