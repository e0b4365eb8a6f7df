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

    etape(QStringLiteral("her files, then src/main.cpp's diff: every line added"));
    QImage revue;
    EXPECT_FALSE(revueDansFichiers(QStringLiteral("Ada"), QStringLiteral("main"), QStringLiteral("DepotSansCommit"), revue)
                     .isEmpty());
    EXPECT_FALSE(QFile::exists(trace(c()))) << "the repository's filter program ran";
}

} // namespace
