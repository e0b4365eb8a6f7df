#include "journeys/BusPrives.h"
#include "journeys/LecteurBoutons.h"
#include "journeys/Parcours.h"

#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QMap>
#include <QUrlQuery>

#include <functional>
#include <memory>

// A user without a pointer, with a screen reader, in a page of the browser card: Tab walks the
// page's links and field, then leaves the page for the card's next control, Shift+Tab for its
// previous one, and Escape from inside the page gives the keyboard back to the address field.
// The page, served on 127.0.0.1, tells the test's server where its focus goes.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_site;
const QString carte = QStringLiteral("Carte");

class SortirDUnePageAuClavier : public wxtest::AvecLecteurPrive<wxtest::Parcours> {
protected:
    static void SetUpTestSuite()
    {
        s_site = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_site->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            wxtest::ReponseScriptee page;
            page.entetes = {{"Content-Type", "text/html; charset=utf-8"}};
            if (r.chemin == "/clavier.html") {
                QFile f(wxtest::fixture(QStringLiteral("browser/clavier.html")));
                page.morceaux = {f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()};
                return page;
            }
            if (r.chemin.startsWith("/signal/")) {
                page.morceaux = {"ok"};
                return page;
            }
            return wxtest::ServeurOpenAIFactice::statut(404, "{}");
        };
        if (!s_lecteur.bureau.ouvrir())
            return;
        // Chromium's sandbox cannot run as root, as on the project's machines.
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
            s_lecteur.brancher(k.env, k.racine.path());
        });
    }
    static void TearDownTestSuite()
    {
        AvecLecteurPrive::TearDownTestSuite();
        s_site.reset();
    }

    // Where the page said its focus went, in the page's order ("premier", "champ", "dernier",
    // "dehors").
    static QStringList focusDeLaPage()
    {
        QMap<int, QString> dits;
        for (const auto &r : s_site->requetes())
            if (r.chemin.startsWith("/signal/focus?")) {
                const QUrlQuery q(QString::fromUtf8(r.chemin.mid(r.chemin.indexOf('?') + 1)));
                dits.insert(q.queryItemValue(QStringLiteral("rang")).toInt(),
                            q.queryItemValue(QStringLiteral("quoi")));
            }
        return dits.values();
    }
    static QString focusLecteur()
    {
        QString ici;
        lecteur({QStringLiteral("focus")}, &ici);
        return ici.trimmed();
    }
    // `touche` once, then the moment the page or the reader says the focus moved: the page
    // reports each of its moves to the server, the reader names the cockpit's control (only
    // « Carte », the card, while the page holds the keyboard).
    void toucher(const QString &touche)
    {
        const qsizetype dits = focusDeLaPage().size();
        const QString avant = focusLecteur();
        clesPrincipale(touche);
        wxtest::attendre(
            [&] {
                const QString ici = focusLecteur();
                return focusDeLaPage().size() > dits || (ici != avant && ici != carte);
            },
            5000);
    }
    // `touche` until `voulu` holds, a dozen times at most; what the reader and the page said on
    // the way, for a failure's message.
    bool jusqua(const QString &touche, const std::function<bool()> &voulu, QStringList &entendus)
    {
        for (int pas = 0; pas < 12 && !voulu(); ++pas) {
            toucher(touche);
            entendus << focusLecteur() + QStringLiteral(" / ") +
                            focusDeLaPage().value(focusDeLaPage().size() - 1);
        }
        return voulu();
    }
    // What the page's field held after each key, in the order the page reported it.
    static QStringList saisiesDeLaPage()
    {
        QStringList valeurs;
        for (const auto &r : s_site->requetes())
            if (r.chemin.startsWith("/signal/saisie?")) {
                const QUrlQuery q(QString::fromUtf8(r.chemin.mid(r.chemin.indexOf('?') + 1)));
                valeurs << q.queryItemValue(QStringLiteral("valeur"), QUrl::FullyDecoded);
            }
        return valeurs;
    }
    static QString dernierDeLaPage() { return focusDeLaPage().value(focusDeLaPage().size() - 1); }
    // `touche` once; true once the page says its focus is on `element`.
    bool dansLaPage(const QString &touche, const QString &element)
    {
        clesPrincipale(touche);
        const bool la = attendreQue([&] { return dernierDeLaPage() == element; },
                                    QStringLiteral("the page's focus on « %1 »").arg(element));
        EXPECT_TRUE(la) << "the page said « " << focusDeLaPage().join(u' ').toStdString() << " »";
        return la;
    }
};

const QString adresse = QStringLiteral("Adresse…");

TEST_F(SortirDUnePageAuClavier, TabAndEscapeLeaveThePageForTheCardsControls)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl ouvrir_web: the page in the browser card"));
    const auto ouvert =
        c().appel({QStringLiteral("ouvrir_web"), s_site->racine() + QStringLiteral("/clavier.html")});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    ASSERT_TRUE(attendreQue([] { return focusDeLaPage().contains(QStringLiteral("pret")); },
                            QStringLiteral("the page's script running"), 60000));
    ASSERT_TRUE(attendreQue([&] { return !places(adresse).isEmpty(); },
                            QStringLiteral("the address field on the bus")));

    etape(QStringLiteral("Tab to the card, into it and round its controls to the address field"));
    const auto tab = [] { clesPrincipale(QStringLiteral("Tab")); };
    ASSERT_TRUE(tabJusqua(carte, QStringLiteral("SortirDUnePageAuClavier-carte"), tab))
        << "the page said « " << focusDeLaPage().join(QStringLiteral(" ")).toStdString() << " »";
    clesPrincipale(QStringLiteral("Right"));
    QStringList entendus;
    ASSERT_TRUE(jusqua(
        QStringLiteral("Tab"), [] { return focusLecteur() == adresse; }, entendus))
        << "Tab went « " << entendus.join(QStringLiteral(" », « ")).toStdString() << " »";

    etape(QStringLiteral("Tab on into the page, to its first link"));
    entendus.clear();
    ASSERT_TRUE(jusqua(
        QStringLiteral("Tab"), [] { return dernierDeLaPage() == QStringLiteral("premier"); }, entendus))
        << "Tab went « " << entendus.join(QStringLiteral(" », « ")).toStdString() << " »";
    photo(QStringLiteral("SortirDUnePageAuClavier-dans-la-page"));

    etape(QStringLiteral("Escape inside the page: the keyboard back on the address field"));
    clesPrincipale(QStringLiteral("Escape"));
    EXPECT_TRUE(
        attendreQue([] { return focusLecteur() == adresse; }, QStringLiteral("the reader on « Adresse… »")))
        << "the reader says « " << focusLecteur().toStdString() << " »";
    EXPECT_TRUE(attendreQue([] { return dernierDeLaPage() == QStringLiteral("dehors"); },
                            QStringLiteral("the page's focus gone")));
    photo(QStringLiteral("SortirDUnePageAuClavier-echap"));

    etape(QStringLiteral("Tab back into the page and through it: the focus leaves it for the card"));
    entendus.clear();
    ASSERT_TRUE(jusqua(
        QStringLiteral("Tab"), [] { return dernierDeLaPage() == QStringLiteral("premier"); }, entendus))
        << "Tab went « " << entendus.join(QStringLiteral(" », « ")).toStdString() << " »";
    for (const char *suivant : {"champ", "dernier"})
        ASSERT_TRUE(dansLaPage(QStringLiteral("Tab"), QString::fromLatin1(suivant)));
    toucher(QStringLiteral("Tab"));
    EXPECT_TRUE(attendreQue([] { return dernierDeLaPage() == QStringLiteral("dehors"); },
                            QStringLiteral("the page's focus gone past its last link")));
    // The page is the card's last control: Tab goes round to its first, the header's maximise.
    EXPECT_TRUE(attendreQue([] { return focusLecteur().startsWith(QStringLiteral("Agrandir")); },
                            QStringLiteral("the reader on the card's maximise button")))
        << "the reader says « " << focusLecteur().toStdString() << " »";
    photo(QStringLiteral("SortirDUnePageAuClavier-apres-la-page"));

    etape(QStringLiteral("Shift+Tab: back into the page at its last link, then out before its first"));
    for (const char *precedent : {"dernier", "champ", "premier"})
        ASSERT_TRUE(dansLaPage(QStringLiteral("shift+Tab"), QString::fromLatin1(precedent)));
    toucher(QStringLiteral("shift+Tab"));
    EXPECT_TRUE(attendreQue([] { return dernierDeLaPage() == QStringLiteral("dehors"); },
                            QStringLiteral("the page's focus gone before its first link")));
    EXPECT_TRUE(attendreQue([] { return focusLecteur() == QStringLiteral("Revue"); },
                            QStringLiteral("the reader on the review button above the page")))
        << "the reader says « " << focusLecteur().toStdString() << " »";
    photo(QStringLiteral("SortirDUnePageAuClavier-avant-la-page"));
}

// The letters the cockpit takes on the canvas (F held turns every window over) are the page's
// while one of its fields holds the keyboard.
TEST_F(SortirDUnePageAuClavier, LettersTypedInAPageFieldAreThePages)
{
    etape(QStringLiteral("harlunectl commande « ouvre la fenêtre du chef »: a window F would turn"));
    const auto ouverte = c().appel({QStringLiteral("commande"), QStringLiteral("ouvre la fenêtre du chef")});
    ASSERT_EQ(ouverte.code, 0) << ouverte.texte.toStdString();
    ASSERT_TRUE(attendreQue(
        [] {
            return !c().historique().filter(QStringLiteral("Fenêtre ouverte : Chef")).isEmpty();
        },
        QStringLiteral("the chief's window open")));

    etape(QStringLiteral("Tab from above the page into its field"));
    QStringList entendus;
    ASSERT_TRUE(jusqua(
        QStringLiteral("Tab"), [] { return dernierDeLaPage() == QStringLiteral("premier"); }, entendus))
        << "Tab went « " << entendus.join(QStringLiteral(" », « ")).toStdString() << " »";
    ASSERT_TRUE(dansLaPage(QStringLiteral("Tab"), QStringLiteral("champ")));

    etape(QStringLiteral("type « ff » in the page's field"));
    clesPrincipale(QStringLiteral("f f"));
    EXPECT_TRUE(attendreQue([] { return saisiesDeLaPage().contains(QStringLiteral("ff")); },
                            QStringLiteral("the page's field holding « ff »")))
        << "the field held « " << saisiesDeLaPage().join(QStringLiteral(" », « ")).toStdString() << " »";
    photo(QStringLiteral("SortirDUnePageAuClavier-saisie"));
}

} // namespace
