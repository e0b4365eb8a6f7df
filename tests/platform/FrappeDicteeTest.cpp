#include "platform/FrappeDictee.h"

#include "support/ServeurX.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

} // namespace

TEST(FrappeDictee, WithoutADisplayTheTextGoesToTheClipboard)
{
    const Ecran aucun({});
    EXPECT_FALSE(FrappeDictee::confiance());
    EXPECT_EQ(FrappeDictee::taper("ouvre un terminal"), FrappeDictee::Resultat::copie);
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

    EXPECT_EQ(FrappeDictee::taper("ouvre un terminal"), FrappeDictee::Resultat::tape);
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
