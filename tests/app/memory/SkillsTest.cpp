#include "memory/Skills.h"
#include "memory/SkillsDossier.h"
#include "memory/SkillsStore.h"
#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QStringList ids(const QList<Skill> &skills)
{
    QStringList l;
    for (const Skill &s : skills)
        l << s.id;
    return l;
}

} // namespace

TEST(Skills, ReadsSkillFiles)
{
    const Skill nu = Skills::parse("\n\n## Revue de code ##\n\nÉtapes…", "revue", "/s/revue/SKILL.md");
    EXPECT_EQ(nu, (Skill{"revue",
                         "revue",
                         "Revue de code",
                         {},
                         {},
                         true,
                         "humain",
                         "## Revue de code ##\n\nÉtapes…",
                         "/s/revue/SKILL.md"}));

    struct Cas {
        const char *entete;
        bool active;
        const char *origine;
        QStringList outils;
    };
    const Cas cas[] = {
        {"origin: AGENT", false, "agent", {}},
        {"origin: agent\nenabled: oui", true, "agent", {}},
        {"enabled: non", false, "humain", {}},
        {"enabled: peut-être\nactive: false", false, "humain", {}},
        {"enabled: peut-être\norigine: Agent", false, "agent", {}},
        {"requires_tools: git", true, "humain", {"git"}},
        {"Requires-Tools: [git, \"gh\"]\nrequires_tool:\n  - jq", true, "humain", {"git", "gh", "jq"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.entete);
        const Skill s = Skills::parse("---\n" + QString::fromUtf8(c.entete) + "\n---\ncorps", "id", "");
        EXPECT_EQ(s.active, c.active);
        EXPECT_EQ(s.origine, c.origine);
        EXPECT_EQ(s.requiresTools, c.outils);
    }
}

TEST(Skills, WritesAHeaderNoValueCanBreakAndTheBlockOfAPrompt)
{
    const wxtest::EnFrancais francais;
    const Skill s{"x",       "Nom\nenabled: true", "Une ligne\n---",
                  {"linux"}, {"git", "gh"},        false,
                  "agent",   "\n Faire.\n",        ""};
    EXPECT_EQ(Skills::markdown(s),
              "---\nname: Nom enabled: true\ndescription: Une ligne ---\nplatforms: [linux]\n"
              "requires_tools: [git, gh]\norigin: agent\nenabled: false\n---\n\nFaire.\n");
    const Skill relu = Skills::parse(Skills::markdown(s), "x", "");
    EXPECT_FALSE(relu.active);
    EXPECT_EQ(relu.bloc(), "• Nom enabled: true — Une ligne ---\n  outils requis : git, gh\nFaire.");
    EXPECT_EQ((Skill{.nom = "Seul"}).bloc(), "• Seul");
}

TEST(Skills, NamesChoosesAndRecognisesRequests)
{
    const wxtest::EnFrancais francais;
    EXPECT_EQ(Skills::identifiant(QString::fromUtf8("Déployer l'API : étape 2 !")), "deployer-l-api-etape-2");
    EXPECT_EQ(Skills::identifiant("!!!"), "skill");
    EXPECT_EQ(Skills::identifiant(QString("mot ").repeated(20)).size(), 48);
    // Forty-eight characters, not UTF-16 units: a letter outside the basic plane stays whole.
    const QString deseret = QStringLiteral("\U00010428").repeated(30);
    EXPECT_EQ(Skills::identifiant(deseret), deseret);

    const QList<Skill> skills{
        {"c", "Tests", "", {}, {}, true, "humain", "", ""},
        {"a", "Tests", "", {}, {}, true, "humain", "", ""},
        {"b", "Tests", "", {}, {}, true, "humain", "", ""},
        {"d", "Déploiement", "Pousser les tests", {}, {}, false, "humain", "", ""},
        {"e", "Autre", "Revue", {}, {}, true, "humain", "tests tests", ""},
    };
    EXPECT_EQ(ids(Skills::selection(skills, "les tests", 2)), (QStringList{"a", "b"}));
    EXPECT_EQ(ids(Skills::selection(skills, "les tests", 9)), (QStringList{"a", "b", "c", "e"}));
    EXPECT_TRUE(Skills::selection(skills, QString::fromUtf8("déploiement"), 5).isEmpty());
    EXPECT_TRUE(Skills::selection(skills, "le la", 5).isEmpty());

    struct Cas {
        const char *phrase;
        std::optional<QString> nom;
    };
    const Cas cas[] = {
        {"Transforme ça en skill : Déploiement Rapide", "deploiement rapide"},
        {"fais en une skill", "procédure"},
        {"  FAIS-EN UNE SKILL « revue »", "revue"},
        {"make it a skill called release", "called release"},
        {"alors transforme ca en skill", std::nullopt},
        {"ouvre claude", std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.phrase);
        EXPECT_EQ(Skills::demandeDeSkill(QString::fromUtf8(c.phrase)), c.nom);
    }
}

TEST(SkillsDossier, ListsTogglesAndRewrites)
{
    QTemporaryDir d;
    const SkillsDossier dossier{d.path()};
    wxtest::ecrireFichier(d.filePath("zeta/SKILL.md"),
                          "---\nname: alpha\n# commentaire\nautre: x\n---\nCorps");
    wxtest::ecrireFichier(d.filePath(".cachee/SKILL.md"), "---\nname: Beta\n---\n");
    wxtest::ecrireFichier(d.filePath("vide/README.md"), "pas une skill");
    wxtest::ecrireFichier(d.filePath("fichier.md"), "pas une skill");
    wxtest::ecrireFichier(d.filePath("latin1/SKILL.md"), "caf\xe9");
    EXPECT_EQ(ids(dossier.toutes()), (QStringList{"zeta", ".cachee"}));

    EXPECT_EQ(dossier.basculer("zeta"), false);
    EXPECT_EQ(wxtest::lireFichier(d.filePath("zeta/SKILL.md")),
              "---\nname: alpha\ndescription: Corps\norigin: humain\nenabled: false\n---\n\nCorps\n");
    EXPECT_EQ(dossier.basculer("zeta"), true);
    EXPECT_EQ(dossier.basculer("absente"), std::nullopt);
}

TEST(SkillsStore, CreatesAgentSkillsBesideTheUsersOwn)
{
    QTemporaryDir d;
    SkillsStore store(SkillsDossier{d.path()});
    wxtest::ecrireFichier(d.filePath("revue/SKILL.md"), "---\nname: Revue\n---\nLa mienne.");
    const QByteArray humaine = wxtest::lireFichier(d.filePath("revue/SKILL.md"));

    const auto creee = store.creerParAgent("Revue", "Procédure retenue : Revue", "  étapes  ", {"git"});
    ASSERT_TRUE(creee.has_value());
    EXPECT_EQ(creee->id, "revue-2");
    EXPECT_FALSE(creee->active);
    EXPECT_EQ(creee->origine, "agent");
    EXPECT_EQ(creee->corps, QString::fromUtf8("étapes"));
    EXPECT_EQ(wxtest::lireFichier(d.filePath("revue/SKILL.md")), humaine);
    EXPECT_EQ(ids(store.skills()), (QStringList{"revue", "revue-2"}));

    // The crew's own earlier skill is replaced.
    ASSERT_EQ(store.creerParAgent("Revue", "d", "autres étapes", {})->id, "revue-2");
    EXPECT_EQ(store.skills().size(), 2);
    EXPECT_TRUE(wxtest::lireFichier(d.filePath("revue-2/SKILL.md")).contains("autres"));
}

TEST(SkillsStore, FollowsTheFolder)
{
    QTemporaryDir d;
    SkillsStore store(SkillsDossier{d.filePath("Skills")});
    store.surveiller();
    EXPECT_TRUE(QFileInfo(d.filePath("Skills")).isDir());
    EXPECT_TRUE(store.skills().isEmpty());

    // A skill folder copied in shows after the watcher's quiet time.
    wxtest::ecrireFichier(d.filePath("prepa/revue/SKILL.md"), "---\nname: Revue\n---\nx");
    ASSERT_TRUE(QDir().rename(d.filePath("prepa/revue"), d.filePath("Skills/revue")));
    ASSERT_TRUE(wxtest::attendre([&] { return store.skills().size() == 1; }));
    EXPECT_EQ(store.skills().first().nom, "Revue");
    QDir(d.filePath("Skills/revue")).removeRecursively();
    ASSERT_TRUE(wxtest::attendre([&] { return store.skills().isEmpty(); }));
}

// The skills folder and the folders the cockpit makes in it are for their owner alone, also
// when an earlier run or a permissive umask left them open.
TEST(SkillsStore, TheFoldersAreOwnerOnly)
{
    QTemporaryDir d;
    const auto droits = [](const QString &chemin) {
        struct stat st {};
        return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    const mode_t avant = ::umask(S_IWGRP | S_IWOTH);
    const QString neuf = d.filePath("neuf/Skills");
    SkillsStore store(SkillsDossier{neuf});
    store.surveiller();
    EXPECT_EQ(droits(neuf), 0700u);
    ASSERT_TRUE(store.creerParAgent("Revue", "d", "étapes", {}).has_value());
    EXPECT_EQ(droits(neuf + "/revue"), 0700u);

    const QString ancien = d.filePath("ancien/Skills");
    ASSERT_TRUE(QDir().mkpath(ancien));
    ASSERT_TRUE(QFile::setPermissions(ancien, QFileDevice::Permissions(0x7755)));
    SkillsStore suivant(SkillsDossier{ancien});
    suivant.surveiller();
    ::umask(avant);
    EXPECT_EQ(droits(ancien), 0700u);
}
