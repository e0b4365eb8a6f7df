#include "brains/ConnexionOutils.h"
#include "brains/LocalisateurOutils.h"

#include "kit/agents/RechercheOutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void ecrireFichierOutil(const QString &chemin, const QByteArray &contenu)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
    f.write(contenu);
}

} // namespace

// A tool is "connected" when anything the tool itself reads gives it a way to its vendor; only
// a home with none of these says it is not.
TEST(ConnexionOutils, ALoginAKeyOrAProviderOfOnesOwnCountsAsConnected)
{
    const struct {
        const char *quoi;
        const char *outil;
        const char *fichier; // relative to the home, empty: none
        QByteArray contenu;
        const char *variable; // set in the environment, empty: none
        bool connecte;
    } cas[] = {
        {"claude, nothing", "claude", "", {}, "", false},
        {"claude, onboarding only", "claude", ".claude.json", R"({"hasCompletedOnboarding": true})", "", false},
        {"claude, logged in", "claude", ".claude/.credentials.json", "{}", "", true},
        {"claude, account in its state", "claude", ".claude.json", R"({"oauthAccount": {"emailAddress": "a@b"}})", "",
         true},
        {"claude, key in its settings", "claude", ".claude/settings.json", R"({"env": {"ANTHROPIC_API_KEY": "sk"}})", "",
         true},
        {"claude, empty key in its settings", "claude", ".claude/settings.json", R"({"env": {"ANTHROPIC_API_KEY": ""}})",
         "", false},
        {"claude, key in the environment", "claude", "", {}, "ANTHROPIC_API_KEY", true},
        {"codex, nothing", "codex", "", {}, "", false},
        {"codex, settings without provider", "codex", ".codex/config.toml", "model = \"x\"\n", "", false},
        {"codex, logged in", "codex", ".codex/auth.json", "{}", "", true},
        {"codex, a provider of its own", "codex", ".codex/config.toml", "model_provider = \"local\"\n", "", true},
        {"codex, key in the environment", "codex", "", {}, "OPENAI_API_KEY", true},
        {"another brain", "openrouter", "", {}, "", true},
    };
    for (const auto &c : cas) {
        QTemporaryDir accueil;
        if (*c.fichier)
            ecrireFichierOutil(accueil.path() + u'/' + QString::fromLatin1(c.fichier), c.contenu);
        QProcessEnvironment env;
        if (*c.variable)
            env.insert(QString::fromLatin1(c.variable), QStringLiteral("sk-essai"));
        EXPECT_EQ(ConnexionOutils::connecte(QString::fromLatin1(c.outil), env, accueil.path()), c.connecte) << c.quoi;
    }
}

// The brains find a tool where the terminals do: on the search path too, not only in the
// fixed places (an npm prefix of the user's own).
TEST(LocalisateurOutils, AToolOnTheSearchPathIsFoundBesideTheFixedPlaces)
{
    const QString dossier = QDir::homePath() + QStringLiteral("/outils-npm/bin");
    const QString outil = dossier + QStringLiteral("/wx-outil-essai");
    ecrireFichierOutil(outil, "#!/bin/sh\n");
    QFile(outil).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList candidats{QStringLiteral("~/.local/bin/wx-outil-essai"), QStringLiteral("/usr/bin/wx-outil-essai")};

    EXPECT_FALSE(LocalisateurOutils::premier(candidats)) << "not on the search path yet";
    const QByteArray avant = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dossier) + ":" + avant);
    EXPECT_EQ(LocalisateurOutils::premier(candidats), outil);
    // Outside the test's home, the machine's own folders never answer a test.
    qputenv("PATH", "/usr/bin:/bin");
    EXPECT_FALSE(LocalisateurOutils::surLeChemin(QStringLiteral("sh")));
    qputenv("PATH", avant);
    QDir(QDir::homePath() + QStringLiteral("/outils-npm")).removeRecursively();
}
