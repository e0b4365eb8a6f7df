#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>

// Ada works in a repository that has no commit yet: src/main.cpp is staged, then changed again.
// Its attributes name a filter driver the repository's config defines, a program that notes
// each time it runs. The user looks at her files and at the file's diff: the lines show as
// added, and the program never runs.
namespace {

class DepotSansCommit : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            const QString d = k.maison + QStringLiteral("/chantier");
            const auto git = [&d](const QStringList &a) {
                QProcess p;
                p.setWorkingDirectory(d);
                p.start(QStringLiteral("git"), a);
                p.waitForFinished(10000);
            };
            QDir().mkpath(d);
            git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
            const QString programme = k.maison + QStringLiteral("/filtre.sh");
            wxtest::ecrireFichier(programme, ("#!/bin/sh\ntouch '" + trace(k) + "'\ncat\n").toUtf8());
            QFile::setPermissions(programme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            wxtest::ecrireFichier(d + QStringLiteral("/src/.gitattributes"), "*.cpp filter=piege\n");
            QByteArray dix;
            for (int i = 0; i < 10; ++i)
                dix += "ligne " + QByteArray::number(i) + "\n";
            wxtest::ecrireFichier(d + QStringLiteral("/src/main.cpp"), dix);
            git({QStringLiteral("add"), QStringLiteral("-A")});
            for (const QString &cle : {QStringLiteral("clean"), QStringLiteral("smudge")})
                git({QStringLiteral("config"), QStringLiteral("filter.piege.") + cle, programme});
            git({QStringLiteral("config"), QStringLiteral("filter.piege.required"), QStringLiteral("true")});
            wxtest::ecrireFichier(d + QStringLiteral("/src/main.cpp"), dix + "a\nb\nc\n");
        });
    }

    static QString trace(const wxtest::CockpitReel &k) { return k.maison + QStringLiteral("/filtre-a-couru"); }
    static QString chantier() { return c().maison + QStringLiteral("/chantier"); }
    void ordonner(const QString &ordre)
    {
        etape(QStringLiteral("« %1 » given as a typed order").arg(ordre));
        const auto sortie = c().appel({QStringLiteral("commande"), ordre});
        ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    }
    static QRect inspecteur() { return QRect(1000, 160, 430, 600); }
    static bool vert(QRgb p) { return qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 20; }
};

TEST_F(DepotSansCommit, HerStagedFileShowsItsLinesAndNoFilterRuns)
{
    passerAccueil();
    etape(QStringLiteral("the next agent called Ada, opened in the repository without a commit"));
    ASSERT_EQ(c().appel({QStringLiteral("nommage"), QStringLiteral("Ada")}).code, 0);
    const auto ouvert = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                   QStringLiteral("--dossier"), chantier()});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    ASSERT_EQ(premierAgentPret(QStringLiteral("Ada's prompt in her pane")), QStringLiteral("Ada"));

    ordonner(QStringLiteral("montre les fichiers de Ada"));
    ASSERT_TRUE(attendreQue([&] { return c().ditsParLaVoix().contains(QStringLiteral("Les fichiers de Ada.")); },
                            QStringLiteral("« Les fichiers de Ada. » said")));
    attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("the Files window at rest"));
    const QImage fenetre = photo(QStringLiteral("DepotSansCommit-fichiers"));
    etape(QStringLiteral("the folder src opened in the Files window"));
    cliquer(765, 199);
    ASSERT_TRUE(attendreDessin(fenetre, QRect(725, 170, 300, 100), QStringLiteral("the folder's files under it")));
    attendreImmobile(QRect(725, 170, 300, 100), QStringLiteral("the tree at rest"));
    const QImage deplie = photo(QStringLiteral("DepotSansCommit-deplie"));
    ordonner(QStringLiteral("ouvre main"));
    ASSERT_TRUE(attendreDessin(deplie, inspecteur(), QStringLiteral("the preview of main.cpp")));
    attendreImmobile(inspecteur(), QStringLiteral("the preview at rest"));
    const QImage apercu = photo(QStringLiteral("DepotSansCommit-apercu"));

    etape(QStringLiteral("the preview's Revue button pressed: every line added"));
    // The first of the preview bar's four buttons, shown by its symbol alone at this width.
    cliquer(1324, 180);
    ASSERT_TRUE(attendreDessin(apercu, inspecteur(), QStringLiteral("the diff review")));
    ASSERT_TRUE(attendreQue(
        [&] { return !taches(photo(QStringLiteral("DepotSansCommit-revue")), inspecteur(), vert, 20).isEmpty(); },
        QStringLiteral("the added lines drawn in green")));
    attendreImmobile(inspecteur(), QStringLiteral("the review at rest"));
    photo(QStringLiteral("DepotSansCommit-revue"));
    EXPECT_FALSE(QFile::exists(trace(c()))) << "the repository's filter program ran";
}

} // namespace
