#include "background/RelaisRunner.h"

#include "../missions/ExecuteurFactice.h"
#include "../state/EtatDeTest.h"
#include "TerminauxDuRelais.h"

#include "background/JobsStore.h"
#include "background/MissionDeFond.h"
#include "background/RelaisGrammaire.h"
#include "background/RelaisStore.h"
#include "background/VeilleStore.h"
#include "headless/HooksStatut.h"
#include "headless/StatutsExacts.h"
#include "intents/Intents.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "scenes/LayoutStore.h"
#include "session/SessionCockpit.h"
#include "shell/Traduction.h"
#include "support/Attente.h"
#include "support/ImpressionQt.h"
#include "support/TerminauxDeTest.h"
#include "terminals/GouverneurDemarrages.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using A = ActionRelais;

// Merlin and Arthur, two claude terminals on scripted screens, both alive and ready.
class RelaisRunnerTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        auto e = std::make_unique<wxtest::ExecuteurFactice>();
        executeur = e.get();
        app.installerMissionRunner(std::make_unique<MissionRunner>(app, std::move(e)));
        app.missionRunner().surCloture = nullptr;
        surfaces = wxtest::merlinEtArthur(app, horloge->maintenant());
    }
    RelaisStore &store() { return etat->relaisStore(); }
    RelaisRunner &runner() { return etat->relaisRunner(); }
    Relais armer(const QString &source, DeclencheurRelais d, A action)
    {
        const QString plie = Intents::plier(source);
        const bool mission = plie == u"la mission";
        return *OperationsRelais::poserRelais(*etat, RelaisDicte{plie, mission, d, std::move(action)});
    }
    void ecrireStatut(const QString &session, StatutExact statut)
    {
        ASSERT_TRUE(wxtest::ecrireStatut(*etat, session, statut, horloge->maintenant()));
    }
    void modifier(const QString &id, const std::function<void(SessionTerminal &)> &f)
    {
        etat->terminaux().modifier(id, f);
    }
    QString ligneHistorique(int i = 0) const
    {
        return etat->history().value(i).glyph + u' ' + etat->history().value(i).text;
    }

    wxtest::ExecuteurFactice *executeur = nullptr;
    QHash<QString, std::shared_ptr<wxtest::SurfaceScriptee>> surfaces;
};

TEST_F(RelaisRunnerTest, ArmingResolvesTheSessionNameAndPlacesTheCardFirst)
{
    etat->geo().cardOrder.insert(QStringLiteral("card.autre"), 4);
    EXPECT_FALSE(OperationsRelais::poserRelais(*etat, {QStringLiteral("gaston"), false, DeclencheurRelais::fini, {A::Prevenir{}}}));
    EXPECT_EQ(parole->dites.value(0), QStringLiteral("Je ne vois pas de session « gaston » ouverte."));
    EXPECT_TRUE(store().file().isEmpty());

    const Relais r = armer(QStringLiteral("merlin"), DeclencheurRelais::fini, {A::Prevenir{}});
    EXPECT_EQ(r.source, (SourceRelais{SourceRelais::Terminal{QStringLiteral("Merlin")}}));
    EXPECT_EQ(ligneHistorique(), QStringLiteral("✓ Relais armé : Merlin quand il finit → vous prévenir"));
    EXPECT_EQ(parole->dites.last(), QStringLiteral("Entendu : Merlin quand il finit → vous prévenir."));
    EXPECT_LT(etat->geo().cardOrder.value(QStringLiteral("card.relais")), 4);
    EXPECT_EQ(etat->geo().cardColumn.value(QStringLiteral("card.relais"), -1), 0);
}

TEST_F(RelaisRunnerTest, WhenEachTriggerHolds)
{
    const struct {
        const char *cas;
        DeclencheurRelais declencheur;
        std::function<void()> situation;
        bool tire;
    } cas[] = {
        {"working, calm 89 s", DeclencheurRelais::fini,
         [this] { ecrireStatut("term.1", StatutExact::travaille); horloge->avancer(89s); }, false},
        {"working, calm 90 s", DeclencheurRelais::fini,
         [this] { ecrireStatut("term.1", StatutExact::travaille); horloge->avancer(90s); }, true},
        {"hooks said done 3 s ago", DeclencheurRelais::fini,
         [this] { ecrireStatut("term.1", StatutExact::fini); horloge->avancer(3s); }, true},
        {"ended: done at once", DeclencheurRelais::fini,
         [this] { modifier("term.1", [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{0}; }); }, true},
        {"ended: never in need", DeclencheurRelais::besoin,
         [this] { modifier("term.1", [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{0}; s.attendReponse = true; }); }, false},
        {"waiting for an answer", DeclencheurRelais::besoin,
         [this] { modifier("term.1", [](SessionTerminal &s) { s.attendReponse = true; }); }, true},
        {"hooks say it needs you", DeclencheurRelais::besoin,
         [this] { ecrireStatut("term.1", StatutExact::besoinDeVous); }, true},
        {"the session is gone", DeclencheurRelais::fini,
         [this] { etat->terminaux().setSessions({}); horloge->avancer(3600s); }, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        SetUp();
        const Relais r = armer(QStringLiteral("Merlin"), c.declencheur, {A::Prevenir{}});
        c.situation();
        runner().passe(horloge->maintenant());
        EXPECT_EQ(store().relais(r.id)->etat, c.tire ? EtatRelais::fait : EtatRelais::arme);
    }
}

// The cockpit's own runner, its hook as the state plugs it: the night watch is forced.
TEST_F(RelaisRunnerTest, AGoToSleepRelayForcesTheNightWatch)
{
    const Relais dodo = armer(QStringLiteral("Merlin"), DeclencheurRelais::fini, {A::Dormir{}});
    modifier("term.1", [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{0}; });
    runner().passe(horloge->maintenant());
    EXPECT_EQ(store().relais(dodo.id)->etat, EtatRelais::fait);
    EXPECT_TRUE(etat->veilleuse());
    EXPECT_EQ(etat->veille().veilleuseOverride, VeilleuseOverride::force);
    EXPECT_EQ(parole->dites.last(), QStringLiteral("Bonne nuit — je veille."));
}

TEST_F(RelaisRunnerTest, EachActionAndWhatItSays)
{
    // A need is told as a need, not as an end.
    const Relais besoin = armer(QStringLiteral("Merlin"), DeclencheurRelais::besoin, {A::Prevenir{}});
    modifier("term.1", [](SessionTerminal &s) { s.attendReponse = true; });
    runner().passe(horloge->maintenant());
    EXPECT_EQ(parole->dites.last(), QStringLiteral("Merlin a besoin de vous."));
    EXPECT_EQ(ligneHistorique(), QStringLiteral("✓ Relais : Merlin quand il a besoin de vous → vous prévenir"));
    modifier("term.1", [](SessionTerminal &s) { s.attendReponse = false; s.vie = EtatsTerminal::Termine{0}; });

    const Relais fin = armer(QStringLiteral("Merlin"), DeclencheurRelais::fini, {A::Prevenir{}});
    bool dort = false;
    runner().crochets.commandeVeille = [&] { dort = true; };
    const Relais dodo = armer(QStringLiteral("Merlin"), DeclencheurRelais::fini, {A::Dormir{}});
    const Relais envoi = armer(QStringLiteral("Merlin"), DeclencheurRelais::fini, {A::Envoyer{QStringLiteral("arthur"), QStringLiteral("relance les tests")}});
    const Relais ferme = armer(QStringLiteral("Merlin"), DeclencheurRelais::fini, {A::Envoyer{QStringLiteral("Gaston"), QStringLiteral("x")}});
    const Relais consigne = armer(QStringLiteral("Merlin"), DeclencheurRelais::fini, {A::Consigne{QStringLiteral("Relis le module de paiement")}});
    horloge->avancer(1s);
    runner().passe(horloge->maintenant());

    EXPECT_TRUE(parole->dites.contains(QStringLiteral("C'est fini.")));
    EXPECT_TRUE(dort);
    EXPECT_TRUE(surfaces.value("term.2")->ecran.contains(QStringLiteral("relance les tests")));
    const Relais sansEffet = *store().relais(ferme.id);
    EXPECT_EQ(sansEffet.etat, EtatRelais::echoue);
    EXPECT_EQ(sansEffet.raison, QStringLiteral("« Gaston » n'est pas une session ouverte."));
    EXPECT_EQ(sansEffet.tireA, horloge->maintenant());
    bool ligneEchec = false;
    for (const HistoryEntry &h : etat->history())
        ligneEchec |= h.text == QStringLiteral("Relais sans effet : Merlin quand il finit → envoyer à Gaston : x — « Gaston » n'est pas une session ouverte.");
    EXPECT_TRUE(ligneEchec);
    for (const Relais &r : {besoin, fin, dodo, envoi, consigne})
        EXPECT_EQ(store().relais(r.id)->etat, EtatRelais::fait) << r.ligne().toStdString();
    const Mission m = etat->missionStore().missions().first();
    EXPECT_EQ(m.demande, QStringLiteral("Relis le module de paiement"));
    ASSERT_EQ(m.taches.size(), 1);
    EXPECT_TRUE(wxtest::attendre([&] { return executeur->enCours.contains(QStringLiteral("Relis le module de paiement")); }));
    executeur->toutLiberer();
    EXPECT_TRUE(wxtest::attendre([&] { return executeur->journal.contains(QStringLiteral("fin:Relis le module de paiement")); }));
}

TEST_F(RelaisRunnerTest, AQueuedDeliveryRefusedLaterTurnsTheRelayFailed)
{
    modifier("term.2", [](SessionTerminal &s) { s.preteA.reset(); s.derniereActivite = std::nullopt; s.vie = EtatsTerminal::Demarrage{}; });
    const Relais r = armer(QStringLiteral("Merlin"), DeclencheurRelais::fini, {A::Envoyer{QStringLiteral("Arthur"), QStringLiteral("relance")}});
    modifier("term.1", [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{0}; });
    runner().passe(horloge->maintenant());
    ASSERT_EQ(store().relais(r.id)->etat, EtatRelais::fait) << "queued counts as done";
    etat->posteTerminaux().fermerTerminal(QStringLiteral("term.2"));
    const Relais apres = *store().relais(r.id);
    EXPECT_EQ(apres.etat, EtatRelais::echoue);
    ASSERT_TRUE(apres.raison);
    EXPECT_TRUE(std::any_of(etat->history().begin(), etat->history().end(), [&](const HistoryEntry &h) {
        return h.glyph == u"✕" && h.text == QStringLiteral("Relais sans effet — ") + *apres.raison;
    }));
}

TEST_F(RelaisRunnerTest, AMissionRelayArmedWithNoMissionWaitsForAMissionMadeAfterIt)
{
    Mission vieille = MissionDeFond::creer(QStringLiteral("vieille"), QStringLiteral("v"), QStringLiteral("v"), ExecuteurCible::Auto, horloge->maintenant());
    vieille.taches.first().etat = EtatTache::Terminee;
    vieille.statut = EtatMission::Terminee;
    etat->missionStore().ajouter(vieille);
    horloge->avancer(10s);
    const Relais r = armer(QStringLiteral("la mission"), DeclencheurRelais::fini, {A::Prevenir{}});
    EXPECT_EQ(r.source, (SourceRelais{SourceRelais::Mission{QString()}}));
    runner().passe(horloge->maintenant());
    EXPECT_EQ(store().relais(r.id)->etat, EtatRelais::arme) << "an old finished mission is not the one awaited";

    horloge->avancer(10s);
    Mission neuve = MissionDeFond::creer(QStringLiteral("neuve"), QStringLiteral("n"), QStringLiteral("n"), ExecuteurCible::Auto, horloge->maintenant());
    etat->missionStore().ajouter(neuve);
    runner().passe(horloge->maintenant());
    EXPECT_EQ(store().relais(r.id)->etat, EtatRelais::arme);
    etat->missionStore().maj(neuve.id, [](Mission &m) { m.taches.first().etat = EtatTache::Terminee; });
    runner().passe(horloge->maintenant());
    EXPECT_EQ(store().relais(r.id)->etat, EtatRelais::fait);

    // Armed while a mission runs, it is that mission's.
    Mission courante = MissionDeFond::creer(QStringLiteral("courante"), QStringLiteral("c"), QStringLiteral("c"), ExecuteurCible::Auto, horloge->maintenant());
    courante.taches.first().etat = EtatTache::Active;
    courante.statut = EtatMission::EnCours;
    etat->missionStore().ajouter(courante);
    EXPECT_EQ(armer(QStringLiteral("la mission"), DeclencheurRelais::fini, {A::Prevenir{}}).source,
              SourceRelais{SourceRelais::Mission{courante.id}});
}

TEST_F(RelaisRunnerTest, CancellingPruningAndTheCardsPlace)
{
    QList<Relais> armes;
    for (int i = 0; i < 3; ++i)
        armes << armer(QStringLiteral("Merlin"), DeclencheurRelais::besoin, {A::Prevenir{}});
    const Relais arthur = armer(QStringLiteral("Arthur"), DeclencheurRelais::fini, {A::Prevenir{}});
    modifier("term.2", [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{0}; });
    runner().passe(horloge->maintenant());
    ASSERT_EQ(store().relais(arthur.id)->etat, EtatRelais::fait);

    EXPECT_EQ(OperationsRelais::annulerRelais(*etat, QStringLiteral("Arthur")), 0);
    EXPECT_EQ(parole->dites.last(), QStringLiteral("Aucun relais sur Arthur."));
    EXPECT_EQ(OperationsRelais::annulerRelais(*etat, QString()), 3);
    EXPECT_EQ(parole->dites.last(), QStringLiteral("3 relais annulé(s)."));
    EXPECT_EQ(OperationsRelais::annulerRelais(*etat, QString()), 0);
    EXPECT_EQ(parole->dites.last(), QStringLiteral("Aucun relais armé."));
    EXPECT_EQ(store().annuler({arthur.id, QStringLiteral("inconnu")}), 0) << "a final relay stays final";

    // Final relays stay a day, counted from their fire, and the card with them.
    etat->geo().setPosition(QStringLiteral("card.relais"), {100, 100});
    horloge->avancer(std::chrono::seconds(RelaisStore::conservationSecondes));
    OperationsRelais::rafraichirRelais(*etat);
    EXPECT_EQ(store().file().size(), 4) << "not at exactly a day";
    horloge->avancer(1s);
    OperationsRelais::rafraichirRelais(*etat);
    EXPECT_TRUE(store().file().isEmpty());
    EXPECT_FALSE(etat->geo().positions().contains(QStringLiteral("card.relais")));

    // An armed relay is never pruned, and re-adding one replaces it where it stands.
    const Relais a = armer(QStringLiteral("Merlin"), DeclencheurRelais::fini, {A::Prevenir{}});
    const Relais b = armer(QStringLiteral("Arthur"), DeclencheurRelais::fini, {A::Prevenir{}});
    horloge->avancer(std::chrono::hours(24 * 30));
    OperationsRelais::rafraichirRelais(*etat);
    Relais a2 = a;
    a2.action = {A::Dormir{}};
    store().ajouter(a2);
    EXPECT_EQ(store().file(), (QList<Relais>{a2, b}));
}

TEST_F(RelaisRunnerTest, RelaysAndJobsOutliveARestartAndBadEntriesCostOnlyThemselves)
{
    const Relais r = armer(QStringLiteral("Merlin"), DeclencheurRelais::besoin, {A::Envoyer{QStringLiteral("Arthur"), QStringLiteral("aide-le")}});
    etat->persistSessionNow();
    QFile f(fichierSession());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    QJsonArray relais = o.value(QStringLiteral("relais")).toArray();
    relais.append(17);
    relais.append(QJsonObject{{QStringLiteral("etat"), QStringLiteral("inconnu")}, {QStringLiteral("sourceValeur"), QStringLiteral("Lyre")}});
    o.insert(QStringLiteral("relais"), relais);
    o.insert(QStringLiteral("jobs"), QJsonArray{QStringLiteral("pas un job"),
                                                 QJsonObject{{QStringLiteral("titre"), QStringLiteral("revue")},
                                                             {QStringLiteral("actif"), true},
                                                             {QStringLiteral("planningType"), QStringLiteral("quotidien")},
                                                             {QStringLiteral("heure"), 99}}});
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(o).toJson());
    f.close();

    AppState &app = redemarrer();
    ASSERT_EQ(app.relaisStore().file().size(), 2);
    EXPECT_EQ(app.relaisStore().file().first(), r);
    EXPECT_EQ(app.relaisStore().file().last().etat, EtatRelais::arme);
    ASSERT_EQ(app.jobs().jobs().size(), 1);
    EXPECT_EQ(app.jobs().jobs().first().planning, (JobPlanning{JobPlanning::Quotidien{23, 0}}));
    app.persistSessionNow();
    QFile g(fichierSession());
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QJsonObject relu = QJsonDocument::fromJson(g.readAll()).object();
    EXPECT_EQ(relu.value(QStringLiteral("relais")).toArray().size(), 2);
    EXPECT_EQ(relu.value(QStringLiteral("jobs")).toArray().size(), 1);
}

// Relays that fire together go in turns: a bounded number a pass, the GUI thread given back
// between passes, their missions each taking a slot of the start governor, one task played at a
// time; past the most one terminal may carry, arming is refused with a sentence.
TEST_F(RelaisRunnerTest, ManyRelaysOnOneTerminalFireInTurnsWithinTheStartGovernor)
{
    executeur->bloquer = true;
    QStringList ids;
    for (int i = 0; i < RelaisStore::maxParSource; ++i)
        ids << armer(QStringLiteral("Merlin"), DeclencheurRelais::fini, {A::Consigne{QStringLiteral("ok %1").arg(i)}}).id;
    const qsizetype lignes = etat->history().size();
    EXPECT_FALSE(OperationsRelais::poserRelais(
        *etat, RelaisDicte{QStringLiteral("merlin"), false, DeclencheurRelais::fini, {A::Consigne{QStringLiteral("ok de trop")}}}));
    const QString refus = QStringLiteral("Merlin porte déjà 32 relais armés, le plus qu'une source peut porter : annulez-en un avant "
                                         "d'en poser un autre.");
    EXPECT_EQ(parole->dites.last(), refus);
    EXPECT_EQ(ligneHistorique(), QStringLiteral("✕ ") + refus);
    EXPECT_EQ(etat->history().size(), lignes + 1);
    EXPECT_EQ(store().armesSur({SourceRelais::Terminal{QStringLiteral("Merlin")}}), RelaisStore::maxParSource);
    // Another terminal has its own count.
    EXPECT_TRUE(OperationsRelais::poserRelais(*etat, RelaisDicte{QStringLiteral("arthur"), false, DeclencheurRelais::besoin, {A::Prevenir{}}}));

    modifier("term.1", [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{0}; });
    GouverneurDemarrages &gouverneur = etat->posteTerminaux().gouverneur();
    const auto faits = [&] {
        return std::count_if(ids.begin(), ids.end(), [&](const QString &id) { return store().relais(id)->etat == EtatRelais::fait; });
    };
    const auto debout = [&] {
        return std::count_if(etat->missionStore().missions().begin(), etat->missionStore().missions().end(), [](const Mission &m) {
            const EtatMission e = MissionCalcul::statut(m);
            return e == EtatMission::Planifiee || e == EtatMission::EnCours || e == EtatMission::BesoinHumain;
        });
    };
    const auto aucune = [](const QString &) { return false; };
    QStringList joues;
    qsizetype avant = 0;
    int passes = 0;
    while (joues.size() < ids.size() && passes++ < 8 * RelaisStore::maxParSource) {
        runner().passe(horloge->maintenant());
        EXPECT_LE(gouverneur.actifs().size(), gouverneur.cap);
        EXPECT_LE(faits() - avant, RelaisRunner::parPasse);
        EXPECT_LE(debout(), RelaisRunner::missionsMax);
        // Each relay is done or waiting its turn, none lost.
        EXPECT_EQ(faits() + runner().enFile().size() + gouverneur.enFile().size(), ids.size());
        // Between passes the event loop runs: what the door hands the GUI thread is served.
        bool rendu = false;
        QMetaObject::invokeMethod(etat.get(), [&] { rendu = true; }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        EXPECT_TRUE(rendu);
        EXPECT_LE(executeur->enCours.size(), 1) << "one task of the role at a time";
        // The mission being played ends; its relay's successors may then fire.
        if (wxtest::attendre([&] { return !executeur->enCours.isEmpty(); })) {
            const QString titre = executeur->enCours.keys().first();
            joues << titre;
            executeur->liberer(titre);
            wxtest::attendre([&] { return debout() < RelaisRunner::missionsMax || faits() == ids.size(); });
        }
        avant = faits();
        horloge->avancer(1s);
        gouverneur.passe(horloge->maintenant(), aucune, aucune);
    }
    EXPECT_EQ(faits(), ids.size());
    EXPECT_TRUE(runner().enFile().isEmpty());
    EXPECT_TRUE(runner().enVol().isEmpty());
    EXPECT_EQ(etat->missionStore().missions().size(), ids.size());
    // Every mission was played once, in the order its relay was armed.
    QStringList attendus;
    for (int i = 0; i < ids.size(); ++i)
        attendus << QStringLiteral("ok %1").arg(i);
    EXPECT_EQ(joues, attendus);
}

TEST_F(RelaisRunnerTest, ASessionFileWithTooManyRelaysKeepsTheFirstAndSaysHowManyWentAside)
{
    QList<Relais> file;
    const QDateTime t = horloge->maintenant();
    for (int i = 0; i < 2000; ++i) {
        Relais r;
        r.id = QStringLiteral("r%1").arg(i);
        r.source = {SourceRelais::Terminal{i % 2 ? QStringLiteral("Arthur") : QStringLiteral("Merlin")}};
        r.action = {A::Consigne{QStringLiteral("ok %1").arg(i)}};
        r.creeA = t;
        // Final relays are not counted: they fire no more.
        r.etat = i < 10 ? EtatRelais::fait : EtatRelais::arme;
        file << r;
    }
    store().setFile(file);
    etat->persistSessionNow();

    AppState &app = redemarrer();
    const QList<Relais> lus = app.relaisStore().file();
    EXPECT_EQ(lus.size(), 10 + 2 * RelaisStore::maxParSource);
    EXPECT_EQ(lus.mid(0, 10), file.mid(0, 10));
    EXPECT_EQ(app.relaisStore().armesSur({SourceRelais::Terminal{QStringLiteral("Merlin")}}), RelaisStore::maxParSource);
    EXPECT_EQ(lus.at(10), file.at(10)) << "the first armed ones are kept";
    const qint64 aPart = 2000 - 10 - 2 * RelaisStore::maxParSource;
    EXPECT_TRUE(std::any_of(app.history().begin(), app.history().end(), [&](const HistoryEntry &h) {
        return h.glyph == u"✕" && h.text == Lf(QStringLiteral("%lld relais armés mis de côté au chargement : %lld au plus "
                                                              "par source, les premiers gardés."),
                                                aPart, qint64(32));
    }));
}

} // namespace
