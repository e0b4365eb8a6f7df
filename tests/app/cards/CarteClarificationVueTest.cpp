// The clarification form on the real root view: the card the waiting stack shows for it, what
// it says, and what its answer does to the question waiting behind it.
#include "app/cards/RacineDeTest.h"

#include "aviary/ClarifyForm.h"
#include "mainwindow/VueRacine.h"
#include "orchestrator/Orchestrator.h"
#include "shell/AgentFeedStore.h"
#include "shell/AppDelegate.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/ImpressionQt.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

class CarteClarificationVue : public wxtest::RacineDeTest {
protected:
    void SetUp() override
    {
        RacineDeTest::SetUp();
        ASSERT_TRUE(wxtest::attendre([&] { return element("pileAttente"); }));
    }

    // The card once the stack has laid it out inside the window, or null.
    QQuickItem *carteEnPlace() const
    {
        QQuickItem *carte = nullptr;
        wxtest::attendre([&] {
            carte = element("carteClarification");
            return carte && carte->isVisible() && carte->height() > 100
                   && carte->mapToScene(QPointF(0, carte->height())).y() <= fenetre->height();
        });
        return carte;
    }
    QString texte(const QString &nom) const
    {
        QQuickItem *t = element(nom);
        return t ? t->property("text").toString() : QStringLiteral("<absent>");
    }
    void taper(const char *texte)
    {
        for (const char *c = texte; *c; ++c)
            QTest::keyClick(fenetre, *c);
    }
    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            l << h.glyph + " " + h.text;
        return l;
    }

    // A question about the verifier, with a required text and a picker preset on its second option.
    void demander(const QString &titre = QStringLiteral("Message Slack"))
    {
        PendingClarification q;
        q.prompt = QStringLiteral("Quel message, et sur quel canal ?");
        q.agent = AgentKind::Verificateur;
        q.askedAt = etat->horloge().maintenant();
        q.resume = [this](QString reponse) -> QCoro::Task<void> {
            reponses << reponse;
            co_return;
        };
        etat->setStatus(AgentKind::Verificateur, AgentStatus::Listening);
        etat->orchestrator().setPendingClarification(std::move(q));
        ClarifyForm::Field::Picker canaux{{{"general", "#général"}, {"equipe", "#équipe"}, {"annonces", "#annonces"}}, 1};
        etat->orchestrator().setPendingForm(ClarifyForm{
            titre,
            {{QStringLiteral("corps"), QStringLiteral("Message"), ClarifyForm::Field::Text{}, true},
             {QStringLiteral("canal"), QStringLiteral("Canal"), canaux, true}},
            QStringLiteral("Envoyer"),
            QStringLiteral("envoie « {corps} » sur #{canal}")});
    }

    QStringList reponses;
};

} // namespace

// The card shows the form's title, its fields and the preset choice; the submit button stays
// dimmed and deaf while the required text is blank; once typed, a click sends the filled
// sentence to the question's work and the card goes.
TEST_F(CarteClarificationVue, TheCardFillsTheTemplateAndAnswersTheQuestion)
{
    EXPECT_EQ(element("carteClarification"), nullptr);
    demander();
    QQuickItem *carte = carteEnPlace();
    ASSERT_NE(carte, nullptr);
    EXPECT_NE(wxtest::trouver(element("pileAttente"), QStringLiteral("carteClarification")), nullptr);
    EXPECT_EQ(texte("titreClarification"), "Message Slack");
    EXPECT_EQ(wxtest::trouver(carte, "choix.canal")->property("currentText").toString(), "#équipe");

    QQuickItem *valider = wxtest::trouver(carte, "valider");
    ASSERT_NE(valider, nullptr);
    EXPECT_LT(valider->opacity(), 1.0);
    wxtest::cliquer(*fenetre, valider);
    QQuickItem *corps = wxtest::trouver(carte, "champ.corps");
    ASSERT_NE(corps, nullptr);
    corps->forceActiveFocus();
    taper("   ");
    EXPECT_LT(valider->opacity(), 1.0) << "spaces alone answer nothing";
    EXPECT_TRUE(etat->orchestrator().pendingClarification());

    taper("on livre jeudi ");
    ASSERT_TRUE(wxtest::attendre([&] { return valider->opacity() == 1.0; }));
    // The menu's choice, as a pick of its third option.
    QMetaObject::invokeMethod(wxtest::trouver(carte, "choix.canal"), "activated", Q_ARG(int, 2));
    wxtest::cliquer(*fenetre, valider);

    EXPECT_FALSE(etat->orchestrator().pendingClarification());
    EXPECT_FALSE(etat->orchestrator().pendingForm());
    ASSERT_TRUE(wxtest::attendre([&] { return !reponses.isEmpty(); }));
    EXPECT_EQ(reponses, QStringList{"envoie « on livre jeudi » sur #annonces"});
    EXPECT_TRUE(historique().contains("• Précision (formulaire) : « envoie « on livre jeudi » sur #annonces »"))
        << historique().join('\n').toStdString();
    EXPECT_EQ(etat->agentFeed().panel(AgentKind::Verificateur).status, AgentStatus::Idle);
    EXPECT_TRUE(wxtest::attendre([&] { return element("carteClarification") == nullptr; }));
}

// A form that replaces the one on show starts with empty answers; the close cross and
// « Annuler » both abandon the question at once.
TEST_F(CarteClarificationVue, ClosingOrCancellingAbandonsTheQuestion)
{
    demander();
    QQuickItem *carte = carteEnPlace();
    ASSERT_NE(carte, nullptr);
    wxtest::trouver(carte, "champ.corps")->forceActiveFocus();
    taper("brouillon");
    EXPECT_EQ(wxtest::trouver(carte, "champ.corps")->property("text").toString(), "brouillon");
    demander(QStringLiteral("Autre message"));
    ASSERT_TRUE(wxtest::attendre([&] { return texte("titreClarification") == "Autre message"; }));
    EXPECT_EQ(wxtest::trouver(element("carteClarification"), "champ.corps")->property("text").toString(), "");

    for (const char *bouton : {"fermer", "annuler"}) {
        SCOPED_TRACE(bouton);
        demander();
        carte = carteEnPlace();
        ASSERT_NE(carte, nullptr);
        wxtest::cliquer(*fenetre, wxtest::trouver(carte, bouton));
        EXPECT_FALSE(etat->orchestrator().pendingClarification());
        EXPECT_FALSE(etat->orchestrator().pendingForm());
        EXPECT_EQ(historique().first(), "✕ Clarification abandonnée");
        EXPECT_TRUE(wxtest::attendre([&] { return element("carteClarification") == nullptr; }));
        // The next abandon would otherwise fold into this same line.
        etat->addHistory("•", "tour suivant");
    }
    EXPECT_TRUE(reponses.isEmpty());
}
