// The built cockpit on an X server and a PulseAudio server of the test's own, talking with the
// stand-in realtime provider: the voice key opens the conversation, the microphone streams,
// the answer is heard on the speaker, the key hangs up and the cost is written.

#include "support/Attente.h"
#include "CockpitSonore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {


// 100 ms of a 440 Hz tone, 24 kHz 16-bit mono, Base64.
QString tonalite(int morceau)
{
    QByteArray pcm;
    for (int i = 0; i < 2400; ++i) {
        const double t = double(morceau * 2400 + i) / 24000.0;
        const auto s = qint16(std::lround(0.3 * 32767.0 * std::sin(2 * M_PI * 440.0 * t)));
        pcm.append(char(s & 0xff));
        pcm.append(char((s >> 8) & 0xff));
    }
    return QString::fromLatin1(pcm.toBase64());
}

QJsonObject envoyer(const QJsonObject &e) { return {{"envoyer", e}}; }

} // namespace

class ConversationRealtimeReel : public wxtest::CockpitRealtime {
protected:
    void SetUp() override
    {
        CockpitRealtime::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(sons.isValid());
        surEcranX();
    }

    QTemporaryDir sons;
};

TEST_F(ConversationRealtimeReel, TheKeyOpensTheConversationTheAnswerIsHeardAndHangingUpCountsItsCost)
{
    const QString ordre = wxtest::phraseWav(sons.path(), "ordre", "fr+klatt", "ouvre un agent claude");
    ASSERT_FALSE(ordre.isEmpty());

    QJsonArray scenario{envoyer({{"type", "session.created"}, {"session", QJsonObject{{"id", "s"}}}}),
                        QJsonObject{{"attendre", "session.update"}},
                        envoyer({{"type", "session.updated"}, {"session", QJsonObject{{"id", "s"}}}}),
                        QJsonObject{{"attendre", "input_audio_buffer.append"}}};
    for (int i = 0; i < 15; ++i)
        scenario << envoyer({{"type", "response.output_audio.delta"}, {"delta", tonalite(i)}});
    scenario << envoyer(QJsonDocument::fromJson(R"({"type":"response.done","response":{"usage":{
        "input_tokens":1200,"output_tokens":400,
        "input_token_details":{"text_tokens":200,"audio_tokens":1000},
        "output_token_details":{"text_tokens":100,"audio_tokens":300}}}})")
                                   .object());
    lancer(scenario);
    if (HasFatalFailure())
        return;

    // The key opens the conversation: its settings reach the provider.
    ASSERT_TRUE(pulse.ecouterHautParleur());
    xdo({"key", "Alt_R"});
    ASSERT_TRUE(wxtest::attendre([&] { return !fournisseur.poignee().isEmpty(); }, 15000));
    ASSERT_TRUE(wxtest::attendre([&] { return fournisseur.typesRecus().contains("session.update"); }, 15000));
    const QJsonObject session = fournisseur.recus().at(fournisseur.typesRecus().indexOf("session.update")).value("session").toObject();
    EXPECT_EQ(session.value("tools").toArray().size(), 10);
    EXPECT_TRUE(session.value("instructions").toString().startsWith("Tu"));
    EXPECT_EQ(fournisseur.poignee().value("entetes").toObject().value("Authorization").toString(), "Bearer " + cle);

    // The order plays into the microphone and streams out as 24 kHz appends.
    ASSERT_TRUE(pulse.direDansMicro(ordre));
    ASSERT_TRUE(wxtest::attendre([&] { return fournisseur.typesRecus().count("input_audio_buffer.append") > 10; }, 10000));
    // The answer, a 440 Hz tone, is heard on the speaker.
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            for (const QJsonObject &l : wxtest::lignesJSON(support() + "/voix-realtime.jsonl"))
                if (l.value("evt") == "usage")
                    return true;
            return false;
        },
        15000));
    // Most of the 1.5 s tone heard, however late it starts on this machine.
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            const std::vector<qint16> s = pulse.entenduJusquIci();
            int fenetres = 0;
            for (size_t i = 0; i + 1600 <= s.size(); i += 1600)
                fenetres += wxtest::niveau({s.begin() + qsizetype(i), s.begin() + qsizetype(i + 1600)}) > 0.02;
            return fenetres >= 10;
        },
        15000));
    const std::vector<qint16> entendu = pulse.arreterEcoute();
    // The loudest half-second: its level and its pitch.
    const size_t fenetre = 8000;
    size_t meilleur = 0;
    double energieMax = 0;
    for (size_t debut = 0; debut + fenetre <= entendu.size(); debut += 1600) {
        double e = 0;
        for (size_t i = debut; i < debut + fenetre; ++i)
            e += double(entendu[i]) * double(entendu[i]);
        if (e > energieMax) {
            energieMax = e;
            meilleur = debut;
        }
    }
    const double rms = std::sqrt(energieMax / double(fenetre)) / 32768.0;
    EXPECT_GT(rms, 0.02);
    int passages = 0;
    for (size_t i = meilleur + 1; i < meilleur + fenetre && i < entendu.size(); ++i)
        passages += (entendu[i - 1] < 0) != (entendu[i] < 0);
    const double frequence = passages / 2.0 / (double(fenetre) / 16000.0);
    EXPECT_NEAR(frequence, 440.0, 44.0);

    // The key hangs up: a going-away close, the metrics, the ledger, one conversation today.
    xdo({"key", "Alt_R"});
    ASSERT_TRUE(wxtest::attendre([&] { return fournisseur.fin().has_value(); }, 10000));
    EXPECT_EQ(fournisseur.fin()->value("code").toInt(), 1001);
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const auto l = wxtest::lignesJSON(support() + "/voix-realtime.jsonl");
            return !l.isEmpty() && l.last().value("evt") == "fin";
        },
        10000));
    const auto journal = wxtest::lignesJSON(support() + "/voix-realtime.jsonl");
    EXPECT_EQ(journal.at(journal.size() - 2).value("evt").toString(), "metriques");
    EXPECT_TRUE(journal.last().value("cout").toString().startsWith("Conversation — "));
    EXPECT_TRUE(journal.last().value("cout").toString().contains("1 tours"));
    const auto registre = wxtest::lignesJSON(support() + "/voix-usage.jsonl");
    ASSERT_EQ(registre.size(), 1);
    // At the "openai" prices: 200 text and 1,000 audio tokens in, 100 text and 300 audio out.
    const double attendu = 200 / 1e6 * 0.6 + 1000 / 1e6 * 10.0 + 100 / 1e6 * 2.4 + 300 / 1e6 * 20.0;
    EXPECT_NEAR(registre[0].value("usd").toDouble(), attendu, 1e-6);

    ASSERT_TRUE(arreter());
    EXPECT_EQ(cockpit.exitCode(), 0);
    QFile reglagesLus(maison + "/.config/Wexmoor/Wexmoor.json");
    ASSERT_TRUE(reglagesLus.open(QIODevice::ReadOnly));
    const QJsonObject lus = QJsonDocument::fromJson(reglagesLus.readAll()).object();
    EXPECT_EQ(QJsonDocument::fromJson(lus.value("cumulVoixDuJour").toString().toUtf8()).object().value("sessions").toInt(), 1);
    // The key is nowhere but in the key file: not in the home, the state folder or the cockpit's
    // standard error, all under the test's root.
    EXPECT_EQ(wxtest::fichiersAvecLaCle(racine.path(), cle), QStringList());
}

TEST_F(ConversationRealtimeReel, ALedgerAtTheCapRefusesTheConversationBeforeAnyConnection)
{
    wxtest::ecrireFichier(support() + "/voix-usage.jsonl", R"({"fournisseur":"openai","usd":5})" "\n");
    lancer({envoyer({{"type", "session.created"}, {"session", QJsonObject{{"id", "s"}}}})});
    if (HasFatalFailure())
        return;
    xdo({"key", "Alt_R"});
    const QString refus = QStringLiteral("Budget voix atteint pour OpenAI Realtime 2.1 mini — 5.00 $ dépensés sur 5.00 $. "
                                         "Session refusée (WX_VOIX_BUDGET pour changer).");
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            for (const QJsonObject &l : wxtest::lignesJSON(support() + "/voix-realtime.jsonl"))
                if (l.value("evt") == "erreur" && l.value("message") == refus)
                    return true;
            return false;
        },
        15000));
    ASSERT_TRUE(arreter());
    EXPECT_TRUE(fournisseur.poignee().isEmpty());
    // The refusal is in the history, marked as a failure; no conversation stayed open.
    QFile session(support() + "/session.json");
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(session.readAll());
    EXPECT_TRUE(texte.contains(refus));
    EXPECT_TRUE(texte.contains("✕"));
    EXPECT_EQ(wxtest::lignesJSON(support() + "/voix-usage.jsonl").size(), 1);
}
