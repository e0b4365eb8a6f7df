#include "../terminals/PosteReel.h"

#include "background/RelaisGrammaire.h"
#include "background/RelaisRunner.h"
#include "background/RelaisStore.h"
#include "headless/HooksStatut.h"
#include "headless/StatutsExacts.h"
#include "intents/Intents.h"

using namespace std::chrono_literals;

namespace {

// Two fake claudes in tmux: a relay on the first types into the second.
class RelaisTmux : public wxtest::PosteReel {
protected:
    QString ouvrirClaude()
    {
        const auto id = poste().ouvrirTerminal(AgentCLI::claude(), {.reason = QStringLiteral("terminal-ouvrir")});
        EXPECT_TRUE(id.has_value());
        return id.value_or(QString());
    }
    bool pret(const QString &id)
    {
        return jusqua([&] { return ecran(id).contains(QStringLiteral("Faux agent pret")) && session(id).preteA.has_value(); });
    }
    QString capture(const QString &id)
    {
        return tmuxDit({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-t"), *session(id).tmux});
    }
    void ecrireStatut(const QString &id, StatutExact statut)
    {
        const QString chemin = HooksStatut::chemin(etat->dossierEtat(), id, HooksStatut::suffixeStatut);
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write((HooksStatut::ligne(statut, horloge->maintenant()) + u'\n').toUtf8());
        f.close();
        etat->statutsExacts().oublier(id);
    }
    Relais armer(const char *phrase)
    {
        const auto dicte = RelaisGrammaire::parse(QString::fromUtf8(phrase), store().noms());
        EXPECT_TRUE(dicte) << phrase;
        const auto r = dicte ? OperationsRelais::poserRelais(*etat, *dicte) : std::nullopt;
        EXPECT_TRUE(r) << phrase;
        return r.value_or(Relais{});
    }
};

TEST_F(RelaisTmux, TheTargetIsTypedIntoOnceTheSourceSaysFinishedAndAQueuedDeliveryRefusedLaterFails)
{
    demarrer();
    const QString merlin = ouvrirClaude();
    const QString milan = ouvrirClaude();
    passer(400);
    ASSERT_TRUE(pret(merlin) && pret(milan)) << ecran(merlin).toStdString() << ecran(milan).toStdString();
    ASSERT_EQ(session(merlin).nom, QStringLiteral("Merlin"));
    ASSERT_EQ(session(milan).nom, QStringLiteral("Milan"));

    const Relais r = armer("quand Merlin a fini, dis à Milan de relancer les tests");
    ASSERT_EQ(r.action, (ActionRelais{ActionRelais::Envoyer{QStringLiteral("milan"), QStringLiteral("relancer les tests")}}));
    ecrireStatut(merlin, StatutExact::travaille);
    passer(2000);
    etat->relaisRunner().passe(horloge->maintenant());
    EXPECT_EQ(etat->relaisStore().relais(r.id)->etat, EtatRelais::arme) << "still at work";

    ecrireStatut(merlin, StatutExact::fini);
    passer(3200);
    etat->relaisRunner().passe(horloge->maintenant());
    EXPECT_EQ(etat->relaisStore().relais(r.id)->etat, EtatRelais::fait);
    EXPECT_TRUE(jusqua([&] { return capture(milan).contains(QStringLiteral("relancer les tests")); }))
        << capture(milan).toStdString();

    // A third claude that has not started yet gets the text queued; closed before it is ready,
    // the delivery is refused and the relay that had counted it done turns failed.
    const QString morgane = ouvrirClaude();
    const QString nom = session(morgane).nom;
    const Relais tard = armer(("quand Merlin a fini, dis à " + nom.toStdString() + " de compiler").c_str());
    ecrireStatut(merlin, StatutExact::fini);
    etat->statutsExacts().oublier(merlin);
    etat->relaisRunner().passe(horloge->maintenant().addSecs(4));
    ASSERT_EQ(etat->relaisStore().relais(tard.id)->etat, EtatRelais::fait);
    poste().fermerTerminal(morgane);
    EXPECT_TRUE(wxtest::attendre([&] { return etat->relaisStore().relais(tard.id)->etat == EtatRelais::echoue; }));
    EXPECT_TRUE(etat->relaisStore().relais(tard.id)->raison.has_value());
}

} // namespace
