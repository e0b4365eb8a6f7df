#include "headless/Comptes.h"

#include "support/EnFrancais.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

BrainQuota lecture(const QString &cle, QList<double> pourcents)
{
    BrainQuota q;
    q.brain = cle;
    for (double p : pourcents)
        q.fenetres.append(QuotaFenetre{QStringLiteral("5h"), p, std::nullopt});
    return q;
}

class ComptesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dossier.isValid()); }

    // A and B added, A active, routing on.
    void deuxComptes(bool route = true)
    {
        EtatComptesClaude etat;
        etat.comptes = {CompteClaude{"a", "A", dossier.filePath("comptes-claude/a")},
                        CompteClaude{"b", "B", dossier.filePath("comptes-claude/b")}};
        etat.actifID = "a";
        etat.autoRoute = route;
        Comptes::enregistrer(claude, etat, reglages);
    }

    QMap<QString, BrainQuota> lectures(std::optional<double> stock, std::optional<double> a, std::optional<double> b)
    {
        QMap<QString, BrainQuota> m;
        for (auto [id, p] : {std::pair{"stock", stock}, std::pair{"a", a}, std::pair{"b", b}})
            if (p)
                m.insert(QStringLiteral("claude#") + id, lecture(QStringLiteral("claude#") + id, {10, *p}));
        return m;
    }

    QMap<QString, QString> env(const QMap<QString, BrainQuota> &l) { return Comptes::envSupplement("claude", reglages, l); }

    QTemporaryDir dossier;
    QSettings reglages{dossier.filePath("r.ini"), QSettings::IniFormat};
    const FicheComptesCLI &claude = ComptesCLI::claude();
};

TEST_F(ComptesTest, RoutingPicksTheAccountToServe)
{
    EXPECT_TRUE(env(lectures(100, std::nullopt, std::nullopt)).isEmpty()); // nothing stored
    EtatComptesClaude seul;
    seul.autoRoute = true;
    Comptes::enregistrer(claude, seul, reglages);
    EXPECT_TRUE(reglages.contains("claude.comptes.v1"));
    EXPECT_TRUE(env({}).isEmpty());

    deuxComptes();
    const QString a = dossier.filePath("comptes-claude/a"), b = dossier.filePath("comptes-claude/b");
    struct Cas {
        std::optional<double> stock, a, b;
        QString attendu; // empty: the stock configuration
    } cas[] = {
        {std::nullopt, 97, 40, b},
        {std::nullopt, 97, std::nullopt, a},
        {10, 97, 40, ""},
        {std::nullopt, 95, 40, b},
        {std::nullopt, 94.9, 40, a},
        {std::nullopt, std::nullopt, 40, a},
    };
    for (const Cas &c : cas) {
        const auto e = env(lectures(c.stock, c.a, c.b));
        EXPECT_EQ(e.value("CLAUDE_CONFIG_DIR"), c.attendu) << c.a.value_or(-1);
        EXPECT_EQ(e.size(), c.attendu.isEmpty() ? 0 : 1);
    }
    // A reading without windows is known usage 0, so it may be chosen.
    QMap<QString, BrainQuota> l = lectures(std::nullopt, 99, std::nullopt);
    l.insert("claude#b", lecture("claude#b", {}));
    EXPECT_EQ(env(l).value("CLAUDE_CONFIG_DIR"), b);
    // Routing off: the active account whatever its usage; a vanished active id: stock.
    deuxComptes(false);
    EXPECT_EQ(env(lectures(std::nullopt, 100, 0)).value("CLAUDE_CONFIG_DIR"), a);
    Comptes::activer(claude, "zz", reglages);
    EXPECT_EQ(Comptes::charger(claude, reglages).actifID, "a");
    EtatComptesClaude perdu = Comptes::charger(claude, reglages);
    perdu.actifID = "disparu";
    EXPECT_EQ(Comptes::compteAServir(claude, perdu, {})->id, "stock");
    // Another tool gets nothing; the same id under codex keeps its own reading key.
    EXPECT_TRUE(Comptes::envSupplement("gemini", reglages, {}).isEmpty());
    EXPECT_NE(Comptes::cleQuota(claude, "x"), Comptes::cleQuota(ComptesCLI::codex(), "x"));
}

TEST_F(ComptesTest, EditingTheStoredState)
{
    wxtest::EnFrancais fr; // the own account's default name is compared in French
    deuxComptes();
    Comptes::retirer(claude, "stock", reglages);
    EXPECT_EQ(Comptes::charger(claude, reglages).comptes.size(), 2);
    Comptes::retirer(claude, "a", reglages);
    EtatComptesClaude etat = Comptes::charger(claude, reglages);
    EXPECT_EQ(etat.actifID, "stock");
    ASSERT_EQ(etat.comptes.size(), 1);
    Comptes::activer(claude, "b", reglages);
    EXPECT_EQ(Comptes::charger(claude, reglages).actifID, "b");
    Comptes::activer(claude, "stock", reglages);
    EXPECT_EQ(Comptes::charger(claude, reglages).actifID, "stock");

    Comptes::renommer(claude, "b", "  Perso\t", reglages);
    EXPECT_EQ(Comptes::charger(claude, reglages).comptes.first().nom, "Perso");
    Comptes::renommer(claude, "stock", "Travail", reglages);
    EXPECT_EQ(Comptes::compteStock(Comptes::charger(claude, reglages)).nom, "Travail");
    Comptes::renommer(claude, "stock", "   ", reglages);
    EXPECT_EQ(Comptes::charger(claude, reglages).nomStock, "Travail");
    Comptes::renommer(claude, "stock", " Principal ", reglages);
    EXPECT_EQ(Comptes::charger(claude, reglages).nomStock, std::nullopt);

    // Nothing left to keep: the key goes.
    Comptes::retirer(claude, "b", reglages);
    EtatComptesClaude vide = Comptes::charger(claude, reglages);
    vide.autoRoute = false;
    Comptes::enregistrer(claude, vide, reglages);
    EXPECT_FALSE(reglages.contains("claude.comptes.v1"));
}

TEST_F(ComptesTest, StoredStateThatDoesNotReadIsTheDefault)
{
    EtatComptesClaude etat;
    etat.comptes = {CompteClaude{"x", "X", std::nullopt}};
    etat.nomStock = "S";
    EXPECT_EQ(EtatComptesClaude::depuisJson(etat.versJson()), etat);
    for (const char *texte : {"{", "[]", R"({"comptes":[],"actifID":"stock"})",
                              R"({"comptes":[{"id":"x"}],"actifID":"stock","autoRoute":false})",
                              R"({"comptes":[],"actifID":3,"autoRoute":false})"}) {
        reglages.setValue("codex.comptes.v1", QByteArray(texte));
        EXPECT_EQ(Comptes::charger(ComptesCLI::codex(), reglages), EtatComptesClaude{}) << texte;
    }
}

// The folders will hold login tokens: nobody else may read them.
TEST_F(ComptesTest, AccountFoldersAreOwnerOnly)
{
    const auto chemin = Comptes::dossierPour(claude, "a1", dossier.path());
    ASSERT_TRUE(chemin);
    EXPECT_EQ(*chemin, dossier.filePath("comptes-claude/a1"));
    const auto prive = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString &d : {*chemin, dossier.filePath("comptes-claude")}) {
        const auto p = QFileInfo(d).permissions();
        EXPECT_EQ(p & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser), prive) << d.toStdString();
    }
    EXPECT_TRUE(Comptes::dossierPour(claude, "a1", dossier.path())); // again: fine
}

} // namespace
