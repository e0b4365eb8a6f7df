#include "shell/ContexteLancement.h"

#include <dlfcn.h>

namespace ContexteLancement {

namespace {

bool vaut1(const QProcessEnvironment &env, const QString &nom)
{
    return env.value(nom) == QStringLiteral("1");
}

} // namespace

bool demoModePour(const QProcessEnvironment &env)
{
    return vaut1(env, QStringLiteral("WX_DEMO_SEED")) || vaut1(env, QStringLiteral("WX_HERO"));
}

bool trousseauMuetPour(const QProcessEnvironment &env) { return vaut1(env, QStringLiteral("WX_TROUSSEAU_OFF")); }

bool demoMode()
{
    static const bool v = demoModePour(QProcessEnvironment::systemEnvironment());
    return v;
}

bool trousseauMuet()
{
    static const bool v = trousseauMuetPour(QProcessEnvironment::systemEnvironment());
    return v;
}

bool runningUnderTests()
{
    static const bool v = [] {
        void *h = ::dlopen("libQt6Test.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (h)
            ::dlclose(h);
        return h != nullptr;
    }();
    return v;
}

} // namespace ContexteLancement
