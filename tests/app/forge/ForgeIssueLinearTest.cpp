// A forge deliverable filed on Linear from its card: the template the mission asks for, the
// issue with the journal's diagnostic, the file sent to the upload slot and attached. A
// GraphQL stand-in on 127.0.0.1 answers by query and takes the upload itself.
#include "forge/ForgeMissions.h"

#include "../state/EtatDeTest.h"

#include "integrations/EnvFile.h"
#include "integrations/Integrations.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QFile>

namespace {

using wxtest::ReponseScriptee;
using wxtest::RequeteOpenAI;
using wxtest::ServeurOpenAIFactice;

class ForgeIssueLinearTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        qputenv("WX_LINEAR_URL", serveur.racine().toUtf8());
        wxtest::ecrireFichier(EnvFile::chemin(), "LINEAR_API_KEY=lin_api_test\n");
        serveur.selon = [this](const RequeteOpenAI &r) { return repondre(r); };
        construire();
        fichier = dossier.filePath("ventes.csv");
        wxtest::ecrireFichier(fichier, "mois,total\nmai,12\n");
        const QString journal = dossier.filePath("journal.jsonl");
        wxtest::ecrireFichier(journal, R"({"detail":"un CSV des ventes avec le gabarit","ts":"t","type":"mission"}
{"detail":"{\"script\":\"print(1)\"}","outil":"lancer_python","ts":"t","type":"outil"}
{"detail":"CSV de 2 lignes","ts":"t","type":"livraison"}
)");
        ForgeMissionCard carte;
        carte.mission = QStringLiteral("un CSV des ventes avec le gabarit");
        carte.journalPath = journal;
        carte.etat = ForgeEtats::Livraison{{livrable()}};
        etat->forge().showForgeMission(carte);
    }
    void TearDown() override
    {
        qunsetenv("WX_LINEAR_URL");
        QFile::remove(EnvFile::chemin());
        EtatDeTest::TearDown();
    }
    ForgeLivrable livrable() const { return {QStringLiteral("sortants/ventes.csv"), true, QStringLiteral("CSV de 2 lignes"), fichier}; }

    std::optional<ReponseScriptee> repondre(const RequeteOpenAI &r)
    {
        if (r.methode == "PUT")
            return ServeurOpenAIFactice::statut(statutDepot, "");
        const QString q = r.json()["query"].toString();
        if (q.contains("templates"))
            return modeles ? ServeurOpenAIFactice::statut(200, R"({"data":{"teams":{"nodes":[{"id":"t1","key":"KTR",
                "defaultIssueTemplateId":"g-1","templates":[{"id":"g-1","name":"Incident"},{"id":"g-2","name":"Feature"}]}]}}})")
                           : ServeurOpenAIFactice::statut(500, "{}");
        if (q.startsWith("{ teams"))
            return ServeurOpenAIFactice::statut(200, R"({"data":{"teams":{"nodes":[{"id":"t1","key":"KTR","name":"Kestrel"}]}}})");
        if (q.contains("issueCreate"))
            return creation ? ServeurOpenAIFactice::statut(200, R"({"data":{"issueCreate":{"success":true,
                "issue":{"id":"id-7","identifier":"KTR-7","url":"https://linear.app/k/7"}}}})")
                            : ServeurOpenAIFactice::statut(200, R"({"data":{"issueCreate":{"success":false}},"errors":[{"message":"quota"}]})");
        if (q.contains("fileUpload"))
            return ServeurOpenAIFactice::statut(200, QStringLiteral(R"({"data":{"fileUpload":{"success":%1,"uploadFile":{
                "uploadUrl":"%2/depot/ventes","assetUrl":"https://uploads.linear.app/ventes.csv",
                "headers":[{"key":"Content-Type","value":"text/csv; charset=utf-8"},{"key":"x-goog-meta","value":"m"},{"key":3}]}}}})")
                                                         .arg(depotAccorde ? "true" : "false", serveur.racine())
                                                         .toUtf8());
        if (q.contains("attachmentCreate"))
            return ServeurOpenAIFactice::statut(200, pieceJointe ? R"({"data":{"attachmentCreate":{"success":true}}})"
                                                                 : R"({"data":{"attachmentCreate":{"success":false}}})");
        return ServeurOpenAIFactice::statut(200, R"({"data":{}})");
    }
    QList<RequeteOpenAI> requetes(const QByteArray &methode, const QString &morceau = {}) const
    {
        QList<RequeteOpenAI> l;
        for (const auto &r : serveur.requetes())
            if (r.methode == methode && (morceau.isEmpty() || r.json()["query"].toString().contains(morceau)))
                l << r;
        return l;
    }
    // Oldest first: the filing's lines in the order it wrote them.
    QStringList historique() const
    {
        QStringList l = EtatDeTest::historique();
        std::reverse(l.begin(), l.end());
        return l;
    }
    bool historiqueTermine(const QString &debut)
    {
        return wxtest::attendre([&] { return !historique().filter(debut).isEmpty(); });
    }

    ServeurOpenAIFactice serveur;
    QString fichier;
    bool modeles = true, creation = true, depotAccorde = true, pieceJointe = true;
    int statutDepot = 200;
};

} // namespace

TEST_F(ForgeIssueLinearTest, TheIssueTakesTheAskedTemplateTheDiagnosticAndTheFileAttached)
{
    etat->forge().linearLivrable(0);
    ASSERT_TRUE(historiqueTermine(QStringLiteral("✓ Forge → « sortants/ventes.csv » joint à KTR-7")));
    EXPECT_EQ(historique(), (QStringList{QStringLiteral("⟳ Forge → création d'une issue Linear…"),
                                         QStringLiteral("• Forge → template Linear « Incident »"),
                                         QStringLiteral("✓ Forge → issue Linear KTR-7"),
                                         QStringLiteral("✓ Forge → « sortants/ventes.csv » joint à KTR-7")}));
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("Issue Linear créée : KTR-7"));

    const auto creations = requetes("POST", "issueCreate");
    ASSERT_EQ(creations.size(), 1);
    const QJsonObject input = creations.first().json()["variables"][QStringLiteral("input")].toObject();
    EXPECT_EQ(input["templateId"].toString(), "g-1");
    EXPECT_EQ(input["title"].toString(), "Forge — un CSV des ventes avec le gabarit");
    EXPECT_TRUE(input["description"].toString().contains("```\nMission : un CSV des ventes avec le gabarit\nOutils exécutés : 1\n✓ CSV de 2 lignes\n```"));
    EXPECT_TRUE(input["description"].toString().contains("```python\nprint(1)\n```"));

    const auto depot = requetes("POST", "fileUpload");
    ASSERT_EQ(depot.size(), 1);
    EXPECT_EQ(depot.first().json()["variables"][QStringLiteral("size")].toInt(), 18);
    EXPECT_EQ(depot.first().json()["variables"][QStringLiteral("contentType")].toString(), "text/csv");
    const auto envois = requetes("PUT");
    ASSERT_EQ(envois.size(), 1);
    EXPECT_EQ(envois.first().chemin, "/depot/ventes");
    EXPECT_EQ(envois.first().corps, "mois,total\nmai,12\n");
    EXPECT_FALSE(envois.first().entetes.contains("authorization")) << "the key never goes to the upload slot";
    EXPECT_EQ(envois.first().entetes.value("content-type"), "text/csv; charset=utf-8") << "the slot's own header wins";
    EXPECT_EQ(envois.first().entetes.value("x-goog-meta"), "m");
    const auto liens = requetes("POST", "attachmentCreate");
    ASSERT_EQ(liens.size(), 1);
    EXPECT_EQ(liens.first().json()["variables"][QStringLiteral("input")].toObject(),
              (QJsonObject{{"issueId", "id-7"}, {"title", "sortants/ventes.csv"}, {"url", "https://uploads.linear.app/ventes.csv"}}));
}

TEST_F(ForgeIssueLinearTest, ATemplateListThatFailsStillFilesTheIssueWithoutOne)
{
    modeles = false;
    etat->forge().linearLivrable(0);
    ASSERT_TRUE(historiqueTermine(QStringLiteral("✓ Forge → « sortants/ventes.csv » joint à KTR-7")));
    EXPECT_FALSE(requetes("POST", "issueCreate").first().json()["variables"][QStringLiteral("input")].toObject().contains("templateId"));
    EXPECT_TRUE(historique().filter(QStringLiteral("template")).isEmpty());
}

TEST_F(ForgeIssueLinearTest, AFailedCreationIsToldAndNothingIsUploaded)
{
    creation = false;
    etat->forge().linearLivrable(0);
    ASSERT_TRUE(historiqueTermine(QStringLiteral("✕ Forge → Linear a échoué : ")));
    EXPECT_TRUE(etat->hud().toast().value_or(QString()).startsWith(QStringLiteral("Création Linear impossible : ")));
    EXPECT_TRUE(requetes("POST", "fileUpload").isEmpty());
}

TEST_F(ForgeIssueLinearTest, AnAttachmentRefusedAnywhereKeepsTheIssueAndSaysWhy)
{
    const struct {
        bool depotAccorde;
        int statutDepot;
        bool pieceJointe;
        QString raison;
    } cas[] = {
        {false, 200, true, QStringLiteral("fileUpload Linear refusé")},
        {true, 403, true, QStringLiteral("téléversement Linear refusé (HTTP 403)")},
        {true, 200, false, QStringLiteral("attachmentCreate Linear refusé")},
    };
    for (const auto &c : cas) {
        depotAccorde = c.depotAccorde;
        statutDepot = c.statutDepot;
        pieceJointe = c.pieceJointe;
        etat->setHistory({});
        etat->forge().linearLivrable(0);
        ASSERT_TRUE(historiqueTermine(QStringLiteral("✕ Forge → pièce jointe Linear impossible : "))) << c.raison.toStdString();
        EXPECT_TRUE(historique().last().endsWith(c.raison)) << historique().last().toStdString();
        EXPECT_TRUE(historique().contains(QStringLiteral("✓ Forge → issue Linear KTR-7")));
        EXPECT_EQ(etat->hud().toast(), QStringLiteral("Issue créée, mais pièce jointe refusée"));
    }
}

TEST_F(ForgeIssueLinearTest, AnUnreadableDeliverableFilesTheIssueWithoutAttachment)
{
    QFile::remove(fichier);
    etat->forge().linearLivrable(0);
    ASSERT_TRUE(historiqueTermine(QStringLiteral("✓ Forge → issue Linear KTR-7")));
    EXPECT_TRUE(requetes("POST", "fileUpload").isEmpty());
    EXPECT_TRUE(historique().filter(QStringLiteral("pièce jointe")).isEmpty());
}
