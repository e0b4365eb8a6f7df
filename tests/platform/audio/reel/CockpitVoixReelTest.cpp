// The built cockpit on an X server and a PulseAudio server of the test's own: the voice key is
// held with xdotool while an English order plays into the microphone.

#include "support/Attente.h"
#include "CockpitSonore.h"
#include "support/LigneEcoute.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class CockpitVoixReel : public wxtest::CockpitSonore {
protected:
    void SetUp() override
    {
        CockpitSonore::SetUp();
        if (HasFatalFailure())
            return;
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

    // The console's prompt line while the voice key is held: the listening status, then the
    // words heard so far, in the recording red.
    QImage ligneEcoute()
    {
        const QImage i = photo(QStringLiteral("voix-reelle-ecoute.png"));
        return i.isNull() ? i : i.copy(270, 851, 600, 20);
    }
    static int clairs(const QImage &i)
    {
        int n = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                n += qGray(i.pixel(x, y)) > 100;
        return n;
    }
    static int rouges(const QImage &i) { return wxtest::rougeDeLigne(i).pixels; }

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
    // The welcome closed, the console's prompt line shows what the voice hears.
    touches({"key", "Escape"});
    ASSERT_TRUE(wxtest::attendre([&] { return clairs(ligneEcoute()) > 20; }, 15000)) << "the console's prompt";

    xdo({"keydown", "Alt_R"});
    ASSERT_TRUE(wxtest::attendre([&] { return journalDit("session"); }, 10000));
    int ecoute = 0;
    ASSERT_TRUE(wxtest::attendre([&] { return (ecoute = rouges(ligneEcoute())) > 20; }, 10000)) << "the listening status";
    ASSERT_TRUE(pulse.direDansMicro(ordre));
    // The key is let go once the whole order shows in place of the listening status.
    const int largeur = wxtest::largeurDansLaLigne(QStringLiteral("open a terminal"));
    int avant = -1, pareilles = 0, mots = 0;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const wxtest::RougeDeLigne r = wxtest::rougeDeLigne(ligneEcoute());
            mots = r.pixels;
            pareilles = mots == avant ? pareilles + 1 : 0;
            avant = mots;
            return mots > 20 && mots != ecoute && r.etendue >= largeur * 85 / 100 && pareilles >= 2;
        },
        20000))
        << "the words heard: " << mots << " red pixels, " << ecoute << " while listening";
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
