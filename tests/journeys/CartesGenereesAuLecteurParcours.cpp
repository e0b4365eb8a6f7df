#include "journeys/BusPrives.h"
#include "journeys/LecteurBoutons.h"
#include "journeys/Parcours.h"
#include "journeys/ParcoursEcho.h"

#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <memory>

// A user with a screen reader and a generated card: the card's redraw button is pressed by the
// reader, the history quotes the request by whole characters (an emoji at the cut included), and
// each headline figure is read as one element, its label and its value, said critical when it
// is. The reader is a client of our own on at-spi2-core's bus (python3-pyatspi). Its own
// cockpit: the accessibility bridge delays every key a little.
namespace {

const QString carteChiffres = QStringLiteral(
    R"({"title":"Santé du crew","blocks":[)"
    R"({"kind":"kpis","items":[{"label":"Agents","value":"5","tone":"ok"},{"label":"Erreurs","value":"12 %","tone":"danger"}]},)"
    R"({"kind":"text","text":"Cinq agents, deux au travail."}]})");

// 39 characters, then an emoji of two code points and four UTF-16 units: the redraw's line
// quotes 40 characters, so the cut falls inside it when it counts units.
const QString demande =
    QStringLiteral("fais-moi un tableau de bord des agents \U0001F44D\U0001F3FD et de leurs erreurs");

class CartesGenereesAuLecteur : public wxtest::AvecLecteurPrive<wxtest::Parcours> {
protected:
    static void SetUpTestSuite()
    {
        s_cerveau = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_cerveau->toujours(wxtest::ServeurOpenAIFactice::flux({carteChiffres}));
        if (!s_lecteur.bureau.ouvrir())
            return;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            wxtest::brancherComposeur(k, *s_cerveau);
            s_lecteur.brancher(k.env, k.racine.path());
        });
    }
    static void TearDownTestSuite()
    {
        AvecLecteurPrive::TearDownTestSuite();
        s_cerveau.reset();
    }
    static inline std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveau;

    qsizetype dessinees()
    {
        return c().historique().count(QStringLiteral("✓ Carte dessinée : Santé du crew"));
    }
};

TEST_F(CartesGenereesAuLecteur, TheReaderRedrawsTheCardAndHearsEachFigureAsOneElement)
{
    passerAccueil();
    etape(QStringLiteral("the card asked for through the door"));
    c().ctl({"commande", demande});
    ASSERT_TRUE(attendreQue([&] { return dessinees() == 1; }, QStringLiteral("the card ready"), 30000));
    // Its first 50 characters: the 39, the emoji and ten more.
    EXPECT_TRUE(c().historique().contains(QStringLiteral("✻ Atelier : « ") + demande.left(39) +
                                          QStringLiteral("\U0001F44D\U0001F3FD et de leu »")))
        << c().historique().mid(0, 6).join('\n').toStdString();

    ASSERT_TRUE(presser(QStringLiteral("Redessiner")));
    ASSERT_TRUE(attendreQue([&] { return dessinees() == 2; }, QStringLiteral("the card drawn again"), 30000));
    const QString redessine = QStringLiteral("✻ Atelier (redessine) : « ") + demande.left(39) +
                              QStringLiteral("\U0001F44D\U0001F3FD »");
    EXPECT_TRUE(c().historique().contains(redessine)) << "wanted « " << redessine.toStdString() << " » in\n"
                                                      << c().historique().mid(0, 6).join('\n').toStdString();

    etape(QStringLiteral("the figures as the reader says them"));
    const struct {
        QString nom, valeur;
    } figures[] = {
        {QStringLiteral("Agents"), QStringLiteral("5")},
        {QStringLiteral("Erreurs"), QStringLiteral("12 %, critique")},
    };
    for (const auto &f : figures) {
        QList<QJsonObject> dits;
        const bool une = attendreQue(
            [&] {
                dits = lus(f.nom);
                return std::any_of(dits.begin(), dits.end(), [&](const QJsonObject &o) {
                    return o.value(QStringLiteral("description")).toString() == f.valeur;
                });
            },
            QStringLiteral("« %1 » read with its value").arg(f.nom));
        QStringList vus;
        for (const QJsonObject &o : dits)
            vus << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        EXPECT_TRUE(une) << vus.join('\n').toStdString();
        for (const QJsonObject &o : dits) {
            if (o.value(QStringLiteral("description")).toString() != f.valeur)
                continue;
            // Qt names a static text « static » or « label » on the bus, by version.
            const QString role = o.value(QStringLiteral("role")).toString();
            EXPECT_TRUE(role == QStringLiteral("static") || role == QStringLiteral("label"))
                << f.nom.toStdString() << ": " << role.toStdString();
            EXPECT_EQ(o.value(QStringLiteral("enfants")).toInt(), 0)
                << f.nom.toStdString() << ": its texts are read again one by one";
        }
    }
    const QImage ecran = photo(QStringLiteral("CartesGenereesAuLecteur-chiffres"));

    etape(QStringLiteral("the figure « 5 » glows in its green"));
    QJsonObject agents;
    for (const QJsonObject &o : lus(QStringLiteral("Agents")))
        if (o.value(QStringLiteral("description")).toString() == QStringLiteral("5"))
            agents = o;
    ASSERT_TRUE(agents.contains(QStringLiteral("x"))) << "the tile's place on the screen";
    const QRect tuile(agents.value(QStringLiteral("x")).toInt(), agents.value(QStringLiteral("y")).toInt(),
                      agents.value(QStringLiteral("largeur")).toInt(),
                      agents.value(QStringLiteral("hauteur")).toInt());
    const auto vert = [&](QPoint p) {
        const QColor c = ecran.pixelColor(p);
        return c.green() - (c.red() + c.blue()) / 2;
    };
    // The digit's row: its rightmost strongly green pixel, then the glow just beyond it against
    // the tile's ground far to its right.
    const int y = tuile.top() + 8 + 13;
    int bord = -1;
    for (int x = tuile.left() + 6; x < tuile.left() + 80; ++x)
        if (vert(QPoint(x, y)) > 60)
            bord = x;
    ASSERT_GT(bord, 0) << "no green digit on its row";
    // The glow is faint by nature (half strength, a few points): summed over the four pixels
    // beyond the digit, it stands above the same four pixels of bare ground.
    int pres = 0, loin = 0;
    for (int d = 1; d <= 4; ++d) {
        pres += vert(QPoint(bord + d, y));
        loin += vert(QPoint(tuile.right() - 30 - d, y));
    }
    EXPECT_GT(pres, loin + 6) << "no glow beside the digit (" << pres << " beside, " << loin
                              << " on the ground)";
}

// No pointer: Tab brings the gaze to the card, the right arrow goes into it, Tab goes round the
// card's own controls and nothing else, Return on « Redessiner » draws the card again, Escape
// comes back to the card, and a second Escape leaves it.
TEST_F(CartesGenereesAuLecteur, TheKeyboardGoesIntoTheCardRedrawsItAndComesBack)
{
    if (dessinees() == 0) {
        passerAccueil();
        c().ctl({"commande", demande});
        ASSERT_TRUE(attendreQue([&] { return dessinees() == 1; }, QStringLiteral("the card ready"), 30000));
    }
    const QString carte = QStringLiteral("Carte générative");
    const auto tab = [] { clesPrincipale(QStringLiteral("Tab")); };
    ASSERT_TRUE(tabJusqua(carte, QStringLiteral("CartesGenereesAuLecteur-clavier-carte"), tab));

    // The card's buttons, as the reader finds them under the card.
    QString sortie;
    lecteur({QStringLiteral("liste"), QStringLiteral("Harlune")}, &sortie);
    QStringList siens;
    for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject o = QJsonDocument::fromJson(ligne.toUtf8()).object();
        if (o.value(QStringLiteral("chemin")).toString().split(QStringLiteral(" › ")).contains(carte))
            siens << o.value(QStringLiteral("nom")).toString();
    }
    ASSERT_TRUE(siens.contains(QStringLiteral("Redessiner"))) << siens.join(u',').toStdString();

    QString ici;
    const auto focusAutreQue = [&](const QString &avant, const QString &quoi) {
        return attendreQue(
            [&] {
                lecteur({QStringLiteral("focus")}, &ici);
                ici = ici.trimmed();
                return !ici.isEmpty() && ici != avant;
            },
            quoi);
    };
    etape(QStringLiteral("the right arrow: into the card, on its first control"));
    clesPrincipale(QStringLiteral("Right"));
    ASSERT_TRUE(focusAutreQue(carte, QStringLiteral("the focus inside the card")));
    EXPECT_TRUE(siens.contains(ici)) << "the right arrow went to « " << ici.toStdString() << " »";
    photo(QStringLiteral("CartesGenereesAuLecteur-clavier-dedans"));

    etape(QStringLiteral("Tab round the card's controls"));
    QStringList vus{ici};
    for (qsizetype i = 0; i <= siens.size(); ++i) {
        tab();
        ASSERT_TRUE(focusAutreQue(vus.last(), QStringLiteral("the focus moved on")));
        EXPECT_TRUE(siens.contains(ici)) << "Tab left the card for « " << ici.toStdString() << " »";
        vus << ici;
    }
    EXPECT_GE(vus.count(vus.first()), 2) << "Tab never came round: " << vus.join(u',').toStdString();

    etape(QStringLiteral("Return on « Redessiner »: the card is drawn again"));
    ASSERT_TRUE(tabJusqua(QStringLiteral("Redessiner"),
                          QStringLiteral("CartesGenereesAuLecteur-clavier-redessiner"), tab));
    const qsizetype avant = dessinees();
    clesPrincipale(QStringLiteral("Return"));
    EXPECT_TRUE(
        attendreQue([&] { return dessinees() == avant + 1; }, QStringLiteral("the card drawn again"), 30000));

    etape(QStringLiteral("Escape: back on the card; Escape again: the gaze leaves it"));
    clesPrincipale(QStringLiteral("Escape"));
    EXPECT_TRUE(attendreQue(
        [&] {
            lecteur({QStringLiteral("focus")}, &ici);
            return ici.trimmed() == carte;
        },
        QStringLiteral("the focus back on the card")))
        << "the reader said « " << ici.trimmed().toStdString() << " »";
    photo(QStringLiteral("CartesGenereesAuLecteur-clavier-revenu"));
    clesPrincipale(QStringLiteral("Escape"));
    EXPECT_TRUE(attendreQue(
        [&] {
            lecteur({QStringLiteral("focus")}, &ici);
            return ici.trimmed() != carte;
        },
        QStringLiteral("the gaze off the card")))
        << "the reader said « " << ici.trimmed().toStdString() << " »";
}

// No pointer: a tile's text field is reached by Tab among the tile's own controls, with the
// focus ring round it; Return on the tile's close button then closes the tile.
TEST_F(CartesGenereesAuLecteur, TabReachesATilesTextFieldAndItsCloseButton)
{
    passerAccueil();
    const auto tab = [] { clesPrincipale(QStringLiteral("Tab")); };
    struct Cas {
        const char *tuile;
        std::function<void()> ouvrir;
        QString champ; // the field's name on the accessibility bus
    };
    const Cas cas[] = {
        {"focus",
         [&] {
             c().ctl({QStringLiteral("commande"), QStringLiteral("ouvre la musique")});
             // The link field is on the tile's video tab.
             ASSERT_TRUE(presser(QStringLiteral("YouTube")));
         },
         QStringLiteral("Collez un lien YouTube…")},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.tuile);
        const QString nom = QString::fromLatin1(k.tuile);
        etape(QStringLiteral("the %1 tile opened").arg(nom));
        k.ouvrir();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(attendreQue([&] { return !places(k.champ).isEmpty(); }, QStringLiteral("« %1 » on the bus").arg(k.champ)));
        // The tile is the one node the reader calls plainly « Carte ».
        ASSERT_TRUE(tabJusqua(QStringLiteral("Carte"), QStringLiteral("CartesGenereesAuLecteur-tab-") + nom, tab));

        etape(QStringLiteral("into the tile, then Tab round its controls to its field"));
        clesPrincipale(QStringLiteral("Right"));
        QString ici;
        ASSERT_TRUE(attendreQue(
            [&] {
                lecteur({QStringLiteral("focus")}, &ici);
                ici = ici.trimmed();
                return !ici.isEmpty() && ici != QStringLiteral("Carte");
            },
            QStringLiteral("the focus inside the tile")));
        // Tab until the reader says `voulu`, twice round the tile's controls at most.
        const auto tabJusquaDans = [&](const std::function<bool(const QString &)> &voulu) {
            QStringList entendus{ici};
            for (int pas = 0; pas < 30 && !voulu(ici) && entendus.count(entendus.first()) < 3; ++pas) {
                tab();
                const QString avant = ici;
                wxtest::attendre(
                    [&] {
                        lecteur({QStringLiteral("focus")}, &ici);
                        ici = ici.trimmed();
                        return !ici.isEmpty() && ici != avant;
                    },
                    5000);
                entendus << ici;
            }
            return entendus;
        };
        const QStringList versLeChamp = tabJusquaDans([&](const QString &n) { return n == k.champ; });
        photo(QStringLiteral("CartesGenereesAuLecteur-champ-") + nom);
        ASSERT_EQ(ici, k.champ) << "Tab went « " << versLeChamp.join(QStringLiteral(" », « ")).toStdString()
                                << " »";

        etape(QStringLiteral("Tab on to the tile's close button, Return: the tile goes"));
        const QStringList versFermer =
            tabJusquaDans([](const QString &n) { return n.startsWith(QStringLiteral("Fermer")); });
        ASSERT_TRUE(ici.startsWith(QStringLiteral("Fermer")))
            << "Tab went « " << versFermer.join(QStringLiteral(" », « ")).toStdString() << " »";
        clesPrincipale(QStringLiteral("Return"));
        EXPECT_TRUE(attendreQue([&] { return places(k.champ).isEmpty(); }, QStringLiteral("the tile closed")));
    }
}

} // namespace
