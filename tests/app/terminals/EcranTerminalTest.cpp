#include "terminals/EcranTerminal.h"

#include "support/Attente.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

QByteArray envoye(EcranTerminal &ecran, auto &&geste)
{
    QByteArray octets;
    auto c = QObject::connect(&ecran, &EcranTerminal::aEnvoyer, [&](const QByteArray &b) { octets += b; });
    geste();
    QObject::disconnect(c);
    return octets;
}

} // namespace

TEST(EcranTerminal, KeepsTextCursorAndColoursPerCell)
{
    EcranTerminal ecran(20, 4);
    ecran.definirCouleurs(QColor(0xdd, 0xdd, 0xdd), QColor(0x11, 0x11, 0x22), {});
    ecran.alimenter("ab\x1b[31mR\x1b[0m\x1b[1;48;2;1;2;3mX\x1b[0m\r\nété 漢z");
    EXPECT_EQ(ecran.tampon(), QStringLiteral("abRX\nété 漢z\n\n"));
    EXPECT_EQ(ecran.curseur(), (CurseurTerminal{1, 7, true}));

    const CelluleTerminal a = ecran.cellule(0, 0);
    EXPECT_TRUE(a.encreDefaut);
    EXPECT_TRUE(a.fondDefaut);
    const CelluleTerminal r = ecran.cellule(0, 2);
    EXPECT_FALSE(r.encreDefaut);
    EXPECT_EQ(QColor(r.encre), ecran.couleurAnsi(1));
    const CelluleTerminal x = ecran.cellule(0, 3);
    EXPECT_TRUE(x.gras);
    EXPECT_FALSE(x.fondDefaut);
    EXPECT_EQ(x.fond, qRgb(1, 2, 3));
    EXPECT_EQ(ecran.cellule(1, 4).largeur, 2);
    EXPECT_EQ(ecran.cellule(1, 5).largeur, 0);
}

TEST(EcranTerminal, ThemePaletteRecoloursAnsiTextAndIgnoresWrongSizes)
{
    EcranTerminal ecran(10, 2);
    ecran.alimenter("\x1b[32mg");
    QList<QColor> ansi;
    for (int i = 0; i < 16; ++i)
        ansi.push_back(QColor(i, i, i));
    ecran.definirCouleurs(Qt::white, Qt::black, ansi);
    EXPECT_EQ(ecran.cellule(0, 0).encre, qRgb(2, 2, 2));
    ecran.definirCouleurs(Qt::white, Qt::black, ansi.mid(0, 8));
    EXPECT_EQ(ecran.couleurAnsi(2), QColor(2, 2, 2)) << "a palette without 16 entries is ignored";
}

TEST(EcranTerminal, LinesScrolledOffTheTopGoToTheScrollBack)
{
    EcranTerminal ecran(10, 3);
    ecran.alimenter("l1\r\nl2\r\nl3\r\nl4\r\nl5");
    EXPECT_EQ(ecran.lignesHistorique(), 2);
    EXPECT_EQ(ecran.texteLigne(-2), QStringLiteral("l1"));
    EXPECT_EQ(ecran.texteLigne(-1), QStringLiteral("l2"));
    EXPECT_EQ(ecran.tampon(), QStringLiteral("l3\nl4\nl5"));
    ecran.redimensionner(10, 5);
    EXPECT_EQ(ecran.lignesHistorique(), 0) << "growing taller brings the scroll-back back";
    EXPECT_EQ(ecran.texteLigne(0), QStringLiteral("l1"));

    // Back on screen, changed, then pushed again: read as they are now.
    ecran.alimenter("\x1b[1;1HX1\x1b[2;1HX2\x1b[5;1H\r\n\r\n");
    EXPECT_EQ(ecran.lignesHistorique(), 2);
    EXPECT_EQ(ecran.texteLigne(-2), QStringLiteral("X1"));
    EXPECT_EQ(ecran.texteLigne(-1), QStringLiteral("X2"));

    // Past its size the scroll-back drops its oldest lines, read between pushes or not.
    const auto pousser = [&](int de, int a) {
        QByteArray flot;
        for (int i = de; i < a; ++i)
            flot += "n" + QByteArray::number(i) + "\r\n";
        ecran.alimenter(flot);
    };
    pousser(0, 3000);
    EXPECT_EQ(ecran.texteLigne(-1), QStringLiteral("n2995"));
    pousser(3000, 6000);
    EXPECT_EQ(ecran.lignesHistorique(), EcranTerminal::historiqueMax);
    EXPECT_EQ(ecran.texteLigne(-1), QStringLiteral("n5995"));
    EXPECT_EQ(ecran.texteLigne(-EcranTerminal::historiqueMax), QStringLiteral("n996"));
}

// The child's output parsed on another thread, as the pty's does: what this thread
// reads in one go is one state of the screen, never half of one write and half of the next.
TEST(EcranTerminal, ParsedOnAnotherThreadEachReadingIsOneState)
{
    constexpr int colonnes = 40, lignes = 12, images = 800;
    EcranTerminal ecran(colonnes, lignes);
    const auto alimenter = ecran.alimentationDepuisUnFil();
    std::atomic<bool> fini = false;
    std::thread fil([&] {
        for (int i = 0; i < images; ++i) {
            QByteArray image = "\x1b[H";
            for (int r = 0; r < lignes; ++r)
                image += QByteArray(colonnes, static_cast<char>('A' + i % 26)) + (r + 1 < lignes ? "\r\n" : "");
            alimenter(image.constData(), image.size());
        }
        fini = true;
    });
    int lectures = 0;
    QString melange;
    QObject::connect(&ecran, &EcranTerminal::change, [&] {
        ++lectures;
        const QString t = QString(ecran.tampon()).remove(u'\n');
        if (t.count(t.front()) != colonnes * lignes)
            melange = t;
    });
    EXPECT_TRUE(wxtest::attendre([&] { return fini.load(); }, 20000)); // the thread is joined either way
    fil.join();
    ecran.rattraper();
    EXPECT_GT(lectures, 0);
    EXPECT_EQ(melange, QString());
    EXPECT_EQ(ecran.texteLigne(lignes - 1), QString(colonnes, QChar(u'A' + (images - 1) % 26)));
}

// Lines scrolled off by another thread, read here while this thread resizes the screen:
// oldest first, every line above the cursor follows the one before it.
TEST(EcranTerminal, ScrollBackReadWhileAnotherThreadScrollsStaysInOrder)
{
    constexpr int total = 3 * EcranTerminal::historiqueMax;
    EcranTerminal ecran(12, 6);
    const auto alimenter = ecran.alimentationDepuisUnFil();
    std::atomic<bool> fini = false;
    std::thread fil([&] {
        QByteArray flot;
        for (int i = 1; i <= total; ++i)
            flot += QByteArray::number(i) + "\r\n";
        quint32 pas = 7;
        for (qsizetype i = 0; i < flot.size();) {
            pas = pas * 1103515245u + 12345u;
            const qsizetype n = std::min<qsizetype>(1 + (pas >> 16) % 300, flot.size() - i);
            alimenter(flot.constData() + i, n);
            i += n;
        }
        fini = true;
    });
    QString ecart;
    int derniere = 0;
    const auto verifier = [&] {
        const int curseur = ecran.curseur().ligne;
        int precedente = 0;
        for (int l = -ecran.lignesHistorique(); l < curseur; ++l) {
            const int n = ecran.texteLigne(l).toInt();
            if (precedente > 0 && n != precedente + 1 && ecart.isEmpty())
                ecart = QStringLiteral("%1 after %2").arg(n).arg(precedente);
            precedente = n;
        }
        derniere = precedente;
    };
    QObject::connect(&ecran, &EcranTerminal::change, verifier);
    QTimer retailles;
    int tour = 0;
    QObject::connect(&retailles, &QTimer::timeout, [&] { ecran.redimensionner(12, 3 + ++tour % 20); });
    retailles.start(2);
    EXPECT_TRUE(wxtest::attendre([&] { return fini.load(); }, 30000)); // the thread is joined either way
    retailles.stop();
    fil.join();
    ecran.rattraper();
    verifier();
    EXPECT_EQ(ecart, QString());
    EXPECT_EQ(derniere, total);
    // A last resize may have taken lines back onto the screen, above the cursor.
    EXPECT_GE(ecran.lignesHistorique() + ecran.curseur().ligne, EcranTerminal::historiqueMax);
}

TEST(EcranTerminal, OscEightLinksStayOnTheirCellsAndGoWhenOverwritten)
{
    EcranTerminal ecran(30, 3);
    ecran.alimenter("voir \x1b]8;;https://exemple.test/a\x1b\\ici\x1b]8;;\x1b\\ fin");
    EXPECT_EQ(ecran.lien(0, 4), QString());
    EXPECT_EQ(ecran.lien(0, 5), QStringLiteral("https://exemple.test/a"));
    EXPECT_EQ(ecran.lien(0, 7), QStringLiteral("https://exemple.test/a"));
    EXPECT_EQ(ecran.lien(0, 8), QString());
    ecran.alimenter("\r\n\r\n\r\n");
    EXPECT_EQ(ecran.lien(-1, 6), QStringLiteral("https://exemple.test/a")) << "links scroll with their text";
    ecran.alimenter("\x1b[H\x1b]8;;file:///tmp/x.txt\x07xyz\x1b]8;;\x07\x1b[1;1Hq");
    EXPECT_EQ(ecran.lien(0, 0), QString()) << "overwritten text loses its link";
    EXPECT_EQ(ecran.lien(0, 1), QStringLiteral("file:///tmp/x.txt"));
}

TEST(EcranTerminal, TitleAndBellAreReported)
{
    EcranTerminal ecran(10, 2);
    QSignalSpy titres(&ecran, &EcranTerminal::titreChange);
    QSignalSpy cloches(&ecran, &EcranTerminal::sonnerie);
    ecran.alimenter("\x1b]2;harlune-claude\x07\x07");
    EXPECT_EQ(ecran.titre(), QStringLiteral("harlune-claude"));
    EXPECT_EQ(titres.count(), 1);
    EXPECT_EQ(cloches.count(), 1);
}

TEST(EcranTerminal, KeysBecomeTheBytesTheChildExpects)
{
    struct Cas {
        int touche;
        Qt::KeyboardModifiers mods;
        QString texte;
        QByteArray attendu;
    };
    const QList<Cas> cas{
        {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), "a"},
        {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), "A"},
        {Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"), "\x03"},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), "\r"},
        {Qt::Key_Backspace, Qt::NoModifier, QString(), "\x7f"},
        {Qt::Key_Escape, Qt::NoModifier, QString(), "\x1b"},
        {Qt::Key_Up, Qt::NoModifier, QString(), "\x1b[A"},
        {Qt::Key_Left, Qt::ControlModifier, QString(), "\x1b[1;5D"},
        {Qt::Key_Backtab, Qt::ShiftModifier, QString(), "\x1b[Z"},
        {Qt::Key_F5, Qt::NoModifier, QString(), "\x1b[15~"},
        {Qt::Key_B, Qt::AltModifier, QStringLiteral("b"),
         "\x1b"
         "b"},
        {Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"), "\xc3\xa9"},
    };
    for (const Cas &c : cas) {
        EcranTerminal ecran(10, 2);
        EXPECT_EQ(envoye(ecran, [&] { ecran.clavier(c.touche, c.mods, c.texte); }), c.attendu) << c.touche;
    }
    EcranTerminal ecran(10, 2);
    ecran.alimenter("\x1b[?1h"); // application cursor keys
    EXPECT_EQ(envoye(ecran, [&] { ecran.clavier(Qt::Key_Up, Qt::NoModifier, {}); }), QByteArray("\x1bOA"));
    EXPECT_FALSE(ecran.clavier(Qt::Key_Shift, Qt::ShiftModifier, {}));
}

TEST(EcranTerminal, PasteIsBracketedOnlyWhenTheChildAskedForIt)
{
    EcranTerminal ecran(10, 2);
    EXPECT_FALSE(ecran.collageEncadre());
    EXPECT_EQ(envoye(ecran, [&] { ecran.coller(QStringLiteral("a\nb")); }), QByteArray("a\rb"));
    ecran.alimenter("\x1b[?2004h");
    EXPECT_EQ(envoye(ecran, [&] { EXPECT_TRUE(ecran.collageEncadre()); }), QByteArray())
        << "asking sends nothing";
    EXPECT_EQ(envoye(ecran, [&] { ecran.coller(QStringLiteral("a\r\nb")); }),
              QByteArray("\x1b[200~a\rb\x1b[201~"));
    ecran.alimenter("\x1b[?2004l");
    EXPECT_FALSE(ecran.collageEncadre());
}

// Asking for the mode while an answer of the parsing thread still waits to go out leaves that
// answer whole.
TEST(EcranTerminal, AskingForThePasteModeKeepsAWaitingAnswer)
{
    EcranTerminal ecran(10, 2);
    QByteArray octets;
    QObject::connect(&ecran, &EcranTerminal::aEnvoyer, [&](const QByteArray &b) { octets += b; });
    ecran.alimenter("\x1b[?2004h");
    // A device-attributes query, parsed as the pty's thread parses it: its answer is sent later.
    ecran.alimentationDepuisUnFil()("\x1b[c", 3);
    EXPECT_TRUE(ecran.collageEncadre());
    ASSERT_TRUE(wxtest::attendre([&] { return !octets.isEmpty(); }));
    EXPECT_TRUE(octets.startsWith("\x1b[?") && octets.endsWith("c")) << octets.toStdString();
    EXPECT_FALSE(octets.contains("200~")) << octets.toStdString();
}

TEST(EcranTerminal, SelectionSpansLinesInEitherDirection)
{
    EcranTerminal ecran(10, 3);
    ecran.alimenter("premier\r\nsecond\r\ntroi");
    ecran.selectionner({1, 2}, {0, 3});
    EXPECT_TRUE(ecran.estSelectionnee(0, 5));
    EXPECT_FALSE(ecran.estSelectionnee(0, 2));
    EXPECT_FALSE(ecran.estSelectionnee(1, 3));
    EXPECT_EQ(ecran.texteSelectionne(), QStringLiteral("mier\nsec"));
    ecran.effacerSelection();
    EXPECT_EQ(ecran.texteSelectionne(), QString());
}

TEST(EcranTerminal, MouseReportsOnlyOnceTheChildAsks)
{
    EcranTerminal ecran(20, 5);
    EXPECT_FALSE(ecran.sourisSuivie());
    ecran.alimenter("\x1b[?1000h\x1b[?1006h");
    EXPECT_TRUE(ecran.sourisSuivie());
    EXPECT_EQ(envoye(ecran, [&] { ecran.souris(2, 4, 1, true, Qt::NoModifier); }),
              QByteArray("\x1b[<0;5;3M"));
}

// Damage is merged per feed until a link appears, then tracked cell by cell: both ways must
// report the same changes and keep the same cells.
TEST(EcranTerminal, EveryVisibleChangeIsSignalledWithOrWithoutLinks)
{
    struct Cas {
        const char *nom;
        QByteArray octets;
        bool change;
    };
    const QList<Cas> cas{
        {"text", "abc", true},
        {"erase the line", "\x1b[2K", true},
        {"erase the screen", "\x1b[2J", true},
        {"scroll only", "\x1b[S", true},
        {"cursor move only", "\x1b[2;3H", true},
        {"colour only", "\x1b[31m", false},
    };
    for (const bool avecLien : {false, true}) {
        for (const Cas &c : cas) {
            EcranTerminal ecran(10, 4);
            ecran.alimenter("a\r\nb\r\nc\r\nd");
            if (avecLien)
                ecran.alimenter("\x1b[1;9H\x1b]8;;https://exemple.test/\x07z\x1b]8;;\x07");
            ecran.alimenter("\x1b[1;5H");
            QSignalSpy changes(&ecran, &EcranTerminal::change);
            ecran.alimenter(c.octets);
            EXPECT_EQ(changes.count(), c.change ? 1 : 0) << c.nom << (avecLien ? " with a link" : "");
        }
    }
}

TEST(EcranTerminal, ScrollingOutputKeepsCellsAndLinksInPlace)
{
    // Many lines in one feed scroll the screen several times before anything is reported.
    for (const bool avecLien : {false, true}) {
        EcranTerminal ecran(12, 3);
        if (avecLien)
            ecran.alimenter("\x1b]8;;https://exemple.test/\x07L\x1b]8;;\x07\r\n");
        QByteArray flot;
        for (int i = 1; i <= 8; ++i)
            flot += "\x1b[3" + QByteArray::number(i % 8) + "m" + QByteArray::number(i) + " 漢\x1b[0m\r\n";
        ecran.alimenter(flot + "fin");
        const QString origine = avecLien ? QStringLiteral(" with a link") : QString();
        EXPECT_EQ(ecran.tampon(), QStringLiteral("7 漢\n8 漢\nfin")) << origine.toStdString();
        EXPECT_EQ(ecran.texteLigne(-1), QStringLiteral("6 漢")) << origine.toStdString();
        EXPECT_EQ(ecran.cellule(0, 2).largeur, 2);
        EXPECT_EQ(ecran.cellule(0, 3).largeur, 0);
        EXPECT_EQ(QColor(ecran.cellule(1, 0).encre), ecran.couleurAnsi(0));
        EXPECT_EQ(QColor(ecran.cellule(-1, 0).encre), ecran.couleurAnsi(6));
        if (avecLien) {
            ASSERT_EQ(ecran.lignesHistorique(), 7);
            EXPECT_EQ(ecran.texteLigne(-7), QStringLiteral("L"));
            EXPECT_EQ(ecran.lien(-7, 0), QStringLiteral("https://exemple.test/"));
            EXPECT_EQ(ecran.lien(-6, 0), QString());
        } else {
            EXPECT_EQ(ecran.lignesHistorique(), 6);
        }
        // A link opened after merged output lands on its own cells and scrolls with them.
        ecran.alimenter("\x1b[2;5H\x1b]8;;file:///tmp/y\x07ici\x1b]8;;\x07\x1b[3;1H\r\n");
        EXPECT_EQ(ecran.lien(0, 4), QStringLiteral("file:///tmp/y")) << origine.toStdString();
        EXPECT_EQ(ecran.lien(0, 6), QStringLiteral("file:///tmp/y"));
        EXPECT_EQ(ecran.lien(0, 7), QString());
        EXPECT_EQ(ecran.lien(1, 4), QString());
    }
}
