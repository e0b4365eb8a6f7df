// The clarification form and the held tool call on the real root view: the cards the waiting
// stack shows for them, what they say, and what their answers do to what waits behind them.
#include "app/cards/RacineDeTest.h"

#include "aviary/ClarifyForm.h"
#include "cards/FeuVertHold.h"
#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "mainwindow/VueRacine.h"
#include "mcp/CockpitMCP.h"
#include "orchestrator/Orchestrator.h"
#include "shell/AgentFeedStore.h"
#include "shell/AppDelegate.h"
#include "shell/ThemeCockpit.h"

#include "support/AnneauxFocus.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/ImpressionQt.h"
#include "support/TaillesTextes.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;

namespace {

class CarteClarificationVue : public wxtest::RacineDeTest {
protected:
    void SetUp() override
    {
        RacineDeTest::SetUp();
        ASSERT_TRUE(wxtest::attendre([&] { return element("pileAttente"); }));
    }

    // The card once the stack has laid it out inside the window, or null.
    QQuickItem *carteEnPlace(const QString &nom = QStringLiteral("carteClarification")) const
    {
        QQuickItem *carte = nullptr;
        wxtest::attendre([&] {
            carte = element(nom);
            return carte && carte->isVisible() && carte->height() > 100 &&
                   carte->mapToScene(QPointF(0, carte->height())).y() <= fenetre->height();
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
        ClarifyForm::Field::Picker canaux{
            {{"general", "#général"}, {"equipe", "#équipe"}, {"annonces", "#annonces"}}, 1};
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
    wxtest::verifierTailles(carte,
                            {{"etiquette.corps", 10.5}, {"etiquette.canal", 10.5}, {"champ.corps", 12}});

    QQuickItem *valider = wxtest::trouver(carte, "valider");
    ASSERT_NE(valider, nullptr);
    EXPECT_FALSE(valider->isEnabled());
    // The submit label, symbol included, is bold.
    QQuickItem *symbole = wxtest::trouver(valider, "symboleValider");
    ASSERT_NE(symbole, nullptr);
    EXPECT_TRUE(symbole->property("font").value<QFont>().bold());
    wxtest::cliquer(*fenetre, valider);
    QQuickItem *corps = wxtest::trouver(carte, "champ.corps");
    ASSERT_NE(corps, nullptr);
    corps->forceActiveFocus();
    taper("   ");
    EXPECT_FALSE(valider->isEnabled()) << "spaces alone answer nothing";
    EXPECT_TRUE(etat->orchestrator().pendingClarification());

    taper("on livre jeudi ");
    ASSERT_TRUE(wxtest::attendre([&] { return valider->isEnabled(); }));
    // The menu's choice, as a pick of its third option.
    QMetaObject::invokeMethod(wxtest::trouver(carte, "choix.canal"), "activated", Q_ARG(int, 2));
    wxtest::cliquer(*fenetre, valider);

    EXPECT_FALSE(etat->orchestrator().pendingClarification());
    EXPECT_FALSE(etat->orchestrator().pendingForm());
    ASSERT_TRUE(wxtest::attendre([&] { return !reponses.isEmpty(); }));
    EXPECT_EQ(reponses, QStringList{"envoie « on livre jeudi » sur #annonces"});
    EXPECT_TRUE(
        historique().contains("• Précision (formulaire) : « envoie « on livre jeudi » sur #annonces »"))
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

namespace {

// The held tool call's card in the same waiting stack, its green-light row on the state's
// simulated clock.
class CarteOutilEnAttenteVue : public CarteClarificationVue {
protected:
    void SetUp() override
    {
        CarteClarificationVue::SetUp();
        FeuVertHold::shared().utiliserHorloge(horloge);
    }
    void TearDown() override
    {
        FeuVertHold::shared().utiliserHorloge(nullptr);
        CarteClarificationVue::TearDown();
    }

    void tenir(const QString &arguments = QStringLiteral(R"({"message":"bonjour"})"))
    {
        etat->mcpCockpit().requestGreenLight(
            PendingToolCall{QUuid::createUuid(), MCPTool{"factice", "echo", {}, {}, MCPToolPolicy::guarded},
                            arguments, QStringLiteral("dis bonjour"), QStringLiteral("dire bonjour"),
                            QStringLiteral("#équipe"), etat->horloge().maintenant()});
    }
    QQuickItem *carteOutil() const { return carteEnPlace(QStringLiteral("carteOutilEnAttente")); }
    qsizetype donnes() const { return historique().count("✓ Feu vert donné : factice.echo"); }
    // Stamped on the state's clock, as the window system stamps its keys: the hold judges a
    // stamped hold by the stamps.
    void ctrlRetour(bool appui)
    {
        QKeyEvent e(appui ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier,
                    QStringLiteral("\r"));
        e.setTimestamp(quint64(horloge->maintenant().toMSecsSinceEpoch()));
        QCoreApplication::sendEvent(fenetre, &e);
    }
};

} // namespace

// What would be called, on what and with what: every value whole, however long, since the
// user approves what they read.
TEST_F(CarteOutilEnAttenteVue, TheCardShowsTheCallAndEveryArgumentValueWhole)
{
    const QString jeton = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ");
    tenir(QStringLiteral(R"({"zeta":"%1","alpha":42,"objet":{"b":[1,2]}})").arg(jeton));
    QQuickItem *carte = carteOutil();
    ASSERT_NE(carte, nullptr);
    EXPECT_NE(wxtest::trouver(element("pileAttente"), QStringLiteral("carteOutilEnAttente")), nullptr);
    EXPECT_EQ(texte("titreOutil"), "Dire bonjour");
    const QVariantMap call = carte->property("call").toMap();
    EXPECT_EQ(call.value("server"), "factice");
    EXPECT_EQ(call.value("qualified"), "factice.echo");
    EXPECT_EQ(call.value("target"), "#équipe");
    QStringList valeurs;
    for (const QVariant &a : call.value("arguments").toList())
        valeurs << a.toMap().value("key").toString() + "=" + a.toMap().value("value").toString();
    EXPECT_EQ(valeurs, (QStringList{"alpha=42", R"(objet={"b":[1,2]})", "zeta=" + jeton}));
}

// A click in the first 0.3 s does nothing; a later one sends the call once and the card goes.
TEST_F(CarteOutilEnAttenteVue, VasYClickedTooSoonDoesNothingAndLaterSendsOnce)
{
    tenir();
    QQuickItem *carte = carteOutil();
    ASSERT_NE(carte, nullptr);
    QQuickItem *vasY = wxtest::trouver(carte, "feuVertConfirmer");
    QQuickItem *annuler = wxtest::trouver(carte, "feuVertAnnuler");
    ASSERT_TRUE(vasY && annuler);
    // The go-ahead's check mark is bold, as its title.
    QQuickItem *coche = wxtest::trouver(vasY, "cocheFeuVert");
    ASSERT_NE(coche, nullptr);
    EXPECT_TRUE(coche->property("font").value<QFont>().bold());
    horloge->avancer(100ms);
    wxtest::cliquer(*fenetre, vasY);
    wxtest::cliquer(*fenetre, annuler);
    EXPECT_TRUE(etat->mcpCockpit().pendingTool()) << "too soon: neither button acts";
    horloge->avancer(300ms);
    wxtest::cliquer(*fenetre, vasY);
    EXPECT_FALSE(etat->mcpCockpit().pendingTool());
    EXPECT_EQ(donnes(), 1);
    EXPECT_TRUE(wxtest::attendre([&] { return element("carteOutilEnAttente") == nullptr; }));
    EXPECT_TRUE(wxtest::attendre([&] { return !FeuVertHold::shared().arme(); }))
        << "the row left: the hold is disarmed";
}

// Ctrl+Return held 0.4 s sends nothing, held past half a second once; a bare Return in between
// reaches nothing while no field has the keyboard.
TEST_F(CarteOutilEnAttenteVue, CtrlReturnHeldHalfASecondSendsOnceAndABareReturnNothing)
{
    tenir();
    ASSERT_NE(carteOutil(), nullptr);
    horloge->avancer(350ms);
    QTest::keyClick(fenetre, Qt::Key_Return);
    EXPECT_TRUE(etat->mcpCockpit().pendingTool());
    ctrlRetour(true);
    horloge->avancer(400ms);
    EXPECT_GT(FeuVertHold::shared().progress(), 0.7);
    ctrlRetour(false);
    // Once no auto-repeat's press came at the release's time, the release is the real one.
    horloge->avancer(50ms);
    EXPECT_EQ(FeuVertHold::shared().progress(), 0);
    EXPECT_TRUE(etat->mcpCockpit().pendingTool());
    EXPECT_EQ(donnes(), 0);

    ctrlRetour(true);
    horloge->avancer(600ms);
    ctrlRetour(false);
    EXPECT_FALSE(etat->mcpCockpit().pendingTool());
    EXPECT_EQ(donnes(), 1);
    EXPECT_TRUE(wxtest::attendre([&] { return element("carteOutilEnAttente") == nullptr; }));
    // With no row on screen, Return belongs to the application again.
    EXPECT_TRUE(wxtest::attendre([&] { return !FeuVertHold::shared().arme(); }));
}

// The clarification's and the held call's titles take the title face of the theme in force,
// and follow a change of theme while they show.
TEST_F(CarteOutilEnAttenteVue, TheWaitingCardsTitlesFollowTheTheme)
{
    demander();
    tenir();
    const auto remettre = qScopeGuard([&] { ThemeCockpit::traiterDemande(*etat, QStringLiteral("nuit")); });
    for (const char *nom : {"titreClarification", "enteteFeuVert"}) {
        QQuickItem *titre = nullptr;
        ASSERT_TRUE(wxtest::attendre([&] { return (titre = element(QString::fromLatin1(nom))) != nullptr; }))
            << nom;
        for (const char *theme : {"rpg", "nuit"}) {
            ThemeCockpit::traiterDemande(*etat, QString::fromLatin1(theme));
            EXPECT_TRUE(wxtest::attendre([&] {
                return titre->property("font").value<QFont>() == Palette::policeTitre(13);
            })) << nom
                << ", " << theme << ": " << titre->property("font").value<QFont>().toString().toStdString();
        }
    }
}

// The waiting stack by keyboard: every control Tab reaches in the question's card and in the held
// call's card shows the focus ring in the accent, and the ring follows the theme while it shows.
TEST_F(CarteOutilEnAttenteVue, EveryControlTabReachesInTheWaitingCardsShowsTheRingInTheAccent)
{
    demander();
    tenir();
    const auto remettre = qScopeGuard([&] { ThemeCockpit::traiterDemande(*etat, QStringLiteral("nuit")); });
    QQuickItem *question = carteEnPlace();
    QQuickItem *outil = carteOutil();
    ASSERT_TRUE(question && outil);
    const auto dans = [](QQuickItem *carte, QQuickItem *i) {
        for (; i; i = i->parentItem())
            if (i == carte)
                return true;
        return false;
    };
    QStringList sansAnneau, atteints;
    bool photo = false;
    // Tab from the card's first control for as long as it stays in the card.
    const auto parcourir = [&](QQuickItem *carte, const QString &quoi) {
        QQuickItem *premier = wxtest::controle(carte);
        if (!premier)
            return 0;
        premier->forceActiveFocus(Qt::TabFocusReason);
        QList<QQuickItem *> vus;
        for (QQuickItem *ici = fenetre->activeFocusItem(); ici && dans(carte, ici) && !vus.contains(ici);
             ici = fenetre->activeFocusItem()) {
            vus << ici;
            QQuickItem *anneau = nullptr;
            wxtest::attendre([&] { return (anneau = wxtest::anneauAutour(*fenetre, ici)) != nullptr; }, 200);
            const QString cas = quoi + QStringLiteral(": ") + wxtest::nomControle(ici);
            atteints << cas;
            if (!anneau) {
                sansAnneau << cas;
            } else {
                EXPECT_EQ(wxtest::couleurAnneau(anneau), PaletteVue::instance().orchestrator()) << cas.toStdString();
                if (!photo && ici->objectName() == QStringLiteral("choix.canal")) {
                    photo = true;
                    wxtest::photo(*fenetre, QStringLiteral("anneau-cartes-en-attente"));
                    const QColor ancien = PaletteVue::instance().orchestrator();
                    ThemeCockpit::traiterDemande(*etat, QStringLiteral("nomme:neon"));
                    EXPECT_TRUE(wxtest::attendre([&] { return PaletteVue::instance().orchestrator() != ancien; }));
                    EXPECT_TRUE(anneau->isVisible());
                    EXPECT_TRUE(wxtest::attendre([&] {
                        return wxtest::couleurAnneau(anneau) == PaletteVue::instance().orchestrator();
                    }));
                    wxtest::photo(*fenetre, QStringLiteral("anneau-cartes-en-attente-neon"));
                }
            }
            QTest::keyClick(fenetre, Qt::Key_Tab);
        }
        return int(vus.size());
    };
    // The close cross, the text, the list and « Annuler » (« Envoyer » waits for the text);
    // « Annuler », « Vas-y ».
    EXPECT_GE(parcourir(question, QStringLiteral("question")), 4);
    EXPECT_TRUE(photo) << "Tab never reached the channel's list";
    EXPECT_TRUE(std::any_of(atteints.cbegin(), atteints.cend(),
                            [](const QString &a) { return a.startsWith("question: ") && a.endsWith("« Fermer »"); }))
        << "Tab never reached the close cross:\n" << atteints.join('\n').toStdString();
    EXPECT_GE(parcourir(outil, QStringLiteral("outil")), 2);
    EXPECT_TRUE(sansAnneau.isEmpty()) << "no ring:\n" << sansAnneau.join('\n').toStdString();
}

// The question's close cross is a button for everyone: Space or Return once Tab has brought the
// focus there, and a screen reader's Press, abandon the question as its click does.
TEST_F(CarteOutilEnAttenteVue, TheQuestionsCloseCrossAbandonsByKeyboardAndByTheReader)
{
    struct Cas {
        const char *quoi;
        std::function<bool(QQuickItem *)> presser;
    };
    const Cas cas[] = {
        {"Space", [&](QQuickItem *) { QTest::keyClick(fenetre, Qt::Key_Space); return true; }},
        {"Return", [&](QQuickItem *) { QTest::keyClick(fenetre, Qt::Key_Return); return true; }},
        {"the reader's Press", [](QQuickItem *croix) { return wxtest::presserCommeUnLecteur(croix); }},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.quoi);
        demander();
        QQuickItem *carte = carteEnPlace();
        ASSERT_NE(carte, nullptr);
        QQuickItem *croix = wxtest::controle(wxtest::trouver(carte, QStringLiteral("fermer")));
        ASSERT_NE(croix, nullptr) << "the close cross takes no keyboard";
        croix->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(croix->hasActiveFocus());
        ASSERT_TRUE(k.presser(croix)) << "no Press";
        EXPECT_FALSE(etat->orchestrator().pendingClarification());
        EXPECT_FALSE(etat->orchestrator().pendingForm());
        EXPECT_EQ(historique().first(), "✕ Clarification abandonnée");
        EXPECT_TRUE(reponses.isEmpty()) << "the close cross sent the form";
        EXPECT_TRUE(wxtest::attendre([&] { return element("carteClarification") == nullptr; }));
        // The next abandon would otherwise fold into this same line.
        etat->addHistory("•", "tour suivant");
    }
}
