#include "platform/FrappeDictee.h"

#include "support/ServeurX.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// DISPLAY for this process while the case runs.
struct Ecran {
    explicit Ecran(const QByteArray &d) : avant(qgetenv("DISPLAY")), avait(qEnvironmentVariableIsSet("DISPLAY"))
    {
        if (d.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", d);
    }
    ~Ecran()
    {
        if (avait)
            qputenv("DISPLAY", avant);
        else
            qunsetenv("DISPLAY");
    }
    QByteArray avant;
    bool avait;
};

using R = FrappeDictee::ResultatFrappe;

// A window of our own, shown, with the keyboard: it reads the keys as the focused application would.
Window fenetreAuClavier(Display *d)
{
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 100, 0, 0, 0);
    XSelectInput(d, w, KeyPressMask | StructureNotifyMask);
    XMapWindow(d, w);
    for (XEvent e;;) {
        XNextEvent(d, &e);
        if (e.type == MapNotify)
            break;
    }
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    return w;
}

// An X server of our own for one case; skips the case when Xvfb is missing.
struct ServeurXvfb {
    explicit ServeurXvfb(const QStringList &options = {})
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (!xvfb.isEmpty())
            affichage = wxtest::demarrerXvfb(serveur, xvfb, "640x480x24", {}, options);
    }
    ~ServeurXvfb()
    {
        serveur.terminate();
        serveur.waitForFinished();
    }
    QProcess serveur;
    QString affichage;
};

} // namespace

TEST(FrappeDictee, PacketsHoldAtMostTheirSizeInUtf16UnitsAndNeverSplitACharacter)
{
    const QString pouce = QString::fromUtf8("\xF0\x9F\x91\x8D");                         // 2 units
    const QString famille = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
                                              "\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6"); // 11 units
    const QString eAigu = QStringLiteral("e\u0301");                                        // 2 units, one character
    struct Cas {
        const char *quoi;
        QString texte;
        int taille;
        QStringList attendus;
    };
    const Cas cas[] = {
        {"empty", {}, 16, {}},
        {"twenty letters", "abcdefghijklmnopqrst", 16, {"abcdefghijklmnop", "qrst"}},
        {"size four", "abcdefgh", 4, {"abcd", "efgh"}},
        {"an emoji past the limit moves whole", QString(15, u'a') + pouce, 16, {QString(15, u'a'), pouce}},
        {"an emoji that fits", QString(14, u'a') + pouce, 16, {QString(14, u'a') + pouce}},
        {"a character longer than the limit", famille + famille, 8, {famille, famille}},
        {"a combining accent stays with its letter", "abc" + eAigu, 4, {"abc", eAigu}},
        {"accented letters are one unit", QStringLiteral("Été — ça"), 3, {QStringLiteral("Été"), QStringLiteral(" — "), QStringLiteral("ça")}},
    };
    for (const Cas &c : cas) {
        const QStringList p = FrappeDictee::paquets(c.texte, c.taille);
        EXPECT_EQ(p, c.attendus) << c.quoi;
        EXPECT_EQ(p.join(QString()), c.texte) << c.quoi;
    }
    // Sixteen units when no size is given.
    EXPECT_EQ(FrappeDictee::paquets(QString(33, u'x')), (QStringList{QString(16, u'x'), QString(16, u'x'), "x"}));
}

TEST(FrappeDictee, AnEmptyTextIsTypedWithoutTouchingTheClipboard)
{
    QGuiApplication::clipboard()->setText("avant");
    const Ecran aucun({});
    EXPECT_EQ(FrappeDictee::taper({}), R::frappee);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "avant");
}

// The words reach a real terminal program byte for byte, accents, dash and emoji included.
TEST(FrappeDictee, TypesUnicodeIntoATerminalByteForByte)
{
    const QString xterm = QStandardPaths::findExecutable("xterm");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xterm.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "xterm or xdotool absent";
    const ServeurXvfb x;
    if (x.affichage.isEmpty())
        GTEST_SKIP() << "Xvfb absent";
    const Ecran ecran(x.affichage.toLatin1());
    QTemporaryDir dossier;
    const QString sortie = dossier.filePath("out");

    QProcess terminal;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    terminal.setProcessEnvironment(env);
    terminal.setWorkingDirectory(dossier.path());
    terminal.start(xterm, {"-u8", "-geometry", "80x24+0+0", "-e", "sh", "-c", "cat > out"});
    ASSERT_TRUE(terminal.waitForStarted());
    // Its window shows and takes the keyboard.
    QProcess focus;
    focus.start(xdotool, {"search", "--sync", "--onlyvisible", "--class", "xterm", "windowfocus", "--sync"});
    ASSERT_TRUE(focus.waitForFinished(20000) && focus.exitCode() == 0) << focus.readAllStandardError().toStdString();

    // Two texts one right after the other, as two dictated segments go: the keys of the first
    // are still being read while the second goes out.
    const QString texte = QStringLiteral("Été — ça marche 👍") + QStringLiteral(" Œuvre № 5 ½ ÷ Ça");
    EXPECT_EQ(FrappeDictee::taper(QStringLiteral("Été — ça marche 👍")), R::frappee);
    EXPECT_EQ(FrappeDictee::taper(QStringLiteral(" Œuvre № 5 ½ ÷ Ça")), R::frappee);
    // The line ends and the input closes, so that cat writes it all and leaves.
    QProcess fin;
    fin.start(xdotool, {"key", "--delay", "50", "ctrl+d", "ctrl+d"});
    ASSERT_TRUE(fin.waitForFinished(20000));
    ASSERT_TRUE(terminal.waitForFinished(20000)) << "cat never saw the end of its input";
    QFile f(sortie);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), texte.toUtf8());
}

// A keyboard with few spare keys: the symbols of a text that the keyboard lacks take the spare
// keys, those of earlier texts are bound again once none is empty, and a text that needs more
// of them than there are goes to the clipboard.
TEST(FrappeDictee, SymbolsTheKeyboardLacksTakeItsSpareKeysAndBeyondThemTheClipboard)
{
    const ServeurXvfb x;
    if (x.affichage.isEmpty())
        GTEST_SKIP() << "Xvfb absent";
    const Ecran ecran(x.affichage.toLatin1());
    Display *d = nullptr;
    wxtest::attendre([&] { return (d = XOpenDisplay(nullptr)) != nullptr; }, 10000);
    ASSERT_NE(d, nullptr);

    // Every empty key but two gets a symbol of its own.
    int min = 0, max = 0, par = 0;
    XDisplayKeycodes(d, &min, &max);
    KeySym *carte = XGetKeyboardMapping(d, KeyCode(min), max - min + 1, &par);
    int vides = 0;
    for (int code = max; code >= min; --code) {
        if (!std::all_of(carte + (code - min) * par, carte + (code - min + 1) * par, [](KeySym k) { return k == NoSymbol; }))
            continue;
        if (++vides <= 2)
            continue;
        KeySym occupe = 0x100e000 + code; // a private-use character per key
        XChangeKeyboardMapping(d, code, 1, &occupe, 1);
    }
    XFree(carte);
    ASSERT_GT(vides, 2);
    XSync(d, False);

    const Window w = fenetreAuClavier(d);

    // The symbols the window reads, modifiers left out, once `n` of them came.
    const auto lire = [&](int n) {
        QList<KeySym> lus;
        QElapsedTimer t;
        t.start();
        while (lus.size() < n && t.elapsed() < 5000) {
            XSync(d, False);
            if (XPending(d) == 0)
                continue;
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MappingNotify)
                XRefreshKeyboardMapping(&e.xmapping);
            if (e.type != KeyPress)
                continue;
            KeySym k = NoSymbol;
            char tampon[16];
            XLookupString(&e.xkey, tampon, sizeof tampon, &k, nullptr);
            if (!IsModifierKey(k))
                lus << k;
        }
        return lus;
    };
    struct Cas {
        QString texte;
        R resultat;
        QList<KeySym> lus;
    };
    const Cas cas[] = {
        {QStringLiteral("Té—"), R::frappee, {XK_T, XK_eacute, 0x1002014}},
        {QStringLiteral("ç€"), R::frappee, {XK_ccedilla, 0x10020ac}}, // both keys of the first text again
        {QStringLiteral("çñ"), R::frappee, {XK_ccedilla, XK_ntilde}},  // ç's key kept, €'s bound again
        {QStringLiteral("øßñ"), R::copiee, {}},                         // two symbols lacking, one key
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(FrappeDictee::taper(c.texte), c.resultat) << c.texte.toStdString();
        EXPECT_EQ(lire(int(c.lus.size())), c.lus) << c.texte.toStdString();
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("øßñ"));
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

// A display without XTEST cannot be typed into: the clipboard takes the text.
TEST(FrappeDictee, WithoutXtestTheTextGoesToTheClipboard)
{
    const ServeurXvfb x({"-extension", "XTEST"});
    if (x.affichage.isEmpty())
        GTEST_SKIP() << "Xvfb absent";
    const Ecran ecran(x.affichage.toLatin1());
    ASSERT_TRUE(wxtest::attendre([] {
        Display *d = XOpenDisplay(nullptr);
        if (d)
            XCloseDisplay(d);
        return d != nullptr;
    }, 10000));
    EXPECT_FALSE(FrappeDictee::confiance());
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(FrappeDictee::taper(QStringLiteral("Été — ça marche 👍")), R::copiee);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Été — ça marche 👍"));

    // Off the GUI thread, in the order given; the answer comes back on the GUI thread, and
    // not at all for a caller that has gone.
    QList<std::pair<R, bool>> recus;
    QObject garde;
    auto parti = std::make_unique<QObject>();
    bool partiRappele = false;
    FrappeDictee::taperEnFond(QStringLiteral("un"), parti.get(), [&](R) { partiRappele = true; });
    parti.reset();
    FrappeDictee::taperEnFond(QStringLiteral("deux"), &garde, [&](R r) {
        recus.append({r, QThread::currentThread() == qApp->thread()});
        recus.last().second = recus.last().second && QGuiApplication::clipboard()->text() == "deux";
    });
    FrappeDictee::taperEnFond({}, &garde, [&](R r) { recus.append({r, true}); });
    ASSERT_TRUE(wxtest::attendre([&] { return recus.size() == 2; }, 10000));
    EXPECT_EQ(recus.at(0), std::pair(R::copiee, true));
    EXPECT_EQ(recus.at(1), std::pair(R::frappee, true));
    EXPECT_FALSE(partiRappele);
}

TEST(FrappeDictee, WithoutADisplayTheTextGoesToTheClipboard)
{
    const Ecran aucun({});
    EXPECT_FALSE(FrappeDictee::confiance());
    EXPECT_EQ(FrappeDictee::taper("ouvre un terminal"), FrappeDictee::ResultatFrappe::copiee);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ouvre un terminal");
}

// The keys reach the window that has the focus, as a user's typing would.
TEST(FrappeDictee, TypesIntoTheFocusedWindowOfAnX11Display)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb absent";
    QProcess serveur;
    const QString affichage = wxtest::demarrerXvfb(serveur, xvfb, "640x480x24");
    ASSERT_FALSE(affichage.isEmpty());
    const Ecran ecran(affichage.toLatin1());
    ASSERT_TRUE(FrappeDictee::confiance());

    // The server announces its number as it starts listening; under a loaded machine the first
    // connection can still be refused for a moment.
    Display *d = nullptr;
    wxtest::attendre([&] { return (d = XOpenDisplay(nullptr)) != nullptr; }, 10000);
    ASSERT_NE(d, nullptr) << affichage.toStdString();
    const Window w = fenetreAuClavier(d);

    EXPECT_EQ(FrappeDictee::taper("ouvre un terminal"), FrappeDictee::ResultatFrappe::frappee);
    QByteArray recu;
    QElapsedTimer t;
    t.start();
    while (recu.size() < 17 && t.elapsed() < 5000) {
        XSync(d, False);
        if (XPending(d) == 0)
            continue;
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != KeyPress)
            continue;
        char tampon[16];
        KeySym ks;
        const int n = XLookupString(&e.xkey, tampon, sizeof tampon, &ks, nullptr);
        recu.append(tampon, n);
    }
    EXPECT_EQ(recu, "ouvre un terminal");
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    serveur.terminate();
    serveur.waitForFinished();
}
