// A confirmed forge mission run through the forge-capable brains: an OpenRouter stand-in on
// 127.0.0.1 drives the tool loop turn by turn; what it announces is checked on disk, delivered
// to the card or refused; a quota window used up pauses the brain and arms one resumption.
#include "forge/ForgeMissions.h"

#include "../state/EtatDeTest.h"

#include "brains/RateLimiter.h"
#include "integrations/EnvFile.h"
#include "orchestrator/Agents.h"
#include "shell/AgentFeedStore.h"
#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace {

using wxtest::ReponseScriptee;
using wxtest::ServeurOpenAIFactice;

ReponseScriptee appels(const QJsonArray &calls)
{
    const QJsonObject m{{"role", "assistant"}, {"content", QJsonValue::Null}, {"tool_calls", calls}};
    return ServeurOpenAIFactice::statut(
        200, QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", m}}}}}).toJson(QJsonDocument::Compact));
}

QJsonObject appel(const QString &id, const QString &nom, const QJsonObject &args)
{
    return {{"id", id},
            {"type", "function"},
            {"function", QJsonObject{{"name", nom}, {"arguments", QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact))}}}};
}

ReponseScriptee finale(const QString &texte)
{
    return ServeurOpenAIFactice::json(texte);
}

const QString annonce = QStringLiteral(R"({"artefacts":[{"kind":"csv","nom":"sortants/ventes.csv","lignes":3}],"message":"ok"})");

class ForgeExecutionTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        serveur.selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<ReponseScriptee> {
            if (r.methode == "GET")
                return ServeurOpenAIFactice::statut(404, "{}");
            return std::nullopt;
        };
        wxtest::ecrireFichier(EnvFile::chemin(), "BRAIN_FORGE=openrouter\nOPENROUTER_API_KEY=cle-test\nOPENROUTER_BASE_URL="
                                                     + serveur.base().toUtf8() + "\n");
        repertoire = dossier.path() + QStringLiteral("/etat");
        auto h = std::make_unique<wxtest::HorlogeSimulee>(QDateTime::currentDateTimeUtc());
        auto p = std::make_unique<wxtest::ParoleReglable>();
        horloge = h.get();
        parole = p.get();
        etat = std::make_unique<AppState>(AppState::Options{.headless = true,
                                                            .environnement = QProcessEnvironment{},
                                                            .horloge = std::move(h),
                                                            .parole = std::move(p),
                                                            .dossierEtat = [chemin = repertoire] { return chemin; },
                                                            .limiteur = &limiteur});
        chantier = *ForgeChantier::creer(repertoire, QUuid::createUuid(), QStringLiteral("un CSV des ventes"));
        ForgeMissionCard carte;
        carte.mission = QStringLiteral("un CSV des ventes");
        carte.etat = ForgeEtats::Execution{};
        etat->forge().showForgeMission(carte);
    }
    void TearDown() override
    {
        QFile::remove(EnvFile::chemin());
        EtatDeTest::TearDown();
    }
    // Runs the mission to its end: the coder's status leaves "working".
    bool executer(const QString &mission = QStringLiteral("un CSV des ventes"))
    {
        Agents::executerForge(*etat, mission, chantier);
        return wxtest::attendre([&] {
            const AgentStatus s = etat->agentFeed().panel(AgentKind::Codeur).status;
            return s == AgentStatus::Done || s == AgentStatus::Error;
        }, 15000);
    }
    const ForgeMissionCard &carte() { return *etat->forge().forgeMissionCard(); }
    QStringList lignesDuJournal(const QString &debut)
    {
        return carte().journal.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(debut)));
    }
    // The replies in order, the last one repeating; the quota reading is answered apart.
    void scripter(const QList<ReponseScriptee> &script)
    {
        serveur.toujours(script.first());
        for (qsizetype i = 1; i < script.size(); ++i)
            serveur.ajouter(script[i]);
    }
    qsizetype tours() const
    {
        return std::count_if(serveur.requetes().begin(), serveur.requetes().end(),
                             [](const wxtest::RequeteOpenAI &r) { return r.chemin.endsWith("/chat/completions"); });
    }
    ReponseScriptee ecrireVentes()
    {
        return appels({appel("c1", "ecrire_fichier",
                             {{"chemin", "sortants/ventes.csv"}, {"contenu", "mois,total\nmai,12\njuin,9\n"}})});
    }

    ServeurOpenAIFactice serveur;
    RateLimiter limiteur;
    ForgeChantier chantier;
};

} // namespace

TEST_F(ForgeExecutionTest, AnAnnouncedFileThatPassesItsCheckIsDeliveredToTheCard)
{
    scripter({ecrireVentes(), finale(QStringLiteral("Voilà : ") + annonce)});
    ASSERT_TRUE(executer());
    const auto *livraison = std::get_if<ForgeEtats::Livraison>(&carte().etat);
    ASSERT_TRUE(livraison) << carte().journal.join(" | ").toStdString();
    ASSERT_EQ(livraison->livrables.size(), 1);
    EXPECT_EQ(livraison->livrables.first().nom, "sortants/ventes.csv");
    EXPECT_TRUE(QFile::exists(livraison->livrables.first().chemin));
    EXPECT_EQ(carte().journal.value(0), QStringLiteral("Forge démarrée."));
    EXPECT_EQ(carte().journal.value(1), QStringLiteral("Cerveau OpenRouter (API)…"));
    EXPECT_EQ(lignesDuJournal(QStringLiteral("• ecrire_fichier")).size(), 1) << carte().journal.join(" | ").toStdString();
    EXPECT_EQ(etat->agentFeed().panel(AgentKind::Codeur).status, AgentStatus::Done);
    EXPECT_TRUE(parole->dites.contains(QStringLiteral("Forge terminée : 1 livrable vérifié.")));
    EXPECT_TRUE(wxtest::lireFichier(chantier.journal()).contains(R"("type":"livraison")"));
}

TEST_F(ForgeExecutionTest, WhatTheBrainCannotDeliverEndsInAFailureWithItsReason)
{
    const struct {
        QList<ReponseScriptee> script;
        QString raison; // its beginning
        QString ligne;  // the card journal's last line, its beginning
        int tours;      // the turns asked of the model
    } cas[] = {
        {{finale(QStringLiteral("Je n'ai rien fait."))}, QStringLiteral("aucun livrable vérifié"),
         QStringLiteral("✕ Livraison refusée : aucun livrable vérifié"), 1},
        {{ecrireVentes(), finale(R"({"artefacts":[{"kind":"csv","nom":"sortants/ventes.csv","lignes":7}]})")}, QString(),
         QStringLiteral("✕ Livraison refusée : "), 2},
        {{appels({appel("c", "lire_fichier", {{"chemin", "entrants/mission.md"}})})},
         QStringLiteral("openrouter : Forge épuisée après 12 tours sans livrable vérifié."),
         QStringLiteral("✕ openrouter : Forge épuisée après 12 tours"), 12},
        {{ServeurOpenAIFactice::statut(500, "{}")}, QStringLiteral("openrouter : Lancement de forge-openai impossible : HTTP 500"),
         QStringLiteral("✕ openrouter : Lancement de forge-openai impossible : HTTP 500"), 1},
    };
    for (const auto &c : cas) {
        scripter(c.script);
        etat->setStatus(AgentKind::Codeur, AgentStatus::Idle);
        parole->dites.clear();
        const qsizetype avant = tours();
        ASSERT_TRUE(executer()) << c.ligne.toStdString();
        EXPECT_EQ(tours() - avant, c.tours) << c.ligne.toStdString();
        const auto *echec = std::get_if<ForgeEtats::Echec>(&carte().etat);
        ASSERT_TRUE(echec) << c.ligne.toStdString();
        EXPECT_TRUE(echec->raison.startsWith(c.raison)) << echec->raison.toStdString();
        EXPECT_TRUE(carte().journal.last().startsWith(c.ligne)) << carte().journal.last().toStdString();
        EXPECT_EQ(parole->dites.last(), QStringLiteral("Forge n'a pas abouti.")) << c.ligne.toStdString();
        EXPECT_FALSE(etat->forge().forgeRepriseArmee());
    }
}

TEST_F(ForgeExecutionTest, AUsedUpWindowPausesTheBrainAndArmsOneResumptionFromTheFirstText)
{
    serveur.toujours(ServeurOpenAIFactice::statut(429, R"({"error":{"message":"Rate limit exceeded: too many requests"}})",
                                                 {{"Retry-After", "600"}}));
    ASSERT_TRUE(executer());
    ASSERT_TRUE(std::holds_alternative<ForgeEtats::Echec>(carte().etat));
    EXPECT_EQ(lignesDuJournal(QStringLiteral("OpenRouter : fenêtre épuisée, mise en pause.")).size(), 1)
        << carte().journal.join(" | ").toStdString();
    ASSERT_TRUE(etat->forge().forgeRepriseArmee());
    EXPECT_EQ(lignesDuJournal(QStringLiteral("Fenêtre épuisée — reprise automatique vers ")).size(), 1);
    EXPECT_TRUE(parole->dites.contains(QStringLiteral("Fenêtre épuisée — je reprendrai tout seul à la réouverture.")));

    scripter({ecrireVentes(), finale(annonce)});
    const qsizetype avant = serveur.requetes().size();
    etat->setStatus(AgentKind::Codeur, AgentStatus::Idle);
    horloge->avancer(std::chrono::milliseconds(horloge->maintenant().msecsTo(*etat->forge().forgeRepriseArmee()) + 1000));
    ASSERT_TRUE(wxtest::attendre([&] { return std::holds_alternative<ForgeEtats::Livraison>(carte().etat); }, 15000))
        << carte().journal.join(" | ").toStdString();
    qsizetype premier = avant;
    while (!serveur.requetes().at(premier).chemin.endsWith("/chat/completions"))
        ++premier;
    const QJsonArray messages = serveur.requetes().at(premier).json()["messages"].toArray();
    EXPECT_TRUE(messages.first()["content"].toString().contains(
        QStringLiteral("Mission : La fenêtre a reset. Reprends la tâche où tu en étais.\n\nun CSV des ventes\n")));
}

TEST_F(ForgeExecutionTest, AnAgentToolIsJudgedOnlyOnTheFilesItMadeItself)
{
    wxtest::ecrireFichier(EnvFile::chemin(), "BRAIN_FORGE=claude\n");
    const QString claude = QDir::homePath() + QStringLiteral("/.local/bin/claude");
    const struct {
        QByteArray ecrit; // what the tool writes in sortants, as shell
        QString livre;    // the one deliverable, or none
    } cas[] = {
        {"printf '# Neuf\\n\\nUn rapport.\\n' > sortants/neuf.md", QStringLiteral("neuf.md")},
        {"true", QString()},
    };
    for (const auto &c : cas) {
        // An earlier brain's file, valid on its own: it is not this tool's work.
        wxtest::ecrireFichier(chantier.sortants() + QStringLiteral("/ancien.md"), "# Ancien\n\nDéjà là.\n");
        QFile::remove(chantier.sortants() + QStringLiteral("/neuf.md"));
        wxtest::ecrireFichier(claude, "#!/bin/sh\n[ \"$1\" = --version ] && { echo 2.1.0; exit 0; }\ncat >/dev/null\n" + c.ecrit + "\n");
        QFile::setPermissions(claude, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        etat->setStatus(AgentKind::Codeur, AgentStatus::Idle);
        const bool fini = executer();
        QFile::remove(claude);
        ASSERT_TRUE(fini) << c.livre.toStdString();
        if (c.livre.isEmpty()) {
            const auto *echec = std::get_if<ForgeEtats::Echec>(&carte().etat);
            ASSERT_TRUE(echec) << carte().journal.join(" | ").toStdString();
            EXPECT_EQ(echec->raison, QStringLiteral("aucun livrable vérifié"));
            continue;
        }
        const auto *livraison = std::get_if<ForgeEtats::Livraison>(&carte().etat);
        ASSERT_TRUE(livraison) << carte().journal.join(" | ").toStdString();
        ASSERT_EQ(livraison->livrables.size(), 1);
        EXPECT_EQ(livraison->livrables.first().nom, c.livre);
        EXPECT_EQ(carte().journal.filter(QRegularExpression(QStringLiteral("^Cerveau .* \\(CLI\\)…$"))).size(), 1)
            << carte().journal.join(" | ").toStdString();
    }
}
