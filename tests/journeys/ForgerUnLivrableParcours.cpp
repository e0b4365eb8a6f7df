#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>

// A user asks the coder for a file: the forge card shows the brief and waits for the green
// light; « vas-y » sent through the control door (an agent speaking) changes nothing; the
// user's own « vas-y » typed in the console starts the work. The forge's only brain is an
// OpenRouter stand-in on 127.0.0.1.
namespace {

using wxtest::RequeteOpenAI;
using wxtest::ServeurOpenAIFactice;

std::unique_ptr<ServeurOpenAIFactice> s_cerveau;

class ForgerUnLivrable : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveau = std::make_unique<ServeurOpenAIFactice>();
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            wxtest::ecrireFichier(k.maison + QStringLiteral("/brelvo/.env"),
                                  "BRAIN_FORGE=openrouter\nBRAIN_WARM=0\nOPENROUTER_API_KEY=cle-parcours\n"
                                  "OPENROUTER_BASE_URL=" + s_cerveau->base().toUtf8() + "\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveau.reset();
    }

    // Every work site's journal, one JSON object per line.
    QList<QJsonObject> journal()
    {
        QList<QJsonObject> l;
        QDirIterator it(c().support() + QStringLiteral("/forge"), {QStringLiteral("journal.jsonl")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            for (const QByteArray &ligne : wxtest::lireFichier(it.next()).split('\n'))
                if (!ligne.isEmpty())
                    l << QJsonDocument::fromJson(ligne).object();
        return l;
    }
    QStringList feuxVerts()
    {
        QStringList l;
        for (const QJsonObject &o : journal())
            if (o.value("type").toString() == u"feu_vert")
                l << o.value("detail").toString() + u'/' + o.value("parQui").toString();
        return l;
    }
    // The card's "Vas-y" pill: the widest run of the forge's violet, full strength, on screen.
    static std::optional<QPoint> vasY(const QImage &ecran)
    {
        std::optional<QPoint> centre;
        int meilleure = 40;
        for (int y = 40; y < 780; ++y) {
            int debut = -1;
            for (int x = 0; x <= ecran.width(); ++x) {
                const QColor p = x < ecran.width() ? ecran.pixelColor(x, y) : QColor(Qt::black);
                const bool violet = qAbs(p.red() - 168) <= 10 && qAbs(p.green() - 115) <= 10 && qAbs(p.blue() - 242) <= 10;
                if (violet && debut < 0)
                    debut = x;
                if (!violet && debut >= 0) {
                    if (x - debut > meilleure) {
                        meilleure = x - debut;
                        centre = QPoint((debut + x) / 2, y);
                    }
                    debut = -1;
                }
            }
        }
        return centre;
    }
    // The pill, once it shows at the same place on two photos in a row.
    std::optional<QPoint> vasYARepos(const QString &quoi)
    {
        std::optional<QPoint> avant, pilule;
        attendreQue(
            [&] {
                avant = std::exchange(pilule, vasY(photo(QStringLiteral("ForgerUnLivrable-attente"))));
                return pilule && avant == pilule;
            },
            quoi);
        return pilule;
    }
    bool historiqueContient(const QString &debut)
    {
        return !c().historique().filter(debut).isEmpty();
    }
};

} // namespace

TEST_F(ForgerUnLivrable, TheCardWaitsForTheUsersGreenLightAndTheDoorsYesChangesNothing)
{
    passerAccueil();
    etape(QStringLiteral("« Forge : fais un CSV des ventes » typed"));
    commander(QStringLiteral("Forge : fais un CSV des ventes"));
    ASSERT_TRUE(attendreQue(
        [&] { return historiqueContient(QStringLiteral("✻ Forge va travailler sur : mission.md. Dites « vas-y » pour lancer")); },
        QStringLiteral("the green-light question in the history")));
    ASSERT_TRUE(vasYARepos(QStringLiteral("the forge card's Vas-y pill at rest")));
    photo(QStringLiteral("ForgerUnLivrable-feuVert"));
    EXPECT_TRUE(feuxVerts().isEmpty());

    etape(QStringLiteral("« vas-y » through the control door"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("vas-y")});
    ASSERT_TRUE(attendreQue([&] { return historiqueContient(QStringLiteral("✕ La porte de commande ne répond pas")); },
                            QStringLiteral("the door's answer refused in the history")));
    EXPECT_TRUE(feuxVerts().isEmpty()) << "the door's « vas-y » gave the green light";
    EXPECT_TRUE(vasY(photo(QStringLiteral("ForgerUnLivrable-porte")))) << "the card no longer waits";

    etape(QStringLiteral("« vas-y » typed by the user"));
    commander(QStringLiteral("vas-y"));
    ASSERT_TRUE(attendreQue([&] { return !feuxVerts().isEmpty(); }, QStringLiteral("the green light in the journal")));
    EXPECT_EQ(feuxVerts(), QStringList{QStringLiteral("accordé/humain")});
}
