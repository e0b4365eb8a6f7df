// The speaker self-test, as an outside harness runs it: the cockpit is started with
// WX_E2E_VOIX=1 on a sound server of the test's own, says its test sentence and prints one
// line saying whether sound came out. Once on the system voice heard on the speaker's monitor,
// once with that speaker muted, once on the HTTP voice served by a stand-in on this machine.

#include "journeys/Parcours.h"

#include "support/PulsePrive.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace wxtest {
namespace {

std::unique_ptr<PulsePrive> s_pulse;

// "voix-selftest result canal=… max=… bandes=… ok=…" read back into its fields.
struct LigneSelftest {
    QString brute, canal, raison;
    double max = -1;
    int bandes = -1;
    bool ok = false;
};

std::optional<LigneSelftest> lireLigne(const QString &sortie)
{
    static const QRegularExpression motif(QStringLiteral(
        R"(^voix-selftest result canal=(\w+) max=(\d+\.\d{4}) bandes=(\d+) ok=(true|false)(?: raison=(\S+))?$)"),
                                          QRegularExpression::MultilineOption);
    const auto m = motif.match(sortie);
    if (!m.hasMatch())
        return std::nullopt;
    return LigneSelftest{m.captured(0), m.captured(1), m.captured(5), m.captured(2).toDouble(), m.captured(3).toInt(),
                         m.captured(4) == u"true"};
}

QString dossierCampagne()
{
    const QString d = buildDir() + QStringLiteral("/artefacts/campagne/selftest");
    QDir().mkpath(d);
    return d;
}

bool pactl(const QStringList &arguments, QString *sortie = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(s_pulse->environnement());
    p.start(QStringLiteral("pactl"), arguments);
    const bool ok = p.waitForFinished(5000) && p.exitCode() == 0;
    if (sortie)
        *sortie = QString::fromUtf8(p.readAllStandardOutput());
    return ok;
}

// espeak-ng's sentence as the HTTP voice sends it: raw 16-bit 24 kHz mono.
QByteArray phrasePCM24k(const QString &dossier, const QString &texte)
{
    const QString wav = dossier + QStringLiteral("/grok.wav");
    const QString brut = dossier + QStringLiteral("/grok.raw");
    if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("fr"), QStringLiteral("-w"), wav, texte}) != 0)
        return {};
    if (QProcess::execute(QStringLiteral("sox"), {wav, QStringLiteral("-r"), QStringLiteral("24000"), QStringLiteral("-c"),
                                                  QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                                                  QStringLiteral("-e"), QStringLiteral("signed-integer"), QStringLiteral("-t"),
                                                  QStringLiteral("raw"), brut}) != 0)
        return {};
    return lireFichier(brut);
}

} // namespace

class SelftestVoixParcours : public Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_pulse = std::make_unique<PulsePrive>();
        if (!s_pulse->demarrer()) {
            std::fprintf(stderr, "no private sound server: %s\n", qPrintable(s_pulse->erreur()));
            return;
        }
        ouvrirCockpit({}, [](CockpitReel &k) {
            s_pulse->brancher(k.env);
            // The speech client starts its daemon only under a locale the machine has; the
            // interface stays French through LANGUAGE.
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
            k.env.insert(QStringLiteral("WX_E2E_VOIX"), QStringLiteral("1"));
            // Room for the speech daemon's first start on a loaded machine; the test ends
            // soon after the sound does.
            k.env.insert(QStringLiteral("WX_E2E_VOIX_SECS"), QStringLiteral("40"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_pulse.reset();
    }

    void SetUp() override
    {
        if (!s_pulse || !s_pulse->erreur().isEmpty())
            GTEST_SKIP() << "pulseaudio comes with scripts/install-deps --tests";
        Parcours::SetUp();
    }

    // The cockpit's one self-test line of this launch, kept as `nom` for the campaign's page.
    std::optional<LigneSelftest> ligneDuLancement(const QString &nom, int ms = 90000)
    {
        std::optional<LigneSelftest> l;
        attendreQue(
            [&] {
                sortie_ += QString::fromUtf8(c().cockpit.readAllStandardOutput());
                l = lireLigne(sortie_);
                return l.has_value();
            },
            QStringLiteral("the self-test's line on standard output"), ms);
        if (l)
            ecrireFichier(dossierCampagne() + QStringLiteral("/voix-selftest-") + nom + QStringLiteral(".txt"),
                          l->brute.toUtf8() + '\n');
        return l;
    }

    // Launches the cockpit again with what `avant` changed in its environment.
    void relancer(const std::function<void()> &avant = {})
    {
        ASSERT_TRUE(c().arreter());
        sortie_.clear();
        if (avant)
            avant();
        c().demarrer();
        c().fenetre();
    }

    void apres()
    {
        photo(QStringLiteral("apres-selftest"));
        c().ecrirePhotosEnAttente();
        QFile::remove(dossierCampagne() + QStringLiteral("/apres-selftest.png"));
        QFile::copy(dossierArtefacts() + QStringLiteral("/apres-selftest.png"),
                    dossierCampagne() + QStringLiteral("/apres-selftest.png"));
    }

    static QString sortie_;
};

QString SelftestVoixParcours::sortie_;

TEST_F(SelftestVoixParcours, TheSystemVoiceIsHeardOnTheSpeakersMonitor)
{
    etape(QStringLiteral("the cockpit says its test sentence at launch and measures the speaker"));
    const auto l = ligneDuLancement(QStringLiteral("systeme"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->canal, QStringLiteral("systeme")) << l->brute.toStdString();
    EXPECT_TRUE(l->ok) << l->brute.toStdString();
    EXPECT_GT(l->max, 0.05) << l->brute.toStdString();
    // Speech, not a tone: its energy spreads over more than one band.
    EXPECT_GE(l->bandes, 2) << l->brute.toStdString();
    EXPECT_EQ(sortie_.count(QStringLiteral("voix-selftest result")), 1);
    EXPECT_EQ(c().cockpit.state(), QProcess::Running) << "the self-test never quits";
    EXPECT_FALSE(etat().isEmpty()) << "the door still answers";
}

TEST_F(SelftestVoixParcours, AMutedSpeakerReadsAsNoSound)
{
    etape(QStringLiteral("the speaker is muted and the cockpit launched again"));
    ASSERT_TRUE(pactl({QStringLiteral("set-sink-mute"), QStringLiteral("hautparleur"), QStringLiteral("1")}));
    relancer();
    // The sentence does go to the speaker, before the test gives up listening: a stream plays
    // there while no line is out yet.
    bool avantLaLigne = false;
    EXPECT_TRUE(attendreQue(
        [&] {
            QString flux;
            sortie_ += QString::fromUtf8(c().cockpit.readAllStandardOutput());
            avantLaLigne = !lireLigne(sortie_);
            return pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, &flux) &&
                   !flux.trimmed().isEmpty();
        },
        QStringLiteral("the speech's stream on the muted speaker"), 60000));
    EXPECT_TRUE(avantLaLigne);
    const auto l = ligneDuLancement(QStringLiteral("muet"));
    ASSERT_TRUE(pactl({QStringLiteral("set-sink-mute"), QStringLiteral("hautparleur"), QStringLiteral("0")}));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->brute, QStringLiteral("voix-selftest result canal=systeme max=0.0000 bandes=0 ok=false"));
    EXPECT_EQ(c().cockpit.state(), QProcess::Running);
}

TEST_F(SelftestVoixParcours, TheHTTPVoiceIsMeasuredAfterItsPlayersVolume)
{
    etape(QStringLiteral("the HTTP voice's key is set and its service answers on this machine"));
    ServeurOpenAIFactice serveur;
    const QByteArray son = phrasePCM24k(c().racine.path(), QStringLiteral("Banc vocal du cockpit. Un, deux, trois."));
    ASSERT_GT(son.size(), 48000) << "espeak-ng and sox come with scripts/install-deps --tests";
    QList<QByteArray> morceaux;
    for (qsizetype i = 0; i < son.size(); i += 9600)
        morceaux << son.mid(i, 9600);
    serveur.toujours({200, {}, morceaux});
    relancer([&] {
        ecrireFichier(c().maison + QStringLiteral("/brelvo/.env"),
                      ("XAI_API_KEY=xai-parcours\nXAI_TTS_BASE_URL=" + serveur.racine() + "\n").toUtf8());
    });
    const auto l = ligneDuLancement(QStringLiteral("grok"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->canal, QStringLiteral("grok")) << l->brute.toStdString();
    EXPECT_TRUE(l->ok) << l->brute.toStdString();
    EXPECT_GE(l->bandes, 2) << l->brute.toStdString();
    ASSERT_EQ(serveur.requetes().size(), 1);
    const RequeteOpenAI &r = serveur.requetes().first();
    EXPECT_EQ(r.chemin, QByteArray("/v1/tts"));
    EXPECT_EQ(r.entetes.value("authorization"), QByteArray("Bearer xai-parcours"));
    EXPECT_EQ(r.json().value(QStringLiteral("text")).toString(), QStringLiteral("Banc vocal du cockpit. Un, deux, trois."));
    apres();
}

TEST_F(SelftestVoixParcours, RepliesAtZeroVolumeReadAsSilenceOnTheHTTPVoice)
{
    etape(QStringLiteral("the replies' volume is set to zero and the cockpit launched again"));
    ServeurOpenAIFactice serveur;
    const QByteArray son = phrasePCM24k(c().racine.path(), QStringLiteral("Banc vocal du cockpit."));
    ASSERT_GT(son.size(), 48000);
    serveur.toujours({200, {}, {son}});
    relancer([&] {
        ecrireFichier(c().maison + QStringLiteral("/brelvo/.env"),
                      ("XAI_API_KEY=xai-parcours\nXAI_TTS_BASE_URL=" + serveur.racine() + "\n").toUtf8());
        const QString reglages = c().maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json");
        QJsonObject valeurs = QJsonDocument::fromJson(lireFichier(reglages)).object();
        valeurs.insert(QStringLiteral("son.volume.reponses"), 0.0);
        ecrireFichier(reglages, QJsonDocument(valeurs).toJson());
    });
    const auto l = ligneDuLancement(QStringLiteral("grok-volume-zero"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->brute, QStringLiteral("voix-selftest result canal=grok max=0.0000 bandes=0 ok=false"));
    EXPECT_EQ(serveur.requetes().size(), 1) << "the sentence was asked for all the same";
    apres();
}

TEST_F(SelftestVoixParcours, WithNoSoundServerTheHTTPVoiceHasNoPlayerToHear)
{
    etape(QStringLiteral("the cockpit launched again with no sound server to reach"));
    ServeurOpenAIFactice serveur;
    serveur.toujours({200, {}, {QByteArray(48000, '\0')}});
    relancer([&] {
        ecrireFichier(c().maison + QStringLiteral("/brelvo/.env"),
                      ("XAI_API_KEY=xai-parcours\nXAI_TTS_BASE_URL=" + serveur.racine() + "\n").toUtf8());
        c().env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + c().racine.path() + QStringLiteral("/aucun-serveur"));
    });
    const auto l = ligneDuLancement(QStringLiteral("grok-sans-lecteur"));
    s_pulse->brancher(c().env);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->brute, QStringLiteral("voix-selftest result canal=grok max=0.0000 bandes=0 ok=false raison=pas-de-lecteur"));
    EXPECT_EQ(c().cockpit.state(), QProcess::Running);
}

} // namespace wxtest
