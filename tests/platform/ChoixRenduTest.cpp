#include "platform/ChoixRendu.h"

#include <gtest/gtest.h>

namespace {

struct CasRendu {
    const char *quoi;
    QStringList variables;
    const char *plateforme;
    const char *renderer;
    bool logiciel;
    bool estSonde;
};

// The software renderer only where the CPU would draw OpenGL or no context can be made; a
// backend the user named, and the platforms not drawn through GL, untouched and not probed.
TEST(ChoixRendu, LeLogicielSeulementOuLeProcesseurDessineraitOpenGL)
{
    const std::vector<CasRendu> cas{
        {"llvmpipe on X", {}, "xcb", "llvmpipe (LLVM 15.0.6, 256 bits)", true, true},
        {"softpipe on Wayland", {}, "wayland-egl", "softpipe", true, true},
        {"the old swrast", {}, "xcb", "Software Rasterizer", true, true},
        {"no GL context at all", {}, "xcb", "", true, true},
        {"a GPU", {}, "xcb", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false, true},
        {"a GPU in a VM", {}, "xcb", "SVGA3D; build: RELEASE;  LLVM;", false, true},
        {"the user's software backend", {"QT_QUICK_BACKEND=software"}, "xcb", "llvmpipe", false, false},
        {"the user's OpenGL", {"QSG_RHI_BACKEND=opengl"}, "xcb", "llvmpipe", false, false},
        {"an empty variable names nothing", {"QT_QUICK_BACKEND="}, "xcb", "llvmpipe", true, true},
        {"off screen", {}, "offscreen", "llvmpipe", false, false},
        {"macOS", {}, "cocoa", "", false, false},
    };
    for (const CasRendu &c : cas) {
        QProcessEnvironment env;
        for (const QString &v : c.variables)
            env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        bool sonde = false;
        const bool logiciel = ChoixRendu::logicielPour(env, QString::fromLatin1(c.plateforme), [&] {
            sonde = true;
            return QString::fromLatin1(c.renderer);
        });
        EXPECT_EQ(logiciel, c.logiciel) << c.quoi;
        EXPECT_EQ(sonde, c.estSonde) << c.quoi;
    }
}

} // namespace
