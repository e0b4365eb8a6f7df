#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

// With a language model at hand (a stand-in on 127.0.0.1): a click whose label the page does
// not show is located by the model, but only an element whose label holds the approved one is
// clicked; and a question about the page sends its text to the model and shows the fields.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_siteNavigateur;
std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveauNavigateur;
int s_reperages = 0;

class NavigateurCerveau : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_siteNavigateur = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_siteNavigateur->selon =
            [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            wxtest::ReponseScriptee p;
            p.entetes = {{"Content-Type", "text/html; charset=utf-8"}};
            if (r.chemin == "/icones.html") {
                QFile f(wxtest::fixture(QStringLiteral("browser/icones.html")));
                p.morceaux = {f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()};
                return p;
            }
            p.morceaux = {"ok"};
            return p;
        };
        s_cerveauNavigateur = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_cerveauNavigateur->selon =
            [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            const QString prompt = r.json()["messages"].toArray().last()["content"].toString();
            // The first time the model names the wrong button, then the right one.
            if (prompt.startsWith(QStringLiteral("Une action a DÉJÀ été autorisée")))
                return wxtest::ServeurOpenAIFactice::json(++s_reperages == 1
                                                              ? QStringLiteral("Le voici : {\"index\": 1}")
                                                              : QStringLiteral("{\"index\": 0}"));
            // Asked to read the page, the model answers in prose instead of the JSON asked for.
            if (prompt.startsWith(QStringLiteral("Tu lis le texte brut d'une page web.")) &&
                prompt.contains(QStringLiteral("« lis la page »")))
                return wxtest::ServeurOpenAIFactice::json(QStringLiteral("La page parle d'une commande."));
            if (prompt.startsWith(QStringLiteral("Tu lis le texte brut d'une page web.")))
                return wxtest::ServeurOpenAIFactice::json(
                    QStringLiteral("{\"fields\":[{\"label\":\"Prix\",\"value\":\"12 €\"}],\"summary\":\"Une "
                                   "commande livrée à Lyon.\"}"));
            return wxtest::ServeurOpenAIFactice::json(QStringLiteral("{}"));
        };
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
            wxtest::ecrireFichier(k.maison + "/brelvo/.env",
                                  "BRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-"
                                  "parcours\nGROQ_BASE_URL=" +
                                      s_cerveauNavigateur->base().toUtf8() + "\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_siteNavigateur.reset();
        s_cerveauNavigateur.reset();
    }

    static int requetes(const QByteArray &chemin)
    {
        int n = 0;
        for (const auto &r : s_siteNavigateur->requetes())
            n += r.chemin == chemin;
        return n;
    }
    static QString historique() { return c().historique().join(u'\n'); }

    // The words tesseract reads in `zone`, upper-cased, spaces dropped.
    QString lu(const QImage &ecran, const QRect &zone)
    {
        // Dark grey on black, small and italic: read as black on white, four times as large.
        QImage gris = ecran.copy(zone).convertToFormat(QImage::Format_Grayscale8);
        gris.invertPixels();
        return lireImage(gris.scaled(zone.size() * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                         {QStringLiteral("-l"), QStringLiteral("fra"), QStringLiteral("--psm"),
                          QStringLiteral("6")})
            .toUpper()
            .remove(QRegularExpression(QStringLiteral("\\s")));
    }
};

TEST_F(NavigateurCerveau, TheModelLocatesOnlyWhatWasApprovedAndReadsThePage)
{
    passerAccueil();
    etape(QStringLiteral("a page whose send button shows no text"));
    ASSERT_EQ(
        c().appel({QStringLiteral("ouvrir_web"), s_siteNavigateur->racine() + QStringLiteral("/icones.html")})
            .code,
        0);
    ASSERT_TRUE(
        attendreQue([] { return requetes("/icones.html") == 1; }, QStringLiteral("the page asked for")));
    ASSERT_TRUE(attendreQue(
        [&] {
            return !taches(
                        photo(QStringLiteral("attente")), QRect(0, 30, 1440, 770),
                        [](QRgb p) { return (p & 0xffffff) == 0xff00ff; }, 400)
                        .isEmpty();
        },
        QStringLiteral("the page painted")));

    etape(QStringLiteral(
        "« clique sur Envoyer », « vas-y »: the model names « Supprimer le compte », nothing is clicked"));
    commander(QStringLiteral("clique sur Envoyer"));
    ASSERT_TRUE(attendreQue(
        [] { return historique().contains(QStringLiteral("Feu vert demandé : Cliquer sur « envoyer »")); },
        QStringLiteral("the held click")));
    commander(QStringLiteral("vas-y"));
    ASSERT_TRUE(attendreQue(
        [] { return historique().contains(QStringLiteral("Je ne trouve pas « envoyer » sur la page.")); },
        QStringLiteral("the not-found sentence")))
        << historique().left(1500).toStdString();
    EXPECT_EQ(s_reperages, 1);
    EXPECT_EQ(requetes("/signal/clic-supprimer"), 0);
    EXPECT_EQ(requetes("/signal/clic-envoyer"), 0);

    etape(QStringLiteral("the same again: the model names the send button, which is clicked"));
    commander(QStringLiteral("clique sur Envoyer"));
    ASSERT_TRUE(attendreQue(
        [] { return historique().count(QStringLiteral("Feu vert demandé : Cliquer sur « envoyer »")) == 2; },
        QStringLiteral("the second held click")));
    commander(QStringLiteral("vas-y"));
    ASSERT_TRUE(attendreQue([] { return requetes("/signal/clic-envoyer") >= 1; },
                            QStringLiteral("the send button clicked")));
    EXPECT_TRUE(attendreQue(
        [] {
            return historique().contains(
                QStringLiteral("Action de page réussie (repérage assisté) : Cliquer sur « envoyer »"));
        },
        QStringLiteral("the assisted success")));
    EXPECT_EQ(requetes("/signal/clic-supprimer"), 0);

    etape(QStringLiteral("« que dit la page ? »: the page's text to the model, its fields on the card"));
    commander(QStringLiteral("que dit la page ?"));
    ASSERT_TRUE(attendreQue([] { return historique().contains(QStringLiteral("✓ Lecture : 127.0.0.1")); },
                            QStringLiteral("the reading")));
    QString prompt;
    for (const auto &r : s_cerveauNavigateur->requetes()) {
        const QString p = r.json()["messages"].toArray().last()["content"].toString();
        if (p.startsWith(QStringLiteral("Tu lis le texte brut d'une page web.")))
            prompt = p;
    }
    EXPECT_TRUE(prompt.contains(QStringLiteral("« que dit la page ? »"))) << prompt.toStdString();
    const qsizetype debut = prompt.indexOf(QStringLiteral("--- TEXTE DE LA PAGE ---\n"));
    const qsizetype texte = prompt.indexOf(QStringLiteral("Prix : 12 €. Livraison à Lyon."));
    EXPECT_TRUE(debut >= 0 && debut < texte) << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("\n--- FIN DU TEXTE ---")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the reading card at rest")));
    photo(QStringLiteral("NavigateurCerveau-lecture"));
    // Long after it, the send button's handler has still run once: the button was pressed once.
    EXPECT_EQ(requetes("/signal/clic-envoyer"), 1);

    etape(QStringLiteral(
        "« lis la page », the model answering prose: the card says so, not that no brain is there"));
    const qsizetype lectures = c().historique().count(QStringLiteral("✓ Lecture : 127.0.0.1"));
    commander(QStringLiteral("lis la page"));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().count(QStringLiteral("✓ Lecture : 127.0.0.1")) > lectures; },
        QStringLiteral("the second reading")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the reading card at rest")));
    // The reading card's first lines, at the top left of the canvas.
    const QString lecture =
        lu(photo(QStringLiteral("NavigateurCerveau-lecture-illisible")), QRect(20, 92, 660, 44));
    EXPECT_TRUE(lecture.contains(QStringLiteral("ILLISIBLE"))) << lecture.toStdString();
    EXPECT_FALSE(lecture.contains(QStringLiteral("AUCUNCERVEAU"))) << lecture.toStdString();
}

} // namespace
