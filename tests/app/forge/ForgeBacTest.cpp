#include "forge/ForgeBac.h"

#include <gtest/gtest.h>

namespace {

// The value that follows `option` whose first value is `premier`, or nothing.
std::optional<QString> second(const QStringList &a, const QString &option, const QString &premier)
{
    for (qsizetype i = 0; i + 2 < a.size(); ++i)
        if (a[i] == option && a[i + 1] == premier)
            return a[i + 2];
    return std::nullopt;
}

TEST(ForgeBac, AScriptSeesOnlyTheSystemItNeedsAndItsWorkSite)
{
    const QString site = "/w/a b;$(rm -rf ~)/--bind";
    const struct {
        ForgeBac::Racine racine;
        QStringList liens;
        QStringList dossiers;
        bool cache;
    } cas[] = {
        {{{{"/bin", "usr/bin"}, {"/lib64", "usr/lib64"}}, {}, true}, {"/bin", "/lib64"}, {}, true},
        {{{}, {"/bin", "/lib"}, false}, {}, {"/bin", "/lib"}, false},
    };
    for (const auto &k : cas) {
        const QStringList a = ForgeBac::argumentsPython(k.racine, site, "/usr/bin/python3", site + "/.forge-script.py");
        for (const char *o : {"--unshare-all", "--die-with-parent", "--new-session", "--clearenv"})
            EXPECT_TRUE(a.contains(o)) << o;
        EXPECT_FALSE(a.contains("--share-net"));
        EXPECT_EQ(a[a.indexOf("--cap-drop") + 1], "ALL");
        EXPECT_EQ(second(a, "--ro-bind", "/usr"), "/usr");
        for (const QString &l : k.liens)
            EXPECT_EQ(second(a, "--symlink", "usr" + l), l);
        for (const QString &d : k.dossiers)
            EXPECT_EQ(second(a, "--ro-bind", d), d);
        EXPECT_EQ(second(a, "--ro-bind", "/etc/ld.so.cache").has_value(), k.cache);
        EXPECT_EQ(a[a.indexOf("--proc") + 1], "/proc");
        EXPECT_EQ(a[a.indexOf("--dev") + 1], "/dev");
        EXPECT_EQ(a[a.indexOf("--tmpfs") + 1], "/tmp");
        // The site, however it is named, is one argument each time, writable and current.
        EXPECT_EQ(second(a, "--bind", site), site);
        EXPECT_EQ(a[a.indexOf("--chdir") + 1], site);
        EXPECT_LT(a.indexOf("--bind"), a.indexOf("--remount-ro"));
        EXPECT_EQ(a[a.indexOf("--remount-ro") + 1], "/");
        EXPECT_EQ(second(a, "--setenv", "PATH"), "/usr/bin:/bin:/usr/sbin:/sbin");
        EXPECT_EQ(second(a, "--setenv", "PYTHONUNBUFFERED"), "1");
        EXPECT_LT(a.indexOf("--clearenv"), a.indexOf("--setenv"));
        EXPECT_EQ(a.mid(a.indexOf("--")), (QStringList{"--", "/usr/bin/prlimit", "--nproc=64:64", "--as=1073741824:1073741824",
                                                       "--fsize=268435456:268435456", "--core=0:0", "--",
                                                       "/usr/bin/python3", site + "/.forge-script.py"}));
        EXPECT_EQ(a.count("--bind"), 1);
    }
}

} // namespace
