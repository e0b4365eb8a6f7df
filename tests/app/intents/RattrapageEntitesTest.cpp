#include "../state/EtatDeTest.h"
#include "../voice/FauxMotAppel.h"
#include "intents/EntityRepair.h"
#include "intents/MotsCourants.h"
#include "platform/UserDefaults.h"
#include "settings/RosterNoms.h"
#include "shell/AgentFeedStore.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"
#include "support/MicroFactice.h"
#include "voice/VocabulaireVoix.h"
#include "voice/VoiceEngine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The vocabulary the cockpit primes its recogniser with: the call signs, two open terminals,
// one tracked ticket, and the fixed command words.
QStringList vocabulaireDuCockpit()
{
    Integrations::LinearIssueSummary ticket;
    ticket.identifier = QStringLiteral("OPS-42");
    return VocabulaireVoix::construire({RosterNoms::effectif(std::nullopt), {"Ada", "Bob"}, {ticket}});
}

} // namespace

// The recogniser's vocabulary holds words close in sound to ordinary French ones (« chef » to
// « cette », « carte » to « quand », « refuse » to « revue »): with the French word list those
// stay as said, and only words no French speaker would write are taken for a misheard name.
TEST(RattrapageEntites, OrdinaryWordsStayAndMisheardNamesComeBack)
{
    const MotsCourants::Liste *liste = MotsCourants::francais();
    ASSERT_NE(liste, nullptr) << "the French word list (wfrench) is missing";
    const auto courants = [liste](const QString &plie) { return liste->contient(plie); };
    const QStringList vocabulaire = vocabulaireDuCockpit();
    const QStringList intacts{
        "ferme cette fenêtre",
        "quand est-ce que Ada aura fini",
        "comment va Bob",
        "active la skill revue",
        "passe en mode revue",
        "rejoue la recette atelier",
        "montre la soute",
        "montre la scène",
        "lancer les tests",
        "ranger les fenêtres",
        "envoyer le rapport avant midi",
        "on peut encore changer le plan",
    };
    for (const QString &phrase : intacts) {
        const EntityRepair::Resultat r = EntityRepair::repair(phrase, vocabulaire, courants);
        EXPECT_EQ(r.text, phrase) << phrase.toStdString();
        EXPECT_TRUE(r.subs.isEmpty()) << phrase.toStdString();
    }
    const struct {
        QString entendu, attendu;
    } repares[] = {
        {"envoie à merlinn : relance", "envoie à Merlin : relance"},
        {"dis à harfan de commencer", "dis à Harfang de commencer"},
        {"regarde hop 42", "regarde OPS-42"},
        {"ouvre gitub", "ouvre GitHub"},
    };
    for (const auto &c : repares)
        EXPECT_EQ(EntityRepair::repair(c.entendu, vocabulaire, courants).text, c.attendu)
            << c.entendu.toStdString();
}

// The same repair on English speech: French phonetics would turn "send" and "shell" into
// « Chef », "where" into « vert », "restore" into « retouche ». Repaired in the language spoken,
// English words stay as said; only words no English speaker writes come back as a name.
TEST(RattrapageEntites, EnglishSpeechIsRepairedAsEnglish)
{
    ASSERT_NE(MotsCourants::anglais(), nullptr)
        << "the English recogniser's dictionary (pocketsphinx-en-us) is missing";
    ASSERT_NE(MotsCourants::francais(), nullptr);
    const QStringList vocabulaire = vocabulaireDuCockpit();
    const struct {
        QString entendu, anglais, francais;
    } cas[] = {
        // English orders: as said in English; French phonetics rewrite them.
        {"send to Milan run the tests", "send to Milan run the tests", "Chef to Milan run the tests"},
        {"where is blitz", "where is blitz", "vert is blitz"},
        {"restore the windows", "restore the windows", "retouche the windows"},
        {"open a shell", "open a shell", "open a Chef"},
        {"tell the chef to plan the sprint", "tell the chef to plan the sprint", ""},
        // Misheard names come back in either language.
        {"Merlinn, run the tests", "Merlin, run the tests", "Merlin, run the tests"},
        {"tell harfan to check the logs", "tell Harfang to check the logs", ""},
        {"open gitub", "open GitHub", "open GitHub"},
        {"look at hop 42", "look at OPS-42", "look at OPS-42"},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(EntityRepair::repairSpoken(c.entendu, vocabulaire, AppLanguage::En).text, c.anglais)
            << "English: " << c.entendu.toStdString();
        if (!c.francais.isEmpty()) {
            EXPECT_EQ(EntityRepair::repairSpoken(c.entendu, vocabulaire, AppLanguage::Fr).text, c.francais)
                << "French: " << c.entendu.toStdString();
        }
    }
}

// A recogniser's pronunciation dictionary gives its words, once each, without their phones or
// the number of a second pronunciation.
TEST(RattrapageEntites, APronunciationDictionaryIsReadAsItsWords)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("dict");
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("'bout B AW T\nsend S EH N D\nwhere W EH R\nwhere(2) HH W EH R\nShell SH EH L\n\n");
    f.close();
    const auto mots = MotsCourants::Liste::lire(chemin, MotsCourants::Forme::dictionnairePrononciation);
    ASSERT_TRUE(mots);
    EXPECT_EQ(mots->taille(), 4);
    for (const char *mot : {"'bout", "send", "where", "shell"})
        EXPECT_TRUE(mots->contient(QString::fromUtf8(mot))) << mot;
    for (const char *mot : {"where(2)", "s", "send s eh n d", "w"})
        EXPECT_FALSE(mots->contient(QString::fromUtf8(mot))) << mot;
}

TEST(RattrapageEntites, TheWordListIsReadFolded)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("french");
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("revue\nélève\n\n  Scène \nrevue\nzèbre");
    f.close();
    const auto mots = MotsCourants::Liste::lire(chemin);
    ASSERT_TRUE(mots);
    EXPECT_EQ(mots->taille(), 4) << "each word once";
    for (const char *mot : {"eleve", "revue", "scene", "zebre"})
        EXPECT_TRUE(mots->contient(QString::fromUtf8(mot))) << mot;
    for (const char *mot : {"élève", "rev", "revues", "", "a", "zz"})
        EXPECT_FALSE(mots->contient(QString::fromUtf8(mot))) << mot;
    EXPECT_FALSE(MotsCourants::Liste::lire(dossier.filePath("absent")));
}

namespace {

struct VoixMuetteRattrapage final : SyntheseVoix {
    bool parle() const override { return false; }
    void dire(const QString &, const QString &, double, std::function<void()>) override {}
    void arreterNet() override {}
};

} // namespace

// A spoken request goes through the repair before it is submitted; each repair is one line in the
// verifier's panel, and the setting turns it off.
TEST(RattrapageEntites, TheCockpitRepairsSpokenRequestsAndSaysWhatItChanged)
{
    const wxtest::EnFrancais francais;
    UserDefaults::ouvrir()->remove(QStringLiteral("entityRepair"));
    VoiceEngine::Dependances d;
    d.horloge = std::make_unique<wxtest::HorlogeSimulee>();
    d.sousTests = [] { return false; };
    d.synthese = std::make_unique<VoixMuetteRattrapage>();
    d.lecteurPour = [](int, SonsEvenements::Canal) { return std::unique_ptr<LecteurPCM>(); };
    d.micro = std::make_unique<wxtest::MicroScripte>(std::make_shared<wxtest::MicroScripte::Etat>());
    d.motAppel = [] {
        return std::make_unique<wxtest::BackendScripte>(std::make_shared<wxtest::BackendScripte::Etat>());
    };
    d.microMotAppel = [] {
        return std::make_unique<wxtest::MicroScripte>(std::make_shared<wxtest::MicroScripte::Etat>());
    };
    d.microPrisParAutrui = [] { return std::optional<bool>(false); };
    auto moteur = std::make_unique<VoiceEngine>(std::move(d));
    VoiceEngine *voix = moteur.get();
    QTemporaryDir dossier;
    AppState app(AppState::Options{
        .headless = false,
        .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
        .parole = std::move(moteur),
        .dossierEtat = [&] { return dossier.path(); },
    });
    voix->contextualStrings = vocabulaireDuCockpit();
    auto lignes = [&] {
        QStringList l;
        for (const LogLine &ligne : app.agentFeed().panel(AgentKind::Verificateur).logs)
            l << ligne.glyph + u' ' + ligne.text;
        return l;
    };
    const QStringList avant = lignes();

    EXPECT_EQ(app.repairVoiceEntities("ferme cette fenêtre"), "ferme cette fenêtre");
    EXPECT_EQ(lignes(), avant) << "nothing repaired, nothing logged";
    EXPECT_EQ(app.repairVoiceEntities("dis à merlinn de voir hop 42"), "dis à Merlin de voir OPS-42");
    EXPECT_EQ(lignes(),
              avant + QStringList{"✻ Rattrapage entité : « hop 42 » → « OPS-42 », « merlinn » → « Merlin »"});

    {
        // Spoken in English, repaired as English.
        Langue::setOverride(AppLanguage::En);
        EXPECT_EQ(app.repairVoiceEntities("send to Milan run the tests"), "send to Milan run the tests");
        EXPECT_EQ(app.repairVoiceEntities("where is blitz"), "where is blitz");
        EXPECT_EQ(app.repairVoiceEntities("Merlinn, run the tests"), "Merlin, run the tests");
        Langue::setOverride(AppLanguage::Fr);
    }

    UserDefaults::ouvrir()->setValue("entityRepair", false);
    EXPECT_EQ(app.repairVoiceEntities("dis à merlinn"), "dis à merlinn");
    UserDefaults::ouvrir()->setValue("entityRepair", QStringLiteral("non"));
    EXPECT_EQ(app.repairVoiceEntities("dis à merlinn"), "dis à Merlin")
        << "only the Boolean false turns it off";
    UserDefaults::ouvrir()->remove(QStringLiteral("entityRepair"));
}
