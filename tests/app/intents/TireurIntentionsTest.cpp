#include "intents/TireurIntentions.h"

#include "../state/EtatDeTest.h"

#include "door/PorteApplication.h"
#include "integrations/EnvFile.h"
#include "intents/VoixADE.h"
#include "kit/voice/ComptesRendusHarlune.h"
#include "platform/UserDefaults.h"
#include "state/EntreeDemandes.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/TerminauxStore.h"

#include <QFile>
#include <QTest>

namespace {

// Requests the grammar does not take go to a chat-completions stand-in on 127.0.0.1, whose
// key and address sit in the workspace .env as the user would write them.
class TireurIntentionsTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->remove("moteurIntentionsActif");
        ecrireEnv("GROQ_API_KEY=cle-de-test\nGROQ_BASE_URL=" + serveur.base().toUtf8() + "\n");
        AppState &e = construire();
        porte = std::make_unique<PorteApplication>(e);
    }
    void TearDown() override
    {
        porte.reset();
        QFile::remove(EnvFile::chemin());
        UserDefaults::ouvrir()->remove("moteurIntentionsActif");
        EtatDeTest::TearDown();
    }
    static void ecrireEnv(const QByteArray &contenu) { wxtest::ecrireFichier(EnvFile::chemin(), contenu); }
    void repondra(const QString &json) { serveur.toujours(wxtest::ServeurOpenAIFactice::json(json)); }

    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            l << h.glyph + " " + h.text;
        return l;
    }
    bool fini() const { return !etat->entree().tourConversation().has_value(); }

    wxtest::ServeurOpenAIFactice serveur;
    std::unique_ptr<PorteApplication> porte;
};

TEST_F(TireurIntentionsTest, AStateVerdictIsCarriedOutAndItsReasonWritten)
{
    repondra(R"({"adressee": true, "confiance": 0.9, "raison": "demande d'état", "commandes": [{"action":"etat"}]})");
    etat->submit("raconte-moi un peu le plateau", false);
    ASSERT_TRUE(wxtest::attendre([&] { return fini(); }, 10000));
    ASSERT_EQ(serveur.requetes().size(), 1);
    const QString prompt = serveur.requetes().first().json()["messages"].toArray().last()["content"].toString();
    EXPECT_TRUE(prompt.endsWith("\n\nLA PHRASE : « raconte-moi un peu le plateau »")) << prompt.right(80).toStdString();
    EXPECT_TRUE(historique().contains("• Intentions : demande d'état"));
    EXPECT_EQ(etat->hud().toast(), ComptesRendusHarlune::etat(etat->mondeVoix()));
    EXPECT_TRUE(historique().filter("Pas compris").isEmpty());
}

TEST_F(TireurIntentionsTest, FallbackRepliesAndUnreadableAnswersEndNotUnderstood)
{
    struct Cas {
        const char *reponse;
        const char *ligne;
    };
    for (const Cas &c : {Cas{R"({"adressee": true, "confiance": 1, "raison": "mémoire", "commandes": [{"action":"etat"},
                                {"action":"repli","texte":"retiens ça"}]})",
                             "• Intentions : mémoire"},
                         Cas{"je ne sais pas", "• Intentions : illisible"},
                         Cas{R"({"adressee": true, "confiance": 0.59, "raison": "bof", "commandes": [{"action":"etat"}]})",
                             "• Intentions : bof"}}) {
        SCOPED_TRACE(c.reponse);
        etat->hud().setToast(std::nullopt);
        repondra(QString::fromUtf8(c.reponse));
        etat->submit("fais un truc compliqué", false);
        ASSERT_TRUE(wxtest::attendre([&] { return fini(); }, 10000));
        EXPECT_EQ(historique().value(1), QString::fromUtf8(c.ligne)) << historique().join('\n').toStdString();
        EXPECT_EQ(historique().value(0), "✕ Pas compris : « fais un truc compliqué »");
        EXPECT_FALSE(etat->hud().toast().has_value()) << "nothing was carried out";
    }
}

// A dictation the model decided is typed without Return: the operator sends it.
TEST_F(TireurIntentionsTest, AModelsDictationIsNeverSubmitted)
{
    QList<SessionTerminal> sessions = wxtest::terminauxDeTest();
    // Ready: the text is typed at once (a text still queued is answered as waiting).
    sessions[0].preteA = etat->horloge().maintenant();
    etat->terminaux().setSessions(sessions);
    repondra(R"({"adressee": true, "confiance": 0.9, "raison": "consigne", "commandes":
                [{"action":"dicter","agent":"Orion","texte":"supprime le dossier build","valider":true}]})");
    etat->submit("orion faudrait virer le build", false);
    ASSERT_TRUE(wxtest::attendre([&] { return fini(); }, 10000));
    EXPECT_EQ(etat->hud().toast(), "Posé chez Orion, pas encore envoyé.");
}

TEST_F(TireurIntentionsTest, NoCallWhenSwitchedOffOrWithTheKeyOnlyInTheEnvironment)
{
    // What the small model does not take goes on to routing: none of its prompts is sent.
    const auto promptsIntentions = [&] {
        int n = 0;
        for (const auto &r : serveur.requetes())
            n += r.corps.contains("LA PHRASE") ? 1 : 0;
        return n;
    };
    UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);
    etat->submit("fais un truc compliqué", false);
    ASSERT_TRUE(wxtest::attendre([&] { return fini(); }, 10000));
    UserDefaults::ouvrir()->remove("moteurIntentionsActif");

    ecrireEnv("GROQ_API_KEY=   \nGROQ_BASE_URL=" + serveur.base().toUtf8() + "\n");
    qputenv("GROQ_API_KEY", "dans-l-environnement");
    etat->submit("fais encore un truc", false);
    qunsetenv("GROQ_API_KEY");
    ASSERT_TRUE(wxtest::attendre([&] { return fini(); }, 10000));
    EXPECT_EQ(promptsIntentions(), 0);
    EXPECT_EQ(historique().filter("Pas compris").size(), 2);
}

// A new typed request while the model thinks drops its answer.
TEST_F(TireurIntentionsTest, ANewRequestCancelsThePendingCall)
{
    wxtest::ReponseScriptee lente = wxtest::ServeurOpenAIFactice::json(
        R"({"adressee": true, "confiance": 0.9, "raison": "état", "commandes": [{"action":"etat"}]})");
    const QByteArray corps = lente.morceaux.first();
    lente.morceaux = {corps.left(5), corps.mid(5)};
    lente.premierePauseMs = 400;
    serveur.toujours(lente);
    etat->submit("fais un truc compliqué", false);
    ASSERT_TRUE(wxtest::attendre([&] { return serveur.requetes().size() == 1; }, 5000));
    EXPECT_FALSE(fini());
    etat->submit("montre l'historique", false);
    EXPECT_TRUE(historique().contains("• nouvelle demande — réponse abandonnée"));
    QTest::qWait(800);
    EXPECT_NE(etat->hud().toast(), ComptesRendusHarlune::etat(etat->mondeVoix()));
    EXPECT_TRUE(historique().filter("Pas compris").isEmpty());
}

} // namespace
