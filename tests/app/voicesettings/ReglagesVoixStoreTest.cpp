#include "voicesettings/ReglagesVoixStore.h"

#include "integrations/EnvFile.h"
#include "platform/UserDefaults.h"

#include "support/CleEnv.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

QString cheminEnv() { return QDir::homePath() + "/brelvo/.env"; }

QByteArray lireEnv()
{
    QFile f(cheminEnv());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class ReglagesVoixStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(QDir::homePath() + "/brelvo");
        QFile::remove(cheminEnv());
    }
    void TearDown() override
    {
        QFile::remove(cheminEnv());
        auto d = UserDefaults::ouvrir();
        for (const char *cle : {"realtimeMode", "fusionVoix", "realtimeProvider", "microEntreeUID", "activationVoix",
                                "departInstantaneVoix", "ttsBackend", "toucheVoix.commande", "toucheVoix.dictee",
                                "toucheVoix.conversation"})
            d->remove(cle);
    }
    const wxtest::EnFrancais francais;
};

TEST_F(ReglagesVoixStoreTest, withoutAUsableKeyTheModeReadsLocalAndStaysUnchosen)
{
    UserDefaults::ouvrir()->setValue("realtimeMode", true);
    UserDefaults::ouvrir()->setValue("fusionVoix", true);
    wxtest::poserEnv({{"GROQ_API_KEY", "gsk"}});
    ReglagesVoixStore store;
    EXPECT_EQ(store.mode(), ModeControleVoix::local);
    EXPECT_FALSE(store.cleDisponible());
    EXPECT_TRUE(UserDefaults::ouvrir()->value("realtimeMode").toBool()) << "the stored choice is kept";

    store.choisir(ModeControleVoix::conversationnel);
    EXPECT_EQ(store.mode(), ModeControleVoix::local);

    wxtest::poserEnv({{"OPENAI_API_KEY", "sk"}});
    store.recharger();
    EXPECT_EQ(store.mode(), ModeControleVoix::fusion);
    store.choisir(ModeControleVoix::conversationnel);
    EXPECT_EQ(UserDefaults::ouvrir()->value("realtimeMode"), QVariant(true));
    EXPECT_EQ(UserDefaults::ouvrir()->value("fusionVoix"), QVariant(false));
    store.choisir(ModeControleVoix::local);
    EXPECT_EQ(UserDefaults::ouvrir()->value("realtimeMode"), QVariant(false));
}

TEST_F(ReglagesVoixStoreTest, theProvidersDialectNamesItsModelAndVoiceVariables)
{
    wxtest::poserEnv({{"XAI_API_KEY", "xai"},
                      {"REALTIME_MODEL", "gpt-forcé"},
                      {"REALTIME_MODEL_GROK", "grok-forcé"},
                      {"REALTIME_VOICE", "cedar"}});
    ReglagesVoixStore store;
    ASSERT_EQ(store.provider()->id, "grok");
    EXPECT_EQ(store.modele(), "grok-forcé");
    EXPECT_EQ(store.voix(), "");

    store.choisirVoix("ara");
    EXPECT_EQ(store.voix(), "ara");
    EXPECT_EQ(store.noteEnv(), "Voix « ara » posée — la prochaine session l'emploiera.");
    EXPECT_EQ(EnvFile::parser(lireEnv()).value("REALTIME_VOICE_GROK"), "ara");
    EXPECT_EQ(EnvFile::parser(lireEnv()).value("REALTIME_VOICE"), "cedar");

    store.effacerSurchargeModele();
    EXPECT_EQ(store.modele(), "");
    EXPECT_FALSE(EnvFile::parser(lireEnv()).contains("REALTIME_MODEL_GROK"));
    EXPECT_EQ(EnvFile::parser(lireEnv()).value("REALTIME_MODEL"), "gpt-forcé");
    EXPECT_EQ(store.noteEnv(),
              "Modèle rendu au défaut du fournisseur (" + RealtimeProvider::grok().modeleParDefaut + ").");

    store.choisirVoix("");
    EXPECT_EQ(store.noteEnv(), "Voix rendue au défaut du fournisseur (" + RealtimeProvider::grok().voixParDefaut + ").");
    store.choisirVoixTTS("");
    EXPECT_EQ(store.noteEnv(), "Voix parlée rendue au défaut (eve).");
    EXPECT_EQ(store.noteEnvSection(), "sortie");
}

TEST_F(ReglagesVoixStoreTest, aFailedWriteLeavesTheFieldAndTheFileAsTheyWere)
{
    const QByteArray latin1 = "XAI_API_KEY=xai\nREALTIME_VOICE_GROK=ara\n# caf\xe9\n";
    wxtest::poserFichierBrelvo(".env", latin1);
    ReglagesVoixStore store;
    const QString voixAvant = store.voix();
    store.choisirVoix("rex");
    EXPECT_EQ(store.voix(), voixAvant) << "the picker never shows a voice that was not saved";
    store.choisirVoixTTS("leo");
    EXPECT_EQ(store.voixTTS(), "");
    ASSERT_TRUE(store.noteEnv());
    EXPECT_TRUE(store.noteEnv()->startsWith("Écriture impossible : ")) << store.noteEnv()->toStdString();
    EXPECT_EQ(lireEnv(), latin1);
}

TEST_F(ReglagesVoixStoreTest, aPastedKeyIsWrittenOwnerOnlyAndUnlocksTheRealtimeModes)
{
    ReglagesVoixStore store;
    store.poserCle("OPENAI_API_KEY", " \n ");
    EXPECT_FALSE(store.noteEnv());
    EXPECT_FALSE(QFile::exists(cheminEnv()));

    // Refused whole: the file keeps what it had and the note says why.
    wxtest::poserEnv({{"GROQ_API_KEY", "gsk"}});
    const QByteArray avant = lireEnv();
    for (const QString &hostile : {QString("sk-a\nGROQ_API_KEY=volée"), QString("sk-a\rb"), QString("sk\x01" "a"),
                                   QString("sk") + QChar(0x2028) + "a", QString("sk\x1b[2Ja")}) {
        store.poserCle("OPENAI_API_KEY", hostile);
        ASSERT_TRUE(store.noteEnv());
        EXPECT_TRUE(store.noteEnv()->startsWith("OPENAI_API_KEY refusée")) << store.noteEnv()->toStdString();
        EXPECT_EQ(store.noteEnvSection(), "cles");
        EXPECT_EQ(lireEnv(), avant);
    }
    EXPECT_FALSE(store.cleDisponible());

    store.poserCle("OPENAI_API_KEY", "  sk-nouvelle \n");
    EXPECT_EQ(store.noteEnv(), "OPENAI_API_KEY enregistrée dans .env.");
    EXPECT_EQ(EnvFile::parser(lireEnv()).value("OPENAI_API_KEY"), "sk-nouvelle");
    const QFile::Permissions autres = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFile::permissions(cheminEnv()) & autres);
    EXPECT_TRUE(store.cleDisponible());
    EXPECT_TRUE(store.clesPresentes().contains("GROQ_API_KEY"));
}

TEST_F(ReglagesVoixStoreTest, storedChoicesReadBackWithTheirDefaults)
{
    const QList<std::pair<QVariant, bool>> tts = {{QVariant(), false}, {"grok", true}, {"cartesia", true},
                                                  {"system", false}, {"Grok", false}};
    for (const auto &[valeur, grok] : tts) {
        if (valeur.isValid())
            UserDefaults::ouvrir()->setValue("ttsBackend", valeur);
        else
            UserDefaults::ouvrir()->remove("ttsBackend");
        EXPECT_EQ(ReglagesVoixStore().ttsGrok(), grok) << valeur.toString().toStdString();
    }

    UserDefaults::ouvrir()->setValue("activationVoix", "n'importe");
    UserDefaults::ouvrir()->setValue("microEntreeUID", "micro-parti");
    UserDefaults::ouvrir()->setValue("toucheVoix.dictee", "70000:0");
    ReglagesVoixStore store;
    EXPECT_EQ(store.activation(), ActivationVoix::maintenir);
    EXPECT_EQ(store.microUID(), "") << "an unplugged device reads as the system default";
    EXPECT_EQ(UserDefaults::ouvrir()->value("microEntreeUID"), "micro-parti");
    EXPECT_EQ(store.micros().first(), Micro::defautSysteme());
    EXPECT_EQ(store.micros().last(), (Micro{"micro-parti", "micro-parti — débranché"}));
    EXPECT_EQ(store.touches().value(GesteVoix::dictee), ToucheGeste::parDefaut(GesteVoix::dictee));

    store.choisirFournisseur("");
    EXPECT_EQ(UserDefaults::ouvrir()->value("realtimeProvider"), "");
    EXPECT_EQ(store.fournisseurChoisi(), "");
    store.choisirActivationRaw("bascule");
    EXPECT_EQ(UserDefaults::ouvrir()->value("activationVoix"), "bascule");
    store.choisirTTS(true);
    EXPECT_EQ(UserDefaults::ouvrir()->value("ttsBackend"), "grok");
}

TEST_F(ReglagesVoixStoreTest, aKeyWithAWarningIsSavedARefusedOneIsNot)
{
    ReglagesVoixStore store;
    const ToucheGeste f5{96, 0};
    EXPECT_TRUE(store.assigner(f5, GesteVoix::commande));
    EXPECT_FALSE(store.noteTouchesEstRefus());
    ASSERT_TRUE(store.noteTouches());
    EXPECT_EQ(UserDefaults::ouvrir()->value("toucheVoix.commande"), "96:0");
    EXPECT_EQ(ToucheVoix::touche(GesteVoix::commande), f5);

    EXPECT_FALSE(store.assigner(f5, GesteVoix::dictee)) << "taken by the command";
    EXPECT_TRUE(store.noteTouchesEstRefus());
    EXPECT_FALSE(store.assigner({40, ToucheGeste::command}, GesteVoix::dictee));
    EXPECT_EQ(store.touches().value(GesteVoix::dictee), ToucheGeste::parDefaut(GesteVoix::dictee));

    store.reinitialiserTouches();
    EXPECT_FALSE(store.noteTouches());
    EXPECT_FALSE(UserDefaults::ouvrir()->contains("toucheVoix.commande"));
    EXPECT_EQ(store.touches().value(GesteVoix::commande), ToucheGeste::parDefaut(GesteVoix::commande));
}

} // namespace

#include "shell/BusWx.h"
#include "support/Attente.h"

namespace {

TEST_F(ReglagesVoixStoreTest, theMenusSpokenVoiceTakesTheStoresRoad)
{
    ReglagesVoixStore store;
    store.lier(nullptr);
    const QList<std::pair<QVariant, QString>> cas = {
        {"grok", "grok"}, {"Grok", "system"}, {"cartesia", "grok"}, {"", "system"}, {"cartesia", "grok"}};
    for (const auto &[objet, attendu] : cas) {
        UserDefaults::ouvrir()->remove("ttsBackend");
        BusWx::instance().poster("wx.setTTS", objet);
        // Chosen on a later turn, once the menu that posted has returned.
        EXPECT_FALSE(UserDefaults::ouvrir()->contains("ttsBackend")) << objet.toString().toStdString();
        ASSERT_TRUE(wxtest::attendre([&] { return UserDefaults::ouvrir()->contains("ttsBackend"); }))
            << objet.toString().toStdString();
        EXPECT_EQ(UserDefaults::ouvrir()->value("ttsBackend"), attendu) << objet.toString().toStdString();
        EXPECT_EQ(store.ttsGrok(), attendu == "grok");
    }
    // Without a text nothing changes.
    BusWx::instance().poster("wx.setTTS");
    BusWx::instance().poster("wx.setTTS", 1);
    BusWx::instance().poster("wx.setTTS", "system");
    ASSERT_TRUE(wxtest::attendre([&] { return !store.ttsGrok(); }));
    EXPECT_EQ(UserDefaults::ouvrir()->value("ttsBackend"), "system");
}

} // namespace
