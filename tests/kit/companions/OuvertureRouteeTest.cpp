#include "kit/shim/OuvertureRoutee.h"

#include "kit/companions/Programme.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using OuvertureRoutee::absolu;
using OuvertureRoutee::cheminLocal;
using OuvertureRoutee::decision;

namespace {

const QString cwd = QStringLiteral("/srv/projet");
const QString accueil = QStringLiteral("/home/ana");

std::optional<QString> decider(const QStringList &arguments, const QString &dossier = cwd)
{
    return decision(arguments, dossier, accueil);
}

} // namespace

TEST(OuvertureRoutee, SendsWhatABrowserShowsToTheCockpitAndTheRestToTheSystem)
{
    struct Cas {
        QStringList arguments;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {{QStringLiteral("HTTPS://Example.org/Page")}, QStringLiteral("HTTPS://Example.org/Page")},
        {{QStringLiteral("--"), QStringLiteral("  http://x.test \n")}, QStringLiteral("http://x.test")},
        {{QStringLiteral("rapport.html")}, QStringLiteral("/srv/projet/rapport.html")},
        {{QStringLiteral("~/dessins/graphe.SVG")}, QStringLiteral("/home/ana/dessins/graphe.SVG")},
        {{QStringLiteral("file:///tmp/mon%20rapport.htm")}, QStringLiteral("/tmp/mon rapport.htm")},
        {{QStringLiteral("c:page.html")}, QStringLiteral("/srv/projet/c:page.html")}, // one letter: a path
        {{QStringLiteral("-a"), QStringLiteral("Firefox"), QStringLiteral("https://x.test")}, std::nullopt},
        {{QStringLiteral("https://a.test"), QStringLiteral("https://b.test")}, std::nullopt},
        {{}, std::nullopt},
        {{QStringLiteral("  ")}, std::nullopt},
        {{QStringLiteral("notes.pdf")}, std::nullopt},
        {{QStringLiteral("site.html/index")}, std::nullopt},
        {{QStringLiteral("dossier")}, std::nullopt},
        {{QStringLiteral("mailto:ana@example.org")}, std::nullopt},
        {{QStringLiteral("ftp+ssl:page.html")}, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(decider(c.arguments), c.attendu) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(decider({QStringLiteral("a.html")}, QStringLiteral("/srv/")), QStringLiteral("/srv/a.html"));
    EXPECT_EQ(decider({QStringLiteral("a.html")}, QStringLiteral("/")), QStringLiteral("/a.html"));
}

TEST(OuvertureRoutee, LocalPathsAndAbsolutePaths)
{
    EXPECT_EQ(cheminLocal(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(cheminLocal(QStringLiteral("FILE:///a/b.html")), QStringLiteral("/a/b.html"));
    EXPECT_EQ(cheminLocal(QStringLiteral("file://a b")),
              QStringLiteral("a b")); // no URL: the text after file://
    EXPECT_EQ(cheminLocal(QStringLiteral("docs/a.html")), QStringLiteral("docs/a.html"));

    EXPECT_EQ(absolu(QStringLiteral("~"), cwd, accueil), accueil);
    EXPECT_EQ(absolu(QStringLiteral("~ana/x"), cwd, accueil), QStringLiteral("/srv/projet/~ana/x"));
    EXPECT_EQ(absolu(QStringLiteral("/etc/x"), cwd, accueil), QStringLiteral("/etc/x"));
    EXPECT_EQ(absolu(QStringLiteral("x"), QStringLiteral("/"), accueil), QStringLiteral("/x"));
    EXPECT_EQ(absolu(QStringLiteral("x"), QString(), accueil), QStringLiteral("x"));
}

// The shim text run by a real /bin/sh: routing on, routing off, and a client that is gone.
TEST(OuvertureRoutee, ShimRoutesThroughTheClientOrFallsBackToTheSystemOpener)
{
    QTemporaryDir dossier;
    const QString ctl = dossier.path() + QStringLiteral("/ctl avec \"guillemets\" $HOME {a}b");
    const QString navigateur = dossier.path() + QStringLiteral("/navigateur");
    const auto script = [](const QString &chemin, const QByteArray &texte) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    script(ctl, "#!/bin/sh\nprintf 'ctl:%s\\n' \"$@\"\n");
    script(navigateur, "#!/bin/sh\nprintf 'systeme:%s\\n' \"$@\"\n");
    const QString shim = dossier.path() + QStringLiteral("/open");
    script(shim, OuvertureRoutee::script(ctl).toUtf8());

    // xdg-open with no desktop and no display hands addresses to $BROWSER.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *nom : {"HARLUNECTL", "HARLUNE_OPEN_ROUTAGE"})
        env.remove(QString::fromLatin1(nom));
    wxtest::ouvreurSansBureau(env, dossier.path());
    env.insert(QStringLiteral("BROWSER"), navigateur);
    const QString lieu = dossier.path();

    auto sortie =
        wxtest::lancer(shim, {QStringLiteral("https://x.test"), QStringLiteral("a b")}, env, {}, 10000, lieu);
    EXPECT_EQ(sortie.out,
              "ctl:ouvrir\nctl:--cwd\nctl:" + lieu.toUtf8() + "\nctl:--\nctl:https://x.test\nctl:a b\n");

    env.insert(QStringLiteral("HARLUNE_OPEN_ROUTAGE"), QStringLiteral("1"));
    EXPECT_TRUE(wxtest::lancer(shim, {QStringLiteral("https://x.test")}, env, {}, 10000, lieu)
                    .out.startsWith("ctl:"));

    env.insert(QStringLiteral("HARLUNE_OPEN_ROUTAGE"), QStringLiteral("0"));
    sortie = wxtest::lancer(shim, {QStringLiteral("https://x.test")}, env, {}, 10000, lieu);
    EXPECT_EQ(sortie.out, "systeme:https://x.test\n");

    env.remove(QStringLiteral("HARLUNE_OPEN_ROUTAGE"));
    env.insert(QStringLiteral("HARLUNECTL"), dossier.path() + QStringLiteral("/absent"));
    sortie = wxtest::lancer(shim, {QStringLiteral("https://x.test")}, env, {}, 10000, lieu);
    EXPECT_EQ(sortie.out, "systeme:https://x.test\n");
}
