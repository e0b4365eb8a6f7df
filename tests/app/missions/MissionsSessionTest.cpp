#include "platform/CanalInstance.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// One launch of the real cockpit, off screen, ended by SIGTERM (the quit path saves).
void lancerPuisTerminer(const QString &dossier)
{
    QFile::remove(CanalInstance::cheminSocket(dossier));
    QProcess cockpit;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WX_SUPPORT_DIR"), dossier);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    cockpit.setProcessEnvironment(env);
    cockpit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(CanalInstance::cheminSocket(dossier)); }, 20000));
    cockpit.terminate();
    ASSERT_TRUE(cockpit.waitForFinished(20000));
    EXPECT_EQ(cockpit.exitCode(), 0);
}

QJsonArray missionsDe(const QString &chemin)
{
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("missions")).toArray();
}

qint64 ms(const QJsonValue &secondes)
{
    return std::llround(secondes.toDouble() * 1000.0);
}

} // namespace

TEST(MissionsSession, TheCockpitReadsItsMissionsBackRepairedAndWritesThemCleanly)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("session.json"));
    const QString source = wxtest::fixture(QStringLiteral("missions/session-missions.json"));
    ASSERT_TRUE(QFile::copy(source, chemin));
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner);

    lancerPuisTerminer(dossier.path());
    const QJsonArray missions = missionsDe(chemin);
    ASSERT_EQ(missions.size(), 2);

    const QJsonObject m = missions[0].toObject();
    EXPECT_EQ(m.value("id").toString(), QStringLiteral("6F1C2B9E-0D4A-4E55-9B61-3C0F7A2D8E11"));
    EXPECT_EQ(m.value("plafondParallele").toInt(), 12);
    EXPECT_EQ(m.value("statut").toString(), QStringLiteral("en_cours"));
    EXPECT_EQ(ms(m.value("creeeA")), 787000000123);
    EXPECT_EQ(m.value("rails").toObject(), (QJsonObject{{"seuilBlocage", 5}}));
    EXPECT_EQ(m.value("relanceFaite"), QJsonValue(true));
    EXPECT_FALSE(m.contains("couleur"));
    const QJsonArray dod = m.value("definitionOfDone").toArray();
    ASSERT_EQ(dod.size(), 1);
    EXPECT_EQ(dod[0].toObject().value("preuve").toString(), QStringLiteral("capture"));

    const QJsonArray taches = m.value("taches").toArray();
    ASSERT_EQ(taches.size(), 9); // the string element alone is gone
    const QJsonObject seule = taches[0].toObject();
    EXPECT_EQ(QStringList(seule.keys()), (QStringList{"agent", "coutUSD", "dependsOn", "etat", "executeur", "id",
                                                       "reprenable", "titre"}));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(seule.value("id").toString()).hasMatch());
    EXPECT_EQ(seule.value("agent").toString(), QStringLiteral("codeur"));
    const struct {
        const char *id;
        const char *etat;
        bool reprenable;
    } attendus[] = {{"T1", "en_attente", false}, {"T2", "en_attente", true}, {"T3", "en_attente", true},
                    {"T4", "en_attente", true},  {"T5", "en_attente", true}, {"T6", "en_revue", true},
                    {"T7", "terminee", false},   {"T8", "annulee", false}};
    for (int i = 0; i < 8; ++i) {
        const QJsonObject t = taches[i + 1].toObject();
        EXPECT_EQ(t.value("id").toString(), QString::fromLatin1(attendus[i].id));
        EXPECT_EQ(t.value("etat").toString(), QString::fromLatin1(attendus[i].etat)) << attendus[i].id;
        EXPECT_EQ(t.value("reprenable").toBool(), attendus[i].reprenable) << attendus[i].id;
        EXPECT_FALSE(t.contains("outilCourant"));
        EXPECT_FALSE(t.contains("priorite"));
    }
    const QJsonObject t3 = taches[3].toObject();
    EXPECT_EQ(t3.value("executeur").toString(), QStringLiteral("claude-headless"));
    EXPECT_EQ(t3.value("sessionHeadless").toString(), QStringLiteral("S3"));
    EXPECT_EQ(t3.value("chantierChemin").toString(), QStringLiteral("/tmp/w3"));
    EXPECT_DOUBLE_EQ(t3.value("coutUSD").toDouble(), 0.42);
    EXPECT_EQ(taches[4].toObject().value("raison").toString(), QStringLiteral("permission"));
    EXPECT_FALSE(taches[4].toObject().contains("journalExtrait"));
    EXPECT_EQ(taches[6].toObject().value("journalExtrait").toString(), QStringLiteral("ligne 1\nligne 2"));

    const QJsonObject sansId = missions[1].toObject();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(sansId.value("id").toString()).hasMatch());
    EXPECT_EQ(sansId.value("statut").toString(), QStringLiteral("arret_temps")); // a stop stays
    EXPECT_EQ(ms(sansId.value("creeeA")), 786000000500);
    EXPECT_EQ(sansId.value("rails").toObject(), (QJsonObject{{"seuilBlocage", 2}, {"dureeMax", 3600.25}}));
    EXPECT_EQ(sansId.value("plafondParallele").toInt(), 3);
    EXPECT_EQ(sansId.keys().size(), 14);

    // The file as it was stands beside the new one.
    const QStringList gardes = QDir(dossier.path()).entryList({QStringLiteral("session.json.illisible-*")});
    ASSERT_EQ(gardes.size(), 1);
    QFile original(source), garde(dossier.filePath(gardes.first()));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
    EXPECT_EQ(garde.readAll(), original.readAll());

    // What was written reads back cleanly and is written again the same.
    lancerPuisTerminer(dossier.path());
    EXPECT_EQ(missionsDe(chemin), missions);
    EXPECT_EQ(QDir(dossier.path()).entryList({QStringLiteral("session.json.illisible-*")}).size(), 1);
}
