#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A new user whose interface is English, on a machine with no agent tool installed yet, whose
// session file came back partly unreadable with one mission from before. A request
// the cockpit cannot run says so, typed or through the door; a crew window and the mission
// close by the names they show; the texts shown are English; and in a narrow window the
// console bar stays beside the toolbar, wide enough to type in.
namespace {

class PremierJourSansOutil : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            // A machine with no language of its own, where Auto speaks English, and a settings
            // file grown past what the cockpit reads: set aside at start, and said.
            for (const char *nom : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
                k.env.remove(QString::fromLatin1(nom));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
            const QString reglages = k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json");
            QDir().mkpath(QFileInfo(reglages).absolutePath());
            wxtest::ecrireFichier(reglages, QJsonDocument(QJsonObject{{QStringLiteral("wx.compagnon"), false},
                                                                      {QStringLiteral("notes"),
                                                                       QString(5 * 1024 * 1024, u'x')}})
                                                .toJson());
            QDir().mkpath(k.support());
            // A session file with one entry the cockpit cannot read beside the mission it
            // held before: it keeps the original aside, says so, and goes on with the rest.
            const QJsonObject mission{{QStringLiteral("id"), QStringLiteral("temoin")},
                                      {QStringLiteral("titre"), QStringLiteral("Mission témoin")},
                                      {QStringLiteral("demande"), QStringLiteral("vérifier la porte")},
                                      {QStringLiteral("statut"), QStringLiteral("planifiee")},
                                      {QStringLiteral("taches"), QJsonArray()}};
            wxtest::ecrireFichier(k.support() + QStringLiteral("/session.json"),
                                  QJsonDocument(QJsonObject{{QStringLiteral("missions"), QJsonArray{mission}},
                                                            {QStringLiteral("nightLog"), 5}})
                                      .toJson());
        });
    }

    // The door's answer to `arguments`, with whether it succeeded.
    std::pair<bool, QString> porte(const QStringList &arguments)
    {
        const auto sortie = c().appel(arguments);
        return {sortie.code == 0, sortie.texte.trimmed()};
    }
    static QRect canvas() { return QRect(0, 30, 1440, 770); }
};

TEST_F(PremierJourSansOutil, ARequestThatCannotRunSaysSo)
{
    passerAccueil();
    etape(QStringLiteral("the settings file too big to read: said in English"));
    EXPECT_TRUE(attendreQue(
        [&] {
            return c().historique().join(u'\n').contains(QStringLiteral(
                "The settings (Wexmoor.json) could not be read (5 MiB, past the 4 MiB it may hold): "
                "the file is kept aside as"));
        },
        QStringLiteral("the settings' notice in English")))
        << c().historique().join(u'\n').toStdString();

    etape(QStringLiteral("the session file partly unreadable: said in English"));
    EXPECT_TRUE(attendreQue(
        [&] {
            return c().historique().join(u'\n').contains(
                QStringLiteral("session.json could not be read: the original is kept aside as"));
        },
        QStringLiteral("the session's notice in English")))
        << c().historique().join(u'\n').toStdString();

    etape(QStringLiteral("« open a terminal » typed in the console: the line above it says why"));
    // The console's row left of the companion, which breathes at rest.
    ASSERT_TRUE(auraRepos(QRect(0, 700, 1000, 200), s_repos, 10000));
    // A refusal, drawn as one: in the console's field, where the toast shows, the warning's amber
    // and not the success's green. The start's notices show there first and the field then echoes
    // the typed order, so the field is awaited clear of any toast before the order, and the
    // refusal by its own colour after it.
    const auto couleurs = [](const QImage &image) {
        int ambre = 0, vert = 0;
        for (int y = 850; y < 870; ++y)
            for (int x = 275; x < 700; ++x) {
                const QRgb p = image.pixel(x, y);
                ambre += qRed(p) > 180 && qGreen(p) > 110 && qBlue(p) < 100 && qRed(p) - qBlue(p) > 100;
                vert += qGreen(p) > 150 && qRed(p) < 120 && qGreen(p) - qRed(p) > 60 && qBlue(p) < qGreen(p) - 30;
            }
        return std::pair{ambre, vert};
    };
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto [ambre, vert] = couleurs(photo(QStringLiteral("attente")));
            return ambre <= 15 && vert < 5;
        },
        QStringLiteral("the start's notices gone from the field")));
    commander(QStringLiteral("open a terminal"));
    QImage toast;
    attendreQue(
        [&] {
            toast = photo(QStringLiteral("attente"));
            return couleurs(toast).first > 15 || couleurs(toast).second >= 5;
        },
        QStringLiteral("the toast saying it"));
    toast.save(dossierArtefacts() + QStringLiteral("/PremierJourSansOutil-pas-d-outil.png"));
    const auto [ambre, vert] = couleurs(toast);
    EXPECT_GT(ambre, 15) << "the toast not in the warning's colour";
    EXPECT_LT(vert, 5) << "a refusal in the success's colour";
    etape(QStringLiteral("the refusal kept in the history"));
    EXPECT_TRUE(attendreQue(
        [&] {
            return c().historique().contains(QStringLiteral("✕ No agent CLI is installed on this machine."));
        },
        QStringLiteral("the refusal's line in the history")))
        << c().historique().mid(0, 6).join(QStringLiteral(" | ")).toStdString();

    etape(QStringLiteral("harlunectl commande \"open a terminal\": the door says why too"));
    const auto [ok, texte] = porte({QStringLiteral("commande"), QStringLiteral("open a terminal")});
    EXPECT_FALSE(ok) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("No agent CLI is installed on this machine.")))
        << texte.toStdString();
    EXPECT_TRUE(agents().isEmpty());
}

TEST_F(PremierJourSansOutil, ACrewWindowAndAMissionCloseByTheirNames)
{
    etape(QStringLiteral("harlunectl focus Longue-Vue: the researcher's window opens"));
    const auto [vu, focus] = porte({QStringLiteral("focus"), QStringLiteral("Longue-Vue")});
    EXPECT_TRUE(vu) << focus.toStdString();
    // The request of the case before (« open a terminal », refused at once) still runs its
    // course for some seconds, and the voice edge glows over the canvas meanwhile.
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 30000));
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

TEST_F(PremierJourSansOutil, TheAboutBoxSpeaksTheInterfaceLanguage)
{
    // Harlune ▸ About: the words tesseract reads in its box, upper-cased; the box closed again.
    const auto aPropos = [&](const QString &nom) -> QString {
        etape(QStringLiteral("Harlune ▸ About Harlune"));
        const QImage avant = photo(QStringLiteral("attente"));
        cliquer(28, 12);
        if (!attendreDessin(avant, QRect(0, 28, 180, 26), QStringLiteral("the Harlune menu open")) ||
            !survolerRangee(60, hautBarreMenu + hautRangeeMenu / 2, QStringLiteral("About Harlune")))
            return {};
        const QImage menuOuvert = photo(QStringLiteral("attente"));
        cliquer(60, hautBarreMenu + hautRangeeMenu / 2);
        const QRect boite(440, 250, 560, 400);
        if (!attendreDessin(menuOuvert, boite, QStringLiteral("the about box")) ||
            !attendreImmobile(boite, QStringLiteral("the about box at rest")))
            return {};
        const QImage vue = photo(nom);
        const QString lu = lireImage(vue.copy(boite).scaled(boite.size() * 3, Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation),
                                     {QStringLiteral("-l"), QStringLiteral("eng+fra"),
                                      QStringLiteral("--psm"), QStringLiteral("11")})
                               .simplified()
                               .toUpper();
        touches(QStringLiteral("Escape"));
        // The box gone and its modal shade with it: the menu bar takes clicks again.
        attendreQue([&] { return pixelsChanges(vue, photo(QStringLiteral("attente")), boite) > 2000; },
                    QStringLiteral("the about box closed"));
        attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the window at rest"));
        return lu;
    };
    const QRect titres(0, 0, 720, hautBarreMenu);
    QString lu = aPropos(QStringLiteral("PremierJourSansOutil-a-propos"));
    EXPECT_TRUE(lu.contains(QStringLiteral("CODING"))) << lu.toStdString();
    EXPECT_FALSE(lu.contains(QStringLiteral("AGENTS DE CODE"))) << lu.toStdString();

    ASSERT_TRUE(langueParLeMenu(1, QStringLiteral("Français"), titres));
    lu = aPropos(QStringLiteral("PremierJourSansOutil-a-propos-fr"));
    EXPECT_TRUE(lu.contains(QStringLiteral("AGENTS DE CODE"))) << lu.toStdString();

    ASSERT_TRUE(langueParLeMenu(2, QStringLiteral("English"), titres));
    lu = aPropos(QStringLiteral("PremierJourSansOutil-a-propos-en"));
    EXPECT_TRUE(lu.contains(QStringLiteral("CODING"))) << lu.toStdString();
}

TEST_F(PremierJourSansOutil, TheConsoleBarStaysUsableInANarrowWindow)
{
    // The toolbar at the left of the bar's row, as the full window shows it: it ends where ten
    // columns of the row hold nothing but the canvas.
    const auto finBarreOutils = [](const QImage &ecran, int y) {
        bool vu = false;
        int vides = 0;
        for (int x = 18; x < ecran.width(); ++x) {
            bool vide = true;
            for (int dy = -12; dy <= 12 && vide; ++dy)
                vide = qGray(ecran.pixel(x, y + dy)) < 32;
            if (!vide) {
                vu = true;
                vides = 0;
            } else if (vu && ++vides == 10) {
                return x - 10;
            }
        }
        return -1;
    };
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendreImmobile(QRect(0, 900 - 70, 1440, 70), QStringLiteral("the bar at rest")));
    const int outils = finBarreOutils(photo(QStringLiteral("PremierJourSansOutil-barre-1440")), 900 - 39);
    ASSERT_GT(outils, 40) << "the toolbar at the left of the bar";

    const QString fenetre = c().fenetre();
    for (const int largeur : {1024, 800}) {
        etape(QStringLiteral("the window %1 wide, Ctrl+K").arg(largeur));
        c().xdo({QStringLiteral("windowsize"), QStringLiteral("--sync"), fenetre, QString::number(largeur),
                 QStringLiteral("768")});
        const QRect barre(0, 768 - 70, largeur, 70);
        ASSERT_TRUE(attendreImmobile(barre, QStringLiteral("the bar at rest")));
        touches(QStringLiteral("ctrl+k"));
        ASSERT_TRUE(attendreImmobile(barre, QStringLiteral("the bar at rest, its field taken")));
        const QImage vide = photo(QStringLiteral("PremierJourSansOutil-barre-%1").arg(largeur));

        etape(QStringLiteral("« xyzzy » typed: the words show in the field, right of the toolbar"));
        taper(QStringLiteral("xyzzy"));
        ASSERT_TRUE(attendreImmobile(barre, QStringLiteral("the bar at rest with the words")));
        const QImage tape = photo(QStringLiteral("PremierJourSansOutil-barre-%1-tape").arg(largeur));
        // What the words changed in the input row: the field's text, where the prompt was.
        const QRect ligne(0, 768 - 39 - 10, largeur, 20);
        int gauche = -1, droite = -1;
        for (int x = 0; x < largeur; ++x)
            for (int y = ligne.top(); y <= ligne.bottom(); ++y)
                if (std::abs(qGray(vide.pixel(x, y)) - qGray(tape.pixel(x, y))) > 40) {
                    if (gauche < 0)
                        gauche = x;
                    droite = x;
                }
        EXPECT_GT(gauche, outils) << "the field under the toolbar (it ends at " << outils << ") at "
                                  << largeur;
        EXPECT_GT(droite - gauche, 25) << "the words squeezed or gone at " << largeur;
        touches(QStringLiteral("Escape Escape"));
    }
    c().xdo({QStringLiteral("windowsize"), QStringLiteral("--sync"), fenetre, QStringLiteral("1440"),
             QStringLiteral("900")});
}

} // namespace
