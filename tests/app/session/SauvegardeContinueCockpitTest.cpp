// The real cockpit, off screen, given a post-it every half second through its door: the session
// file keeps up while the changes never pause, and what it holds survives a kill -9.
#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString note(int i)
{
    return QStringLiteral("note-continue-%1").arg(i);
}

class SauvegardeContinueCockpit : public wxtest::CockpitHorsEcran {};

} // namespace

TEST_F(SauvegardeContinueCockpit, PostItsThatNeverPauseReachTheSessionFileAndSurviveAKill)
{
    demarrer();
    const QString fichier = support() + QStringLiteral("/session.json");
    auto contenu = [&] {
        QFile f(fichier);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // A post-it every half second: never a full second without a change. The first note must
    // land while the others keep coming; ten seconds of them is far past the one-second bound.
    int posees = 0;
    bool vue = false;
    while (!vue && posees < 20) {
        QDeadlineTimer cadence(500);
        const auto s = appel({QStringLiteral("postit"), note(posees)});
        ASSERT_EQ(s.code, 0) << s.texte.toStdString();
        ++posees;
        vue = contenu().contains(note(0).toUtf8());
        if (!vue)
            QTest::qWait(int(cadence.remainingTime()));
    }
    EXPECT_TRUE(vue) << "after " << posees << " post-its, none saved";

    cockpit.kill();
    ASSERT_TRUE(cockpit.waitForFinished(20000));

    // What was written is whole: a JSON object whose notes start with the first one posted.
    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(contenu(), &erreur);
    ASSERT_EQ(erreur.error, QJsonParseError::NoError) << erreur.errorString().toStdString();
    ASSERT_TRUE(doc.isObject());
    EXPECT_TRUE(QJsonDocument(doc.object().value(QStringLiteral("notes")).toArray())
                    .toJson()
                    .contains(note(0).toUtf8()));
}
