#include "platform/DispositionClavier.h"

#include "platform/ClavierMac.h"
#include "support/Attente.h"
#include "support/ServeurX.h"
#include "voice/ToucheGeste.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

namespace {

struct DispositionNommee {
    const char *nom;
    const char *variante;
    const char *options;
    bool altGr;
};

// Layouts as users set them: where right Alt types the third level, and where it stays an Alt.
const std::vector<DispositionNommee> dispositionsNommees{
    {"us", "", "", false},
    {"fr", "", "", true},
    {"fr", "oss", "", true},
    {"de", "", "", true},
    {"be", "", "", true},
    {"ch", "fr", "", true},
    {"es", "", "", true},
    {"it", "", "", true},
    {"gb", "", "", true},
    {"us", "intl", "", true},
    {"us", "altgr-intl", "", true},
    {"us", "", "lv3:ralt_switch", true},
    // The user made right Alt a plain Alt again on a French layout.
    {"fr", "", "lv3:ralt_alt", false},
};

// The X keycode of a code of ours (the inverse of the desktop's table).
xkb_keycode_t keycodeXDuCode(int code)
{
    for (quint32 x = 8; x < 256; ++x)
        if (ClavierMac::depuisX11(x) == code)
            return x;
    return 0;
}

} // namespace

TEST(DispositionClavier, TellsWhereRightAltIsAltGr)
{
    for (const DispositionNommee &d : dispositionsNommees)
        EXPECT_EQ(DispositionClavier::altGrPour(d.nom, d.variante, d.options), d.altGr)
            << d.nom << "(" << d.variante << ") " << d.options;
    EXPECT_EQ(DispositionClavier::altGrPour("pas-une-disposition"), std::nullopt);
}

// On every layout that takes right Alt for AltGr, the command's default key types nothing at
// any level, and it is none of the other gestures' keys.
TEST(DispositionClavier, TheDefaultCommandKeyTypesNothingWhereRightAltIsAltGr)
{
    const ToucheGeste commande = ToucheGeste::parDefaut(GesteVoix::commande, true);
    EXPECT_NE(commande, ToucheGeste::parDefaut(GesteVoix::dictee, true));
    EXPECT_NE(commande, ToucheGeste::parDefaut(GesteVoix::conversation, true));
    const xkb_keycode_t x = keycodeXDuCode(commande.keyCode);
    ASSERT_NE(x, 0u) << "the key has an X keycode";
    xkb_context *ctx = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    ASSERT_TRUE(ctx);
    for (const DispositionNommee &d : dispositionsNommees) {
        if (!d.altGr)
            continue;
        const xkb_rule_names noms{"evdev", "pc105", d.nom, d.variante, d.options};
        xkb_keymap *carte = xkb_keymap_new_from_names(ctx, &noms, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_TRUE(carte) << d.nom;
        const xkb_level_index_t niveaux = xkb_keymap_num_levels_for_key(carte, x, 0);
        EXPECT_GE(niveaux, 1u) << d.nom << ": the key exists";
        for (xkb_level_index_t n = 0; n < niveaux; ++n) {
            const xkb_keysym_t *syms = nullptr;
            const int k = xkb_keymap_key_get_syms_by_level(carte, x, 0, n, &syms);
            for (int i = 0; i < k; ++i)
                EXPECT_EQ(xkb_keysym_to_utf32(syms[i]), 0u) << d.nom << " level " << n;
        }
        xkb_keymap_unref(carte);
    }
    xkb_context_unref(ctx);
}

// The layout of a real X display, switched as a user switches it.
TEST(DispositionClavier, ReadsTheLayoutOfTheDisplay)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString setxkbmap = QStandardPaths::findExecutable("setxkbmap");
    if (xvfb.isEmpty() || setxkbmap.isEmpty())
        GTEST_SKIP() << "Xvfb or setxkbmap absent";
    QProcess serveur;
    // The server would go back to its first layout each time its last client leaves.
    const QString affichage = wxtest::demarrerXvfb(serveur, xvfb, "640x480x24", {}, {"-noreset"});
    ASSERT_FALSE(affichage.isEmpty());
    const QByteArray avant = qgetenv("DISPLAY");
    qputenv("DISPLAY", affichage.toLatin1());
    struct Cas {
        QStringList arguments;
        bool altGr;
    };
    for (const Cas &c : std::vector<Cas>{{{"us"}, false},
                                         {{"fr"}, true},
                                         {{"-option", "lv3:ralt_alt", "fr"}, false},
                                         {{"-option", "", "us"}, false},
                                         // Two layouts, the first in force.
                                         {{"-option", "", "us,fr"}, false},
                                         {{"-option", "", "fr,us"}, true}}) {
        ASSERT_EQ(QProcess::execute(setxkbmap, c.arguments), 0) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(DispositionClavier::altGrSurLAffichage(), c.altGr) << c.arguments.join(' ').toStdString();
    }
    serveur.terminate();
    serveur.waitForFinished();
    // A display number freed here is the next one another test's Xvfb takes: the display gone
    // is asked of a number far above those, with no socket.
    int libre = 6000;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(libre)))
        ++libre;
    qputenv("DISPLAY", QByteArray(":") + QByteArray::number(libre));
    EXPECT_EQ(DispositionClavier::altGrSurLAffichage(), std::nullopt) << "the display gone";
    if (avant.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", avant);
}
