#include "journeys/Parcours.h"

#include "kit/sessions/SessionsExterieures.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A user talked with claude in a shell of their own, in the folder of their scene. They open the
// cockpit: as the welcome closes, that conversation reopens in a cockpit terminal, resumed where
// they left it. Started again with a claude of the cockpit at work there, it reopens nothing.
namespace {

const QString uuidCoupe = QStringLiteral("5b7e2c1a-3d4f-4a6b-9c8d-0e1f2a3b4c5d"); // the long transcript
const QString uuidPremiereLigne =
    QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"); // only on its cut line
const QString uuidLimite = QStringLiteral("1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f");
const QString uuidVieux = QStringLiteral("2d3e4f5a-6b7c-4d8e-9f0a-1b2c3d4e5f6a");
const QString uuidNeuf = QStringLiteral("3e4f5a6b-7c8d-4e9f-8a1b-2c3d4e5f6a7b");

QByteArray ligne(const QString &sessionId, const QString &texte)
{
    QJsonObject o{{"type", "user"}, {"message", QJsonObject{{"role", "user"}, {"content", texte}}}};
    if (!sessionId.isEmpty())
        o.insert("sessionId", sessionId);
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

class RejoindreUneSession : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.installerAgentsSurPath(k.racine.path() + QStringLiteral("/bin"), {"claude"});
            k.env.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
            s_projet = k.maison + QStringLiteral("/projet");
            QDir().mkpath(s_projet);
            s_projet = QFileInfo(s_projet).canonicalFilePath();
            // The scene the user left open, on that folder.
            QDir().mkpath(k.support());
            QFile session(k.support() + QStringLiteral("/session.json"));
            ASSERT_TRUE(session.open(QIODevice::WriteOnly));
            session.write(QJsonDocument(QJsonObject{
                                            {"scenes", QJsonArray{QJsonObject{{"id", "scene-projet"},
                                                                              {"nom", "projet"},
                                                                              {"dossier", s_projet}}}},
                                            {"sceneActive", "scene-projet"},
                                        })
                              .toJson());
            session.close();
            const QDateTime maintenant = QDateTime::currentDateTimeUtc();
            // Newest first: an id that is no conversation id, then a transcript longer than the
            // tail read (its first line, the only one with an id, is cut away: the file's name
            // names it), then one 48 hours old and an older one.
            ecrire(k, QStringLiteral("notes-perso.jsonl"), ligne(QStringLiteral("--print"), "piège"),
                   maintenant.addSecs(-60));
            // Its last message holds a line separator and a no-break space: the history line
            // is one line for all that.
            const QByteArray fin = ligne({}, QStringLiteral("on reprend\u2028la\u00a0migration"));
            const qint64 reste =
                65537 - fin.size() - ligne(uuidPremiereLigne, QStringLiteral("coupée ")).size();
            ecrire(k, uuidCoupe + QStringLiteral(".jsonl"),
                   ligne(uuidPremiereLigne, QStringLiteral("coupée ") + QString(reste, u'x')) + fin,
                   maintenant.addSecs(-300));
            ecrire(k, uuidLimite + QStringLiteral(".jsonl"), ligne(uuidLimite, QStringLiteral("limite")),
                   maintenant.addSecs(-172800));
            ecrire(k, uuidVieux + QStringLiteral(".jsonl"), ligne(uuidVieux, QStringLiteral("trop vieille")),
                   maintenant.addSecs(-180000));
        });
    }

    static void ecrire(wxtest::CockpitReel &k, const QString &nom, const QByteArray &contenu,
                       const QDateTime &quand)
    {
        const QString dossier = CheminProjets::dossier(s_projet, k.maison);
        QDir().mkpath(dossier);
        QFile f(dossier + u'/' + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
    }

    // What each fake claude started with: its arguments and environment, in the order logged.
    QList<QJsonObject> departs()
    {
        QList<QJsonObject> l;
        for (const QFileInfo &f : QDir(c().journal).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files))
            for (const QByteArray &ligne : wxtest::lireFichier(f.absoluteFilePath()).split('\n')) {
                const QJsonObject o = QJsonDocument::fromJson(ligne).object();
                if (o.contains(QStringLiteral("argv")))
                    l << o;
            }
        return l;
    }
    QStringList rejointes()
    {
        QStringList l;
        for (const QString &h : c().historique())
            if (h.contains(QStringLiteral("Session rejointe")))
                l << h;
        return l;
    }
    // The cockpit's account of its checks, as it wrote it on its standard error.
    QString verdicts() { return QString::fromUtf8(wxtest::lireFichier(c().erreurs())); }

    static inline QString s_projet;
};

TEST_F(RejoindreUneSession, ClosingTheWelcomeReopensTheFolderLatestConversation)
{
    etape(QStringLiteral("the user closes the welcome"));
    passerAccueil();
    etape(QStringLiteral("one claude starts, resuming the outside conversation"));
    ASSERT_TRUE(
        attendreQue([&] { return departs().size() == 1; }, QStringLiteral("the resumed claude's start")));
    const QJsonObject depart = departs().first();
    QStringList argv;
    for (const QJsonValue &v : depart.value(QStringLiteral("argv")).toArray())
        argv << v.toString();
    EXPECT_EQ(argv.mid(argv.size() - 2), (QStringList{QStringLiteral("--resume"), uuidCoupe}))
        << argv.join(u' ').toStdString();
    EXPECT_FALSE(argv.contains(QStringLiteral("--session-id"))) << argv.join(u' ').toStdString();
    EXPECT_FALSE(depart.value(QStringLiteral("env")).toObject().contains(QStringLiteral("COLORTERM")));
    EXPECT_EQ(depart.value(QStringLiteral("env")).toObject().value(QStringLiteral("PWD")).toString(),
              s_projet);

    etape(QStringLiteral("its terminal shows on the canvas and the history says which conversation"));
    EXPECT_TRUE(
        attendreQue([&] { return agents().size() == 1; }, QStringLiteral("the terminal in the door's list")));
    EXPECT_TRUE(attendreQue(
        [&] {
            return rejointes() == QStringList{QStringLiteral("• Session rejointe : on reprend la migration")};
        },
        QStringLiteral("the history line")))
        << c().historique().join(u'\n').toStdString();
    EXPECT_EQ(departs().size(), 1);
}

TEST_F(RejoindreUneSession, StartedAgainWithAClaudeAtWorkThereItReopensNothing)
{
    etape(QStringLiteral("the user quits; later a newer conversation is begun outside"));
    ASSERT_TRUE(c().arreter());
    ecrire(c(), uuidNeuf + QStringLiteral(".jsonl"), ligne(uuidNeuf, QStringLiteral("toute neuve")),
           QDateTime::currentDateTimeUtc());
    c().demarrer();
    c().fenetre();
    const int avant = departs().size();

    etape(QStringLiteral("a claude of the cockpit is opened in the folder before the welcome closes"));
    const auto sortie =
        c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    ASSERT_FALSE(nouvelAgent({}).isEmpty());

    etape(QStringLiteral("the user clicks beside the welcome card: the cockpit sees its claude there"));
    cliquer(1000, 450);
    ASSERT_TRUE(attendreQue(
        [&] {
            return verdicts().contains(QStringLiteral("Reprise dans ") + s_projet +
                                       QStringLiteral(" : claude y travaille déjà."));
        },
        QStringLiteral("the check of the folder")));
    EXPECT_EQ(departs().size(), avant + 1) << "only the claude the user opened";
    for (const QJsonObject &d : departs())
        EXPECT_FALSE(d.value(QStringLiteral("argv")).toArray().contains(QJsonValue(uuidNeuf)));
    EXPECT_EQ(agents().size(), 1);
    EXPECT_EQ(rejointes().size(), 1) << "the first run's line only";
}

} // namespace
