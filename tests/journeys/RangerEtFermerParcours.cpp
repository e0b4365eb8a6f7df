#include "journeys/LecteurBoutons.h"
#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <optional>

// A user with three agents, the aviary and the tutorial open opens the focus tile from the
// Canvas menu: the cards stay apart, each arrangement order gives a grid, the stage puts its
// card inside the window and says how to leave it, and Canvas ▸ Dupliquer copies the terminal
// just opened. Then utility cards answer to the names they show as their kind allows: the Files
// window closes, leaving no hole, the hold, a workbook, a page reading and a note say they do
// not, and closing all leaves them; the connection menus lead somewhere, and the hold's folder
// dialog chooses the folder it shows.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_site;

// A terminal card's body is flat neutral grey; the canvas behind it is tinted blue.
bool corpsDeTerminal(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return std::abs(r - g) <= 1 && std::abs(g - b) <= 1 && r >= 12 && r < 60;
}

QString texte(const QRect &r)
{
    return QStringLiteral("(%1, %2, %3 × %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class RangerEtFermer : public wxtest::AvecLecteurPrive<wxtest::Parcours> {
protected:
    static inline QString s_ouverts;

    static void SetUpTestSuite()
    {
        s_site = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_site->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            if (r.chemin.split('?').value(0) != "/horaires.html")
                return wxtest::ServeurOpenAIFactice::statut(404, "{}");
            wxtest::ReponseScriptee page;
            page.entetes = {{"Content-Type", "text/html; charset=utf-8"}};
            page.morceaux = {
                "<!doctype html><title>Horaires</title><h1>Horaires</h1><p>Ouvert de 9 h à 18 h.</p>"};
            return page;
        };
        if (!s_lecteur.bureau.ouvrir())
            return;
        ouvrirCockpit({"claude", "codex", "gemini"}, [](wxtest::CockpitReel &k) {
            s_lecteur.brancher(k.env, k.racine.path());
            // The tutorial stays open at every launch until it is finished: a new user's state.
            k.env.insert(QStringLiteral("WX_BREVET"), QStringLiteral("1"));
            s_ouverts = ouvreurQuiNote(k);
            // A workbook in the hold's data folder.
            const QString soute = k.maison + QStringLiteral("/brelvo/SeedData");
            QDir().mkpath(soute);
            wxtest::ecrireFichier(soute + QStringLiteral("/ventes.csv"),
                                  "Mois;Total\njanvier;1250\nfévrier;980\n");
            // A folder of the user's inside the proposed one, with nothing in it.
            QDir().mkpath(k.maison + QStringLiteral("/Documents/Harlune/Soute/Compta"));
        });
    }
    static void TearDownTestSuite()
    {
        AvecLecteurPrive::TearDownTestSuite();
        s_site.reset();
    }

    // The door's sentence for `arguments`; a failure unless it exits as `reussit` says (a
    // refusal exits with an error).
    QString porte(const QStringList &arguments, bool reussit = true)
    {
        const auto sortie = c().appel(arguments);
        EXPECT_EQ(sortie.code == 0, reussit)
            << arguments.join(u' ').toStdString() << ": " << sortie.texte.toStdString();
        return sortie.texte.trimmed();
    }
    bool historiqueDit(const QString &ligne)
    {
        if (attendreQue([&] { return c().historique().join(u'\n').contains(ligne); },
                        QStringLiteral("« ") + ligne + " »"))
            return true;
        // What the history says instead tells a slow step from a wrong one.
        const QStringList lignes = c().historique();
        ADD_FAILURE() << "the history's newest lines:\n" << lignes.mid(0, 8).join(u'\n').toStdString();
        return false;
    }

    // The canvas under the menu bar, above the console.
    static QRect canvas() { return QRect(0, 30, 1440, 770); }

    // The terminals' bodies on screen: large neutral patches, left to right.
    QList<QRect> corps(const QImage &ecran)
    {
        QList<QRect> l = taches(ecran, canvas(), corpsDeTerminal, 15000);
        std::sort(l.begin(), l.end(), [](const QRect &a, const QRect &b) {
            return a.left() != b.left() ? a.left() < b.left() : a.top() < b.top();
        });
        return l;
    }
    static QString decrire(const QList<QRect> &l)
    {
        QStringList s;
        for (const QRect &r : l)
            s << texte(r);
        return s.join(u' ');
    }

    // Three bodies, apart, none squeezed into a narrow column.
    bool troisAPart(const QList<QRect> &l)
    {
        if (l.size() != 3)
            return false;
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (l[i].width() < 200 || l[i].height() < 100)
                return false;
            for (qsizetype j = 0; j < i; ++j)
                if (l[i].intersects(l[j]))
                    return false;
        }
        return true;
    }

    // Waits until three terminal bodies lie apart on a still screen; false with what it saw.
    bool attendreTroisAPart(const QString &quoi)
    {
        QList<QRect> vus;
        const bool ok = attendreQue(
            [&] {
                if (!auraRepos(canvas(), s_repos, 4000))
                    return false;
                vus = corps(photo(QStringLiteral("attente")));
                return troisAPart(vus);
            },
            quoi);
        if (!ok)
            ADD_FAILURE() << quoi.toStdString() << ": seen " << decrire(vus).toStdString();
        return ok;
    }

    // Clicks a menu's title in the bar, then its item below `rangees` rows and `separateurs`
    // separators (rows of 26 pixels, separators of 3, under the bar's 26), once the pointer
    // resting on it has lit it.
    bool menu(int xTitre, int gauche, int rangees, int separateurs, const QString &quoi)
    {
        const QImage avant = photo(QStringLiteral("attente"));
        cliquer(xTitre, 12);
        if (!attendreDessin(avant, QRect(gauche, 28, 180, 26), QStringLiteral("the menu open")))
            return false;
        const int x = gauche + 60, y = 26 + 13 + 26 * rangees + 3 * separateurs;
        int pas = 0;
        const bool allume = attendreQue(
            [&] {
                // A menu that opens under a resting pointer sees no hover until it moves.
                c().xdo({QStringLiteral("mousemove"), QString::number(x + pas++ % 2), QString::number(y)});
                const QColor p = photo(QStringLiteral("attente")).pixelColor(gauche + 8, y - 10);
                return p.blue() > 170 && p.red() < 100;
            },
            quoi + QStringLiteral(" lit under the pointer"));
        if (!allume)
            return false;
        cliquer(x, y);
        // The menu gone before anything else is looked at: a busy cockpit closes it late, and
        // the next menu's title clicked while it still shows would only close it.
        return attendreQue(
            [&] {
                const QColor p = photo(QStringLiteral("attente")).pixelColor(gauche + 8, y - 10);
                return !(p.blue() > 170 && p.red() < 100);
            },
            quoi + QStringLiteral(": its menu closed"));
    }
};

TEST_F(RangerEtFermer, AfterFocusTheCardsStayApartAndEveryOrderGivesAGrid)
{
    etape(QStringLiteral("the tutorial open at launch"));
    ASSERT_TRUE(attendreQue([&] { return !etat().isEmpty(); }, QStringLiteral("the door answering")));
    for (const char *outil : {"claude", "codex", "gemini"}) {
        etape(QStringLiteral("harlunectl ouvrir_agent --cli %1").arg(QLatin1StringView(outil)));
        const int avant = int(agents().size());
        const auto sortie =
            c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QString::fromLatin1(outil)});
        ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
        ASSERT_TRUE(
            attendreQue([&] { return int(agents().size()) > avant; }, QStringLiteral("the agent listed")));
    }
    for (const auto &[nom, tmux] : agents())
        ASSERT_TRUE(attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Faux agent pret")); },
                                QStringLiteral("%1's prompt").arg(nom)));

    etape(QStringLiteral("Ctrl+Shift+L: the aviary"));
    touches(QStringLiteral("ctrl+shift+l"));
    etape(QStringLiteral("Canvas ▸ Focus (musique)…"));
    const QImage sansFocus = photo(QStringLiteral("attente"));
    ASSERT_TRUE(menu(222, 194, 12, 4, QStringLiteral("Focus (musique)…")));
    ASSERT_TRUE(attendreDessin(sansFocus, QRect(300, 40, 1100, 400), QStringLiteral("the focus tile")));
    attendreTroisAPart(QStringLiteral("the three terminals apart after Focus opened"));
    photo(QStringLiteral("RangerEtFermer-focus"));

    etape(QStringLiteral("the drawing bar opened from its tab at the left edge"));
    cliquer(8, 479);
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 8000));

    etape(QStringLiteral("Ctrl+L: Ranger"));
    touches(QStringLiteral("ctrl+l"));
    attendreTroisAPart(QStringLiteral("the three terminals apart after Ranger"));
    photo(QStringLiteral("RangerEtFermer-ranger"));

    etape(QStringLiteral("harlunectl ranger grille"));
    const auto grille = c().appel({QStringLiteral("ranger"), QStringLiteral("grille")});
    EXPECT_EQ(grille.code, 0) << grille.texte.toStdString();
    attendreTroisAPart(QStringLiteral("the three terminals apart in the grid"));
    photo(QStringLiteral("RangerEtFermer-grille"));
}

TEST_F(RangerEtFermer, TheStagePutsItsCardInsideTheWindowAndSaysHowToLeave)
{
    // Between the window's left edge and the aviary, which the tutorial's panel pushes left.
    const QRect libre(0, 26, 1440 - 306 - 322 + 4, 874);
    const auto dedans = [&](const QString &quoi) {
        QList<QRect> vus;
        const bool ok = attendreQue(
            [&] {
                if (!auraRepos(canvas(), s_repos, 4000))
                    return false;
                vus = corps(photo(QStringLiteral("attente")));
                return vus.size() == 1 && libre.contains(vus.first()) && vus.first().width() > 600;
            },
            quoi);
        EXPECT_TRUE(ok) << quoi.toStdString() << ": seen " << decrire(vus).toStdString();
    };
    etape(QStringLiteral("Ctrl+Shift+S: the stage, and the console's line says how to leave it"));
    // Where the console's field writes what the cockpit says.
    const QRect ligneConsole(270, 845, 500, 30);
    const QImage avant = photo(QStringLiteral("attente"));
    touches(QStringLiteral("ctrl+shift+s"));
    EXPECT_TRUE(
        attendreDessin(avant, ligneConsole, QStringLiteral("the way out written in the console's line")));
    photo(QStringLiteral("RangerEtFermer-stage"));
    dedans(QStringLiteral("the staged card inside the window"));

    etape(QStringLiteral("the aviary's Focus row clicked: the focus tile on the stage"));
    cliquer(900, 388);
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 8000));
    photo(QStringLiteral("RangerEtFermer-stage-focus"));

    etape(QStringLiteral("Escape: the stage left"));
    touches(QStringLiteral("Escape"));
    attendreTroisAPart(QStringLiteral("the three terminals back"));
    photo(QStringLiteral("RangerEtFermer-hors-stage"));

    etape(QStringLiteral("harlunectl focus Milan"));
    const auto focus = c().appel({QStringLiteral("focus"), QStringLiteral("Milan")});
    EXPECT_EQ(focus.code, 0) << focus.texte.toStdString();
    photo(QStringLiteral("RangerEtFermer-focus-Milan"));
}

TEST_F(RangerEtFermer, CanvasDupliquerCopiesTheTerminalJustOpened)
{
    etape(
        QStringLiteral("the keyboard back from the terminals, Escape lets go of Milan, then Canvas ▸ Nouveau "
                       "terminal: a terminal opens, holding the focus"));
    touches(QStringLiteral("ctrl+shift+Escape Escape"));
    QStringList connus;
    for (const auto &[nom, tmux] : agents())
        connus << nom;
    ASSERT_TRUE(menu(222, 194, 9, 3, QStringLiteral("Nouveau terminal")));
    const QString nouveau = nouvelAgent(connus);
    ASSERT_FALSE(nouveau.isEmpty());
    // Its tool, read now: the double opens in its folder's scene, where the door lists it alone.
    const QString outil = tmuxDe(nouveau).section(u'-', 1, 1);
    connus << nouveau;
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 8000));

    etape(QStringLiteral("Canvas ▸ Dupliquer: a second terminal of the same tool"));
    ASSERT_TRUE(menu(222, 194, 10, 3, QStringLiteral("Dupliquer")));
    const QString copie = nouvelAgent(connus);
    photo(QStringLiteral("RangerEtFermer-dupliquer"));
    ASSERT_FALSE(copie.isEmpty()) << "no new terminal: « Rien à dupliquer »";
    EXPECT_EQ(tmuxDe(copie).section(u'-', 1, 1), outil) << tmuxDe(copie).toStdString();
}

TEST_F(RangerEtFermer, UtilityCardsCloseByTheNamesTheyShowAsTheirKindAllows)
{
    etape(QStringLiteral("the hold, a workbook, the Files window, a page read, a note"));
    porte({QStringLiteral("ranger"), QStringLiteral("grille")});
    c().ctl({QStringLiteral("commande"), QStringLiteral("montre la soute")});
    ASSERT_TRUE(historiqueDit(QStringLiteral("✓ Soute : ")));
    c().ctl({QStringLiteral("commande"), QStringLiteral("montre le classeur ventes")});
    ASSERT_TRUE(historiqueDit(QStringLiteral("ventes.csv")));
    commander(QStringLiteral("montre les fichiers de ") + agents().value(0).first);
    ASSERT_TRUE(historiqueDit(QStringLiteral("Fenêtre Fichiers ouverte.")));
    ASSERT_EQ(
        c().appel({QStringLiteral("ouvrir_web"), s_site->racine() + QStringLiteral("/horaires.html")}).code,
        0);
    ASSERT_TRUE(
        attendreQue([] { return !s_site->requetes().isEmpty(); }, QStringLiteral("the page asked for")));
    commander(QStringLiteral("que dit la page ?"));
    ASSERT_TRUE(historiqueDit(QStringLiteral("✓ Lecture : 127.0.0.1")));
    ASSERT_EQ(c().appel({QStringLiteral("postit"), QStringLiteral("appeler le plombier")}).code, 0);
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 10000));
    const QImage utilitaires = photo(QStringLiteral("RangerEtFermer-utilitaires"));

    etape(QStringLiteral("a click on the note's header, then Ctrl+W: the cockpit says it does not close"));
    // The note's glyph: a square of its ochre accent.
    const QList<QRect> ocres = taches(
        utilitaires, canvas(),
        [](QRgb p) {
            return qRed(p) > 150 && qRed(p) < 215 && qGreen(p) > 125 && qGreen(p) < 185 && qBlue(p) < 100;
        },
        20);
    ASSERT_FALSE(ocres.isEmpty()) << "the note's glyph on screen";
    const QRect glyphe = ocres.last();
    cliquer(glyphe.right() + 70, glyphe.center().y());
    QMap<QString, int> lus;
    for (const auto &[nom, tmux] : agents())
        lus[nom] = int(c().octetsLus(sessionDe(nom)).size());
    const QImage avantW = photo(QStringLiteral("attente"));
    touches(QStringLiteral("ctrl+w"));
    EXPECT_TRUE(
        attendreDessin(avantW, QRect(270, 845, 500, 30), QStringLiteral("the console's line saying it")));
    photo(QStringLiteral("RangerEtFermer-ctrl-w-note"));
    for (const auto &[nom, tmux] : agents())
        EXPECT_EQ(int(c().octetsLus(sessionDe(nom)).size()), lus[nom])
            << nom.toStdString() << " was sent the key";

    struct Cas {
        const char *nom;
        bool ferme;
        const char *reponse;
    };
    // Files closes; the hold, a workbook, a page reading and a note do not.
    const Cas cas[] = {
        {"Soute", false, "Soute ne se ferme pas."},
        {"ventes", false, "ventes.csv ne se ferme pas."},
        {"Lecture de page", false, "Lecture de page ne se ferme pas."},
        {"note", false, "Note ne se ferme pas."},
        {"Fichiers", true, "J'ai fermé Fichiers."},
        {"Fichiers", false, "Je ne trouve aucune fenêtre nommée Fichiers."},
    };
    for (const Cas &k : cas) {
        etape(QStringLiteral("harlunectl fermer %1").arg(QString::fromUtf8(k.nom)));
        EXPECT_EQ(porte({QStringLiteral("fermer"), QString::fromUtf8(k.nom)}, k.ferme),
                  QString::fromUtf8(k.reponse));
    }

    etape(QStringLiteral("the cards closed up over the Files window's place: Ctrl+L moves nothing"));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest after the closings")));
    const QImage refermee = photo(QStringLiteral("RangerEtFermer-apres-fermer"));
    touches(QStringLiteral("ctrl+l"));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest after Ctrl+L")));
    const QImage rangee = photo(QStringLiteral("RangerEtFermer-apres-ranger"));
    EXPECT_LT(pixelsChanges(refermee, rangee, canvas()), 4000) << "Ctrl+L moved the cards: a hole was left";

    etape(QStringLiteral("harlunectl fermer_tout: the terminals and the browser go, the other cards stay"));
    const int terminaux = int(agents().size());
    EXPECT_EQ(porte({QStringLiteral("fermer_tout")}),
              QStringLiteral("%1 fenêtre(s) fermée(s).").arg(terminaux + 1));
    EXPECT_TRUE(attendreQue([&] { return agents().isEmpty(); }, QStringLiteral("no terminal left")));
    etape(QStringLiteral("harlunectl fermer_tout again: what is left does not close"));
    EXPECT_EQ(porte({QStringLiteral("fermer_tout")}), QStringLiteral("Il n'y avait rien à fermer."));
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 10000));
    photo(QStringLiteral("RangerEtFermer-fermer-tout"));
    // The note and the hold still there, by the names they show.
    EXPECT_EQ(porte({QStringLiteral("fermer"), QStringLiteral("note")}, false),
              QStringLiteral("Note ne se ferme pas."));
    EXPECT_EQ(porte({QStringLiteral("fermer"), QStringLiteral("Soute")}, false),
              QStringLiteral("Soute ne se ferme pas."));
}

TEST_F(RangerEtFermer, TheConnectionMenusLeadSomewhere)
{
    const QString env = c().maison + QStringLiteral("/Documents/Harlune/.env");
    etape(QStringLiteral("Connexions ▸ Ouvrir .env… with neither the file nor its example"));
    const QString dossier = QFileInfo(env).absolutePath();
    QFile::remove(env);
    QFile::remove(env + QStringLiteral(".example"));
    ASSERT_TRUE(menu(152, 113, 2, 1, QStringLiteral("Ouvrir .env…")));
    ASSERT_TRUE(attendreQue([&] { return wxtest::lireFichier(s_ouverts).contains("/.env"); },
                            QStringLiteral("a file handed to the desktop's opener")))
        << wxtest::lireFichier(s_ouverts).toStdString();
    const QString donne = QString::fromUtf8(wxtest::lireFichier(s_ouverts)).trimmed().split(u'\n').last();
    EXPECT_TRUE(donne.endsWith(QStringLiteral("/.env"))) << donne.toStdString();
    const QFileInfo cree(donne);
    ASSERT_TRUE(cree.isFile()) << donne.toStdString();
    EXPECT_EQ(cree.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions{})
        << "the keys file is the owner's only";
    const QByteArray squelette = wxtest::lireFichier(donne);
    EXPECT_TRUE(squelette.startsWith("#")) << squelette.toStdString();
    EXPECT_TRUE(squelette.contains("# OPENAI_API_KEY=")) << squelette.toStdString();
    // Nothing half-written beside it.
    for (const QString &nom : QDir(cree.absolutePath()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(nom.startsWith(QStringLiteral(".env."))) << nom.toStdString();

    etape(QStringLiteral("Connexions ▸ Ouvrir mcp.json… on a desktop with no program for JSON"));
    // The desktop's opener as xdg-open answers when no application takes the file.
    const QString bin = c().racine.path() + QStringLiteral("/bin/xdg-open");
    wxtest::ecrireFichier(bin, "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n");
    const QImage avantMcp = photo(QStringLiteral("attente"));
    ASSERT_TRUE(menu(152, 113, 3, 1, QStringLiteral("Ouvrir mcp.json…")));
    EXPECT_TRUE(
        attendreDessin(avantMcp, QRect(270, 845, 500, 30), QStringLiteral("the console's line saying so")));
    EXPECT_TRUE(historiqueDit(QStringLiteral("Document ouvert : mcp.json")));
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 8000));
    photo(QStringLiteral("RangerEtFermer-mcp-json-en-texte"));
    // Shown as a document of the cockpit, under its file's name.
    EXPECT_EQ(porte({QStringLiteral("fermer"), QStringLiteral("mcp.json")}),
              QStringLiteral("J'ai fermé mcp.json."));

    etape(QStringLiteral("Connexions ▸ Configurer les connexions…: the settings at the keys"));
    ASSERT_TRUE(menu(152, 113, 0, 0, QStringLiteral("Configurer les connexions…")));
    const QString reglages = attendreFenetre(titreReglages, QStringLiteral("the settings window"));
    ASSERT_FALSE(reglages.isEmpty());
    const QRect f = cadreFenetre(reglages);
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the settings window at rest")));
    photo(QStringLiteral("RangerEtFermer-connexions"));
    c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), reglages, QStringLiteral("key"),
             QStringLiteral("Escape")});
    ASSERT_TRUE(attendreQue([&] { return fenetreVisible(titreReglages).isEmpty(); },
                            QStringLiteral("the settings hidden")));

    etape(QStringLiteral("Harlune ▸ Cerveau: the installed tools, live, say what they lack"));
    const QImage avant = photo(QStringLiteral("attente"));
    cliquer(28, 12);
    ASSERT_TRUE(attendreDessin(avant, QRect(0, 28, 180, 26), QStringLiteral("the Harlune menu open")));
    // Cerveau: the fifth row, under one separator.
    const int y = 26 + 13 + 26 * 4 + 3;
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("60"), QString::number(y)});
    ASSERT_TRUE(attendreQue(
        [&] {
            c().xdo({QStringLiteral("mousemove"), QStringLiteral("61"), QString::number(y)});
            return photo(QStringLiteral("attente")).pixelColor(230, y + 10).lightness() > 10 &&
                   auraRepos(QRect(180, 28, 400, 200), s_repos, 2000);
        },
        QStringLiteral("the Cerveau submenu open")));
    const QImage cerveau = photo(QStringLiteral("RangerEtFermer-cerveau"));
    // Claude and Codex, installed, are live rows; a brain whose tool is absent is drawn faded.
    const auto eclat = [&](int rang) {
        int plus = 0;
        for (int x = 240; x < 380; ++x)
            for (int dy = -6; dy <= 6; ++dy)
                plus = std::max(plus, qGray(cerveau.pixel(x, y + 26 * rang + dy)));
        return plus;
    };
    EXPECT_GT(eclat(1), eclat(3) + 40) << "Claude's row live beside an absent brain's";
    EXPECT_GT(eclat(2), eclat(3) + 40) << "Codex's row live beside an absent brain's";
    touches(QStringLiteral("Escape"));
    touches(QStringLiteral("Escape"));
}

TEST_F(RangerEtFermer, TheHoldsFolderDialogChoosesTheFolderItShows)
{
    etape(QStringLiteral("« Choisir le dossier » on the hold card's header"));
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 10000));
    const QImage soute = photo(QStringLiteral("attente"));
    // The button named as it reads (« Choisir le dossier », then the folder chosen), level with
    // the hold's glyph and right of it, where the reader finds them.
    const auto boutonDossier = [&](const QString &nom) {
        std::optional<QRect> bouton;
        const QList<QRect> glyphe = places(QStringLiteral("Soute — les classeurs indexés"));
        if (glyphe.size() != 1)
            return bouton;
        for (const QRect &t : places(nom))
            if (!bouton && t.left() > glyphe.first().right() + 40 &&
                std::abs(t.center().y() - glyphe.first().center().y()) < 4)
                bouton = t;
        return bouton;
    };
    std::optional<QRect> bouton = boutonDossier(QStringLiteral("Choisir le dossier"));
    ASSERT_TRUE(bouton) << "the folder button beside the hold card's title";
    cliquer(bouton->center().x(), bouton->center().y());
    ASSERT_TRUE(attendreDessin(soute, canvas(), QStringLiteral("the folder dialog")));
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 8000));
    photo(QStringLiteral("RangerEtFermer-dialogue"));

    // The dialog, centred in the window, as wide as its path: its first row, and its buttons
    // at the bottom right, « Choisir » then « Annuler », framed in a lighter grey.
    const QPoint premiereRangee(480, 326);
    const auto choisir = [&] {
        const QImage ecran = photo(QStringLiteral("attente"));
        const int y = 625;
        // The first button's span, between its two borders.
        int gauche = -1, droite = -1;
        for (int x = 700; x < 1300; ++x) {
            const QRgb p = ecran.pixel(x, y);
            if (qRed(p) == 65 && qGreen(p) == 65 && qBlue(p) == 71) {
                if (gauche < 0)
                    gauche = x;
                else if (x - gauche > 40) {
                    droite = x;
                    break;
                }
            }
        }
        EXPECT_GT(droite, gauche) << "the dialog's « Choisir » button";
        cliquer((gauche + droite) / 2, y);
    };
    etape(QStringLiteral("« Choisir » at once: the proposed folder, shown selected from its parent"));
    choisir();
    EXPECT_TRUE(historiqueDit(QStringLiteral("✓ Soute : dossier « Soute »")));
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 8000));

    etape(QStringLiteral("the dialog again, into Soute then Compta by double clicks, « Choisir » in Compta"));
    const QImage sansDialogue = photo(QStringLiteral("attente"));
    // The button now names the chosen folder.
    bouton = boutonDossier(QStringLiteral("Soute"));
    ASSERT_TRUE(bouton) << "the folder button, naming the chosen folder";
    cliquer(bouton->center().x(), bouton->center().y());
    ASSERT_TRUE(attendreDessin(sansDialogue, canvas(), QStringLiteral("the folder dialog again")));
    for (const char *dossier : {"Soute", "Compta"}) {
        ASSERT_TRUE(auraRepos(canvas(), s_repos, 8000));
        const QImage avant = photo(QStringLiteral("attente"));
        c().xdo({QStringLiteral("mousemove"), QString::number(premiereRangee.x()),
                 QString::number(premiereRangee.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                 QStringLiteral("2"), QStringLiteral("1")});
        ASSERT_TRUE(attendreDessin(avant, QRect(420, 270, 600, 80),
                                   QStringLiteral("into %1").arg(QLatin1StringView(dossier))));
    }
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 8000));
    photo(QStringLiteral("RangerEtFermer-dialogue-compta"));
    choisir();
    EXPECT_TRUE(historiqueDit(QStringLiteral("✓ Soute : dossier « Compta »")));
    ASSERT_TRUE(auraRepos(canvas(), s_repos, 8000));
    photo(QStringLiteral("RangerEtFermer-compta-choisi"));
}

} // namespace
