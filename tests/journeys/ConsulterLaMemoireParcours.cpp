#include "journeys/LecteurBoutons.h"
#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// A user keeps a fact with `harlunectl retiens`, then asks whether the crew has seen it
// before: the memory card shows the hit, the lessons of ~/brelvo/Lecons and the skills, one
// tab each (no skill yet: its tab says so); "Périmée" marks the entry out of date in the database; a question
// with nothing behind it gets a toast and no card.
namespace {

class ConsulterLaMemoire : public wxtest::AvecLecteurPrive<wxtest::Parcours> {
protected:
    static void SetUpTestSuite()
    {
        if (!s_lecteur.bureau.ouvrir())
            return;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_lecteur.brancher(k.env, k.racine.path());
            wxtest::ecrireFichier(
                k.maison + QStringLiteral("/brelvo/Lecons/2025-03-14-deploiement.md"),
                "---\ndate: 2025-03-14T09:00:00Z\ntitre: Déploiement du vendredi\nportee: globale\n---\n"
                "On ne déploie jamais après 16 h le vendredi.");
        });
    }

    QString base() const { return c().maison + QStringLiteral("/.local/share/Wexmoor/memoire.db"); }
    QString sqlite(const QString &requete)
    {
        return c().lancer(QStringLiteral("sqlite3"), {base(), requete}).trimmed();
    }
    bool historiqueContient(const QString &ligne) { return c().historique().contains(ligne); }

    // The canvas above the console and the toasts.
    static QRect canvas() { return QRect(0, 30, 1440, 750); }
    // The memory cards on screen: the glyph of each header, named for the reader as its tooltip reads.
    static QList<QRect> tuiles() { return places(QStringLiteral("Mémoire du crew — on a déjà eu ça ?")); }
    // The runs of ink along row `y` from `x0`, split where `ecart` pixels or more of background
    // lie between them: the capsules of a row of buttons or tabs, left to right.
    static QList<QPair<int, int>> capsules(const QImage &img, int y, int x0, int ecart)
    {
        const QRgb fond = img.pixel(x0, y);
        const auto encre = [&](int x) {
            const QRgb p = img.pixel(x, y);
            return std::abs(qRed(p) - qRed(fond)) + std::abs(qGreen(p) - qGreen(fond)) +
                       std::abs(qBlue(p) - qBlue(fond)) >
                   40;
        };
        QList<QPair<int, int>> runs;
        for (int x = x0; x < std::min(img.width(), x0 + 600); ++x) {
            if (!encre(x))
                continue;
            if (!runs.isEmpty() && x - runs.last().second <= ecart)
                runs.last().second = x;
            else
                runs.append({x, x});
        }
        return runs;
    }
    static int milieu(const QPair<int, int> &r) { return (r.first + r.second) / 2; }
};

TEST_F(ConsulterLaMemoire, AFactKeptThenAskedForShowsItsCardWithEachTab)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl retiens « le port dev est 5173 »"));
    ASSERT_EQ(c().ctl({QStringLiteral("retiens"), QStringLiteral("le port dev est 5173")}).trimmed(),
              QStringLiteral("Retenu."));
    etape(QStringLiteral("« on a deja eu le port dev ? » typed in the console"));
    commander(QStringLiteral("on a deja eu le port dev ?"));
    ASSERT_TRUE(attendreQue(
        [&] {
            return historiqueContient(
                QStringLiteral("• Mémoire : 1 cas semblable(s) à « on a deja eu le port dev ? »"));
        },
        QStringLiteral("the memory card's history line")))
        << c().historique().join(u'\n').toStdString();
    QImage ecran;
    QRect tuile;
    ASSERT_TRUE(attendreTuileSeule([](const QImage &) { return tuiles(); }, tuile,
                                   QStringLiteral("one memory card at rest on the canvas")));
    // Under the header: the tabs, then the hit's title, its text and its three actions.
    QList<QPair<int, int>> lignes;
    // The glyph is 20 points high, 6 above the header's foot.
    const QRect dessous(tuile.left() - 8, tuile.bottom() + 8, 600, 160);
    ASSERT_TRUE(attendreQue(
        [&] {
            return (lignes = lignesEncrees(ecran = photo(QStringLiteral("attente")), dessous)).size() == 4;
        },
        QStringLiteral("the tabs and the hit's three lines")));
    const QImage fiches = photo(QStringLiteral("ConsulterLaMemoire-fiches"));
    const auto onglets = capsules(fiches, milieu(lignes[0]), tuile.left() - 8, 12);
    ASSERT_EQ(onglets.size(), 3) << "Fiches, Leçons, Skills";
    const auto actions = capsules(fiches, milieu(lignes[3]), tuile.left() - 8, 5);
    ASSERT_EQ(actions.size(), 3) << "Réinjecter, Périmée, Corriger";
    const QRect liste(tuile.left() - 8, lignes[1].first - 6, 900, 200);

    etape(QStringLiteral("the Leçons tab: the lesson of ~/brelvo/Lecons"));
    cliquer(milieu(onglets[1]), milieu(lignes[0]));
    ASSERT_TRUE(attendreDessin(fiches, liste, QStringLiteral("the lessons listed")));
    EXPECT_TRUE(
        attendreQue([&] { return lignesEncrees(photo(QStringLiteral("attente")), liste).size() >= 3; },
                    QStringLiteral("the lesson's title, body and scope")));
    const QImage lecons = photo(QStringLiteral("ConsulterLaMemoire-lecons"));

    etape(QStringLiteral("the Skills tab: none in ~/brelvo/Skills yet"));
    cliquer(milieu(onglets[2]), milieu(lignes[0]));
    ASSERT_TRUE(attendreDessin(lecons, liste, QStringLiteral("the skills tab drawn")));
    EXPECT_TRUE(
        attendreQue([&] { return lignesEncrees(photo(QStringLiteral("attente")), liste).size() == 1; },
                    QStringLiteral("the one line saying there is no skill")));
    const QImage skills = photo(QStringLiteral("ConsulterLaMemoire-skills"));

    etape(QStringLiteral("back to Fiches, « Périmée » pressed: the entry is out of date in the database"));
    cliquer(milieu(onglets[0]), milieu(lignes[0]));
    ASSERT_TRUE(attendreDessin(skills, liste, QStringLiteral("the hit listed again")));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT stale FROM memoire WHERE artefact = 'le port dev est 5173'")),
              QStringLiteral("0"));
    cliquer(milieu(actions[1]), milieu(lignes[3]));
    EXPECT_TRUE(
        attendreQue([&] { return !c().historique().filter(QStringLiteral("marquée périmée")).isEmpty(); },
                    QStringLiteral("the history line of the mark")))
        << c().historique().join(u'\n').toStdString();
    EXPECT_TRUE(c().historique().first().startsWith(QStringLiteral("• Mémoire : fiche porte-")));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT stale FROM memoire WHERE artefact = 'le port dev est 5173'")),
              QStringLiteral("1"));
}

TEST_F(ConsulterLaMemoire, NothingToShowGivesAToastAndNoCard)
{
    etape(QStringLiteral("the lesson removed, « on a deja eu une licorne ? » typed"));
    ASSERT_TRUE(QFile::remove(c().maison + QStringLiteral("/brelvo/Lecons/2025-03-14-deploiement.md")));
    const QImage avant = photo(QStringLiteral("attente"));
    commander(QStringLiteral("on a deja eu une licorne ?"));
    ASSERT_TRUE(attendreQue(
        [&] {
            return historiqueContient(
                QStringLiteral("• Mémoire : aucun cas semblable à « on a deja eu une licorne ? »"));
        },
        QStringLiteral("the history line of an empty look-up")))
        << c().historique().join(u'\n').toStdString();
    // The toast, in the console's field.
    EXPECT_TRUE(attendreDessin(avant, QRect(260, 845, 600, 30), QStringLiteral("the toast in the console")));
    photo(QStringLiteral("ConsulterLaMemoire-toast"));
    EXPECT_EQ(tuiles().size(), 1) << "no second card";
}

} // namespace
