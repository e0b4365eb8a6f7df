// The built cockpit on an X server and a PulseAudio server of the test's own: the voice key is
// held with xdotool while an English order plays into the microphone.

#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CockpitVoixReel : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
        const QProcessEnvironment son = pulse.environnement();
        for (const char *nom : {"PULSE_SERVER", "PULSE_CLIENTCONFIG"})
            env.insert(QString::fromLatin1(nom), son.value(QString::fromLatin1(nom)));
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        surEcranX();
    }

    QList<QJsonObject> journalVoix() const
    {
        QList<QJsonObject> lignes;
        for (const QByteArray &l : wxtest::lireFichier(support() + QStringLiteral("/voix-locale.jsonl")).split('\n'))
            if (!l.trimmed().isEmpty())
                lignes << QJsonDocument::fromJson(l).object();
        return lignes;
    }
    bool journalDit(const QString &evt) const
    {
        for (const QJsonObject &l : journalVoix())
            if (l.value(QStringLiteral("evt")).toString() == evt)
                return true;
        return false;
    }

    wxtest::PulsePrive pulse;
    QTemporaryDir sons;
};

} // namespace

TEST_F(CockpitVoixReel, AHeldVoiceKeyAndASpokenOrderSubmitOneRequest)
{
    ASSERT_TRUE(sons.isValid());
    const QString ordre = wxtest::phraseWav(sons.path(), "ordre", "en-us+klatt", "open a terminal");
    ASSERT_FALSE(ordre.isEmpty());
    demarrer();
    if (HasFatalFailure())
        return;
    // The keys are watched from the moment the window shows.
    ASSERT_FALSE(fenetre().isEmpty());

    xdo({"keydown", "Alt_R"});
    ASSERT_TRUE(wxtest::attendre([&] { return journalDit("session"); }, 10000));
    ASSERT_TRUE(pulse.direDansMicro(ordre));
    QTest::qWait(1500);
    xdo({"keyup", "Alt_R"});

    ASSERT_TRUE(wxtest::attendre([&] { return journalDit("fin"); }, 10000));
    int fins = 0, caracteres = 0;
    for (const QJsonObject &l : journalVoix())
        if (l.value("evt").toString() == "fin") {
            ++fins;
            caracteres = l.value("caracteres").toInt();
        }
    EXPECT_EQ(fins, 1);
    EXPECT_GT(caracteres, 0);
    // The journal holds transcripts: its owner alone reads it.
    EXPECT_EQ(QFile::permissions(support() + "/voix-locale.jsonl") & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions{});

    ASSERT_TRUE(arreter());
    EXPECT_EQ(cockpit.exitCode(), 0);
    // The spoken request is in the saved history.
    EXPECT_TRUE(wxtest::lireFichier(support() + "/session.json").contains("terminal"));
}
