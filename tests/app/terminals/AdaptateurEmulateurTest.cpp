#include "terminals/AdaptateurEmulateur.h"
#include "kit/agents/GeometrieTerminal.h"
#include "kit/theme/PoliceTerminal.h"
#include "kit/theme/ThemeCouleurs.h"
#include "platform/OuvreurFichiers.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "terminals/ChoixPolice.h"
#include "terminals/EcranTerminal.h"
#include "terminals/EnvTerminal.h"
#include "terminals/SessionsLocales.h"
#include "terminals/VueEmulateur.h"
#include "terminals/VueTerminal.h"

#include "support/Attente.h"
#include "support/ServeurTmux.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "support/EnFrancais.h"

namespace {

struct Journal {
    std::function<void(const EtatTerminal &)> rappel()
    {
        return [this](const EtatTerminal &e) { etats.push_back(e); };
    }
    QList<EtatTerminal> etats;
};

ConfigTerminal shell(const QString &script)
{
    return {.binaire = QStringLiteral("/bin/sh"),
            .arguments = {QStringLiteral("-c"), script},
            .cwd = QDir::tempPath(),
            .env = EnvTerminal::curer({}, wxtest::home(), QDir::tempPath())};
}

ThemeCouleurs theme(const char *encre, const char *fond, int nombreAnsi = 16)
{
    static const char *ansi[] = {"#1d1f21", "#e06c75", "#98c379", "#e5c07b", "#61afef", "#c678dd",
                                 "#56b6c2", "#dcdfe4", "#5c6370", "#ff7a85", "#b5e890", "#ffd68a",
                                 "#7cc4ff", "#de9af0", "#6fd2de", "#ffffff"};
    ThemeCouleurs t;
    t.terminalEncre = Teinte::hex(QString::fromLatin1(encre));
    t.terminalFond = Teinte::hex(QString::fromLatin1(fond), 0.8);
    for (int i = 0; i < nombreAnsi; ++i)
        t.ansi.push_back(Teinte::hex(QString::fromLatin1(ansi[i])));
    return t;
}

std::optional<int> rangeeOu(const EcranTerminal &ecran, const QString &texte)
{
    for (int r = 0; r < ecran.grille().rows; ++r)
        if (ecran.texteLigne(r) == texte)
            return r;
    return std::nullopt;
}

// Typed key by key through the window, as a user would.
void taper(QWindow &fenetre, const QString &texte)
{
    for (QChar c : texte)
        QTest::keyClick(&fenetre, c.toLatin1());
}

} // namespace

TEST(AdaptateurEmulateur, MissingProgramFailsBeforeDemarrerReturns)
{
    const wxtest::EnFrancais francais;
    AdaptateurEmulateur surface;
    Journal j;
    ConfigTerminal c = shell({});
    c.binaire = QStringLiteral("/nulle/part/claude");
    surface.demarrer(c, j.rappel());
    ASSERT_EQ(j.etats.size(), 1);
    EXPECT_EQ(j.etats[0], EtatTerminal(EtatsTerminal::Echec{QStringLiteral("binaire introuvable : claude")}));
    EXPECT_FALSE(surface.pid());
    EXPECT_EQ(surface.tampon().trimmed(), QString());
}

TEST(AdaptateurEmulateur, ExitCodeAndSignalEndTheLifeAsTheyShould)
{
    const wxtest::EnFrancais francais;
    struct Cas {
        QString script;
        bool tuer;
        EtatTerminal attendu;
        QString libelle;
    };
    const QList<Cas> cas{
        {QStringLiteral("exit 0"), false, EtatsTerminal::Termine{0}, QStringLiteral("terminé")},
        {QStringLiteral("exit 3"), false, EtatsTerminal::Termine{3}, QStringLiteral("terminé (code 3)")},
        {QStringLiteral("echo pret; exec sleep 30"), true,
         EtatsTerminal::Echec{QStringLiteral("le terminal s'est interrompu")},
         QStringLiteral("le terminal s'est interrompu")},
    };
    for (const Cas &c : cas) {
        AdaptateurEmulateur surface;
        Journal j;
        surface.demarrer(shell(c.script), j.rappel());
        ASSERT_EQ(j.etats.size(), 1) << "vivant is reported before demarrer returns";
        EXPECT_EQ(j.etats[0], EtatTerminal(EtatsTerminal::Vivant{}));
        ASSERT_TRUE(surface.pid());
        if (c.tuer) {
            ASSERT_TRUE(wxtest::attendre([&] { return surface.tampon().contains(QLatin1String("pret")); }, 5000));
            surface.terminer(true);
        }
        ASSERT_TRUE(wxtest::attendre([&] { return j.etats.size() == 2; })) << j.etats.size();
        EXPECT_EQ(j.etats[1], c.attendu) << c.script.toStdString();
        EXPECT_EQ(CycleTerminal::libelle(j.etats[1]), c.libelle);
    }
}

TEST(AdaptateurEmulateur, WritesReachTheChildUnchangedAndEmptyWritesNothing)
{
    AdaptateurEmulateur surface;
    Journal j;
    surface.demarrer(shell(QStringLiteral("stty -echo; read a; echo \"<$a>\"; read b; exit 0")), j.rappel());
    surface.ecrire(QString());
    surface.ecrire(QStringLiteral("un é\n"));
    ASSERT_TRUE(wxtest::attendre([&] { return surface.tampon().contains(QStringLiteral("<un é>")); }, 5000));
    surface.ecrire(QStringLiteral("\n"));
    ASSERT_TRUE(wxtest::attendre([&] { return j.etats.size() == 2; })) << j.etats.size();
    surface.ecrire(QStringLiteral("après la fin\n")); // goes nowhere, reports nothing
    EXPECT_EQ(j.etats.size(), 2);
}

// The child's query is answered while this thread is busy elsewhere: tmux waits a second for
// the answers to its queries at attach, then takes a late one for keys typed into the pane.
TEST(AdaptateurEmulateur, AnswersTheChildsQueriesWhileItsThreadIsBusy)
{
    QTemporaryDir dossier;
    const QString recu = dossier.filePath(QStringLiteral("reponse"));
    AdaptateurEmulateur surface;
    Journal j;
    surface.demarrer(shell(QStringLiteral("stty raw -echo; printf '\\033[>c'; dd bs=1 count=11 of='%1' 2>/dev/null")
                               .arg(recu)),
                     j.rappel());
    // No event of this thread is served until the answer is in the file.
    const QDeadlineTimer fin(10000);
    while (QFileInfo(recu).size() < 11 && !fin.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(wxtest::lireFichier(recu), QByteArray("\033[>0;100;0c"));
}

TEST(AdaptateurEmulateur, PreviewIsDrawnLocallyAndNeverSentToTheChild)
{
    AdaptateurEmulateur surface;
    Journal j;
    surface.demarrer(shell(QStringLiteral("stty -echo raw; head -c 1 >/dev/null; exit 0")), j.rappel());
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer tampon(&png);
    image.save(&tampon, "PNG");
    surface.afficherApercu(QByteArray(), 4); // nothing to show: nothing happens
    const int avant = surface.ecran()->curseur().ligne;
    surface.afficherApercu(png, 4);
    EXPECT_GT(surface.ecran()->curseur().ligne, avant) << "room is made under the cursor";
    QTest::qWait(50);
    EXPECT_EQ(j.etats.size(), 1) << "the child read nothing";
    surface.terminer(true);
}

TEST(AdaptateurEmulateur, ThemeWithoutSixteenAnsiColoursKeepsThePalette)
{
    AdaptateurEmulateur surface;
    surface.appliquerCouleursTheme(theme("#eeeeee", "#101820"));
    surface.appliquerCouleursTheme(theme("#abcdef", "#202020", 3));
    EXPECT_EQ(surface.ecran()->encreParDefaut(), QColor("#abcdef"));
    EXPECT_EQ(surface.ecran()->fondParDefaut(), QColor("#202020")) << "the background is opaque";
    EXPECT_EQ(surface.ecran()->couleurAnsi(1), QColor("#e06c75"));
}

TEST(AdaptateurEmulateur, CreatedInTheThemeAndFaceInForce)
{
    QFont police(QStringLiteral("DejaVu Sans Mono"));
    police.setPointSizeF(13);
    const ThemeCouleurs *enVigueur = &ThemeCouleurs::nuit();
    AdaptateurEmulateur surface([&] { return ApparenceTerminal{enVigueur, police}; });
    EXPECT_EQ(surface.vue()->police().family(), police.family());
    EXPECT_EQ(surface.ecran()->encreParDefaut(), ThemeCouleurs::nuit().terminalEncre.color());
    EXPECT_EQ(surface.ecran()->couleurAnsi(4), ThemeCouleurs::nuit().ansi[4].color());
    QFont plusGrande = police;
    plusGrande.setPointSizeF(20);
    surface.appliquerPolice(plusGrande);
    EXPECT_EQ(surface.vue()->police().pointSizeF(), 13) << "a size change alone keeps the font in place";

    enVigueur = &ThemeCouleurs::aurore();
    police.setFamily(QStringLiteral("DejaVu Serif"));
    BusWx::instance().poster(QString(NomsWx::wxThemeCouleurs));
    EXPECT_EQ(surface.ecran()->encreParDefaut(), ThemeCouleurs::aurore().terminalEncre.color());
    EXPECT_EQ(surface.vue()->police().family(), QStringLiteral("DejaVu Serif"));
}

TEST(AdaptateurEmulateur, BornAtTheSizeInForceEvenInTheViewsOwnFamily)
{
    // The face falls back to the family the view starts with: the size must still be the one asked.
    const QFont defaut = AdaptateurEmulateur().vue()->police();
    for (const double points : {defaut.pointSizeF() + 4, defaut.pointSizeF() - 2}) {
        QFont police = defaut;
        police.setPointSizeF(points);
        AdaptateurEmulateur surface([&] { return ApparenceTerminal{nullptr, police}; });
        EXPECT_EQ(surface.vue()->police().pointSizeF(), points);
    }
}

TEST(AdaptateurEmulateur, ViewRefusesSizesUnderItsMinimum)
{
    AdaptateurEmulateur surface;
    const GrilleTerminal avant = surface.grille();
    surface.vue()->setSize(QSizeF(50, 40));
    EXPECT_EQ(surface.grille(), avant);
    surface.vue()->setSize(QSizeF(400, 200));
    EXPECT_NE(surface.grille(), avant);
}

TEST(AdaptateurEmulateur, HidingWaitsAndAShowInBetweenCancelsIt)
{
    AdaptateurEmulateur surface;
    VueEmulateur *vue = surface.vue();
    vue->escamoter(true);
    vue->escamoter(false);
    QTest::qWait(VueEmulateur::delaiEscamotageMs + 100);
    EXPECT_TRUE(vue->isVisible());
    vue->escamoter(true);
    EXPECT_TRUE(vue->isVisible());
    ASSERT_TRUE(wxtest::attendre([&] { return !vue->isVisible(); }, 2000));
}

// A real shell inside a real tmux, in a window: typing, colours, resizing, the end.
TEST(AdaptateurEmulateur, ShellUnderTmuxInAWindow)
{
    const wxtest::EnFrancais francais;
    const auto env =
        EnvTerminal::curer(EnvTerminal::environnementProcessus(), wxtest::home(), wxtest::home());
    const auto tmux = SessionsLocales::cheminTmux(env);
    ASSERT_TRUE(tmux) << "tmux is a test dependency";
    wxtest::ServeurTmux serveur;

    AdaptateurEmulateur surface;
    surface.appliquerCouleursTheme(theme("#d8dee9", "#1b2230"));
    const QFont police = ChoixPolice::policeTerminal(PoliceMono::iosevka, 11.5);
    surface.appliquerPolice(police);
    EXPECT_EQ(QFontInfo(surface.vue()->police()).family(),
              PoliceTerminal::familleEnVigueur(PoliceMono::iosevka));

    QQuickWindow fenetre;
    fenetre.resize(720, 360);
    surface.vue()->setParentItem(fenetre.contentItem());
    surface.vue()->setSize(fenetre.size());
    fenetre.show();
    fenetre.requestActivate();

    ConfigTerminal c{.binaire = *tmux,
                     .arguments = SessionsLocales::argumentsAvecSortie(
                         *tmux, QStringLiteral("harlune-test"), QStringLiteral("/bin/bash"),
                         {QStringLiteral("--norc"), QStringLiteral("--noprofile")}, {}, {}, serveur.options()),
                     .cwd = wxtest::home(),
                     .env = env};
    c.env.insert(QStringLiteral("PS1"), QStringLiteral("prêt$ "));
    Journal j;
    surface.demarrer(c, j.rappel());
    ASSERT_TRUE(wxtest::attendre([&] { return surface.tampon().contains(QStringLiteral("prêt$")); }, 10000));
    const GrilleTerminal g = surface.grille();
    EXPECT_EQ(g.cols, static_cast<int>(720 / surface.vue()->tailleCellule().width()));

    surface.prendreLeClavier();
    ASSERT_TRUE(wxtest::attendre([&] { return surface.vue()->hasActiveFocus(); }, 2000));
    taper(fenetre, QStringLiteral("clear; printf '\\033[31mROUGE\\033[0m \\033[42mVERT\\033[0m\\n'"));
    QTest::keyClick(&fenetre, Qt::Key_Return);
    ASSERT_TRUE(wxtest::attendre([&] { return rangeeOu(*surface.ecran(), QStringLiteral("ROUGE VERT")).has_value(); }, 5000));

    // Drawn in the theme's colours.
    const int rangee = *rangeeOu(*surface.ecran(), QStringLiteral("ROUGE VERT"));
    EXPECT_EQ(QColor(surface.ecran()->cellule(rangee, 0).encre), QColor("#e06c75"));
    EXPECT_EQ(QColor(surface.ecran()->cellule(rangee, 6).fond), QColor("#98c379"));
    const QImage image = fenetre.grabWindow();
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts"));
    image.save(wxtest::buildDir() + QStringLiteral("/artefacts/terminal-tmux-couleurs.png"));
    const QSizeF cell = surface.vue()->tailleCellule();
    const qreal dpr = image.devicePixelRatio();
    EXPECT_EQ(image.pixelColor(QPoint(2, static_cast<int>(g.rows / 2 * cell.height() * dpr) + 2)),
              QColor("#1b2230"))
        << "the theme's background";
    EXPECT_EQ(image.pixelColor(QPoint(static_cast<int>(6.5 * cell.width() * dpr),
                                      static_cast<int>((rangee + 0.9) * cell.height() * dpr))),
              QColor("#98c379"))
        << "the green background cell";
    bool rouge = false;
    for (int x = 0; x < static_cast<int>(5 * cell.width() * dpr); ++x)
        for (int y = static_cast<int>(rangee * cell.height() * dpr);
             y < static_cast<int>((rangee + 1) * cell.height() * dpr); ++y)
            rouge = rouge || image.pixelColor(x, y) == QColor("#e06c75");
    EXPECT_TRUE(rouge) << "the red text";

    // Resizing reaches tmux and the shell, which reflow to the new width.
    fenetre.resize(360, 360);
    surface.vue()->setSize(fenetre.size());
    const int colonnes = surface.grille().cols;
    ASSERT_LT(colonnes, g.cols);
    // tmux gives its pane the new size a moment after its client read it, and keys typed at
    // once could run the command below at the old width: wait until the pane's own terminal,
    // the one the shell asks, has it.
    const QString pty = serveur.tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                                      QStringLiteral("harlune-test"), QStringLiteral("#{pane_tty}")})
                            .trimmed();
    ASSERT_FALSE(pty.isEmpty());
    ASSERT_TRUE(wxtest::attendre([&] {
        QProcess stty;
        stty.start(QStringLiteral("stty"), {QStringLiteral("-F"), pty, QStringLiteral("size")});
        stty.waitForFinished(2000);
        return QString::fromUtf8(stty.readAllStandardOutput()).trimmed().endsWith(u' ' + QString::number(colonnes));
    }, 5000)) << "the pane never took the new width";
    taper(fenetre, QStringLiteral("clear; echo cols=$(tput cols); printf 'x%.0s' $(seq 1 60); echo"));
    QTest::keyClick(&fenetre, Qt::Key_Return);
    ASSERT_TRUE(wxtest::attendre([&] { return surface.tampon().contains(QStringLiteral("cols=%1").arg(colonnes)); }, 5000))
        << surface.tampon().toStdString();
    for (const QString &ligne : surface.tampon().split(u'\n'))
        EXPECT_LE(ligne.size(), colonnes);

    // The shell's own exit status, not the tmux client's, ends the terminal's life; the
    // session stays, its pane dead, and the terminal keeps showing its last screen.
    taper(fenetre, QStringLiteral("exit 3"));
    QTest::keyClick(&fenetre, Qt::Key_Return);
    ASSERT_TRUE(wxtest::attendre([&] { return j.etats.size() == 2; })) << j.etats.size();
    EXPECT_EQ(CycleTerminal::libelle(j.etats[1]), QStringLiteral("terminé (code 3)"));
    EXPECT_TRUE(surface.tampon().contains(QStringLiteral("cols=%1").arg(colonnes))) << surface.tampon().toStdString();
    EXPECT_EQ(serveur
                  .tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                         QStringLiteral("harlune-test"), QStringLiteral("#{pane_dead}")})
                  .trimmed(),
              QStringLiteral("1"));
}

TEST(VueTerminal, EmbedsTheSurfacesViewAtLeastAtItsMinimumAndGivesItBack)
{
    auto surface = std::make_unique<AdaptateurEmulateur>();
    QQuickWindow fenetre;
    fenetre.resize(400, 300);
    auto *cadre = new VueTerminal(fenetre.contentItem());
    cadre->setSize(QSizeF(50, 40));
    cadre->setSurface(surface.get());
    EXPECT_EQ(surface->vue()->parentItem(), cadre);
    EXPECT_EQ(surface->vue()->size(), QSizeF(80, 60));
    // The grid's own bounds: never under 20 columns and 4 rows, whatever the cells.
    EXPECT_EQ(surface->grille(), (GrilleTerminal{GeometrieTerminal::colsMin, GeometrieTerminal::rowsMin}));
    cadre->setSize(QSizeF(300, 200));
    EXPECT_EQ(surface->vue()->size(), QSizeF(300, 200));
    delete cadre;
    EXPECT_EQ(surface->vue()->parentItem(), nullptr) << "the surface keeps its view";
    cadre = new VueTerminal(fenetre.contentItem());
    cadre->setSurface(surface.get());
    surface.reset();
    EXPECT_EQ(cadre->surface(), nullptr);
}

// A card being made holds the view before its layout gives it a size: the view, and so the
// terminal's grid, keep theirs until it does.
TEST(VueTerminal, AWrapperWithNoSizeYetLeavesTheGridAsItIs)
{
    auto surface = std::make_unique<AdaptateurEmulateur>();
    QQuickWindow fenetre;
    fenetre.resize(800, 600);
    auto *ancienne = new VueTerminal(fenetre.contentItem());
    ancienne->setSize(QSizeF(600, 400));
    ancienne->setSurface(surface.get());
    const GrilleTerminal avant = surface->grille();
    QSignalSpy grille(surface->vue(), &VueEmulateur::grilleVoulue);

    auto *nouvelle = new VueTerminal(fenetre.contentItem());
    nouvelle->setSurface(surface.get());
    EXPECT_EQ(surface->vue()->parentItem(), nouvelle);
    EXPECT_EQ(surface->vue()->size(), QSizeF(600, 400));
    nouvelle->setSize(QSizeF(600, 0));
    EXPECT_EQ(surface->grille(), avant);
    EXPECT_EQ(grille.count(), 0);
    delete ancienne;
    nouvelle->setSize(QSizeF(600, 400));
    EXPECT_EQ(surface->grille(), avant);
    EXPECT_EQ(grille.count(), 0);
    nouvelle->setSize(QSizeF(300, 200));
    EXPECT_EQ(grille.count(), 1);
    EXPECT_LT(surface->grille().cols, avant.cols);
    delete nouvelle;
}

// A rebuilt canvas makes each card anew before the old one is torn down; the old one shrinks
// to nothing as it goes. The view stays with the new card at the new card's size (its grid
// unchanged), and goes back to the old card only if the new one goes first.
TEST(VueTerminal, TheWrapperGivenTheSurfaceLastHoldsTheViewUntilItGoes)
{
    auto surface = std::make_unique<AdaptateurEmulateur>();
    QQuickWindow fenetre;
    fenetre.resize(800, 600);
    auto *ancienne = new VueTerminal(fenetre.contentItem());
    ancienne->setSize(QSizeF(600, 400));
    ancienne->setSurface(surface.get());
    VueEmulateur *vue = surface->vue();

    auto *nouvelle = new VueTerminal(fenetre.contentItem());
    nouvelle->setSize(QSizeF(500, 300));
    nouvelle->setSurface(surface.get());
    ASSERT_EQ(vue->parentItem(), nouvelle);
    QSignalSpy grille(vue, &VueEmulateur::grilleVoulue);

    ancienne->setParentItem(nullptr);
    ancienne->setSize(QSizeF(0, 0));
    ancienne->setEscamotee(true);
    EXPECT_EQ(vue->parentItem(), nouvelle) << "the old card took the view back as it shrank";
    EXPECT_EQ(vue->size(), QSizeF(500, 300));
    EXPECT_FALSE(vue->escamotageVoulu());
    EXPECT_EQ(grille.count(), 0) << "the terminal's grid changed for a card that was going";
    delete ancienne;
    EXPECT_EQ(vue->parentItem(), nouvelle) << "the old card took the view away with it";

    // Two cards again, and the newer goes first: the older shows the terminal again.
    auto *autre = new VueTerminal(fenetre.contentItem());
    autre->setSize(QSizeF(300, 200));
    autre->setSurface(surface.get());
    ASSERT_EQ(vue->parentItem(), autre);
    delete autre;
    EXPECT_EQ(vue->parentItem(), nouvelle);
    EXPECT_EQ(vue->size(), QSizeF(500, 300));

    // Given another surface, a wrapper hands this one's view back.
    AdaptateurEmulateur seconde;
    nouvelle->setSurface(&seconde);
    EXPECT_EQ(vue->parentItem(), nullptr);
    EXPECT_EQ(seconde.vue()->parentItem(), nouvelle);
    delete nouvelle;
}

TEST(FocusTerminal, OnlyATerminalOrSomethingInsideItHoldsTheKeyboard)
{
    AdaptateurEmulateur surface;
    QQuickWindow fenetre;
    fenetre.resize(400, 300);
    auto *champ = new QQuickItem(fenetre.contentItem());
    auto *cadre = new VueTerminal(fenetre.contentItem());
    cadre->setSize(QSizeF(300, 200));
    cadre->setSurface(&surface);
    auto *dedans = new QQuickItem(surface.vue());
    fenetre.show();
    fenetre.requestActivate();
    ASSERT_TRUE(wxtest::attendre([&] { return QGuiApplication::focusWindow() == &fenetre; }));
    champ->forceActiveFocus();
    EXPECT_FALSE(FocusTerminal::tientLeClavier());
    surface.vue()->forceActiveFocus();
    EXPECT_TRUE(FocusTerminal::tientLeClavier());
    dedans->forceActiveFocus();
    EXPECT_TRUE(FocusTerminal::tientLeClavier());
    delete cadre;
}

// Ctrl+click finds paths with the kit's own rule; the child, which asked for mouse
// reports, hears only of the clicks that were not taken for a path or a link.
TEST(VueEmulateur, CtrlClickSendsPathsAndFileLinksToTheHandlerAndOpensTheRest)
{
    AdaptateurEmulateur surface;
    QQuickWindow fenetre;
    fenetre.resize(640, 400);
    surface.vue()->setParentItem(fenetre.contentItem());
    fenetre.show();
    VueEmulateur *vue = surface.vue();
    surface.ecran()->alimenter("\x1b[?1000hvoir ~/docs/rapport.pdf ici\r\n"
                               "\x1b]8;;file:///tmp/a%20b.txt\x1b\\fichier\x1b]8;;\x1b\\ "
                               "\x1b]8;;~/notes.md\x1b\\notes\x1b]8;;\x1b\\ "
                               "\x1b]8;;https://exemple.test/doc\x1b\\doc\x1b]8;;\x1b\\\r\n");
    surface.ecran()->alimenter(QStringLiteral("日本 /tmp/un.png /tmp/deux.pdf\r\n"
                                              "rien ici, src/main.cpp non plus")
                                   .toUtf8());
    QStringList chemins, ouverts;
    int clics = 0;
    surface.surCheminClique([&](const QString &c) { chemins.push_back(c); });
    surface.surPriseDeClavier([&] { ++clics; });
    vue->ouvrirLien = [&](const QString &l) { ouverts.push_back(l); };
    QSignalSpy versLEnfant(surface.ecran(), &EcranTerminal::aEnvoyer);
    const QSizeF cell = vue->tailleCellule();
    const auto centre = [&](int ligne, int colonne) {
        return QPoint(static_cast<int>((colonne + 0.5) * cell.width()),
                      static_cast<int>((ligne + 0.5) * cell.height()));
    };
    const auto ctrlClic = [&](int ligne, int colonne) {
        QTest::mouseClick(&fenetre, Qt::LeftButton, Qt::ControlModifier, centre(ligne, colonne));
    };
    ctrlClic(0, 8);  // on the path
    ctrlClic(0, 26); // past it: the nearest path of the line
    ctrlClic(1, 2);
    ctrlClic(1, 10);
    ctrlClic(1, 15);
    // Two wide glyphs first: cell 15 is the last letter of the first path, cell 18 in
    // the second.
    ctrlClic(2, 15);
    ctrlClic(2, 18);
    EXPECT_EQ(chemins, (QStringList{"~/docs/rapport.pdf", "~/docs/rapport.pdf", "/tmp/a b.txt", "~/notes.md",
                                    "/tmp/un.png", "/tmp/deux.pdf"}));
    EXPECT_EQ(ouverts, QStringList{"https://exemple.test/doc"});
    EXPECT_EQ(versLEnfant.count(), 0) << "the emulator saw none of these clicks";

    ctrlClic(3, 2);
    QTest::mouseClick(&fenetre, Qt::LeftButton, Qt::NoModifier, centre(0, 8));
    EXPECT_EQ(chemins.size(), 6) << "a line without a path, or no Ctrl: an ordinary click";
    EXPECT_GE(versLEnfant.count(), 2) << "both reached the child as mouse reports";
    EXPECT_EQ(clics, 9);
    EXPECT_TRUE(vue->hasActiveFocus());
}

// No owner-supplied handler: web links still open, through the system opener; files
// never reach it.
TEST(VueEmulateur, WebLinksOpenWithTheSystemWhenNoHandlerIsSet)
{
    QStringList ouverts;
    OuvreurFichiers::remplacer([&](const QString &l) {
        ouverts.push_back(l);
        return true;
    });
    AdaptateurEmulateur surface;
    VueEmulateur *vue = surface.vue();
    vue->activerLien(QStringLiteral("https://exemple.test/doc?q=1"));
    vue->activerLien(QStringLiteral("file:///tmp/a.txt"));
    vue->activerLien(QStringLiteral("~/notes.md"));
    vue->activerLien(QStringLiteral("/tmp/b.txt"));
    OuvreurFichiers::remplacer({});
    EXPECT_EQ(ouverts, QStringList{"https://exemple.test/doc?q=1"});
}

TEST(VueEmulateur, DraggingSelectsTextAndTypingClearsIt)
{
    AdaptateurEmulateur surface;
    QQuickWindow fenetre;
    fenetre.resize(640, 400);
    surface.vue()->setParentItem(fenetre.contentItem());
    fenetre.show();
    surface.ecran()->alimenter("bonjour le monde");
    const QSizeF cell = surface.vue()->tailleCellule();
    const int y = static_cast<int>(cell.height() / 2);
    QTest::mousePress(&fenetre, Qt::LeftButton, Qt::NoModifier,
                      QPoint(static_cast<int>(8.5 * cell.width()), y));
    QTest::mouseMove(&fenetre, QPoint(static_cast<int>(15.5 * cell.width()), y));
    QTest::mouseRelease(&fenetre, Qt::LeftButton, Qt::NoModifier,
                        QPoint(static_cast<int>(15.5 * cell.width()), y));
    EXPECT_EQ(surface.ecran()->texteSelectionne(), QStringLiteral("le monde"));
}

// On a card that moves when dragged, a drag over the terminal still selects its text: the
// card never takes the drag over, and the release reaches the terminal, which ends the
// selection there (and makes it the primary selection where the desktop has one).
TEST(VueEmulateur, ADragOnACardThatMovesSelectsAndLeavesTheCardWhereItIs)
{
    AdaptateurEmulateur surface;
    QQuickWindow fenetre;
    fenetre.resize(640, 400);
    QQmlEngine moteur;
    QQmlComponent composant(&moteur);
    composant.setData("import QtQuick\n"
                      "Item {\n"
                      "    width: 640; height: 400\n"
                      "    property int deplacements: 0\n"
                      "    DragHandler {\n"
                      "        target: null\n"
                      "        dragThreshold: 10\n"
                      "        grabPermissions: PointerHandler.CanTakeOverFromItems |\n"
                      "                         PointerHandler.ApprovesTakeOverByHandlersOfDifferentType\n"
                      "        onActiveChanged: if (active) parent.deplacements++\n"
                      "    }\n"
                      "}\n",
                      QUrl());
    std::unique_ptr<QQuickItem> carte(qobject_cast<QQuickItem *>(composant.create()));
    ASSERT_TRUE(carte) << composant.errorString().toStdString();
    carte->setParentItem(fenetre.contentItem());
    surface.vue()->setParentItem(carte.get());
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    surface.ecran()->alimenter("bonjour le monde entier");
    const QSizeF cell = surface.vue()->tailleCellule();
    const int y = static_cast<int>(cell.height() / 2);
    const auto x = [&](double colonne) { return static_cast<int>(colonne * cell.width()); };
    QTest::mousePress(&fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(x(8.5), y));
    for (double c = 9.5; c <= 22.5; c += 1)
        QTest::mouseMove(&fenetre, QPoint(x(c), y));
    QTest::mouseRelease(&fenetre, Qt::LeftButton, Qt::NoModifier, QPoint(x(22.5), y));
    EXPECT_EQ(carte->property("deplacements").toInt(), 0) << "the card took the drag over";
    EXPECT_EQ(surface.ecran()->texteSelectionne(), QStringLiteral("le monde entier"));
    EXPECT_FALSE(surface.vue()->keepMouseGrab());
    surface.vue()->setParentItem(nullptr);
}

// Without tmux in between, the shell's own exit status reaches the card.
TEST(AdaptateurEmulateur, PlainShellInAWindowReportsItsExitCode)
{
    const wxtest::EnFrancais francais;
    AdaptateurEmulateur surface;
    QQuickWindow fenetre;
    fenetre.resize(480, 240);
    surface.vue()->setParentItem(fenetre.contentItem());
    fenetre.show();
    fenetre.requestActivate();
    ConfigTerminal c = shell({});
    c.binaire = QStringLiteral("/bin/bash");
    c.arguments = {QStringLiteral("--norc"), QStringLiteral("--noprofile")};
    c.env.insert(QStringLiteral("PS1"), QStringLiteral("ici$ "));
    Journal j;
    surface.demarrer(c, j.rappel());
    ASSERT_TRUE(wxtest::attendre([&] { return surface.tampon().contains(QStringLiteral("ici$")); }, 5000));
    surface.prendreLeClavier();
    ASSERT_TRUE(wxtest::attendre([&] { return surface.vue()->hasActiveFocus(); }, 2000));
    taper(fenetre, QStringLiteral("exit 3"));
    QTest::keyClick(&fenetre, Qt::Key_Return);
    ASSERT_TRUE(wxtest::attendre([&] { return j.etats.size() == 2; })) << j.etats.size();
    EXPECT_EQ(CycleTerminal::libelle(j.etats[1]), QStringLiteral("terminé (code 3)"));

    // Its last screen still has the focus, but nothing reads what is typed there now: the keys,
    // Ctrl ones included, go on to the cockpit, whose shortcuts then need no Shift.
    ASSERT_TRUE(surface.vue()->hasActiveFocus());
    EXPECT_FALSE(FocusTerminal::tientLeClavier());
    QKeyEvent ctrlVirgule(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier, QStringLiteral(","));
    QCoreApplication::sendEvent(surface.vue(), &ctrlVirgule);
    EXPECT_FALSE(ctrlVirgule.isAccepted());
    EXPECT_TRUE(surface.tampon().contains(QStringLiteral("exit 3"))) << "its last screen stays";
}

// A take of the keyboard the focus has since left behind gives up, its later tries included: the
// keyboard stays where the newer focus put it.
TEST(AdaptateurEmulateur, AGivenUpTakeOfTheKeyboardLeavesItWhereItIs)
{
    AdaptateurEmulateur surface;
    QQuickWindow fenetre;
    fenetre.resize(480, 240);
    surface.vue()->setParentItem(fenetre.contentItem());
    QQuickItem ailleurs(fenetre.contentItem());
    ailleurs.setFlag(QQuickItem::ItemIsFocusScope);
    ailleurs.setActiveFocusOnTab(true);
    fenetre.show();
    fenetre.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    surface.prendreLeClavier();
    surface.renoncerAuClavier();
    ailleurs.forceActiveFocus();
    // The tries come at 0, 120 and 350 ms: none of them takes the keyboard back.
    EXPECT_FALSE(wxtest::attendre([&] { return surface.vue()->hasActiveFocus(); }, 500));
    EXPECT_TRUE(ailleurs.hasActiveFocus());
    surface.prendreLeClavier();
    EXPECT_TRUE(wxtest::attendre([&] { return surface.vue()->hasActiveFocus(); }, 2000)) << "a new take still takes it";
}
