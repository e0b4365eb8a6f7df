// Work handed to headless claude cards through the door, followed to its verification.
#include "../state/EtatDeTest.h"

#include "app/door/LedgerPorte.h"
#include "app/door/PorteApplication.h"
#include "headless/CarteHeadless.h"
#include "kit/agents/NommageTerminal.h"
#include "terminals/TerminauxStore.h"

#include "support/Attente.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using wxtest::u8;

QJsonValue json(const std::optional<PorteJSON> &data)
{
    if (!data)
        return {};
    return QJsonValue::fromVariant(data->versCbor().toVariant());
}

class TachesPorte : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(chantier.isValid());
        const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
        QDir().mkpath(bin);
        claude = bin + QStringLiteral("/claude");
        QFile::remove(claude);
        ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("headless/faux-claude.py")), claude));
        QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
        AppState &app = construire();
        app.terminaux().setDernierDossier(chantier.path());
        porte = std::make_unique<PorteApplication>(app);
    }
    void TearDown() override
    {
        porte.reset();
        QFile::remove(claude);
        EtatDeTest::TearDown();
    }

    ReponsePorte pondre(const QString &prompt, const QString &verify = {}, const QString &nom = {},
                        qint64 nombre = 1, const QString &cli = QStringLiteral("claude"))
    {
        return porte->pondreAgentPorte(
            {.cli = cli, .prompt = prompt, .verify = verify, .nom = nom, .nombre = nombre});
    }
    QJsonArray taches() { return json(porte->tachesPorte().data).toArray(); }
    bool toutesFinies()
    {
        for (const CarteHeadless *c : etat->cartesHeadless().cartes())
            if (c->executeur())
                return false;
        return true;
    }

    QTemporaryDir chantier;
    QString claude;
    std::unique_ptr<PorteApplication> porte;
};

TEST_F(TachesPorte, RefusalsChangeNothing)
{
    struct Cas {
        QString cli, prompt;
        bool sansClaude;
        QString erreur;
    };
    const QList<Cas> cas{
        {"claude", u8(" \n\t "), false, u8("Rien à confier : le prompt est vide.")},
        {"codex", "fais", false,
         u8("pondre_agent ne sait lancer qu'un CLI headless (claude) pour l'instant.")},
        {"claude", "fais", true, u8("Claude Code n'est pas installé sur cette machine.")},
    };
    for (const Cas &c : cas) {
        if (c.sansClaude)
            QFile::remove(claude);
        const ReponsePorte r = pondre(c.prompt, {}, {}, 1, c.cli);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.erreur);
        EXPECT_FALSE(r.spoken_text || r.data);
    }
    EXPECT_EQ(etat->cartesHeadless().nombre(), 0);
    EXPECT_EQ(etat->ledgerPorte().nombre(), 0);
    EXPECT_TRUE(etat->history().isEmpty());

    const ReponsePorte vide = porte->tachesPorte();
    EXPECT_TRUE(vide.ok);
    EXPECT_EQ(vide.spoken_text, u8("Aucune tâche pondue."));
    EXPECT_EQ(json(vide.data), QJsonArray());
}

TEST_F(TachesPorte, NamesCountsAndTheHiddenCard)
{
    const QStringList pool = NommageTerminal::pool();
    etat->ledgerPorte().setNoeudMasque(true);
    ReponsePorte r = pondre(u8("  liste  \n"), {}, QStringLiteral("Lint"), 7, QStringLiteral("inconnu"));
    ASSERT_TRUE(r.ok) << r.error.value_or(QString()).toStdString();
    EXPECT_EQ(r.spoken_text, u8("5 tâches lancées : Lint 1, Lint 2, Lint 3, Lint 4, Lint 5."));
    EXPECT_EQ(json(r.data).toObject(),
              QJsonObject({{"noms", QJsonArray{"Lint 1", "Lint 2", "Lint 3", "Lint 4", "Lint 5"}},
                           {"cli", "claude"},
                           {"verify", ""}}));
    EXPECT_FALSE(etat->ledgerPorte().noeudMasque());
    EXPECT_EQ(etat->history().constFirst().text,
              u8("Porte — 5 tâche(s) pondue(s) : Lint 1, Lint 2, Lint 3, Lint 4, Lint 5"));
    for (const CarteHeadless *c : etat->cartesHeadless().cartes())
        EXPECT_EQ(c->vue().consigne, u8("liste")) << "the prompt is trimmed";

    r = pondre(u8("liste"), {}, QStringLiteral("Lint"), 0);
    EXPECT_EQ(r.spoken_text, u8("Tâche Lint lancée."));
    r = pondre(u8("liste"), {}, {}, 2, QString());
    EXPECT_EQ(r.spoken_text, u8("2 tâches lancées : ") + pool.value(0) + u8(", ") + pool.value(1) + u'.');
    r = pondre(u8("liste"));
    EXPECT_EQ(r.spoken_text, u8("Tâche ") + pool.value(2) + u8(" lancée."));
    EXPECT_EQ(etat->ledgerPorte().nombre(), 9);
    EXPECT_EQ(etat->cartesHeadless().nombre(), 9);
    ASSERT_TRUE(wxtest::attendre([&] { return toutesFinies(); }, 30000));
}

TEST_F(TachesPorte, StatusFollowsTheRunThenItsVerification)
{
    ASSERT_TRUE(pondre(u8("écris done"), QStringLiteral(" test -f done \n"), QStringLiteral("Bon")).ok);
    ASSERT_TRUE(pondre(u8("liste"), QStringLiteral("test -f absent"), QStringLiteral("Faux")).ok);
    ASSERT_TRUE(pondre(u8("echec voulu"), QStringLiteral("touch verifie"), QStringLiteral("Rate")).ok);
    ASSERT_TRUE(pondre(u8("silence"), {}, QStringLiteral("Long")).ok);
    EXPECT_EQ(taches().at(0).toObject().value("statut"), "en_cours");
    EXPECT_EQ(taches().at(0).toObject().value("verify"), "test -f done");

    const auto statuts = [&] {
        QStringList s;
        for (const QJsonValue &t : taches())
            s << t.toObject().value("statut").toString();
        return s;
    };
    const QStringList attendus{"done", "verify_echec", "echec", "en_cours"};
    ASSERT_TRUE(wxtest::attendre([&] { return statuts() == attendus; }, 30000))
        << statuts().join(',').toStdString();

    const QJsonObject bon = taches().at(0).toObject();
    EXPECT_EQ(bon.value("nom"), "Bon");
    EXPECT_EQ(bon.value("cli"), "claude");
    EXPECT_DOUBLE_EQ(bon.value("cout_usd").toDouble(), 0.12);
    EXPECT_EQ(bon.value("session"), "5e55104a-0000-4000-8000-000000000001");
    EXPECT_EQ(bon.value("dernier"), u8("Fait : écris done"));
    EXPECT_TRUE(QFile::exists(chantier.filePath("done")));
    EXPECT_FALSE(QFile::exists(chantier.filePath("verifie"))) << "a failed run never runs its verification";
    EXPECT_EQ(porte->tachesPorte().spoken_text, u8("4 tâche(s) au ledger."));

    // A closed card leaves its row waiting, with nothing of the card.
    CarteHeadless *longue = etat->cartesHeadless().cartes().at(3);
    AgentHeadless::fermerCarteHeadless(*etat, *longue);
    const QJsonObject fermee = taches().at(3).toObject();
    EXPECT_EQ(fermee.value("statut"), "en_attente");
    EXPECT_EQ(fermee.value("cout_usd").toDouble(), 0);
    EXPECT_EQ(fermee.value("session"), "");
    EXPECT_EQ(fermee.value("dernier"), "");
}

// The verification waits at most half an hour for its run: a run that ends later keeps no
// outcome and its command never runs.
TEST_F(TachesPorte, AVerificationStopsWaitingAfterHalfAnHour)
{
    QTemporaryDir rdv;
    ASSERT_TRUE(rdv.isValid());
    qputenv("FAUX_CLAUDE_RDV", rdv.path().toUtf8());
    ASSERT_TRUE(pondre(u8("bavard"), QStringLiteral("touch verifie"), QStringLiteral("Tard")).ok);
    qunsetenv("FAUX_CLAUDE_RDV");
    CarteHeadless *carte = etat->cartesHeadless().cartes().at(0);
    // Twenty minutes of a run that keeps talking, one line every 100 s, past the half hour.
    for (int etape = 1; etape <= 19; ++etape) {
        QFile(rdv.filePath(QString::number(etape))).open(QIODevice::WriteOnly);
        ASSERT_TRUE(wxtest::attendre(
            [&] { return carte->vue().derniereLigne == QStringLiteral("étape %1").arg(etape); }, 15000))
            << etape << " " << carte->vue().derniereLigne.toStdString();
        horloge->avancer(std::chrono::seconds(100));
        ASSERT_EQ(taches().at(0).toObject().value("statut").toString().toStdString(), "en_cours") << etape;
    }
    // It ends well, past the wait.
    QFile(rdv.filePath("fin")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(wxtest::attendre([&] { return toutesFinies(); }, 30000));
    EXPECT_EQ(taches().at(0).toObject().value("statut").toString().toStdString(), "verification");
    EXPECT_FALSE(wxtest::attendre([&] { return QFile::exists(chantier.filePath("verifie")); }, 1500));
}

} // namespace
