#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QRegularExpression>

// A user asks for a tool's answer: the result card says it is reading the answer, then shows
// the sentence the brains wrote, and its raw text on request; a third result pushes the
// oldest card off the canvas. The everything reference server is the tool, a chat-completions
// stand-in on 127.0.0.1 the only brain; it holds the summaries until the journey lets them go.
namespace {

using wxtest::RequeteOpenAI;
using wxtest::ServeurOpenAIFactice;

QString dernierMessage(const RequeteOpenAI &r)
{
    return r.json()[QStringLiteral("messages")].toArray().last()[QStringLiteral("content")].toString();
}

bool demandeResume(const RequeteOpenAI &r)
{
    return dernierMessage(r).contains(QStringLiteral("vient de renvoyer ce résultat"));
}

class LireUnResultat : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveau = std::make_unique<ServeurOpenAIFactice>();
        s_cerveau->selon = [](const RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            const QString m = dernierMessage(r);
            static const QRegularExpression addition(QStringLiteral("Operator request: \"additionne (\\d+) et (\\d+)\""));
            if (const auto a = addition.match(m); a.hasMatch())
                return ServeurOpenAIFactice::json(
                    QStringLiteral(R"({"agent":"verificateur","intent":"addition","params":{"tool":"everything.add","toolArgs":{"a":%1,"b":%2}}})")
                        .arg(a.captured(1), a.captured(2)));
            static const QRegularExpression somme(QStringLiteral("The sum of (\\d+) and (\\d+) is (\\d+)"));
            if (const auto s = somme.match(m); s.hasMatch())
                return ServeurOpenAIFactice::json(
                    QStringLiteral("%1 plus %2 font %3.").arg(s.captured(1), s.captured(2), s.captured(3)));
            return std::nullopt;
        };
        s_cerveau->retenir = demandeResume;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            const QString everything = wxtest::buildDir() +
                                       "/mcp-serveurs/node_modules/@modelcontextprotocol/server-everything/dist/index.js";
            wxtest::ecrireFichier(k.maison + QStringLiteral("/brelvo/mcp.json"),
                                  R"({"servers": {"everything": {"command": "node", "args": [")" + everything.toUtf8() +
                                      R"(", "stdio"], "guarded": ["echo"], "read": ["add"]}}})");
            wxtest::ecrireFichier(k.maison + QStringLiteral("/brelvo/.env"),
                                  "BRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\n"
                                  "GROQ_BASE_URL=" + s_cerveau->base().toUtf8() + "\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveau.reset();
    }

    bool historiqueContient(const QString &ligne) { return c().historique().contains(ligne); }

    // The canvas above the console and the toasts.
    static QRect canvas() { return QRect(0, 30, 1440, 750); }
    // The result cards on screen: the red bolt tile of each header.
    QList<QRect> tuiles(const QImage &img)
    {
        return taches(img, canvas(), [](QRgb p) { return qRed(p) > 90 && qRed(p) > 1.8 * qGreen(p) && qRed(p) > 1.8 * qBlue(p); });
    }
    // The card's lines of text under its header, from its tile: the summary (or the reading
    // line), then the detail toggle, then the detail when it is open.
    QList<QPair<int, int>> lignesSous(const QImage &img, const QRect &tuile)
    {
        return lignesEncrees(img, QRect(tuile.left() - 6, tuile.bottom() + 8, 320, 400));
    }

    // Types the request in the console, then waits for the tool's answer and for the summary
    // it asks the brains for (held until `relacher`).
    void demanderUneSomme(int a, int b)
    {
        const QString fait = QStringLiteral("✓ everything.add ✓");
        const qsizetype avant = c().historique().count(fait);
        commander(QStringLiteral("additionne %1 et %2").arg(a).arg(b));
        ASSERT_TRUE(attendreQue([&] { return c().historique().count(fait) > avant && s_cerveau->retenues() > 0; },
                                QStringLiteral("the tool's answer in, its summary asked for"), 60000))
            << c().historique().join(u'\n').toStdString();
    }

    // The canvas once the cards have stopped moving.
    QImage immobile(const QString &quoi)
    {
        attendreImmobile(canvas(), quoi);
        return photo(QStringLiteral("attente"));
    }

    static std::unique_ptr<ServeurOpenAIFactice> s_cerveau;
};

std::unique_ptr<ServeurOpenAIFactice> LireUnResultat::s_cerveau;

TEST_F(LireUnResultat, TheCardReadsTheAnswerThenShowsItsSummaryAndItsDetail)
{
    passerAccueil();
    etape(QStringLiteral("the everything server started"));
    ASSERT_TRUE(attendreQue([&] { return !c().historique().filter(QStringLiteral("✓ MCP everything")).isEmpty(); },
                            QStringLiteral("the everything server's tools discovered"), 60000));
    etape(QStringLiteral("« additionne 2 et 3 » typed: the card reads the answer"));
    demanderUneSomme(2, 3);
    QImage ecran;
    QRect tuile;
    ASSERT_TRUE(attendreTuileSeule([&](const QImage &img) { return tuiles(img); }, tuile,
                                   QStringLiteral("one result card at rest on the canvas")));
    // The reading line, then the toggle.
    ASSERT_TRUE(attendreQue([&] { return lignesSous(ecran = photo(QStringLiteral("attente")), tuile).size() == 2; },
                            QStringLiteral("the reading line and the toggle under the header")));
    const QImage lecture = photo(QStringLiteral("LireUnResultat-lecture"));
    const auto lignesLecture = lignesSous(lecture, tuile);

    etape(QStringLiteral("the summary let go: the card shows it"));
    s_cerveau->relacher();
    const QRect resume(tuile.left() - 6, lignesLecture.first().first - 4, 600, 40);
    ASSERT_TRUE(attendreDessin(lecture, resume, QStringLiteral("the summary drawn over the reading line")));
    QList<QPair<int, int>> lignes;
    ASSERT_TRUE(attendreQue([&] { return (lignes = lignesSous(photo(QStringLiteral("attente")), tuile)).size() == 2; },
                            QStringLiteral("the summary and the toggle under the header")));
    const QImage avecResume = photo(QStringLiteral("LireUnResultat-resume"));

    etape(QStringLiteral("« Détail technique » clicked: the raw result shows"));
    const int yBascule = (lignes.last().first + lignes.last().second) / 2;
    cliquer(tuile.left() + 40, yBascule);
    const QRect dessous(tuile.left() - 6, lignes.last().second + 4, 600, 60);
    ASSERT_TRUE(attendreDessin(avecResume, dessous, QStringLiteral("the detail under the toggle")));
    EXPECT_TRUE(attendreQue([&] { return lignesSous(photo(QStringLiteral("attente")), tuile).size() >= 4; },
                            QStringLiteral("the tool's name and its result text under the toggle")));
    photo(QStringLiteral("LireUnResultat-detail"));
}

TEST_F(LireUnResultat, AThirdResultPushesTheOldestCardOff)
{
    etape(QStringLiteral("a second sum: two result cards"));
    demanderUneSomme(4, 5);
    s_cerveau->relacher();
    QImage ecran;
    ASSERT_TRUE(attendreQue([&] { return tuiles(ecran = photo(QStringLiteral("attente"))).size() == 2; },
                            QStringLiteral("two result cards on the canvas")));
    photo(QStringLiteral("LireUnResultat-deux"));
    etape(QStringLiteral("a third sum: still two cards"));
    demanderUneSomme(6, 7);
    s_cerveau->relacher();
    EXPECT_EQ(tuiles(immobile(QStringLiteral("the cards at rest after the third result"))).size(), 2);
    photo(QStringLiteral("LireUnResultat-trois"));
}

} // namespace
