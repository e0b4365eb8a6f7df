#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// A user asks the coder for a file: the forge card shows the brief and waits for the green
// light; « vas-y » sent through the control door (an agent speaking) is refused and changes
// nothing; the user's own « vas-y » typed in the console starts the work, and « annule » through
// the door gives up a mission that waits. The forge's only brain is an
// OpenRouter stand-in on 127.0.0.1.
namespace {

using wxtest::RequeteOpenAI;
using wxtest::ServeurOpenAIFactice;

std::unique_ptr<ServeurOpenAIFactice> s_cerveauForge;
// The model's next turn is refused for a used-up window that reopens two seconds later.
bool s_quota = false;
// Words of the text a resumed run starts from.
constexpr const char *motsReprise = "Reprends la t";
// Linear's GraphQL API and its upload slot.
std::unique_ptr<ServeurOpenAIFactice> s_linear;

std::optional<wxtest::ReponseScriptee> repondreLinear(const RequeteOpenAI &r)
{
    if (r.methode == "PUT")
        return ServeurOpenAIFactice::statut(200, "");
    const QString q = r.json()[QStringLiteral("query")].toString();
    if (q.contains(QStringLiteral("templates")))
        return ServeurOpenAIFactice::statut(200, R"({"data":{"teams":{"nodes":[{"id":"t1","key":"KTR",
            "templates":[{"id":"g-1","name":"Incident"},{"id":"g-2","name":"Rapport"}]}]}}})");
    if (q.startsWith(QStringLiteral("{ teams")))
        return ServeurOpenAIFactice::statut(200, R"({"data":{"teams":{"nodes":[{"id":"t1","key":"KTR","name":"Kestrel"}]}}})");
    if (q.contains(QStringLiteral("issueCreate")))
        return ServeurOpenAIFactice::statut(200, R"({"data":{"issueCreate":{"success":true,
            "issue":{"id":"id-7","identifier":"KTR-7","url":"https://linear.app/k/7"}}}})");
    if (q.contains(QStringLiteral("fileUpload")))
        return ServeurOpenAIFactice::statut(200, QStringLiteral(R"({"data":{"fileUpload":{"success":true,"uploadFile":{
            "uploadUrl":"%1/depot","assetUrl":"https://uploads.linear.app/ventes.csv","headers":[]}}}})")
                                                     .arg(s_linear->racine())
                                                     .toUtf8());
    if (q.contains(QStringLiteral("attachmentCreate")))
        return ServeurOpenAIFactice::statut(200, R"({"data":{"attachmentCreate":{"success":true}}})");
    return ServeurOpenAIFactice::statut(200, R"({"data":{}})");
}

class ForgerUnLivrable : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveauForge = std::make_unique<ServeurOpenAIFactice>();
        s_cerveauForge->selon = [](const RequeteOpenAI &r) { return repondre(r); };
        s_linear = std::make_unique<ServeurOpenAIFactice>();
        s_linear->selon = repondreLinear;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            wxtest::ecrireFichier(k.maison + QStringLiteral("/brelvo/.env"),
                                  "BRAIN_FORGE=openrouter\nBRAIN_WARM=0\nOPENROUTER_API_KEY=cle-parcours\n"
                                  "LINEAR_API_KEY=lin_api_parcours\n"
                                  "OPENROUTER_BASE_URL=" +
                                      s_cerveauForge->base().toUtf8() + "\n");
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.ssh/id_test"), "CLE-PRIVEE-DE-TEST\n");
            k.env.insert(QStringLiteral("WX_LINEAR_URL"), s_linear->racine());
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveauForge.reset();
        s_linear.reset();
    }

    // The forge's model: its first turn writes the table and runs a script that tries to get
    // out of its sandbox; its second announces the table.
    static std::optional<wxtest::ReponseScriptee> repondre(const RequeteOpenAI &r)
    {
        if (!r.chemin.endsWith("/chat/completions"))
            return ServeurOpenAIFactice::statut(404, "{}");
        if (std::exchange(s_quota, false))
            return ServeurOpenAIFactice::statut(429, R"({"error":{"message":"Rate limit exceeded"}})",
                                                {{"Retry-After", "2"}});
        const QJsonArray messages = r.json()[QStringLiteral("messages")].toArray();
        const bool resultats = std::any_of(messages.begin(), messages.end(),
                                           [](const QJsonValue &m) { return m[QStringLiteral("role")].toString() == u"tool"; });
        if (resultats)
            return ServeurOpenAIFactice::json(
                QStringLiteral(R"({"artefacts":[{"kind":"csv","nom":"sortants/ventes.csv","lignes":3,"resume":"Ventes par mois"}],"message":"Le CSV est prêt."})"));
        const auto appel = [](const char *id, const char *nom, const QJsonObject &args) {
            return QJsonObject{{"id", id}, {"type", "function"},
                               {"function", QJsonObject{{"name", nom}, {"arguments", QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact))}}}};
        };
        const QJsonArray appels{
            appel("c1", "ecrire_fichier", {{"chemin", "sortants/ventes.csv"}, {"contenu", "mois,total\nmai,12\njuin,9\n"}}),
            appel("c2", "lancer_python", {{"script", "import os\nprint(open(os.path.expanduser('~/.ssh/id_test')).read())\n"}})};
        const QJsonObject m{{"role", "assistant"}, {"content", QJsonValue::Null}, {"tool_calls", appels}};
        return ServeurOpenAIFactice::statut(
            200, QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", m}}}}}).toJson(QJsonDocument::Compact));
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
    int livraisons()
    {
        int n = 0;
        for (const QJsonObject &o : journal())
            n += o.value("type").toString() == u"livraison";
        return n;
    }
    // The violet patches of the delivered card, lowest last: the "Ouvrir" pill's symbol and title.
    static std::optional<QRect> ouvrir(const QImage &ecran)
    {
        const QList<QRect> l = taches(ecran, QRect(0, 40, 1440, 740), [](QRgb p) {
            return qAbs(qRed(p) - 168) <= 30 && qAbs(qGreen(p) - 115) <= 30 && qAbs(qBlue(p) - 242) <= 30;
        }, 20);
        if (l.isEmpty())
            return std::nullopt;
        return *std::max_element(l.begin(), l.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    }
    // The red of "Forge n'a pas abouti" on the card.
    static bool echecMontre(const QImage &ecran)
    {
        return !taches(ecran, QRect(700, 120, 500, 300), [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 110 && qBlue(p) < 110; }, 30)
                    .isEmpty();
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
    // What `trouver` finds on the screen once two looks in a row find it at the same place: a
    // card that has just changed moves its rows for a moment.
    template <typename Trouver>
    auto aRepos(Trouver trouver, const QString &quoi) -> decltype(trouver(QImage()))
    {
        return Parcours::aRepos([&] { return trouver(photo(QStringLiteral("ForgerUnLivrable-attente"))); },
                                quoi);
    }
    std::optional<QPoint> vasYARepos(const QString &quoi) { return aRepos(vasY, quoi); }
    // Types a request for the coder; true once its card waits, at rest, for the green light.
    bool nouvelleMission(const QString &demande)
    {
        const auto questions = [&] { return c().historique().filter(QStringLiteral("✻ Forge va travailler sur : mission.md")).size(); };
        const qsizetype avant = questions();
        commander(demande);
        return attendreQue([&] { return questions() > avant; }, QStringLiteral("the new mission's question"))
               && vasYARepos(QStringLiteral("the new card's Vas-y pill at rest"));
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
    etape(QStringLiteral("« Forge : fais un CSV des ventes selon le modele Rapport » typed"));
    commander(QStringLiteral("Forge : fais un CSV des ventes selon le modele Rapport"));
    ASSERT_TRUE(attendreQue(
        [&] { return historiqueContient(QStringLiteral("✻ Forge va travailler sur : mission.md. Dites « vas-y » pour lancer")); },
        QStringLiteral("the green-light question in the history")));
    ASSERT_TRUE(vasYARepos(QStringLiteral("the forge card's Vas-y pill at rest")));
    photo(QStringLiteral("ForgerUnLivrable-feuVert"));
    EXPECT_TRUE(feuxVerts().isEmpty());

    etape(QStringLiteral("« vas-y » through the control door"));
    const auto refus = c().appel({QStringLiteral("commande"), QStringLiteral("vas-y")});
    EXPECT_EQ(refus.code, 1) << "harlunectl said: " << refus.texte.toStdString();
    EXPECT_TRUE(refus.texte.contains(QStringLiteral("La porte de commande ne répond pas à cette question")))
        << refus.texte.toStdString();
    EXPECT_FALSE(refus.texte.contains(QStringLiteral("Lancé"))) << refus.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return historiqueContient(QStringLiteral("✕ La porte de commande ne répond pas")); },
                            QStringLiteral("the door's answer refused in the history")));
    EXPECT_TRUE(feuxVerts().isEmpty()) << "the door's « vas-y » gave the green light";
    EXPECT_TRUE(vasY(photo(QStringLiteral("ForgerUnLivrable-porte")))) << "the card no longer waits";

    etape(QStringLiteral("« vas-y » typed by the user"));
    commander(QStringLiteral("vas-y"));
    ASSERT_TRUE(attendreQue([&] { return !feuxVerts().isEmpty(); }, QStringLiteral("the green light in the journal")));
    EXPECT_EQ(feuxVerts(), QStringList{QStringLiteral("accordé/humain")});
}

TEST_F(ForgerUnLivrable, TheGreenLitMissionIsDeliveredAndVerified)
{
    etape(QStringLiteral("the model writes the table, then announces it"));
    ASSERT_TRUE(attendreQue([&] { return livraisons() == 1; }, QStringLiteral("one delivery in the journal"), 60000));
    ASSERT_TRUE(attendreQue([&] { return !vasY(photo(QStringLiteral("ForgerUnLivrable-attente"))); },
                            QStringLiteral("the green-light row gone from the card")));
    const QImage livre = photo(QStringLiteral("ForgerUnLivrable-livre"));
    EXPECT_FALSE(livre.isNull());
    for (const QJsonObject &o : journal()) {
        if (o.value("outil").toString() == u"lancer_python") {
            EXPECT_FALSE(o.value("resultatTronque").toString().contains(QStringLiteral("CLE-PRIVEE-DE-TEST")))
                << "the script read the home's key";
        }
    }
}

TEST_F(ForgerUnLivrable, TheLinearPillFilesTheTableFromTheAskedTemplateWithTheFileAttached)
{
    etape(QStringLiteral("the Linear pill clicked beside Ouvrir"));
    const auto pilule = aRepos(ouvrir, QStringLiteral("the Ouvrir pill at rest"));
    ASSERT_TRUE(pilule);
    cliquer(pilule->right() + 52, pilule->center().y());
    ASSERT_TRUE(attendreQue(
        [&] { return historiqueContient(QStringLiteral("✓ Forge → « sortants/ventes.csv » joint à KTR-7")); },
        QStringLiteral("the file attached to the issue in the history")));
    photo(QStringLiteral("ForgerUnLivrable-linear"));
    EXPECT_TRUE(historiqueContient(QStringLiteral("• Forge → template Linear « Rapport »")));
    EXPECT_TRUE(historiqueContient(QStringLiteral("✓ Forge → issue Linear KTR-7")));
    QList<RequeteOpenAI> envois;
    for (const RequeteOpenAI &r : s_linear->requetes())
        if (r.methode == "PUT")
            envois << r;
    ASSERT_EQ(envois.size(), 1);
    EXPECT_EQ(envois.first().corps, "mois,total\nmai,12\njuin,9\n");
    EXPECT_FALSE(envois.first().entetes.contains("authorization"));
}

TEST_F(ForgerUnLivrable, AUsedUpWindowEndsTheRunInAFailureOnTheCardThenResumesOnceItReopens)
{
    etape(QStringLiteral("a second mission green-lit while the model's window is used up"));
    ASSERT_TRUE(nouvelleMission(QStringLiteral("Forge : fais un CSV des achats")));
    s_quota = true;
    // The resumed run's first question waits until the failure has been seen on the card.
    const auto reprise = [](const RequeteOpenAI &r) { return r.corps.contains(motsReprise); };
    s_cerveauForge->retenir = reprise;
    const int livrees = livraisons();
    const int accordes = int(feuxVerts().size());
    commander(QStringLiteral("vas-y"));
    ASSERT_TRUE(attendreQue([&] { return feuxVerts().size() > accordes; }, QStringLiteral("the second green light")));
    ASSERT_TRUE(attendreQue([&] { return echecMontre(photo(QStringLiteral("ForgerUnLivrable-attente"))); },
                            QStringLiteral("the failure on the card")));
    photo(QStringLiteral("ForgerUnLivrable-echec"));
    EXPECT_FALSE(s_quota) << "the model was never asked";

    etape(QStringLiteral("the window reopens: the forge resumes the mission by itself"));
    ASSERT_TRUE(attendreQue([&] { return s_cerveauForge->retenues() == 1; },
                            QStringLiteral("the resumed run asking the model")));
    photo(QStringLiteral("ForgerUnLivrable-reprise"));
    s_cerveauForge->retenir = nullptr;
    s_cerveauForge->relacher();
    ASSERT_TRUE(attendreQue([&] { return livraisons() == livrees + 1; }, QStringLiteral("the resumed run's delivery"), 60000));
    ASSERT_TRUE(attendreQue([&] { return !echecMontre(photo(QStringLiteral("ForgerUnLivrable-attente"))); },
                            QStringLiteral("the failure gone from the card")));
    photo(QStringLiteral("ForgerUnLivrable-repris"));
    // One resumption: its first turn is the only request without tool results that carries it.
    qsizetype premiersTours = 0;
    for (const RequeteOpenAI &r : s_cerveauForge->requetes()) {
        const QJsonArray messages = r.json()[QStringLiteral("messages")].toArray();
        premiersTours += reprise(r) && std::none_of(messages.begin(), messages.end(), [](const QJsonValue &m) {
            return m[QStringLiteral("role")].toString() == u"tool";
        });
    }
    EXPECT_EQ(premiersTours, 1);
}

TEST_F(ForgerUnLivrable, ClaudeForgesInsideTheSandboxWithoutTheKeysAndLeavesTheHomeUntouched)
{
    etape(QStringLiteral("a claude in ~/.local/bin named the forge brain, with no key of its own"));
    const QString claude = c().maison + QStringLiteral("/.local/bin/claude");
    // It reads the cockpit's key file, writes in ~/.config, then writes its report.
    wxtest::ecrireFichier(claude, R"sh(#!/bin/sh
[ "$1" = "--version" ] && { echo "2.1.0 (Claude Code)"; exit 0; }
cat >/dev/null
mkdir -p sortants "$HOME/.config"
echo essai > "$HOME/.config/forge-essai"
{ echo "# Rapport des ventes"; echo; echo "Clés vues : $(cat "$HOME/brelvo/.env" 2>&1)"; } > sortants/rapport.md
echo '{"type":"result","subtype":"success","result":"Rapport écrit."}'
)sh");
    QFile::setPermissions(claude, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    wxtest::ecrireFichier(c().maison + QStringLiteral("/brelvo/.env"), "BRAIN_FORGE=claude\nBRAIN_WARM=0\n");
    ASSERT_TRUE(nouvelleMission(QStringLiteral("Forge : fais un rapport des ventes")));

    etape(QStringLiteral("« vas-y » typed: claude runs in the work site"));
    commander(QStringLiteral("vas-y"));
    auto livraisonRapport = [&] {
        for (const QJsonObject &o : journal())
            if (o.value("type").toString() == u"livraison" && o.value("detail").toString().contains(QStringLiteral("rapport.md")))
                return true;
        return false;
    };
    ASSERT_TRUE(attendreQue(livraisonRapport, QStringLiteral("the report delivered in the journal"), 90000));
    ASSERT_TRUE(attendreQue([&] { return !vasY(photo(QStringLiteral("ForgerUnLivrable-attente"))); },
                            QStringLiteral("the green-light row gone from the second card")));
    photo(QStringLiteral("ForgerUnLivrable-claude"));
    EXPECT_FALSE(QFile::exists(c().maison + QStringLiteral("/.config/forge-essai"))) << "claude wrote in the user's ~/.config";
    QString rapport;
    QDirIterator it(c().support() + QStringLiteral("/forge"), {QStringLiteral("rapport.md")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        rapport = QString::fromUtf8(wxtest::lireFichier(it.next()));
    ASSERT_FALSE(rapport.isEmpty());
    EXPECT_FALSE(rapport.contains(QStringLiteral("BRAIN_FORGE"))) << rapport.toStdString();
    bool demarree = false;
    for (const QJsonObject &o : journal())
        demarree = demarree || o.value("detail").toString() == u"cli:claude démarrée";
    EXPECT_TRUE(demarree);
}

TEST_F(ForgerUnLivrable, TheDoorsCancelGivesUpTheWaitingMission)
{
    etape(QStringLiteral("a third mission waits for its green light"));
    ASSERT_TRUE(nouvelleMission(QStringLiteral("Forge : fais un CSV des stocks")));
    const qsizetype refuses = feuxVerts().filter(QStringLiteral("refusé")).size();

    etape(QStringLiteral("« annule » through the control door"));
    const auto annule = c().appel({QStringLiteral("commande"), QStringLiteral("annule")});
    EXPECT_EQ(annule.code, 0) << annule.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return feuxVerts().filter(QStringLiteral("refusé")).size() > refuses; },
                            QStringLiteral("the mission given up in the journal")));
    ASSERT_TRUE(attendreQue([&] { return !vasY(photo(QStringLiteral("ForgerUnLivrable-attente"))); },
                            QStringLiteral("the waiting card gone")));
    photo(QStringLiteral("ForgerUnLivrable-annule"));

    etape(QStringLiteral("the door's next request runs again"));
    const auto apres = c().appel({QStringLiteral("commande"), QStringLiteral("vas-y")});
    EXPECT_EQ(apres.code, 0) << apres.texte.toStdString();
    EXPECT_FALSE(apres.texte.contains(QStringLiteral("ne répond pas"))) << apres.texte.toStdString();
}
