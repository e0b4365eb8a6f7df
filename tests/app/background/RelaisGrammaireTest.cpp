#include "background/RelaisGrammaire.h"

#include "intents/Intents.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime debutGrammaire(QDate(2026, 3, 14), QTime(9, 0), QTimeZone::utc());

using A = ActionRelais;

class RelaisGrammaireTest : public ::testing::Test {
protected:
    wxtest::EnFrancais fr;
    Intents::RosterImpose roster{{QStringLiteral("Merlin"), QStringLiteral("Arthur")}};
};

TEST_F(RelaisGrammaireTest, DictatedRelays)
{
    const QStringList sessions{QStringLiteral("Milan")};
    const RelaisDicte merlinFini{QStringLiteral("merlin"), false, DeclencheurRelais::fini, {A::Prevenir{}}};
    const struct {
        const char *phrase;
        std::optional<RelaisDicte> attendu;
    } cas[] = {
        {"quand Merlin a fini, préviens-moi", merlinFini},
        {"quand merlin a fini previens moi", merlinFini},
        {"  Dès que Mérlin a terminé, dis-le-moi ", merlinFini},
        {"quand Milan a fini, préviens-moi",
         RelaisDicte{QStringLiteral("milan"), false, DeclencheurRelais::fini, {A::Prevenir{}}}},
        {"quand Merlin a besoin de moi, dis à Arthur de relancer les tests",
         RelaisDicte{QStringLiteral("merlin"),
                     false,
                     DeclencheurRelais::besoin,
                     {A::Envoyer{QStringLiteral("arthur"), QStringLiteral("relancer les tests")}}}},
        {"quand Merlin a fini, lance la revue du module",
         RelaisDicte{QStringLiteral("merlin"),
                     false,
                     DeclencheurRelais::fini,
                     {A::Consigne{QStringLiteral("lance la revue du module")}}}},
        {"quand Merlin a fini relance la Revue",
         RelaisDicte{QStringLiteral("merlin"),
                     false,
                     DeclencheurRelais::fini,
                     {A::Consigne{QStringLiteral("relance la Revue")}}}},
        {"Quand la mission aura fini, va dormir",
         RelaisDicte{QStringLiteral("la mission"), true, DeclencheurRelais::fini, {A::Dormir{}}}},
        {"once the crew is done, let me know",
         RelaisDicte{QStringLiteral("la mission"), true, DeclencheurRelais::fini, {A::Prevenir{}}}},
        {"Dès que la mission est terminée, va dormir", std::nullopt},
        {"quand Gaston a fini, préviens-moi", std::nullopt},
        {"préviens-moi quand Merlin a fini", std::nullopt},
        {"quand Merlin a fini, ", std::nullopt},
        {"quand Merlin dort, préviens-moi", std::nullopt},
        {"quand a fini, préviens-moi", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(RelaisGrammaire::parse(QString::fromUtf8(c.phrase), sessions), c.attendu) << c.phrase;
}

TEST_F(RelaisGrammaireTest, CancelAndListOrders)
{
    const struct {
        const char *phrase;
        std::optional<QString> attendu;
    } annulations[] = {
        {"annule les relais", QString()},
        {"annule le relais de Merlin", QStringLiteral("merlin")},
        // The mission's relays only: the key the mission relays answer to.
        {"annule le relais de la mission", QStringLiteral("mission")},
        {"oublie les relais du crew", QStringLiteral("mission")},
        {"cancel the relay for Arthur", QStringLiteral("arthur")},
        {"annule la réunion", std::nullopt},
        {"relais annule", std::nullopt},
    };
    for (const auto &c : annulations)
        EXPECT_EQ(RelaisGrammaire::annulation(QString::fromUtf8(c.phrase)), c.attendu) << c.phrase;
    for (const char *oui : {"montre les relais", "quels relais sont armés", "list relays"})
        EXPECT_TRUE(RelaisGrammaire::listage(QString::fromUtf8(oui))) << oui;
    for (const char *non : {"relais", "montre les missions"})
        EXPECT_FALSE(RelaisGrammaire::listage(QString::fromUtf8(non))) << non;
}

TEST_F(RelaisGrammaireTest, TheGrammarHandsRelayOrdersToTheirIntents)
{
    const QStringList sessions{QStringLiteral("Merlin"), QStringLiteral("Arthur")};
    const auto ade = [&](const char *ordre) {
        return Intents::ade(QString::fromUtf8(ordre), sessions, {}, {}, {});
    };
    const auto cree = ade("quand Merlin a fini, dis à Arthur de relancer les tests");
    ASSERT_TRUE(cree && cree->si<IntentADE::CreerRelais>());
    EXPECT_EQ(cree->si<IntentADE::CreerRelais>()->relais.action,
              (A{A::Envoyer{QStringLiteral("arthur"), QStringLiteral("relancer les tests")}}));
    const auto annule = ade("annule le relais de Merlin");
    ASSERT_TRUE(annule && annule->si<IntentADE::AnnulerRelais>());
    EXPECT_EQ(annule->si<IntentADE::AnnulerRelais>()->nom, QStringLiteral("merlin"));
    const auto montre = ade("montre les relais");
    EXPECT_TRUE(montre && montre->si<IntentADE::MontrerRelais>());
}

Relais relais(const QString &nom, EtatRelais etat, QDateTime creeA, A action = {A::Prevenir{}})
{
    Relais r;
    r.id =
        QStringLiteral("R-") + nom + QString::number(int(etat)) + QString::number(creeA.toSecsSinceEpoch());
    r.source = nom == u"mission" ? SourceRelais{SourceRelais::Mission{QString()}}
                                 : SourceRelais{SourceRelais::Terminal{nom}};
    r.etat = etat;
    r.creeA = creeA;
    r.action = std::move(action);
    return r;
}

TEST_F(RelaisGrammaireTest, ArmedListsSourcesAndSummary)
{
    const Relais tard = relais(QStringLiteral("Mérlin"), EtatRelais::arme, debutGrammaire.addSecs(20));
    const Relais tot = relais(QStringLiteral("Arthur"), EtatRelais::arme, debutGrammaire);
    const Relais fait = relais(QStringLiteral("Merlin"), EtatRelais::fait, debutGrammaire.addSecs(5));
    const Relais mission = relais(QStringLiteral("mission"), EtatRelais::arme, debutGrammaire.addSecs(20));
    const QList<Relais> file{tard, tot, fait, mission};
    EXPECT_EQ(RelaisCalcul::armes(file), (QList<Relais>{tot, tard, mission}));
    EXPECT_EQ(RelaisCalcul::pourSource(file, QStringLiteral("MERLIN")), QStringList{tard.id});
    EXPECT_EQ(RelaisCalcul::pourSource(file, QStringLiteral("mission")), QStringList{mission.id});
    EXPECT_EQ(RelaisCalcul::resume({}), QStringLiteral("Aucun relais armé."));
    QList<Relais> cinq;
    for (int i = 0; i < 5; ++i)
        cinq << relais(QStringLiteral("Merlin"), EtatRelais::arme, debutGrammaire.addSecs(i));
    const QString resume = RelaisCalcul::resume(cinq);
    EXPECT_TRUE(resume.startsWith(QStringLiteral("5 relais armé(s) : "))) << resume.toStdString();
    EXPECT_EQ(resume.count(QStringLiteral(" · ")), 2);
    EXPECT_EQ(tot.ligne(), QStringLiteral("Arthur quand il finit → vous prévenir"));
    // An action's text is quoted by its first 50 characters, never half an emoji.
    const QString fusee = QStringLiteral("\U0001F680");
    EXPECT_EQ(
        relais(QStringLiteral("Arthur"), EtatRelais::arme, debutGrammaire, {A::Consigne{fusee.repeated(60)}})
            .ligne(),
        QStringLiteral("Arthur quand il finit → lancer : ") + fusee.repeated(50));
    EXPECT_EQ(relais(QStringLiteral("Arthur"), EtatRelais::arme, debutGrammaire,
                     {A::Envoyer{QStringLiteral("Merlin"), fusee.repeated(60)}})
                  .ligne(),
              QStringLiteral("Arthur quand il finit → envoyer à Merlin : ") + fusee.repeated(50));
}

TEST_F(RelaisGrammaireTest, TheJudgeOfAFinishedTerminal)
{
    const struct {
        const char *cas;
        ObservationRelais o;
        bool fini;
    } cas[] = {
        {"ended, whatever else", {StatutExact::besoinDeVous, false, 0, true}, true},
        {"waiting for an answer", {StatutExact::fini, true, 500, true}, false},
        {"hooks said done, calm 2.9 s", {StatutExact::fini, true, 2.9, false}, false},
        {"hooks said done, calm 3 s", {StatutExact::fini, true, 3, false}, true},
        {"working, calm 89 s", {StatutExact::travaille, true, 89, false}, false},
        {"working, calm 90 s", {StatutExact::travaille, true, 90, false}, true},
        {"needs you", {StatutExact::besoinDeVous, true, 1000, false}, false},
        {"no status, calm 20 s", {std::nullopt, true, 20, false}, true},
        {"no status, calm 19 s", {std::nullopt, true, 19, false}, false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(RelaisJuge::fini(c.o), c.fini) << c.cas;
    EXPECT_TRUE(RelaisJuge::declenche(DeclencheurRelais::besoin, EtatMission::BesoinHumain));
    EXPECT_FALSE(RelaisJuge::declenche(DeclencheurRelais::besoin, EtatMission::EnCours));
    for (const EtatMission e : EtatsMission::tous)
        EXPECT_EQ(RelaisJuge::declenche(DeclencheurRelais::fini, e),
                  e == EtatMission::Terminee || e == EtatMission::Annulee)
            << toRaw(e).toStdString();
}

TEST_F(RelaisGrammaireTest, RelaysReadBackEqualAndBadValuesTakeTheirDefaults)
{
    Relais plein = relais(QStringLiteral("Merlin"), EtatRelais::echoue, debutGrammaire,
                          {A::Envoyer{QStringLiteral("Arthur"), QStringLiteral("relance")}});
    plein.declencheur = DeclencheurRelais::besoin;
    plein.tireA = debutGrammaire.addSecs(3);
    plein.raison = QStringLiteral("« Arthur » n'est pas une session ouverte.");
    const QList<Relais> tous{
        plein, relais(QStringLiteral("mission"), EtatRelais::arme, debutGrammaire, {A::Dormir{}}),
        relais(QStringLiteral("Lyre"), EtatRelais::annule, debutGrammaire,
               {A::Consigne{QStringLiteral("x")}}),
        relais(QStringLiteral("Lyre"), EtatRelais::fait, debutGrammaire)};
    for (const Relais &r : tous)
        EXPECT_EQ(Relais::depuisJson(r.versJson(), debutGrammaire.addDays(3)), r) << r.ligne().toStdString();
    const QJsonObject prevenir = tous.last().versJson();
    for (const char *absente : {"tireA", "raison", "actionCible", "actionTexte"})
        EXPECT_FALSE(prevenir.contains(QLatin1StringView(absente))) << absente;

    const Relais vide = Relais::depuisJson({}, debutGrammaire);
    EXPECT_EQ(vide.id.size(), 36);
    EXPECT_EQ(vide.source, (SourceRelais{SourceRelais::Terminal{QString()}}));
    EXPECT_EQ(vide.declencheur, DeclencheurRelais::fini);
    EXPECT_EQ(vide.action, (A{A::Prevenir{}}));
    EXPECT_EQ(vide.etat, EtatRelais::arme);
    EXPECT_EQ(vide.creeA, debutGrammaire);
    const auto lire = [](const char *json) {
        return Relais::depuisJson(QJsonDocument::fromJson(json).object(), debutGrammaire);
    };
    EXPECT_EQ(lire(R"({"etat":"perdu"})").etat, EtatRelais::arme);
    EXPECT_EQ(lire(R"({"declencheur":"Besoin"})").declencheur, DeclencheurRelais::fini);
    EXPECT_EQ(lire(R"({"actionType":"exploser","sourceType":"Mission"})").action, (A{A::Prevenir{}}));
    EXPECT_EQ(lire(R"({"sourceType":"mission","sourceValeur":7})").source,
              (SourceRelais{SourceRelais::Mission{QString()}}));
}

TEST(RefusMotive, TheRefusalAndItsReason)
{
    const struct {
        const char *phrase;
        std::optional<std::pair<QString, QString>> attendu;
    } cas[] = {
        {"Refuse le déploiement parce qu'il casse la prod",
         std::pair{QStringLiteral("deploiement"), QStringLiteral("il casse la prod")}},
        {"refuse parce que trop risqué", std::pair{QStringLiteral("refuse"), QStringLiteral("trop risque")}},
        {"reject the push because tests fail",
         std::pair{QStringLiteral("push"), QStringLiteral("tests fail")}},
        {"refuse ça", std::nullopt},
        {"refuse le push car ", std::nullopt},
        {"refusez le push car non", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Intents::refusMotive(QString::fromUtf8(c.phrase)), c.attendu) << c.phrase;
}

} // namespace
