#include "kit/companions/HumeurCompagnon.h"

#include <gtest/gtest.h>

namespace {

const QDateTime maintenant = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

struct Cas {
    const char *quoi;
    SignauxCompagnon signaux;
    HumeurCompagnon attendue;
};

QDateTime ilYA(double secondes) { return maintenant.addMSecs(qint64(-secondes * 1000)); }

TEST(HumeurCompagnon, TheFirstSignalThatHoldsGivesTheMood)
{
    using enum HumeurCompagnon;
    const Cas cas[] = {
        {"nothing at all", {}, repos},
        {"74.9 s idle", {.inactifDepuis = 74.9}, repos},
        {"75 s idle", {.inactifDepuis = 75}, somnolence},
        {"240 s idle", {.inactifDepuis = 240}, sommeil},
        {"a failure 44 s ago outranks work and waiting",
         {.agentsActifs = 2, .attenteHumain = true, .dernierEchec = ilYA(44)}, souci},
        {"a failure 45 s ago no longer counts", {.agentsActifs = 2, .dernierEchec = ilYA(45)}, travail},
        {"a failure dated after now is recent", {.dernierEchec = ilYA(-10)}, souci},
        {"waiting outranks listening", {.ecoute = true, .attenteHumain = true}, attente},
        {"listening outranks working", {.ecoute = true, .agentsActifs = 3}, ecoute},
        {"a conversation is listening", {.conversation = true}, ecoute},
        {"the orchestrator busy", {.orchestrateurOccupe = true, .agentsActifs = 1}, reflexion},
        {"work outranks the night watch", {.agentsActifs = 1, .veilleuse = true}, travail},
        {"the night watch alone", {.veilleuse = true}, sommeil},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Humeurs::decider(c.signaux, maintenant, 45, 75, 240), c.attendue) << c.quoi;
}

TEST(HumeurCompagnon, MoodsAndExpressionsReadBackFromTheirNamesWithTheirStatus)
{
    const QList<std::pair<const char *, const char16_t *>> humeurs = {
        {"souci", u"quelque chose a échoué"}, {"attente", u"en attente de votre réponse"}, {"ecoute", u"à l'écoute"},
        {"reflexion", u"en réflexion"},       {"travail", u"au travail"},                  {"repos", u"au repos"},
        {"somnolence", u"en veille"},         {"sommeil", u"endormi"}};
    ASSERT_EQ(qsizetype(Humeurs::toutes.size()), humeurs.size());
    for (qsizetype i = 0; i < humeurs.size(); ++i) {
        const HumeurCompagnon h = Humeurs::toutes[i];
        EXPECT_EQ(Humeurs::toRaw(h), QLatin1String(humeurs[i].first));
        EXPECT_EQ(Humeurs::fromRaw(QLatin1String(humeurs[i].first)), h);
        EXPECT_EQ(Humeurs::enonce(h), QString::fromUtf16(humeurs[i].second));
    }
    EXPECT_FALSE(Humeurs::fromRaw(QStringLiteral("Repos")));

    const auto toutes = Expressions::toutes();
    ASSERT_EQ(toutes.size(), 23u);
    EXPECT_EQ(Expressions::toRaw(toutes.front()), QStringLiteral("neutre"));
    EXPECT_EQ(Expressions::toRaw(toutes.back()), QStringLiteral("minuscule"));
    const QList<std::pair<const char *, const char16_t *>> quelques = {
        {"eveille", u"au repos"}, {"clin", u"complice"}, {"balayage", u"concentré"}, {"timide", u"en retrait"},
        {"alerte", u"en alerte"}, {"minuscule", u"en sommeil"}, {"colere", u"contrarié"}};
    for (const auto &[brut, enonce] : quelques) {
        const auto e = Expressions::fromRaw(QLatin1String(brut));
        ASSERT_TRUE(e) << brut;
        EXPECT_EQ(Expressions::enonce(*e), QString::fromUtf16(enonce)) << brut;
        EXPECT_EQ(Expressions::toRaw(*e), QLatin1String(brut));
    }
    EXPECT_FALSE(Expressions::fromRaw(QStringLiteral("Neutre")));
}

} // namespace

namespace {

TEST(StyleCompagnon, StylesAreFoundByTheirExactIdAndScaleTheMoodsTiming)
{
    const struct {
        std::optional<QString> id;
        const char *attendu;
    } ids[] = {{std::nullopt, "normal"},
               {QString(), "normal"},
               {QStringLiteral("Vif"), "normal"},
               {QStringLiteral("survolte"), "survolte"},
               {QStringLiteral("assoupi"), "assoupi"}};
    for (const auto &c : ids)
        EXPECT_EQ(StyleCompagnon::parId(c.id).id, QLatin1String(c.attendu)) << c.id.value_or("(none)").toStdString();

    using enum HumeurCompagnon;
    const IntervalleAvatar vifRepos = StyleCompagnon::vif().cadence(repos);
    EXPECT_NEAR(vifRepos.bas, 4.2, 1e-12);
    EXPECT_NEAR(vifRepos.haut, 9.8, 1e-12);
    EXPECT_EQ(StyleCompagnon::assoupi().clignement(sommeil), std::nullopt);
    EXPECT_EQ(StyleCompagnon::assoupi().clignement(souci), (IntervalleAvatar{2.4 * 1.9, 5 * 1.9}));

    EXPECT_EQ(StyleCompagnon::normal().vestiaire(repos).size(), 10u);
    EXPECT_EQ(StyleCompagnon::vif().vestiaire(repos),
              (std::vector{ExpressionAvatar::attentif, ExpressionAvatar::eveille, ExpressionAvatar::concentre,
                           ExpressionAvatar::neutre}));
    for (const StyleCompagnon &s : StyleCompagnon::tous())
        EXPECT_EQ(s.vestiaire(souci), Humeurs::vestiaire(souci)) << s.id.toStdString();
    // Every mood wears something, so the engine always has an expression to draw.
    for (HumeurCompagnon h : Humeurs::toutes)
        EXPECT_FALSE(Humeurs::vestiaire(h).empty()) << Humeurs::toRaw(h).toStdString();

    const struct {
        double demandee, tenue;
    } vivacites[] = {{0.1, 0.4}, {5, 3}, {1.2, 1.2}, {-2, 0.4}};
    for (const auto &v : vivacites)
        EXPECT_EQ(StyleCompagnon(QStringLiteral("x"), v.demandee, {}).vivacite, v.tenue) << v.demandee;
}

} // namespace
