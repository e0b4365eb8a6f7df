#include "journeys/Parcours.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

// An agent's tool that ends keeps its last screen and how it ended on its card, and the door
// says it ended; a text for an agent sitting on a sign-in menu waits on its card and in the
// door's state, is typed once the prompt is back, or is given up within its bound with a
// sentence naming the agent and the text. The fake codex starts on such a menu, as the real one
// does without an account.
namespace {

class FinsEtAttentes : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude", "codex"}, [](wxtest::CockpitReel &k) {
            k.env.insert(QStringLiteral("FAUX_AGENT_MENU"), QStringLiteral("codex"));
        });
    }

    static inline const QString menu = QStringLiteral("Press enter to continue");
    // The agent whose tool ended, its card left open.
    static inline QString s_fini;
};

TEST_F(FinsEtAttentes, AToolThatExitsKeepsItsLastScreenAndItsStatusAndTheDoorSaysItEnded)
{
    passerAccueil();
    etape(QStringLiteral("a claude opened through the door"));
    const QString nom = ouvrirParLaPorte(QStringLiteral("claude"), QStringLiteral("Faux agent pret"));
    ASSERT_FALSE(nom.isEmpty());
    const QString session = tmuxDe(nom);

    etape(nom + QStringLiteral(" gives up: its tool ends with status 3"));
    c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), session, QStringLiteral("quitte 3"),
              QStringLiteral("Enter")});
    ASSERT_TRUE(
        attendreQue([&] { return agent(nom).value(QStringLiteral("activite")) == QStringLiteral("mort"); },
                    QStringLiteral("the door saying %1 ended").arg(nom)));
    EXPECT_EQ(agent(nom).value(QStringLiteral("fin")).toString(), QStringLiteral("terminé (code 3)"));
    EXPECT_TRUE(c().ctl({QStringLiteral("etat")}).contains(nom + QStringLiteral(" terminé (code 3)")))
        << c().ctl({QStringLiteral("etat")}).toStdString();

    etape(QStringLiteral("its card keeps its last screen, with how it ended"));
    const QString ecran = c().ctl({QStringLiteral("lire_terminal"), nom});
    EXPECT_TRUE(ecran.contains(QStringLiteral("Au revoir : code 3"))) << ecran.toStdString();
    EXPECT_EQ(c().tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                        session, QStringLiteral("#{pane_dead}")})
                  .trimmed(),
              QStringLiteral("1"))
        << "its session stays, dead, while its card is open";
    photo(QStringLiteral("FinsEtAttentes-fin-gardee"));
    s_fini = nom;
}

TEST_F(FinsEtAttentes, ATextForAnAgentOnAMenuWaitsOnItsCardAndIsTypedOnceThePromptReturns)
{
    etape(QStringLiteral("a codex opened through the door sits on its sign-in menu"));
    const QString nom = ouvrirParLaPorte(QStringLiteral("codex"), menu);
    ASSERT_FALSE(nom.isEmpty());
    const QString session = tmuxDe(nom);
    const QString id = sessionDe(nom);

    ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("besoin"); },
                            QStringLiteral("the cockpit seeing %1's menu as a question").arg(nom)));

    etape(QStringLiteral("« %1, ajoute un test du panier » through harlunectl commande").arg(nom));
    const auto sortie =
        c().appel({QStringLiteral("commande"), nom + QStringLiteral(", ajoute un test du panier")});
    EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return !enAttente(nom).isEmpty(); },
                            QStringLiteral("the text waiting for %1 in the door's state").arg(nom)));
    EXPECT_EQ(enAttente(nom),
              (QJsonArray{QJsonObject{
                  {QStringLiteral("texte"), QStringLiteral("ajoute un test du panier")},
                  {QStringLiteral("raison"), QStringLiteral("il attend une réponse à l'écran")}}}))
        << QJsonDocument(enAttente(nom)).toJson().constData();
    photo(QStringLiteral("FinsEtAttentes-texte-en-attente"));
    EXPECT_FALSE(c().octetsLus(id).contains("ajoute un test du panier")) << "nothing typed into the menu";

    etape(QStringLiteral("the menu answered: the prompt is back and the text goes, submitted once"));
    c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), session, QStringLiteral("Enter")});
    ASSERT_TRUE(
        attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Reçu : ajoute un test du panier")); },
                    QStringLiteral("%1 answering the text").arg(nom)))
        << ecranDe(nom).toStdString() << "\n"
        << c().historique().mid(0, 8).join(QStringLiteral(" | ")).toStdString()
        << "\nread: " << c().octetsLus(id).toPercentEncoding(" ").constData();
    const QByteArray lus = c().octetsLus(id);
    EXPECT_EQ(lus.count("ajoute un test du panier"), 1) << lus.toPercentEncoding(" ").constData();
    const QByteArray apres = lus.mid(lus.indexOf("ajoute un test du panier"));
    EXPECT_EQ(apres.count('\r'), 1) << "one Return: " << apres.toPercentEncoding(" ").constData();
    EXPECT_EQ(ecranDe(nom).count(QStringLiteral("Reçu : ajoute un test du panier")), 1);
    EXPECT_TRUE(
        attendreQue([&] { return enAttente(nom).isEmpty(); }, QStringLiteral("nothing left waiting")));
}

TEST_F(FinsEtAttentes, ATextThatCanNeverBeTypedIsGivenUpWithinItsBoundWithASentence)
{
    etape(QStringLiteral("another codex on its sign-in menu, never answered"));
    const QString nom = ouvrirParLaPorte(QStringLiteral("codex"), menu);
    ASSERT_FALSE(nom.isEmpty());
    const QString id = sessionDe(nom);

    etape(QStringLiteral("a dictation for %1: the answer says it waits, not that it was sent").arg(nom));
    QElapsedTimer depuis;
    depuis.start();
    const auto sortie = c().appel({QStringLiteral("dicter"), QStringLiteral("corrige le test de paiement"),
                                   QStringLiteral("--agent"), nom});
    EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    EXPECT_TRUE(sortie.texte.contains(QStringLiteral("votre texte attend sur sa carte")))
        << sortie.texte.toStdString();
    EXPECT_FALSE(sortie.texte.contains(QStringLiteral("Envoyé"))) << sortie.texte.toStdString();

    etape(QStringLiteral("within its bound, it is given up: history, clipboard, the card freed"));
    const QString ligne =
        QStringLiteral("✕ Parqué · %1 — il attend toujours une réponse à l'écran : corrige le test de "
                       "paiement")
            .arg(nom);
    // The bound of WX_LIVREUR_FAST, then the tick that sees it, with room for a busy machine.
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(ligne); }, ligne, 20000))
        << c().historique().join(QStringLiteral(" | ")).toStdString();
    EXPECT_LT(depuis.elapsed(), 12000) << "given up at its bound, not long after";
    EXPECT_EQ(c().lancer(QStringLiteral("xclip"),
                         {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}),
              QStringLiteral("corrige le test de paiement"));
    EXPECT_TRUE(enAttente(nom).isEmpty());
    EXPECT_FALSE(c().octetsLus(id).contains("corrige")) << "never typed into its menu";
    photo(QStringLiteral("FinsEtAttentes-texte-rendu"));
}

// Last, while other agents still run: tmux's own server stays up, as in real use.
TEST_F(FinsEtAttentes, ClosingTheCardOfAnEndedToolRemovesItsDeadSession)
{
    ASSERT_FALSE(s_fini.isEmpty());
    const QString session = tmuxDe(s_fini);
    ASSERT_TRUE(c().sessionsTmux().contains(session));
    etape(QStringLiteral("the card of %1, whose tool ended, closed").arg(s_fini));
    const auto fermeture = c().appel({QStringLiteral("fermer"), s_fini});
    EXPECT_EQ(fermeture.code, 0) << fermeture.texte.toStdString();
    EXPECT_TRUE(attendreQue([&] { return !c().sessionsTmux().contains(session); },
                            QStringLiteral("the session %1 gone").arg(session)));
    photo(QStringLiteral("FinsEtAttentes-fin-fermee"));
}

} // namespace
