#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A new user whose interface is English, on a machine with no agent tool installed yet, whose
// session file did not survive the last quit and who kept one mission from before. A request
// the cockpit cannot run says so, typed or through the door; a crew window and the mission
// close by the names they show; the texts shown are English; and in a narrow window the
// console bar stays beside the toolbar, wide enough to type in.
namespace {

class PremierJourSansOutil : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.reglerLangue(QStringLiteral("en"));
            QDir().mkpath(k.support());
            // A session file cut short, with the mission it held before: the cockpit keeps the
            // original aside and says so.
            const QJsonObject mission{{QStringLiteral("id"), QStringLiteral("temoin")},
                                      {QStringLiteral("titre"), QStringLiteral("Mission témoin")},
                                      {QStringLiteral("demande"), QStringLiteral("vérifier la porte")},
                                      {QStringLiteral("statut"), QStringLiteral("planifiee")},
                                      {QStringLiteral("taches"), QJsonArray()}};
            s_session =
                QJsonDocument(QJsonObject{{QStringLiteral("missions"), QJsonArray{mission}}}).toJson();
            wxtest::ecrireFichier(k.support() + QStringLiteral("/session.json"),
                                  s_session.left(s_session.size() - 3));
        });
    }

    // The door's answer to `arguments`, with whether it succeeded.
    std::pair<bool, QString> porte(const QStringList &arguments)
    {
        const auto sortie = c().appel(arguments);
        return {sortie.code == 0, sortie.texte.trimmed()};
    }
    static QRect canvas() { return QRect(0, 30, 1440, 770); }

    static inline QByteArray s_session;
};

TEST_F(PremierJourSansOutil, ARequestThatCannotRunSaysSo)
{
    passerAccueil();
    etape(QStringLiteral("the session file found cut short: said in English"));
    EXPECT_TRUE(attendreQue(
        [&] {
            return c().historique().join(u'\n').contains(
                QStringLiteral("session.json could not be read: the original is kept aside as"));
        },
        QStringLiteral("the session's notice in English")))
        << c().historique().join(u'\n').toStdString();

    etape(QStringLiteral("harlunectl commande \"open a terminal\" with no agent tool installed"));
    const auto [ok, texte] = porte({QStringLiteral("commande"), QStringLiteral("open a terminal")});
    EXPECT_FALSE(ok) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("No agent CLI is installed on this machine.")))
        << texte.toStdString();

    etape(
        QStringLiteral("« open a terminal » typed in the console: its line says why, and no terminal opens"));
    const QImage avant = photo(QStringLiteral("attente"));
    commander(QStringLiteral("open a terminal"));
    EXPECT_TRUE(
        attendreDessin(avant, QRect(270, 845, 500, 30), QStringLiteral("the console's line saying it")));
    photo(QStringLiteral("PremierJourSansOutil-pas-d-outil"));
    EXPECT_TRUE(agents().isEmpty());
}

TEST_F(PremierJourSansOutil, ACrewWindowAndAMissionCloseByTheirNames)
{
    etape(QStringLiteral("harlunectl focus Longue-Vue: the researcher's window opens"));
    const auto [vu, focus] = porte({QStringLiteral("focus"), QStringLiteral("Longue-Vue")});
    EXPECT_TRUE(vu) << focus.toStdString();
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 10000));
    photo(QStringLiteral("PremierJourSansOutil-longue-vue"));

    struct Cas {
        const char *nom;
        bool ferme;
        const char *reponse;
    };
    const Cas cas[] = {
        {"Mission témoin", true, "Closed Mission témoin."},
        {"Longue-Vue", true, "Closed Longue-Vue."},
        // Closed, it is not opened again to be closed.
        {"Longue-Vue", false, "I can't find any window named Longue-Vue."},
    };
    for (const Cas &k : cas) {
        etape(QStringLiteral("harlunectl fermer \"%1\"").arg(QString::fromUtf8(k.nom)));
        EXPECT_EQ(porte({QStringLiteral("fermer"), QString::fromUtf8(k.nom)}),
                  std::pair(k.ferme, QString::fromUtf8(k.reponse)));
    }
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 10000));
    photo(QStringLiteral("PremierJourSansOutil-fermes"));
    // A mark of the crew's logs drawn meanwhile without the error that left it blank.
    EXPECT_FALSE(
        QString::fromUtf8(wxtest::lireFichier(c().erreurs())).contains(QStringLiteral("LogView.qml")));
}

TEST_F(PremierJourSansOutil, TheAboutBoxSpeaksEnglish)
{
    etape(QStringLiteral("Harlune ▸ About Harlune"));
    const QImage avant = photo(QStringLiteral("attente"));
    cliquer(28, 12);
    ASSERT_TRUE(attendreDessin(avant, QRect(0, 28, 180, 26), QStringLiteral("the Harlune menu open")));
    ASSERT_TRUE(survolerRangee(60, hautBarreMenu + hautRangeeMenu / 2, QStringLiteral("About Harlune")));
    const QImage menuOuvert = photo(QStringLiteral("attente"));
    cliquer(60, hautBarreMenu + hautRangeeMenu / 2);
    const QRect boite(440, 250, 560, 400);
    ASSERT_TRUE(attendreDessin(menuOuvert, boite, QStringLiteral("the about box")));
    ASSERT_TRUE(attendreImmobile(boite, QStringLiteral("the about box at rest")));
    const QImage vue = photo(QStringLiteral("PremierJourSansOutil-a-propos"));
    const QString chemin = c().racine.filePath(QStringLiteral("ocr-a-propos.png"));
    vue.copy(boite).scaled(boite.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(chemin);
    const QString lu = c().lancer(QStringLiteral("env"),
                                  {"OMP_THREAD_LIMIT=1", "tesseract", chemin, "stdout", "-l", "eng+fra", "--psm", "11"},
                                  60000)
                           .simplified()
                           .toUpper();
    EXPECT_TRUE(lu.contains(QStringLiteral("CODING"))) << lu.toStdString();
    EXPECT_FALSE(lu.contains(QStringLiteral("AGENTS DE CODE"))) << lu.toStdString();
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendreImmobile(boite, QStringLiteral("the about box gone")));
}

TEST_F(PremierJourSansOutil, TheConsoleBarStaysUsableInANarrowWindow)
{
    const QString fenetre = c().fenetre();
    for (const int largeur : {1024, 800}) {
        etape(QStringLiteral("the window %1 wide").arg(largeur));
        c().xdo({QStringLiteral("windowsize"), QStringLiteral("--sync"), fenetre, QString::number(largeur),
                 QStringLiteral("768")});
        const QRect barre(0, 768 - 70, largeur, 70);
        ASSERT_TRUE(attendreImmobile(barre, QStringLiteral("the bar at rest")));
        const QImage vide = photo(QStringLiteral("PremierJourSansOutil-barre-%1").arg(largeur));

        etape(QStringLiteral("Ctrl+K, « xyzzy » typed: the words show in the field, right of the toolbar"));
        touches(QStringLiteral("ctrl+k"));
        taper(QStringLiteral("xyzzy"));
        touches(QStringLiteral("Escape"));
        ASSERT_TRUE(attendreImmobile(barre, QStringLiteral("the bar at rest with the words")));
        const QImage tape = photo(QStringLiteral("PremierJourSansOutil-barre-%1-tape").arg(largeur));
        // What changed in the bar's row: the typed words, in the field; nothing over the toolbar
        // at the left.
        const QRect ligne(0, 768 - 46, largeur, 30);
        int gauche = -1, droite = -1;
        for (int x = 0; x < largeur; ++x)
            for (int y = ligne.top(); y <= ligne.bottom(); ++y) {
                const QRgb a = vide.pixel(x, y), b = tape.pixel(x, y);
                if (std::abs(qGray(a) - qGray(b)) > 40) {
                    if (gauche < 0)
                        gauche = x;
                    droite = x;
                }
            }
        EXPECT_GE(gauche, 0) << "the typed words never showed at " << largeur;
        EXPECT_GT(droite - gauche, 25) << "the words squeezed at " << largeur;
        touches(QStringLiteral("Escape"));
    }
    c().xdo({QStringLiteral("windowsize"), QStringLiteral("--sync"), fenetre, QStringLiteral("1440"),
             QStringLiteral("900")});
}

} // namespace
