#include "journeys/Parcours.h"

#include <QJsonArray>

// A user whose claude cannot serve in print mode hands it work through the door: the tool
// prints its refusal as its last event, without a final line feed, and exits. The task ledger
// and the headless card give the tool's own sentence, not a bare "failed".
namespace {

class TravailDeLAgent : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    // The ledger's row of the task named `nom`, as `harlunectl taches --json` gives it.
    QJsonObject tache(const QString &nom)
    {
        const auto sortie = c().appel({QStringLiteral("taches"), QStringLiteral("--json")}, 20000);
        for (const QJsonValue &t : sortie.json().value(QStringLiteral("data")).toArray())
            if (t.toObject().value(QStringLiteral("nom")).toString() == nom)
                return t.toObject();
        return {};
    }
};

TEST_F(TravailDeLAgent, AToolsLastWordsWithoutALineFeedReachTheLedger)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl pondre_agent --cli claude, named Refus"));
    const auto sortie = c().appel({QStringLiteral("pondre_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                   QStringLiteral("--prompt"), QStringLiteral("ajoute une fonction div"),
                                   QStringLiteral("--nom"), QStringLiteral("Refus")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();

    etape(QStringLiteral("the run fails, and says why"));
    ASSERT_TRUE(attendreQue([&] { return tache(QStringLiteral("Refus")).value(QStringLiteral("statut")) == "echec"; },
                            QStringLiteral("the task failed")));
    photo(QStringLiteral("TravailDeLAgent-refus"));
    EXPECT_EQ(tache(QStringLiteral("Refus")).value(QStringLiteral("dernier")).toString(),
              QStringLiteral("Faux agent : pas de mode -p"));
}

} // namespace
