#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>

#include <QUrlQuery>

#include <atomic>
#include <csignal>

// A user opens a local shop page in the cockpit's browser card, an agent photographs it, and
// a picture written outside the home is refused. The pages come from a server of the test on
// 127.0.0.1, which logs every request and its body.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_site;
std::atomic<int> s_consignes = 0;

QByteArray fixture(const QString &nom)
{
    QFile f(wxtest::fixture(QStringLiteral("browser/") + nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

wxtest::ReponseScriptee page(const QByteArray &html)
{
    wxtest::ReponseScriptee r;
    r.entetes = {{"Content-Type", "text/html; charset=utf-8"}};
    r.morceaux = {html};
    return r;
}

class Navigateur : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_site = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_site->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            const QByteArray chemin = r.chemin.split('?').value(0);
            if (chemin == "/form.html" || chemin == "/suite.html" || chemin == "/revue.html" || chemin == "/boucle.html")
                return page(fixture(QString::fromLatin1(chemin.mid(1))));
            if (chemin == "/envoi")
                return page("<!doctype html><title>Merci</title><h1>Merci</h1>");
            if (chemin == "/donnees.html")
                return page(fixture(QStringLiteral("donnees.html")));
            if (chemin == "/ouvrier.js") {
                wxtest::ReponseScriptee r;
                r.entetes = {{"Content-Type", "text/javascript"}};
                r.morceaux = {"self.addEventListener('fetch', () => {});"};
                return r;
            }
            // The data page fills the site's stores on its first load only.
            if (chemin == "/signal/consigne")
                return page(s_consignes++ == 0 ? "remplir" : "garder");
            if (chemin.startsWith("/signal/"))
                return page("ok");
            return wxtest::ServeurOpenAIFactice::statut(404, "{}");
        };
        // Chromium's sandbox cannot run as root, as on the project's machines.
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &c) {
            c.env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_site.reset();
    }

    // The end of the cockpit's standard error, for a failure's message.
    static QString erreursCockpit()
    {
        QFile f(c().erreurs());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString();
    }
    static QString adresse(const char *chemin) { return s_site->racine() + QString::fromLatin1(chemin); }
    static int requetes(const QByteArray &methode, const QByteArray &chemin)
    {
        int n = 0;
        for (const auto &r : s_site->requetes())
            n += r.methode == methode && r.chemin == chemin;
        return n;
    }
    // The green-light card's amber (1.0, 0.62, 0.24).
    static int orange(const QImage &image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qRed(p) > 230 && qAbs(qGreen(p) - 158) < 25 && qBlue(p) < 90;
            }
        return n;
    }
    // The bounding box of the pure colour `teinte` on screen (a block of the page); empty when
    // none shows.
    QRect bloc(QRgb teinte)
    {
        const auto boites = taches(photo(QStringLiteral("attente")), QRect(0, 30, 1440, 770),
                                   [teinte](QRgb p) { return (p & 0xffffff) == (teinte & 0xffffff); }, 400);
        return boites.isEmpty() ? QRect() : boites.first();
    }
    // The browser card's globe, at the left of its header: the leftmost blue tile of the
    // headers' band; empty when no card shows one.
    QRect globe()
    {
        const auto bleu = [](QRgb p) {
            return qBlue(p) > 100 && qBlue(p) - qRed(p) > 70 && qGreen(p) > qRed(p) + 20 && qGreen(p) < qBlue(p);
        };
        // The card's gaze border is drawn in the same blue while it has the focus: its long
        // straight runs are no glyph, and are taken out first.
        QImage ecran = photo(QStringLiteral("attente"));
        const QImage lu = ecran.copy();
        for (int y = 0; y < lu.height(); ++y)
            for (int x = 0, debut = 0; x <= lu.width(); ++x)
                if (x == lu.width() || !bleu(lu.pixel(x, y))) {
                    if (x - debut >= 40)
                        for (int i = debut; i < x; ++i)
                            ecran.setPixel(i, y, qRgb(0, 0, 0));
                    debut = x + 1;
                }
        for (int x = 0; x < lu.width(); ++x)
            for (int y = 0, debut = 0; y <= lu.height(); ++y)
                if (y == lu.height() || !bleu(lu.pixel(x, y))) {
                    if (y - debut >= 40)
                        for (int i = debut; i < y; ++i)
                            ecran.setPixel(x, i, qRgb(0, 0, 0));
                    debut = y + 1;
                }
        const auto boites = taches(ecran, QRect(0, 30, 1440, 400), bleu, 150);
        QRect gauche;
        for (const QRect &b : boites)
            if (gauche.isEmpty() || b.left() < gauche.left())
                gauche = b;
        return gauche;
    }
    // The card's back button, under its globe at the left of the navigation row.
    QPoint boutonPrecedent()
    {
        const QRect g = globe();
        return g.isEmpty() ? QPoint() : QPoint(g.center().x() - 3, g.center().y() + 38);
    }
    // Whether that button is drawn lit (it can go back) rather than faint.
    bool precedentAllume()
    {
        const QPoint b = boutonPrecedent();
        if (b.isNull())
            return false;
        return clairs(photo(QStringLiteral("attente")), QRect(b.x() - 6, b.y() - 6, 12, 12), 110) > 3;
    }
    // The card's close button: the last glyph of its header's row, before the next card's tile.
    QPoint boutonFermer()
    {
        const QRect g = globe();
        if (g.isEmpty())
            return {};
        const QImage ecran = photo(QStringLiteral("attente"));
        const int y = g.center().y();
        const auto vive = [](QRgb p) { return qMax(qRed(p), qMax(qGreen(p), qBlue(p))) - qMin(qRed(p), qMin(qGreen(p), qBlue(p))) > 60; };
        int fin = ecran.width();
        for (const QRect &t : taches(ecran, QRect(g.right() + 40, y - 10, ecran.width() - g.right() - 40, 20), vive, 150))
            fin = qMin(fin, t.left());
        for (int x = fin - 1; x > g.right() + 40; --x)
            for (int dy = -5; dy <= 5; ++dy)
                if (qMax(qRed(ecran.pixel(x, y + dy)), qBlue(ecran.pixel(x, y + dy))) > 0x50)
                    return {x - 4, y};
        return {};
    }

    // A button at the end of the card's navigation row, `rang` buttons left of the last one
    // (the outside button 0, inspect 1, the site's wipe 2), one button's width apart; null when
    // no card shows.
    QPoint boutonDeFin(int rang)
    {
        const QPoint fermer = boutonFermer();
        if (fermer.isNull())
            return {};
        const int y = globe().center().y() + 38;
        int droite = 0;
        for (const QRect &g : taches(photo(QStringLiteral("attente")), QRect(fermer.x() - 150, y - 9, 175, 18),
                                     [](QRgb p) { return qGray(p) > 90; }, 6))
            droite = std::max(droite, g.center().x());
        return droite ? QPoint(droite - 26 * rang, y) : QPoint();
    }
    // The page's reports of what the site keeps, as the data page sent them, oldest first.
    static QList<QUrlQuery> releves()
    {
        QList<QUrlQuery> r;
        for (const auto &q : s_site->requetes())
            if (q.chemin.startsWith("/signal/releve?"))
                r << QUrlQuery(QString::fromUtf8(q.chemin.mid(q.chemin.indexOf('?') + 1)));
        return r;
    }

    // The page's block: pure magenta, which nothing else of the cockpit draws.
    static int magenta(const QImage &image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qRed(p) > 235 && qGreen(p) < 30 && qBlue(p) > 235;
            }
        return n;
    }
};

TEST_F(Navigateur, APageOpensInTheCardAndIsPhotographed)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl ouvrir_web: the page in the browser card"));
    const auto ouvert = c().appel({QStringLiteral("ouvrir_web"), adresse("/form.html")});
    EXPECT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    EXPECT_FALSE(ouvert.texte.contains(QStringLiteral("pas encore"))) << ouvert.texte.toStdString();
    ASSERT_TRUE(attendreQue([] { return requetes("GET", "/form.html") == 1; }, QStringLiteral("the page asked for")))
        << erreursCockpit().toStdString();
    // The block is on screen once the engine has painted the page inside the card.
    ASSERT_TRUE(attendreQue([&] { return magenta(photo(QStringLiteral("attente"))) > 20000; },
                            QStringLiteral("the page's magenta block on screen"), 60000));
    photo(QStringLiteral("Navigateur-page"));

    etape(QStringLiteral("capture_web --inline: the page's picture, its block in it"));
    const auto capture = c().appel({QStringLiteral("capture_web"), QStringLiteral("--inline"), QStringLiteral("--json")});
    ASSERT_EQ(capture.code, 0) << capture.texte.left(400).toStdString();
    const QByteArray png = QByteArray::fromBase64(capture.data().value(QStringLiteral("png_base64")).toString().toLatin1());
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(magenta(image), 20000);
    // Only the page: the cockpit around it is not in the picture.
    EXPECT_LT(image.width(), 1440);
    image.save(dossierArtefacts() + QStringLiteral("/Navigateur-capture-web.png"));

    etape(QStringLiteral("capture_web to a path outside the home: refused"));
    const auto dehors = c().appel({QStringLiteral("capture_web"), QStringLiteral("--chemin"),
                                   QStringLiteral("/etc/wexmoor-capture.png")});
    EXPECT_NE(dehors.code, 0);
    EXPECT_TRUE(dehors.texte.contains(QStringLiteral("Chemin refusé"))) << dehors.texte.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("/etc/wexmoor-capture.png")));
}

// The page's developer tools open docked beside the page, inside the card, showing that page;
// the same button puts them away.
TEST_F(Navigateur, TheInspectorOpensBesideThePage)
{
    const QPoint fermer = boutonFermer();
    ASSERT_FALSE(fermer.isNull()) << "no browser card on screen";
    const QPoint bouton = boutonDeFin(1);
    ASSERT_FALSE(bouton.isNull()) << "the row's trailing buttons";
    const QImage avant = photo(QStringLiteral("Navigateur-avant-inspecteur"));
    const int y = bouton.y();
    // The right half of the page: white before, the developer tools' panel once they open.
    const QRect moitie(fermer.x() - 500, y + 120, 480, 400);
    ASSERT_GT(clairs(avant, moitie, 235), moitie.width() * moitie.height() / 2) << "the page's white";

    etape(QStringLiteral("the card's inspect button"));
    cliquer(bouton.x(), bouton.y());
    // The tools' view flickers as it is made, then stays blank, as white as the page, until its
    // frontend has loaded (seconds on a loaded machine): what is awaited is a look at rest that
    // differs from the page, not the first change there.
    ASSERT_TRUE(attendreQue([&] { return attendreImmobile(moitie, QStringLiteral("the developer tools at rest"), 5000) &&
                                         pixelsChanges(avant, photo(QStringLiteral("attente")), moitie) > 2000; },
                            QStringLiteral("the developer tools' panels drawn"), 60000))
        << erreursCockpit().toStdString();
    const QImage ouvert = photo(QStringLiteral("Navigateur-inspecteur"));
    EXPECT_GT(pixelsChanges(avant, ouvert, moitie), 2000) << "the tools' panels and the page's source, not the page";
    // The page itself is still there, on the left.
    EXPECT_GT(magenta(ouvert), 20000);

    etape(QStringLiteral("the same button puts them away"));
    cliquer(bouton.x(), bouton.y());
    EXPECT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), moitie, 235) > moitie.width() * moitie.height() / 2; },
                            QStringLiteral("the page whole again")));
}

// Clicks, fills and submits wait for the green light: nothing reaches the shop's server before
// « vas-y », and « annule » sends nothing at all.
TEST_F(Navigateur, PageActionsWaitForTheGreenLight)
{
    const auto historique = [] { return c().historique().join(u'\n'); };
    const auto posts = [] {
        QList<QByteArray> corps;
        for (const auto &r : s_site->requetes())
            if (r.methode == "POST")
                corps << r.corps;
        return corps;
    };

    etape(QStringLiteral("« clique sur Envoyer »: held, the card shows, nothing is posted"));
    commander(QStringLiteral("clique sur Envoyer"));
    ASSERT_TRUE(attendreQue([&] { return historique().contains(QStringLiteral("Feu vert demandé : Cliquer sur « envoyer »")); },
                            QStringLiteral("the held click in the history")))
        << erreursCockpit().toStdString();
    // The card in the waiting pile: its amber header above the console.
    EXPECT_TRUE(attendreQue([&] { return orange(photo(QStringLiteral("attente"))) > 400; },
                            QStringLiteral("the amber green-light card on screen")));
    photo(QStringLiteral("Navigateur-feu-vert"));
    EXPECT_TRUE(posts().isEmpty());

    etape(QStringLiteral("« vas-y »: the click posts the form"));
    commander(QStringLiteral("vas-y"));
    ASSERT_TRUE(attendreQue([&] { return posts().size() == 1; }, QStringLiteral("the form posted")));
    EXPECT_TRUE(attendreQue([&] { return historique().contains(QStringLiteral("Action de page réussie : Cliquer sur « envoyer »")); },
                            QStringLiteral("the success in the history")));

    etape(QStringLiteral("« remplis le champ ville avec Lyon », « vas-y », then the form sent: ville=lyon"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_web"), adresse("/form.html")}).code, 0);
    ASSERT_TRUE(attendreQue([] { return requetes("GET", "/form.html") == 2; }, QStringLiteral("the form again")));
    ASSERT_TRUE(attendreQue([&] { return magenta(photo(QStringLiteral("attente"))) > 20000; },
                            QStringLiteral("the form painted again")));
    commander(QStringLiteral("remplis le champ ville avec Lyon"));
    ASSERT_TRUE(attendreQue([&] { return historique().contains(QStringLiteral("Feu vert demandé : Écrire « lyon» dans « ville »")); },
                            QStringLiteral("the held fill")));
    commander(QStringLiteral("vas-y"));
    ASSERT_TRUE(attendreQue([&] { return historique().contains(QStringLiteral("Action de page réussie : Écrire « lyon» dans « ville »")); },
                            QStringLiteral("the field filled")));
    EXPECT_EQ(posts().size(), 1);

    etape(QStringLiteral("« clique sur Envoyer », « annule »: nothing is sent"));
    commander(QStringLiteral("clique sur Envoyer"));
    ASSERT_TRUE(attendreQue([&] { return historique().count(QStringLiteral("Feu vert demandé : Cliquer sur « envoyer »")) == 2; },
                            QStringLiteral("the second held click")));
    commander(QStringLiteral("annule"));
    ASSERT_TRUE(attendreQue([&] { return historique().contains(QStringLiteral("Annulé : action de page (rien n'a été exécuté)")); },
                            QStringLiteral("the cancel in the history")));
    EXPECT_EQ(posts().size(), 1);

    etape(QStringLiteral("« valide le formulaire », « vas-y »: the filled form goes"));
    commander(QStringLiteral("valide le formulaire"));
    ASSERT_TRUE(attendreQue([&] { return historique().contains(QStringLiteral("Feu vert demandé : Valider le formulaire")); },
                            QStringLiteral("the held submit")))
        << historique().left(1500).toStdString();
    commander(QStringLiteral("vas-y"));
    ASSERT_TRUE(attendreQue([&] { return posts().size() == 2; }, QStringLiteral("the filled form posted")));
    EXPECT_EQ(posts().last(), QByteArray("ville=lyon"));

    etape(QStringLiteral("« valide le formulaire » on the thank-you page: no form"));
    ASSERT_TRUE(attendreQue([&] { return magenta(photo(QStringLiteral("attente"))) == 0; },
                            QStringLiteral("the thank-you page shown")));
    commander(QStringLiteral("valide le formulaire"));
    ASSERT_TRUE(attendreQue([&] { return historique().count(QStringLiteral("Feu vert demandé : Valider le formulaire")) == 2; },
                            QStringLiteral("the second held submit")));
    commander(QStringLiteral("vas-y"));
    EXPECT_TRUE(attendreQue([&] { return historique().contains(QStringLiteral("Je ne trouve pas de formulaire sur la page.")); },
                            QStringLiteral("the no-form sentence")));
    EXPECT_EQ(posts().size(), 2);
    photo(QStringLiteral("Navigateur-sans-formulaire"));
}

// Review mode: a click chooses the heading, a dictated remark and an edited paragraph are
// collected, what a page script forges is ignored, and the review reaches Atlas as one prompt.
TEST_F(Navigateur, AReviewReachesTheAgentAndForgeriesDoNot)
{
    etape(QStringLiteral("an agent called Atlas"));
    c().ctl({QStringLiteral("nommage"), QStringLiteral("Atlas")});
    c().ctl({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(premierAgentPret(QStringLiteral("Atlas's prompt")), QStringLiteral("Atlas"));
    const QString session = sessionDe(QStringLiteral("Atlas"));

    etape(QStringLiteral("the page to review, then « active le mode revue »"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_web"), adresse("/revue.html")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return !bloc(qRgb(0, 255, 255)).isEmpty(); }, QStringLiteral("the heading painted")));
    commander(QStringLiteral("active le mode revue"));
    ASSERT_TRUE(attendreQue([] { return requetes("GET", "/signal/editable") == 1; }, QStringLiteral("the page in review")));

    etape(QStringLiteral("a click on the heading: « Cible : … » and the remark row"));
    const QRect titre = bloc(qRgb(0, 255, 255));
    cliquer(titre.center().x(), titre.center().y());
    // The remark row pushes the page down.
    ASSERT_TRUE(attendreQue([&] { const QRect r = bloc(qRgb(0, 255, 255)); return !r.isEmpty() && r.top() > titre.top(); },
                            QStringLiteral("the remark row above the page")));
    photo(QStringLiteral("Navigateur-revue-cible"));

    etape(QStringLiteral("a dictated remark, then an edited paragraph"));
    // The noted heading wears the review's amber from then on: the paragraph tells where the page is.
    const QRect avecCible = bloc(qRgb(255, 255, 0));
    commander(QStringLiteral("commente la revue navigateur : trop gros"));
    ASSERT_TRUE(attendreQue([&] { const QRect r = bloc(qRgb(255, 255, 0)); return !r.isEmpty() && r.top() != avecCible.top(); },
                            QStringLiteral("the remark listed, its row gone")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the card at rest")));
    const QRect para = bloc(qRgb(255, 255, 0));
    cliquer(para.right() - 4, para.center().y());
    touches(QStringLiteral("End"));
    taper(QStringLiteral(" neuf"));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the card at rest")));
    photo(QStringLiteral("Navigateur-revue-liste"));

    etape(QStringLiteral("« envoie la revue navigateur a Atlas »: one prompt in its terminal"));
    commander(QStringLiteral("envoie la revue navigateur a Atlas"));
    ASSERT_TRUE(attendreQue([&] { return c().octetsLus(session).contains("Applique ces retours"); },
                            QStringLiteral("the review in Atlas's terminal")))
        << erreursCockpit().toStdString();
    const QString lus = QString::fromUtf8(c().octetsLus(session));
    // The header with the page, the numbered remark, the edit, then the request.
    const QString tete = QStringLiteral("Revue humaine de ") + adresse("/revue.html") + QStringLiteral(" :\n");
    const qsizetype debut = lus.indexOf(tete);
    ASSERT_GE(debut, 0) << lus.toStdString();
    const QString prompt = lus.mid(debut);
    EXPECT_TRUE(prompt.startsWith(tete + QStringLiteral("1. [Titre a revoir] trop gros\n✎ ["))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("] remplace « Ancien texte » par « Ancien texte"))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral(" »\n\nApplique ces retours dans le code source, puis vérifie le résultat.")))
        << prompt.toStdString();
    EXPECT_EQ(prompt.count(QStringLiteral("✎")), 1);
    EXPECT_FALSE(lus.contains(QStringLiteral("FORGE")));
    EXPECT_TRUE(attendreQue([&] { return ecranDe(QStringLiteral("Atlas")).contains(QStringLiteral("Revue humaine de")); },
                            QStringLiteral("the prompt on Atlas's screen")));
    photo(QStringLiteral("Navigateur-revue-envoyee"));
}

// A local site shows its neighbour image and runs none of its own scripts (which could send
// what the page holds to any address); a link to a new window opens in place; an agent's
// xdg-open of a web address comes to the card; and without any model a question about the
// page shows its raw text.
TEST_F(Navigateur, LocalPagesNewWindowsAndAgentsOpenInTheCard)
{
    etape(QStringLiteral("a local site: its image shows, its script does not run"));
    const QString site = c().maison + QStringLiteral("/projet/site");
    ASSERT_TRUE(QDir().mkpath(site));
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(logo.save(site + QStringLiteral("/logo.png")));
    const QString signal = s_site->racine() + QStringLiteral("/signal/");
    // The script's request is synchronous: had it run, it would reach the server before the
    // image that the parser meets after it.
    wxtest::ecrireFichier(
        site + QStringLiteral("/index.html"),
        ("<!doctype html><meta charset=utf-8><title>Site local</title><body style='margin:0'>"
         "<img src='logo.png' width=200 height=200 onload=\"fetch('" +
         signal +
         "onload')\">"
         "<script>var x=new XMLHttpRequest();x.open('GET','" +
         signal +
         "script',false);"
         "try{x.send();}catch(e){}</script>"
         "<img src='" +
         signal + "fin' width=1 height=1>")
            .toUtf8());
    const auto local = c().appel({QStringLiteral("ouvrir_web"), site + QStringLiteral("/index.html")});
    ASSERT_EQ(local.code, 0) << local.texte.toStdString();
    ASSERT_TRUE(
        attendreQue([] { return requetes("GET", "/signal/fin") == 1; }, QStringLiteral("the page parsed")))
        << erreursCockpit().toStdString();
    ASSERT_TRUE(attendreQue([&] { return !bloc(qRgb(0, 0, 255)).isEmpty(); }, QStringLiteral("the image on screen")));
    EXPECT_EQ(requetes("GET", "/signal/script"), 0);
    EXPECT_EQ(requetes("GET", "/signal/onload"), 0);
    photo(QStringLiteral("Navigateur-site-local"));

    etape(QStringLiteral("a link to a new window: the page loads in the card"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_web"), adresse("/form.html")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return !bloc(qRgb(0, 255, 0)).isEmpty(); }, QStringLiteral("the link painted")));
    // The review of the case before is still on, where a click chooses: its amber button ends it.
    const auto boutonRevue = [&] {
        const auto boites = taches(photo(QStringLiteral("attente")), QRect(0, 30, 1440, 300), [](QRgb p) {
            return qRed(p) > 235 && qGreen(p) > 150 && qGreen(p) < 215 && qBlue(p) > 90 && qBlue(p) < 175;
        }, 200);
        return boites.isEmpty() ? QRect() : boites.first();
    };
    ASSERT_TRUE(attendreQue([&] { return !boutonRevue().isEmpty(); }, QStringLiteral("the review button lit")));
    const QRect revue = boutonRevue();
    cliquer(revue.center().x(), revue.center().y());
    ASSERT_TRUE(attendreQue([&] { return boutonRevue().isEmpty(); }, QStringLiteral("the review off")));
    const int suites = requetes("GET", "/suite.html");
    const QRect lien = bloc(qRgb(0, 255, 0));
    cliquer(lien.center().x(), lien.center().y());
    ASSERT_TRUE(attendreQue([&] { return requetes("GET", "/suite.html") == suites + 1; }, QStringLiteral("the new window's page")));
    ASSERT_TRUE(attendreQue([&] { return bloc(qRgb(0, 255, 0)).isEmpty() && !bloc(qRgb(0x80, 0, 0xff)).isEmpty(); },
                            QStringLiteral("the page replaced in place")));

    etape(QStringLiteral("the back button: the page that held the link"));
    ASSERT_TRUE(attendreQue([&] { return precedentAllume(); }, QStringLiteral("the back button lit")));
    const QPoint retour = boutonPrecedent();
    cliquer(retour.x(), retour.y());
    ASSERT_TRUE(attendreQue([&] { return !bloc(qRgb(0, 255, 0)).isEmpty() && bloc(qRgb(0x80, 0, 0xff)).isEmpty(); },
                            QStringLiteral("the form back")));
    photo(QStringLiteral("Navigateur-retour"));

    etape(QStringLiteral("an agent's xdg-open of a web address: in the card"));
    const int formulaires = requetes("GET", "/form.html");
    const auto ouvert = c().appel({QStringLiteral("ouvrir"), QStringLiteral("--cwd"), c().maison, QStringLiteral("--"),
                                   adresse("/form.html")});
    EXPECT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return requetes("GET", "/form.html") == formulaires + 1; },
                            QStringLiteral("the form asked for again")));
    ASSERT_TRUE(attendreQue([&] { return !bloc(qRgb(0, 255, 0)).isEmpty(); }, QStringLiteral("the form back in the card")));

    etape(QStringLiteral("« que dit la page ? » without any model: the raw text"));
    commander(QStringLiteral("que dit la page ?"));
    ASSERT_TRUE(attendreQue([&] { return c().historique().join(u'\n').contains(QStringLiteral("✓ Lecture : 127.0.0.1")); },
                            QStringLiteral("the reading in the history")))
        << c().historique().join(u'\n').left(1500).toStdString();
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the reading card at rest")));
    photo(QStringLiteral("Navigateur-lecture-brute"));
}

// The page's render process killed: the card says so on its error line, and the cockpit
// goes on answering.
TEST_F(Navigateur, AKilledPageIsSaidAndTheCockpitGoesOn)
{
    etape(QStringLiteral("kill -9 of the page's render process"));
    // The engine's processes under the cockpit, each with its parent; a renderer is forked from a
    // zygote, so it is the engine process whose parent is one too.
    QHash<qint64, qint64> parents;
    QList<qint64> trouves{c().cockpit.processId()};
    const auto moteur = [](qint64 pid) {
        QFile ligne(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return ligne.open(QIODevice::ReadOnly) && ligne.readAll().contains("QtWebEngineProcess");
    };
    for (int tour = 0; tour < 4; ++tour)
        for (const QString &nom : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const qint64 pid = nom.toLongLong(&ok);
            if (!ok || trouves.contains(pid))
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const qint64 parent = stat.readAll().split(')').value(1).trimmed().split(' ').value(1).toLongLong();
            if (trouves.contains(parent)) {
                trouves << pid;
                parents.insert(pid, parent);
            }
        }
    qint64 rendu = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
        if (moteur(it.key()) && moteur(it.value()))
            rendu = it.key();
    ASSERT_NE(rendu, 0) << "no render process under the cockpit";
    const QImage avant = photo(QStringLiteral("attente"));
    ASSERT_EQ(::kill(pid_t(rendu), SIGKILL), 0);
    EXPECT_TRUE(attendreDessin(avant, QRect(0, 30, 1440, 770), QStringLiteral("the card telling the page is gone")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the card at rest")));
    photo(QStringLiteral("Navigateur-rendu-tue"));
    const auto etat = c().appel({QStringLiteral("etat")});
    EXPECT_EQ(etat.code, 0) << etat.texte.toStdString();
}

// The tile closed by the door, then by its own close button, leaves the canvas; shown again, it
// opens the page the user had followed a link to, not the one asked for first.
TEST_F(Navigateur, AClosedTileComesBackOnTheUsersPage)
{
    const auto suite = [this] { return !bloc(qRgb(0x80, 0, 0xff)).isEmpty(); };
    etape(QStringLiteral("the form, then its link followed: the next page in the card"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_web"), adresse("/form.html")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return !bloc(qRgb(0, 255, 0)).isEmpty(); }, QStringLiteral("the form's link painted")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the card at rest")));
    const QRect lien = bloc(qRgb(0, 255, 0));
    cliquer(lien.center().x(), lien.center().y());
    ASSERT_TRUE(attendreQue(suite, QStringLiteral("the next page painted")));
    const int formulaires = requetes("GET", "/form.html");

    struct Fermeture {
        const char *nom;
        std::function<void()> geste;
    };
    const Fermeture fermetures[] = {
        {"harlunectl fermer card.browser",
         [&] {
             const auto r = c().appel({QStringLiteral("fermer"), QStringLiteral("card.browser")});
             EXPECT_EQ(r.code, 0) << r.texte.toStdString();
         }},
        {"the card's close button",
         [&] {
             ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the card at rest")));
             const QPoint x = boutonFermer();
             ASSERT_FALSE(x.isNull());
             cliquer(x.x(), x.y());
         }},
    };
    for (const Fermeture &f : fermetures) {
        const QString nom = QString::fromLatin1(f.nom);
        etape(nom + QStringLiteral(": the tile leaves the canvas"));
        const QRect avant = globe();
        f.geste();
        EXPECT_TRUE(attendreQue([&] { return !suite() && globe() != avant; }, QStringLiteral("the tile gone")));
        ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the canvas at rest")));
        photo(QStringLiteral("Navigateur-ferme-") + QString::number(&f - fermetures));

        etape(QStringLiteral("the palette's « Ouvrir le navigateur » after ") + nom + QStringLiteral(": the user's page"));
        cliquer(560, 860);
        touches(QStringLiteral("ctrl+k"));
        taper(QStringLiteral("ouvrir le navigateur"));
        touches(QStringLiteral("Up Return"));
        EXPECT_TRUE(attendreQue(suite, QStringLiteral("the next page back in the tile")));
        EXPECT_EQ(requetes("GET", "/form.html"), formulaires);
        photo(QStringLiteral("Navigateur-rouvert-") + QString::number(&f - fermetures));
    }
}

// A page whose script never gives the hand back, then a local server that stops: the card says
// so on its error line, a typed order is still answered, and the card opens the next page.
TEST_F(Navigateur, ALoopingPageAndAStoppedServerAreSaid)
{
    // The card's error line: red text at the bottom of the tile, left of the toasts.
    const auto ligneRouge = [this] {
        const QImage ecran = photo(QStringLiteral("attente"));
        int n = 0;
        for (int y = 30; y < 800; ++y)
            for (int x = 0; x < 500; ++x) {
                const QRgb p = ecran.pixel(x, y);
                n += qRed(p) > 170 && qGreen(p) < 120 && qBlue(p) < 120;
            }
        return n > 30;
    };
    const auto lectures = [] { return c().historique().join(u'\n').count(QStringLiteral("Lecture")); };

    etape(QStringLiteral("a page whose script never ends: the error line"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_web"), adresse("/form.html")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return magenta(photo(QStringLiteral("attente"))) > 20000 && !ligneRouge(); },
                            QStringLiteral("the form, no error line")));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_web"), adresse("/boucle.html")}).code, 0);
    ASSERT_TRUE(attendreQue([] { return requetes("GET", "/boucle.html") == 1; }, QStringLiteral("the page asked for")));
    EXPECT_TRUE(attendreQue(ligneRouge, QStringLiteral("the card's error line"), 30000));
    photo(QStringLiteral("Navigateur-boucle"));

    etape(QStringLiteral("« que dit la page ? » while it loops: answered at once"));
    commander(QStringLiteral("que dit la page ?"));
    EXPECT_TRUE(attendreQue([&] { return c().historique().join(u'\n').contains(QStringLiteral("La page ne répond plus")); },
                            QStringLiteral("the order answered"), 5000))
        << c().historique().join(u'\n').right(800).toStdString();
    const auto etat = c().appel({QStringLiteral("etat")});
    EXPECT_EQ(etat.code, 0) << etat.texte.toStdString();

    etape(QStringLiteral("the next page opens in the card"));
    const int formulaires = requetes("GET", "/form.html");
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_web"), adresse("/form.html")}).code, 0);
    EXPECT_TRUE(attendreQue([&] { return requetes("GET", "/form.html") == formulaires + 1; },
                            QStringLiteral("the form asked for")));
    EXPECT_TRUE(attendreQue([&] { return magenta(photo(QStringLiteral("attente"))) > 20000 && !ligneRouge(); },
                            QStringLiteral("the form painted, the error gone"), 30000));
    photo(QStringLiteral("Navigateur-apres-boucle"));

    etape(QStringLiteral("a page of a second local server, which then stops"));
    auto second = std::make_unique<wxtest::ServeurOpenAIFactice>();
    second->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
        if (r.chemin == "/depart.html")
            return page("<!doctype html><meta charset=utf-8><title>Départ</title><body style='margin:0'>"
                        "<a href='/arrivee.html' style='display:block;width:240px;height:140px;background:#ff8000'></a>");
        return wxtest::ServeurOpenAIFactice::statut(404, "{}");
    };
    const QString depart = second->racine() + QStringLiteral("/depart.html");
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_web"), depart}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return !bloc(qRgb(255, 128, 0)).isEmpty(); }, QStringLiteral("the page's link painted")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the card at rest")));
    const QRect lien = bloc(qRgb(255, 128, 0));
    second.reset();
    cliquer(lien.center().x(), lien.center().y());
    EXPECT_TRUE(attendreQue(ligneRouge, QStringLiteral("the card's error line")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the card at rest")));
    photo(QStringLiteral("Navigateur-serveur-arrete"));

    etape(QStringLiteral("« que dit la page ? » with the server gone: answered"));
    const int avant = lectures();
    commander(QStringLiteral("que dit la page ?"));
    EXPECT_TRUE(attendreQue([&] { return lectures() > avant; }, QStringLiteral("the reading answered")))
        << c().historique().join(u'\n').right(800).toStdString();
    photo(QStringLiteral("Navigateur-serveur-arrete-lecture"));
}

// The wipe button clears what the site keeps (cookies, both storages, its databases, its cache
// storage and its service workers), then the page comes back fresh; the page itself says what
// is left.
TEST_F(Navigateur, TheSitesDataAreWipedAndThePageReloaded)
{
    etape(QStringLiteral("a page that fills every store of its site"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_web"), adresse("/donnees.html")}).code, 0);
    ASSERT_TRUE(attendreQue([] { return !releves().isEmpty(); }, QStringLiteral("the page's first report"), 60000))
        << erreursCockpit().toStdString();
    const QUrlQuery plein = releves().last();
    for (const char *cle : {"local", "session", "cookie", "bases", "caches"})
        EXPECT_FALSE(plein.queryItemValue(QLatin1String(cle)).isEmpty()) << cle << " filled";
    EXPECT_EQ(plein.queryItemValue(QStringLiteral("ouvriers")), QStringLiteral("1"));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the card at rest")));
    photo(QStringLiteral("Navigateur-donnees-pleines"));

    etape(QStringLiteral("the card's wipe button"));
    const QPoint bouton = boutonDeFin(2);
    ASSERT_FALSE(bouton.isNull()) << "no browser card on screen";
    const qsizetype avant = releves().size();
    const int pages = requetes("GET", "/donnees.html");
    cliquer(bouton.x(), bouton.y());
    ASSERT_TRUE(attendreQue([&] { return releves().size() > avant; }, QStringLiteral("the reloaded page's report")))
        << erreursCockpit().toStdString();
    EXPECT_EQ(requetes("GET", "/donnees.html"), pages + 1) << "the page asked for again, not taken from the cache";
    const QUrlQuery vide = releves().last();
    for (const char *cle : {"local", "session", "cookie", "bases", "caches"})
        EXPECT_TRUE(vide.queryItemValue(QLatin1String(cle)).isEmpty())
            << cle << " left: " << vide.queryItemValue(QLatin1String(cle)).toStdString();
    EXPECT_EQ(vide.queryItemValue(QStringLiteral("ouvriers")), QStringLiteral("0"));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the card at rest")));
    photo(QStringLiteral("Navigateur-donnees-effacees"));
}

} // namespace
