#include "voice/AnnoncesTaches.h"

#include "support/EnFrancais.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using G = EvenementAnnonce::Genre;

EvenementAnnonce fini(const QString &agent, std::optional<QString> titre = std::nullopt, QString scene = {},
                      bool aLEcran = true)
{
    return {agent, G::fini, std::move(titre), std::move(scene), aLEcran};
}

EvenementAnnonce besoin(const QString &agent, std::optional<QString> titre = std::nullopt)
{
    return {agent, G::besoin, std::move(titre), {}, true};
}

} // namespace

TEST(AnnoncesTaches, BuildsTheLineAndTheSpokenParagraph)
{
    const wxtest::EnFrancais enFrancais;
    struct Cas {
        QList<EvenementAnnonce> evenements;
        QString ligne;
        QString phrase;
    };
    const QList<Cas> cas{
        {{}, "", ""},
        {{fini("Ada")}, "Ada a fini.", "Ada a fini."},
        {{fini("Ada", "Tests verts", "Backend", false), besoin("Bob"), besoin("Cy")},
         "Ada a fini — Tests verts, sur la scène Backend · Bob et Cy ont besoin de vous.",
         "Ada a fini — Tests verts, sur la scène Backend. Bob et Cy ont besoin de vous."},
        {{fini("Ada", std::nullopt, "", false)}, "Ada a fini.", "Ada a fini."},
        {{fini("Ada", "Un"), fini("Bob", "Deux", "Front", false)}, "Ada et Bob ont fini.", "Ada et Bob ont fini."},
        {{besoin("Ada", "Titre")}, "Ada a besoin de vous.", "Ada a besoin de vous."},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(AnnoncesTaches::ligne(c.evenements), c.ligne);
        EXPECT_EQ(PhrasesRepli::phrase(c.evenements), c.phrase);
    }
    EXPECT_TRUE(PhrasesRepli::bouts({}).isEmpty());
    EXPECT_EQ(AnnoncesTaches::enumerer({"A", "B", "C", "D"}), "A, B, C et D");
}

TEST(AnnoncesTaches, SpeaksTheInterfaceLanguage)
{
    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(AnnoncesTaches::ligne({fini("Ada", std::nullopt, "Backend", false), besoin("Bob"), besoin("Cy")}),
              "Ada has finished, on the Backend scene · Bob and Cy need you.");
    Langue::setOverride(avant);
}

namespace {

const QDateTime t0(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);

ContexteAgent terminal(const QString &id, const QString &nom)
{
    return {{SourceAnnonce::Genre::terminal, id}, nom, {}, true, std::nullopt, std::nullopt};
}

QStringList agents(const QList<EvenementAnnonce> &l)
{
    QStringList r;
    for (const EvenementAnnonce &e : l)
        r << e.agent + (e.genre == G::fini ? ":fini" : ":besoin");
    return r;
}

} // namespace

TEST(DetecteurAnnonces, ExactStatusWinsOverTheScreen)
{
    using P = PhaseAnnonce;
    using X = ExactitudeAnnonce;
    EXPECT_EQ(DetecteurAnnonces::phase(StatutExact::fini, FenetreEtat::travaille), std::pair(P::repos, X::exacte));
    EXPECT_EQ(DetecteurAnnonces::phase(StatutExact::demarre, FenetreEtat::idle), std::pair(P::demarre, X::exacte));
    EXPECT_EQ(DetecteurAnnonces::phase(std::nullopt, FenetreEtat::besoinDeVous),
              std::pair(P::besoin, X::heuristique));
    EXPECT_EQ(DetecteurAnnonces::phase(std::nullopt, FenetreEtat::idle), std::pair(P::repos, X::heuristique));
}

// An agent still drawing its first screen is starting, not working; its own status still wins.
TEST(DetecteurAnnonces, AnAgentStillStartingIsNotWorking)
{
    using P = PhaseAnnonce;
    using X = ExactitudeAnnonce;
    EXPECT_EQ(DetecteurAnnonces::phase(std::nullopt, FenetreEtat::travaille, true),
              std::pair(P::demarre, X::heuristique));
    EXPECT_EQ(DetecteurAnnonces::phase(std::nullopt, FenetreEtat::travaille, false),
              std::pair(P::travaille, X::heuristique));
    EXPECT_EQ(DetecteurAnnonces::phase(StatutExact::travaille, FenetreEtat::idle, true),
              std::pair(P::travaille, X::exacte));
}

// Two-second ticks, as the terminal tick runs them.
TEST(SuiviAnnonces, AnnouncesAFinishOnceAfterQuietAndTheGate)
{
    using P = PhaseAnnonce;
    using X = ExactitudeAnnonce;
    struct Cas {
        const char *nom;
        X exactitude;
        int secondesAttendues; // from the first tick at rest, -1: never
        bool travailleAvant = true;
    };
    for (const Cas c : {Cas{"exacte", X::exacte, 6}, Cas{"ecran", X::heuristique, 22},
                        Cas{"jamais vu travailler", X::exacte, -1, false}}) {
        SuiviAnnonces s;
        const ContexteAgent ada = terminal("s1", "Ada");
        QDateTime t = t0;
        if (c.travailleAvant) {
            for (int i = 0; i < 3; ++i, t = t.addSecs(2))
                s.avancer(ada, P::travaille, c.exactitude, 0, t);
        }
        const QDateTime repos = t;
        int annonceA = -1;
        for (int i = 0; i < 40 && annonceA < 0; ++i, t = t.addSecs(2)) {
            s.avancer(ada, P::repos, c.exactitude, double(repos.secsTo(t)), t);
            const auto lot = s.porte.flush(false, t);
            if (!lot.isEmpty()) {
                EXPECT_EQ(agents(lot), QStringList{"Ada:fini"}) << c.nom;
                annonceA = int(repos.secsTo(t));
            }
        }
        EXPECT_EQ(annonceA, c.secondesAttendues) << c.nom;
        EXPECT_TRUE(s.porte.attente.isEmpty()) << c.nom;
    }
}

TEST(SuiviAnnonces, RequestsAreSaidOncePerWaitAndFinishesTogether)
{
    const wxtest::EnFrancais enFrancais;
    using P = PhaseAnnonce;
    using X = ExactitudeAnnonce;
    SuiviAnnonces s;
    const ContexteAgent a = terminal("a", "A"), b = terminal("b", "B");
    s.avancer(a, P::besoin, X::heuristique, 0, t0);
    s.avancer(a, P::besoin, X::heuristique, 0, t0.addSecs(2));
    EXPECT_EQ(agents(s.porte.flush(false, t0.addSecs(4))), QStringList{"A:besoin"});
    // Seen working only briefly on screen evidence: the next request is still the same wait.
    s.avancer(a, P::travaille, X::heuristique, 0, t0.addSecs(6));
    s.avancer(a, P::besoin, X::heuristique, 0, t0.addSecs(8));
    EXPECT_TRUE(s.porte.attente.isEmpty());

    for (const ContexteAgent &c : {a, b})
        s.avancer(c, P::travaille, X::exacte, 0, t0.addSecs(10));
    s.avancer(a, P::repos, X::exacte, 5, t0.addSecs(20));
    s.avancer(b, P::repos, X::exacte, 5, t0.addMSecs(20'900));
    EXPECT_TRUE(s.porte.flush(false, t0.addSecs(22)).isEmpty());
    const auto lot = s.porte.flush(false, t0.addMSecs(22'900));
    EXPECT_EQ(AnnoncesTaches::ligne(lot), "A et B ont fini.");
    EXPECT_TRUE(s.tousAuRepos());
}

TEST(PorteAnnonces, HoldsWhileBusyDropsStaleAndKeepsTheNewestEight)
{
    PorteAnnonces p;
    EvenementAnnonce e = fini("Ada");
    e.source = {SourceAnnonce::Genre::terminal, "s1"};
    e.a = t0;
    p.retenir(e);
    p.retenir(e); // same source and kind already waiting
    EvenementAnnonce hermes = e;
    hermes.source = {SourceAnnonce::Genre::hermes, "h"};
    p.retenir(hermes);
    EXPECT_EQ(p.attente.size(), 1);
    EXPECT_TRUE(p.flush(true, t0.addSecs(30)).isEmpty());
    EXPECT_EQ(p.flush(false, t0.addSecs(31)).size(), 1);

    p.retenir(e);
    EXPECT_TRUE(p.flush(true, t0.addSecs(100)).isEmpty());
    EXPECT_TRUE(p.flush(false, t0.addSecs(121)).isEmpty());
    EXPECT_TRUE(p.attente.isEmpty());

    for (int i = 0; i < 9; ++i) {
        EvenementAnnonce n = fini(QString::number(i));
        n.source = {SourceAnnonce::Genre::terminal, QString::number(i)};
        n.a = t0;
        p.retenir(n);
    }
    ASSERT_EQ(p.attente.size(), 8);
    EXPECT_EQ(p.attente.first().agent, "1");
}

TEST(SuiviAnnonces, ForgetsAgentsThatNoLongerExist)
{
    SuiviAnnonces s;
    s.avancer(terminal("ferme", "Zed"), PhaseAnnonce::travaille, ExactitudeAnnonce::exacte, 0, t0);
    s.avancer(terminal("ouvert", "Ada"), PhaseAnnonce::repos, ExactitudeAnnonce::exacte, 0, t0);
    EXPECT_FALSE(s.tousAuRepos());
    s.garderSeulement({"term:ouvert"});
    EXPECT_TRUE(s.tousAuRepos());
}
