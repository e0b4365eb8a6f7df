// Refreshing the integrations, as every request does, takes an edit of mcp.json into account:
// a server added since launch starts.
#include "brains/CerveauxCockpit.h"

#include "../state/EtatDeTest.h"

#include "mcp/CockpitMCP.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

class RafraichirIntegrations : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        EtatDeTest::TearDown();
        QFile::remove(QDir::homePath() + "/brelvo/mcp.json");
    }
    static QByteArray mcpJson(const QStringList &serveurs)
    {
        QJsonObject liste;
        for (const QString &nom : serveurs)
            liste.insert(nom, QJsonObject{{"command", "python3"},
                                          {"args", QJsonArray{wxtest::fixture("mcp/serveur_factice.py"), "slack"}}});
        return QJsonDocument(QJsonObject{{"servers", liste}}).toJson();
    }
    bool connecte(const QString &nom) const
    {
        for (const MCPServerStatus &s : etat->mcpCockpit().mcpStatuses())
            if (s.name == nom && s.state == MCPServerStatus::Etat::connected)
                return true;
        return false;
    }
};

TEST_F(RafraichirIntegrations, AServerAddedToMcpJsonStartsAtTheNextRefresh)
{
    wxtest::poserMcpJson(mcpJson({"un"}));
    construire({}, false);
    ASSERT_TRUE(wxtest::attendre([&] { return connecte("un"); }, 20000));
    wxtest::poserMcpJson(mcpJson({"un", "deux"}));
    etat->refreshIntegrations();
    EXPECT_TRUE(wxtest::attendre([&] { return connecte("deux"); }, 20000));
    EXPECT_TRUE(connecte("un"));
}

} // namespace
