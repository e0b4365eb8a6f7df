#include "voicesettings/PanneauVoix.h"

#include "platform/UserDefaults.h"
#include "shell/AppLanguage.h"
#include "voicesettings/ReglagesVoixStore.h"
#include "voicesettings/SondeMicro.h"

#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/ToucheCommande.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class PanneauVoixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(QDir::homePath() + "/brelvo");
        QFile::remove(QDir::homePath() + "/brelvo/.env");
    }
    void TearDown() override
    {
        QFile::remove(QDir::homePath() + "/brelvo/.env");
        auto d = UserDefaults::ouvrir();
        for (const char *cle :
             {"realtimeMode", "fusionVoix", "ttsBackend", "annoncesTaches", "calloutsConversation",
              "voix.direLesReponses", "toucheVoix.commande", "activationVoix"})
            d->remove(cle);
    }
    const wxtest::EnFrancais francais;
};

TEST_F(PanneauVoixTest, theSectionsShownFollowTheModeTheKeyAndTheClaims)
{
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    const QStringList sept = {"mode", "sortie", "micro", "activation", "touches", "dictee", "porte"};
    EXPECT_EQ(panneau.sections(), sept);
    EXPECT_EQ(panneau.lignesTouches().size(), 2);

    // A claimed realtime mode asks for its key; the claim moves, it never doubles.
    panneau.cliquerTuile("fusion");
    EXPECT_EQ(store.mode(), ModeControleVoix::local);
    EXPECT_EQ(panneau.modeReclame(), "fusion");
    EXPECT_TRUE(panneau.sections().contains("cles"));
    EXPECT_EQ(panneau.banniereCles(),
              "Fusion a besoin d'une clé de fournisseur temps réel. Collez-en une ci-dessous — "
              "le mode s'allume tout seul.");
    EXPECT_EQ(panneau.lignesCles().size(), 3);
    panneau.cliquerTuile("local");
    EXPECT_EQ(panneau.modeReclame(), "");
    EXPECT_EQ(panneau.sections(), sept);

    // A key that unlocks nothing drops the claim all the same.
    panneau.cliquerTuile("conversationnel");
    panneau.poserCle("GROQ_API_KEY", "gsk");
    EXPECT_EQ(store.mode(), ModeControleVoix::local);
    EXPECT_EQ(panneau.modeReclame(), "");
    EXPECT_EQ(panneau.sections(), sept);

    // A realtime key switches the claimed mode on by itself: ten sections, three key rows.
    panneau.cliquerTuile("fusion");
    panneau.poserCle("OPENAI_API_KEY", "sk-test\n");
    EXPECT_EQ(store.mode(), ModeControleVoix::fusion);
    EXPECT_EQ(panneau.sections(), (QStringList{"mode", "cles", "tempsReel", "sortie", "micro", "activation",
                                               "touches", "dictee", "porte", "diagnostic"}));
    EXPECT_EQ(panneau.lignesTouches().size(), 3);
    EXPECT_EQ(panneau.resumeCles(), "2 clés posées — OpenAI Realtime, Groq — repli du routage");
    EXPECT_EQ(panneau.lignesCles().size(), 1) << "folded, only the missing xAI key";
    panneau.basculerPli();
    EXPECT_EQ(panneau.lignesCles().size(), 3);
}

// French with no model on disk: the local mode is not shown as working, and the page says what
// is missing, where it goes and how to get it; the realtime conversation, which hears by
// itself, says nothing of it.
TEST_F(PanneauVoixTest, aLocalModeThatCannotHearFrenchSaysSoAndHow)
{
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    ASSERT_EQ(store.mode(), ModeControleVoix::local);
    EXPECT_TRUE(panneau.ecouteSourde());
    EXPECT_EQ(panneau.badge(), "Local · modèle français absent");
    EXPECT_TRUE(panneau.avertissementEcoute().startsWith("Modèle de reconnaissance française absent"))
        << panneau.avertissementEcoute().toStdString();
    EXPECT_TRUE(panneau.avertissementEcoute().contains("/modeles/parakeet-tdt-0.6b-v3-int8"));

    panneau.poserCle("OPENAI_API_KEY", "sk-test\n");
    panneau.cliquerTuile("conversationnel");
    ASSERT_EQ(store.mode(), ModeControleVoix::conversationnel);
    EXPECT_FALSE(panneau.ecouteSourde());
    EXPECT_EQ(panneau.avertissementEcoute(), "");
    EXPECT_TRUE(panneau.badge().startsWith("Conversationnel · OpenAI")) << panneau.badge().toStdString();

    // In English the system recogniser's business; the page stays as it was.
    panneau.cliquerTuile("local");
    const std::optional<AppLanguage> avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(panneau.avertissementEcoute(), "");
    EXPECT_EQ(panneau.badge(), "Local · Parakeet");
    Langue::setOverride(avant);
}

TEST_F(PanneauVoixTest, aTilesHoverHelpSaysWhyItIsLockedElseWhatItDoes)
{
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    const auto aides = [&] {
        QStringList l;
        for (const QVariant &t : panneau.tuiles())
            l << t.toMap()["aide"].toString();
        return l;
    };
    const QString local =
        "Parakeet écoute, le routage décide, la réponse est dite en local. Aucune donnée ne sort.";
    const QString conversationnel = "Le modèle temps réel écoute, commande le cockpit et répond de sa voix.";
    const QString fusion = "Dictée, commande locale et conversation — chacune sur sa touche.";
    EXPECT_EQ(aides(), (QStringList{local, "clé requise — cliquez pour la poser",
                                    "clé requise — cliquez pour la poser"}));
    panneau.poserCle("OPENAI_API_KEY", "sk-test");
    EXPECT_EQ(aides(), (QStringList{local, conversationnel, fusion}));
}

TEST_F(PanneauVoixTest, theRegistersReadInEnglishWhenTheInterfaceIs)
{
    const std::optional<AppLanguage> avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    panneau.choisirRegistre("dejante");
    QStringList libelles;
    for (const QVariant &r : panneau.registres())
        libelles << r.toMap()["libelle"].toString();
    const QString detail = panneau.registre()["detail"].toString();
    UserDefaults::ouvrir()->remove("realtimeTon");
    Langue::setOverride(avant);
    EXPECT_EQ(libelles, (QStringList{"Plain", "Unhinged", "Sulphurous"}));
    EXPECT_EQ(detail,
              "Raw, wild, it mocks what breaks. Accurate all the same. · Active from the next session");
}

// A demonstration shows no 18+ register, in the settings as in the menu.
TEST_F(PanneauVoixTest, aDemonstrationOffersNoAdultRegister)
{
    const auto valeurs = [](const QVariantList &registres) {
        QStringList ids;
        for (const QVariant &r : registres)
            ids << r.toMap()["valeur"].toString();
        return ids;
    };
    EXPECT_EQ(valeurs(PanneauVoix::registresOfferts(true)), (QStringList{"sobre", "dejante"}));
    EXPECT_EQ(valeurs(PanneauVoix::registresOfferts(false)), (QStringList{"sobre", "dejante", "sulfureux"}));
}

// A key refused for a line break keeps the claim, so that its section stays with the refusal's
// sentence under the field instead of folding away as if the key were saved.
TEST_F(PanneauVoixTest, aRefusedKeyKeepsItsSectionAndSaysWhy)
{
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    panneau.cliquerTuile("fusion");
    panneau.poserCle("OPENAI_API_KEY", "sk-test\nGROQ_API_KEY=autre");
    EXPECT_EQ(store.mode(), ModeControleVoix::local);
    EXPECT_FALSE(QFile::exists(QDir::homePath() + "/brelvo/.env"));
    EXPECT_EQ(panneau.modeReclame(), "fusion");
    EXPECT_TRUE(panneau.sections().contains("cles"));
    EXPECT_EQ(store.noteEnvSection(), "cles");
    EXPECT_EQ(store.noteEnv(),
              "OPENAI_API_KEY refusée : une clé tient sur une ligne, sans caractère de contrôle. .env "
              "n'a pas changé.");

    // The next key, a sound one, answers the claim as usual.
    panneau.poserCle("OPENAI_API_KEY", "sk-test");
    EXPECT_EQ(store.mode(), ModeControleVoix::fusion);
    EXPECT_EQ(panneau.modeReclame(), "");
}

TEST_F(PanneauVoixTest, grokSpeechWithoutItsKeyClaimsTheKeyInstead)
{
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    panneau.choisirVoixParlee(true);
    EXPECT_FALSE(store.ttsGrok());
    EXPECT_EQ(panneau.cleReclamee(), "XAI_API_KEY");
    EXPECT_TRUE(panneau.montrerCles());
    EXPECT_FALSE(panneau.voixParleeGrok());

    panneau.poserCle("XAI_API_KEY", "xai-test");
    EXPECT_TRUE(store.ttsGrok());
    EXPECT_TRUE(panneau.montrerTimbre());
    EXPECT_EQ(panneau.cleReclamee(), "");
    EXPECT_EQ(store.noteEnvSection(), "cles") << "the note shows in the keys section that wrote it";
}

TEST_F(PanneauVoixTest, theConversationalModeShowsToggleWithoutStoringIt)
{
    wxtest::poserEnv({{"OPENAI_API_KEY", "sk"}});
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    store.choisir(ModeControleVoix::conversationnel);
    const QVariantList tuiles = panneau.tuilesActivation();
    EXPECT_FALSE(tuiles[0].toMap()["choisie"].toBool());
    EXPECT_TRUE(tuiles[0].toMap()["desactivee"].toBool());
    EXPECT_TRUE(tuiles[1].toMap()["choisie"].toBool());
    EXPECT_EQ(store.activation(), ActivationVoix::maintenir);
    store.choisir(ModeControleVoix::fusion);
    EXPECT_TRUE(panneau.tuilesActivation()[0].toMap()["choisie"].toBool());
}

TEST_F(PanneauVoixTest, switchesWriteTheirSettingAtOnce)
{
    UserDefaults::ouvrir()->setValue("calloutsConversation", false);
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    EXPECT_TRUE(panneau.parole());
    EXPECT_FALSE(panneau.annoncesActives()) << "the older setting still speaks until the new one is written";
    panneau.basculerAnnonces(true);
    EXPECT_EQ(UserDefaults::ouvrir()->value("annoncesTaches"), QVariant(true));
    EXPECT_FALSE(UserDefaults::ouvrir()->contains("calloutsConversation"));
    panneau.basculerParole(false);
    EXPECT_EQ(UserDefaults::ouvrir()->value("voix.direLesReponses"), QVariant(false));
    EXPECT_EQ(panneau.detailMoteurIntentions(),
              "Sans clé Groq ni OpenRouter, la grammaire locale reste seule.");
}

TEST_F(PanneauVoixTest, aListeningFieldBindsThroughTheStoreAndStopsWhenThePaneGoes)
{
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    panneau.cliquerChampTouche("commande");
    EXPECT_EQ(panneau.enCapture(), "commande");
    EXPECT_TRUE(EcouteToucheVoix::active());
    EXPECT_EQ(panneau.lignesTouches()[0].toMap()["libelle"], "appuyez sur une touche…");
    EXPECT_EQ(panneau.evenementCapture({true, 40, ToucheGeste::command, false}),
              CaptureTouche::Issue::ecoute);
    EXPECT_TRUE(store.noteTouchesEstRefus());
    EXPECT_EQ(panneau.evenementCapture({true, 96, 0, false}), CaptureTouche::Issue::acceptee);
    EXPECT_EQ(panneau.enCapture(), "");
    EXPECT_FALSE(EcouteToucheVoix::active());
    EXPECT_EQ(UserDefaults::ouvrir()->value("toucheVoix.commande"), "96:0");
    EXPECT_TRUE(panneau.lignesTouches()[0].toMap()["retablir"].toBool());

    panneau.cliquerChampTouche("dictee");
    panneau.cliquerChampTouche("dictee");
    EXPECT_EQ(panneau.enCapture(), "") << "a second click cancels";
    panneau.cliquerChampTouche("dictee");
    panneau.disparaitre();
    EXPECT_EQ(panneau.enCapture(), "");
    EXPECT_FALSE(EcouteToucheVoix::active());

    panneau.retablirTouche("commande");
    EXPECT_EQ(store.touches().value(GesteVoix::commande), ToucheGeste::parDefaut(GesteVoix::commande));
}

TEST_F(PanneauVoixTest, theJournalIsCopiedNewestFirstWithinTheLimitAndClearedWithItsArchive)
{
    QTemporaryDir dossier;
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    panneau.cheminJournal = dossier.filePath("voix-realtime.jsonl");
    panneau.apparaitre();
    EXPECT_FALSE(panneau.journalExiste());
    EXPECT_EQ(panneau.resumeJournal(),
              "voix-realtime.jsonl — aucun journal pour l'instant (il s'écrit en mode temps réel).");

    QByteArray contenu;
    for (int i = 0; i < 200; ++i)
        contenu +=
            "{\"evenement\":" + QByteArray::number(i) + ",\"bourre\":\"" + QByteArray(990, 'x') + "\"}\n";
    QFile f(panneau.cheminJournal);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
    f.close();
    QFile old(panneau.cheminJournal + ".old");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    panneau.apparaitre();
    EXPECT_TRUE(panneau.journalExiste());
    QGuiApplication::clipboard()->clear();
    panneau.copierJournal();
    EXPECT_TRUE(panneau.journalCopie());
    const QString copie = QGuiApplication::clipboard()->text();
    EXPECT_LE(copie.size(), 120000 + 100);
    EXPECT_TRUE(copie.startsWith("… (journal tronqué : ")) << copie.left(60).toStdString();
    EXPECT_TRUE(copie.endsWith("{\"evenement\":199,\"bourre\":\"" + QString(990, 'x') + "\"}"));
    QSignalSpy fin(&panneau, &PanneauVoix::changed);
    ASSERT_TRUE(fin.wait(3000));
    while (panneau.journalCopie() && fin.wait(3000)) {
    }
    EXPECT_FALSE(panneau.journalCopie());

    panneau.viderJournal();
    EXPECT_FALSE(QFile::exists(panneau.cheminJournal));
    EXPECT_FALSE(QFile::exists(panneau.cheminJournal + ".old"));
    EXPECT_FALSE(panneau.journalExiste());
}

} // namespace

#include "kit/door/EndpointPorte.h"
#include "kit/door/PorteControle.h"
#include "shell/ModeleRetour.h"
#include "support/Attente.h"

namespace {

TEST_F(PanneauVoixTest, theDoorRowSaysThisCockpitsRealDoor)
{
    ReglagesVoixStore store;
    QDir().mkpath(PorteControle::dossierPortes());
    const QString propre = QDir(PorteControle::dossierPortes())
                               .filePath(QString::number(QCoreApplication::applicationPid()) + ".json");
    const QString autre = QDir(PorteControle::dossierPortes()).filePath("1.json");
    QFile::remove(propre);
    // Another cockpit's door is not this one's.
    QFile f(autre);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EndpointPorte{"127.0.0.1", 1, 5555, "jeton"}.versJSON());
    f.close();
    PanneauVoix panneau(&store);
    EXPECT_FALSE(panneau.porteOuverte());
    EXPECT_EQ(panneau.etatPorte(), "Fermée : la porte ne s'est pas ouverte.");

    QFile g(propre);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(EndpointPorte{"127.0.0.1", QCoreApplication::applicationPid(), 4242, "jeton"}.versJSON());
    g.close();
    ASSERT_TRUE(wxtest::attendre([&] { return panneau.porteOuverte(); }));
    EXPECT_EQ(panneau.etatPorte(), "Ouverte sur 127.0.0.1:4242.");
    QFile::remove(propre);
    QFile::remove(autre);
    ASSERT_TRUE(wxtest::attendre([&] { return !panneau.porteOuverte(); }));
}

TEST_F(PanneauVoixTest, theReportButtonFollowsItsSwitchAtOnce)
{
    ReglagesVoixStore store;
    PanneauVoix panneau(&store);
    ModeleRetour bouton;
    ASSERT_TRUE(bouton.affiche());
    panneau.basculerBoutonRetour(false);
    EXPECT_TRUE(wxtest::attendre([&] { return !bouton.affiche(); }));
    panneau.basculerBoutonRetour(true);
    EXPECT_TRUE(wxtest::attendre([&] { return bouton.affiche(); }));
    UserDefaults::ouvrir()->remove("boutonRetourVisible");
}

} // namespace

// The keys section says which key the voice command is on and why: the layout's default (with
// the reason where right Alt is AltGr), or the user's own choice.
TEST_F(PanneauVoixTest, theKeysSectionSaysWhichKeyTalksAndWhy)
{
    struct Cas {
        bool altGr;
        std::optional<QString> enregistree;
        QString texte;
        QString champ;
    };
    const std::vector<Cas> cas{
        {false, std::nullopt, "La commande vocale se tient sur Alt droit, sa touche d'origine.", "Alt droit"},
        {true, std::nullopt,
         "La commande vocale se tient sur Menu : sur ce clavier, Alt droit est AltGr et tape @ # { } [ ] | "
         "\\ ~ €.",
         "Menu"},
        // The reset arrow stores the default: it still reads as the layout's.
        {true, "110:0",
         "La commande vocale se tient sur Menu : sur ce clavier, Alt droit est AltGr et tape @ # { } [ ] | "
         "\\ ~ €.",
         "Menu"},
        {true, "61:524288",
         "La commande vocale se tient sur Alt droit, la touche choisie ici. Tenu seul, Alt droit parle ; "
         "avec une autre "
         "touche, il tape son caractère sans rien lancer.",
         "Alt droit"},
        {false, "96:0", "La commande vocale se tient sur F5, la touche choisie ici.", "F5"},
    };
    for (const Cas &c : cas) {
        wxtest::poserToucheCommande(c.altGr, c.enregistree);
        ReglagesVoixStore store;
        PanneauVoix panneau(&store);
        EXPECT_EQ(panneau.toucheEnVigueur(), c.texte) << c.enregistree.value_or("-").toStdString();
        EXPECT_EQ(panneau.lignesTouches().at(0).toMap().value("libelle").toString(), c.champ);
        EXPECT_TRUE(panneau.aideRetablirTouches().startsWith(c.altGr ? "Menu pour la commande"
                                                                     : "Alt droit pour la commande"));
    }
    ToucheGeste::poserAltGr(false);
}
