#include "missions/Approbations.h"
#include "missions/RegleApprobation.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

using P = RegleApprobation::Portee;

RegleApprobation regle(P::Seulement s, QStringList sauf = {})
{
    return {P{std::move(s)}, std::move(sauf)};
}
RegleApprobation tout(QStringList sauf = {})
{
    return {P{P::Tout{}}, std::move(sauf)};
}
RegleApprobation aucun(QStringList sauf = {})
{
    return {P{P::Aucun{}}, std::move(sauf)};
}

ActionEnAttente actionRegle(const QString &id, const QString &titre,
                            std::optional<QString> detail = std::nullopt,
                            std::optional<QString> cible = std::nullopt)
{
    ActionEnAttente a;
    a.id = id;
    a.titre = titre;
    a.detail = std::move(detail);
    a.cible = std::move(cible);
    a.categorie = ApprobationCategorie::Autre;
    a.agent = AgentKind::Codeur;
    return a;
}

QString decisions(const QList<Approbations::Decision> &d)
{
    QString s;
    for (const auto &x : d)
        s += estUnOui(x.decision) ? u'+' : u'-';
    return s;
}

} // namespace

TEST(RegleApprobation, SentencesAndTheRulesTheyState)
{
    const struct {
        const char *phrase;
        std::optional<RegleApprobation> attendue;
    } cas[] = {
        {"approuve tout", tout()},
        {"Approuve tout sauf les suppressions et le déploiement", tout({"suppressions", "deploiement"})},
        {"valide le déploiement", regle({{"deploiement"}})},
        {"approuver le déploiement", regle({{"deploiement"}})}, // "approuve" cut leaves a lone "r"
        {"approuve le push sauf main", regle({{"push"}}, {"main"})},
        {"refuse", aucun()},
        {"rejette tout", aucun()},
        {"refuse tout sauf les tests", aucun({"tests"})},
        {"approuve", tout()},
        {"ok vous validez le lot", regle({{"ok", "vous", "validez", "lot"}})},
        {"approuve et refuse", regle({{"refuse"}})},
        {"approve deploy except tests", regle({{"deploy", "except", "tests"}}, {"tests"})},
        {"approve everything but not the migrations", tout({"migrations"})},
        {"approve all apart from deletes", tout({"deletes"})},
        {"valide tout sauf ce qui ne passe pas", tout({"ce", "qui", "ne", "passe", "pas"})},
        // Whole words only: "all" inside "allow", "tout" inside "partout".
        {"allow the deploy", regle({{"deploy"}})},
        {"valide partout", regle({{"partout"}})},
        // A negated sentence states no rule: « ne valide pas le push » must not approve it.
        {"ne valide pas le push", std::nullopt},
        {"Don't approve, not now", std::nullopt},
        {"ne valide jamais les suppressions", std::nullopt},
        {"never allow deploys", std::nullopt},
        {"ferme la fenêtre", std::nullopt},
        {"", std::nullopt},
        {"   \n", std::nullopt},
    };
    for (const auto &c : cas) {
        const auto r = RegleApprobation::analyser(QString::fromUtf8(c.phrase));
        EXPECT_EQ(r, c.attendue) << c.phrase;
    }
    EXPECT_EQ(RegleApprobation::rien(), aucun());
    EXPECT_EQ(RegleApprobation::motifs(QStringLiteral("Les actions de la Forge, d'abord")),
              (QStringList{"Les", "Forge", "abord"}));
}

TEST(Approbations, DecisionsFollowTheRule)
{
    wxtest::EnFrancais fr;
    const QList<ActionEnAttente> lot{
        actionRegle("1", "Déployer en production", "kubectl apply"),
        actionRegle("2", "Supprimer la branche", std::nullopt, "main"),
        actionRegle("3", "Lancer les tests", "npm test -- --redeploy"),
        actionRegle("4", "Redeployment of staging"),
    };
    const struct {
        const char *nom;
        RegleApprobation regle;
        const char *attendu;
    } cas[] = {
        {"tout", tout(), "++++"},
        {"tout sauf main", tout({"main"}), "+-++"},
        {"tout sauf une exception au détail", tout({"kubectl"}), "-+++"},
        {"aucun", aucun(), "----"},
        {"seulement déployer", regle({{"deployer"}}), "+---"},
        // An approving word must stand whole, and not only in the detail.
        {"seulement deploy", regle({{"deploy"}}), "----"},
        {"seulement redeploy", regle({{"redeploy"}}), "----"},
        {"seulement tests, accents et casse", regle({{"TESTS"}}), "--+-"},
        {"exception plus forte", regle({{"tests"}}, {"test"}), "----"},
        {"mots trop courts", regle({{"a", "x"}}), "----"},
        {"exception trop courte ignorée", tout({"x"}), "++++"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(decisions(Approbations::decider(lot, c.regle)), QString::fromUtf8(c.attendu)) << c.nom;

    // The crew name and the category label count for approving.
    EXPECT_EQ(decisions(Approbations::decider(lot, regle({{"forge"}}))), QStringLiteral("++++"));
    EXPECT_TRUE(Approbations::decider({}, tout()).isEmpty());
    const auto d = Approbations::decider(lot, tout({"main"}));
    EXPECT_EQ(d[1], (Approbations::Decision{"2", DecisionApprobation::Refuser}));
}

TEST(Approbations, OrphanExceptionsAndSummaries)
{
    wxtest::EnFrancais fr;
    const QList<ActionEnAttente> lot{actionRegle("1", "Supprimer la branche", "git push --delete"),
                                     actionRegle("2", "Écrire le README")};
    EXPECT_EQ(Approbations::exclusionsOrphelines(lot, tout({"Écrire", "x", "deploiement", "delete"})),
              (QStringList{"x", "deploiement"}));
    EXPECT_EQ(Approbations::exclusionsOrphelines({}, tout({"a", "b"})), (QStringList{"a", "b"}));

    using D = Approbations::Decision;
    const auto oui = DecisionApprobation::Approuver;
    const auto non = DecisionApprobation::Refuser;
    EXPECT_EQ(Approbations::resume({}), QStringLiteral("0 action(s) approuvée(s)."));
    EXPECT_EQ(Approbations::resume({D{"a", oui}, D{"b", oui}}), QStringLiteral("2 action(s) approuvée(s)."));
    EXPECT_EQ(Approbations::resume({D{"a", oui}, D{"b", non}, D{"c", non}}),
              QStringLiteral("1 approuvée(s), 2 refusée(s)."));
    EXPECT_EQ(Approbations::resume({D{"a", non}}), QStringLiteral("1 action(s) refusée(s)."));
}
