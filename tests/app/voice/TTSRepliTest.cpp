#include "voice/TTSRepli.h"

#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/ServeurOpenAIFactice.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Voix final : SyntheseVoix {
    QStringList *dites;
    bool parle_ = false;
    int *arrets;
    bool echec = false; // its engine could not be reached
    Voix(QStringList *d, int *a) : dites(d), arrets(a) {}
    bool disponible() const override { return !echec; }
    bool enEchec() const override { return echec; }
    bool parle() const override { return parle_; }
    void dire(const QString &t, const QString &, double, std::function<void()>) override
    {
        *dites << t;
        parle_ = true;
    }
    void arreterNet() override
    {
        parle_ = false;
        ++*arrets;
    }
};

struct Lecteur final : LecteurPCM {
    struct Etat {
        int faits = 0;
        int arrets = 0;
        QList<QList<size_t>> tampons; // per player
    };
    Lecteur(std::shared_ptr<Etat> e) : etat(std::move(e)), rang(etat->faits++) { etat->tampons.append(QList<size_t>{}); }
    std::optional<QString> demarrer() override
    {
        marche = true;
        return std::nullopt;
    }
    bool enMarche() const override { return marche; }
    void planifier(const std::vector<float> &s) override { etat->tampons[rang] << s.size(); }
    void arreter() override
    {
        marche = false;
        ++etat->arrets;
    }
    std::shared_ptr<Etat> etat;
    int rang;
    bool marche = false;
};

class TTSRepliTest : public ::testing::Test {
protected:
    void SetUp() override { wxtest::poserEnv({{"XAI_API_KEY", "cle-secrete"}}); }
    void TearDown() override { wxtest::poserEnv({}); }

    TTSRepli &repli()
    {
        if (!instance) {
            TTSRepli::Dependances d;
            d.synthese = [this] {
                ++voixFaites;
                auto v = std::make_unique<Voix>(&dites, &arretsVoix);
                v->echec = voixFaites <= voixEnEchec;
                derniere = v.get();
                return v;
            };
            d.lecteurPour = [this](int) { return std::make_unique<Lecteur>(lecteurs); };
            d.fournisseur = [this]() -> std::optional<FournisseurTTSRepli> {
                if (!avecCle)
                    return std::nullopt;
                FournisseurTTSRepli f = FournisseurTTSRepli::grok();
                f.endpoint = serveur.racine() + "/v1/tts";
                return f;
            };
            d.sousTests = [] { return false; };
            instance = std::make_unique<TTSRepli>(std::move(d));
        }
        return *instance;
    }

    wxtest::EnFrancais enFrancais;
    wxtest::ServeurOpenAIFactice serveur;
    bool avecCle = true;
    QStringList dites;
    int arretsVoix = 0;
    int voixFaites = 0;
    int voixEnEchec = 0; // the first voices made find no engine to reach
    Voix *derniere = nullptr;
    std::shared_ptr<Lecteur::Etat> lecteurs = std::make_shared<Lecteur::Etat>();
    std::unique_ptr<TTSRepli> instance;
};

} // namespace

TEST(ChoixCanalSpeakBack, TheHTTPVoiceWheneverItsKeyIsPresent)
{
    EXPECT_EQ(ChoixCanalSpeakBack::canal({"XAI_API_KEY"}), CanalSpeakBack::grok);
    EXPECT_EQ(ChoixCanalSpeakBack::canal({}), CanalSpeakBack::systeme);
    EXPECT_EQ(ChoixCanalSpeakBack::canal({"OPENAI_API_KEY"}), CanalSpeakBack::systeme);
}

TEST_F(TTSRepliTest, StreamsTheLineWithTheServiceRequestAndItsKey)
{
    serveur.toujours({200, {}, {QByteArray(9600, '\1')}});
    repli().dire("  Ada a fini.  ");
    ASSERT_TRUE(wxtest::attendre([&] { return !lecteurs->tampons.isEmpty() && lecteurs->tampons[0].size() == 2; }));
    ASSERT_EQ(serveur.requetes().size(), 1);
    const wxtest::RequeteOpenAI &r = serveur.requetes().first();
    EXPECT_EQ(r.entetes.value("authorization"), "Bearer cle-secrete");
    EXPECT_EQ(r.json(), (QJsonObject{{"text", "Ada a fini."},
                                     {"language", "fr"},
                                     {"voice_id", "eve"},
                                     {"output_format", QJsonObject{{"codec", "pcm"}, {"sample_rate", 24000}}}}));
    EXPECT_TRUE(dites.isEmpty());
}

// Made ahead only when the system voice is the one that speaks; the lines then use it.
TEST_F(TTSRepliTest, TheSystemVoiceMadeAheadIsTheOneThatSpeaks)
{
    repli().preparer();
    EXPECT_EQ(voixFaites, 0) << "the HTTP voice speaks: no system voice made ahead";
    avecCle = false;
    repli().preparer();
    repli().preparer();
    EXPECT_EQ(voixFaites, 1);
    EXPECT_TRUE(dites.isEmpty());
    repli().dire("Ada a fini.");
    EXPECT_EQ(voixFaites, 1);
    EXPECT_EQ(dites, QStringList{"Ada a fini."});
}

// Its speech daemon unreachable when the voice was made (a slow start), or gone since: the next
// line makes a new voice, and that one speaks.
TEST_F(TTSRepliTest, AVoiceThatCouldNotReachItsEngineIsMadeAgainForTheNextLine)
{
    avecCle = false;
    voixEnEchec = 1;
    repli().preparer();
    repli().dire("Ada a fini.");
    EXPECT_EQ(voixFaites, 2);
    EXPECT_EQ(dites, QStringList{"Ada a fini."});

    derniere->echec = true;
    repli().dire("Merlin a fini.");
    EXPECT_EQ(voixFaites, 3);
    EXPECT_EQ(dites, (QStringList{"Ada a fini.", "Merlin a fini."}));
    repli().dire("Gerfaut a fini.");
    EXPECT_EQ(voixFaites, 3) << "a voice that works is kept";
}

TEST_F(TTSRepliTest, ABlankLineIsNotSpokenAndInterruptsNothing)
{
    avecCle = false;
    repli().dire("Ada a fini.");
    repli().dire(" \n ");
    EXPECT_EQ(dites, QStringList{"Ada a fini."});
    EXPECT_EQ(arretsVoix, 0);
}

TEST_F(TTSRepliTest, FailuresOfTheServiceSpeakTheLineOnceWithTheSystemVoice)
{
    struct Cas {
        const char *nom;
        bool cle;
        wxtest::ReponseScriptee reponse;
    };
    const Cas cas[] = {
        {"500", true, {500, {}, {QByteArray("boom")}}},
        {"401", true, {401, {}, {QByteArray(9600, '\1')}}},
        {"vide", true, {200, {}, {}}},
        {"sans clé", false, {200, {}, {QByteArray(9600, '\1')}}},
    };
    for (const Cas &c : cas) {
        dites.clear();
        avecCle = c.cle;
        serveur.toujours(c.reponse);
        repli().dire("Bob a besoin de vous.");
        ASSERT_TRUE(wxtest::attendre([&] { return !dites.isEmpty(); })) << c.nom;
        QTest::qWait(50);
        EXPECT_EQ(dites, QStringList{"Bob a besoin de vous."}) << c.nom;
    }
}

TEST_F(TTSRepliTest, ASecondLineStopsTheFirstPlayerAndOnlyItPlays)
{
    wxtest::ReponseScriptee lente{200, {}, {QByteArray(4800, '\1'), QByteArray(4800, '\1')}};
    lente.pauseMs = 300;
    serveur.toujours(lente);
    repli().dire("première");
    ASSERT_TRUE(wxtest::attendre([&] { return lecteurs->faits == 1 && lecteurs->tampons[0].size() == 1; }));
    repli().dire("seconde");
    EXPECT_EQ(lecteurs->arrets, 1);
    ASSERT_TRUE(wxtest::attendre([&] { return lecteurs->tampons.size() == 2 && lecteurs->tampons[1].size() == 2; }));
    QTest::qWait(400);
    EXPECT_EQ(lecteurs->tampons[0].size(), 1);
    EXPECT_TRUE(dites.isEmpty());
}
