#include "intents/Intents.h"
#include "intents/TableIntents.h"

#include "platform/UserDefaults.h"
#include "settings/RosterNoms.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

namespace {

QString lire(const QString &phrase, const TableIntents::Listes &listes = {})
{
    return TableIntents::lire(phrase, listes);
}

} // namespace

// The phrases of every command the grammar knows, in French and in English, with the tag of
// what must come out (or nothing): the table in tests/fixtures/intents.
TEST(Grammaire, ReadsTheFixtureTable)
{
    QFile fichier(wxtest::fixture("intents/grammaire.tsv"));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const TableIntents::Bilan bilan = TableIntents::verifier(QString::fromUtf8(fichier.readAll()));
    ASSERT_FALSE(bilan.erreur) << bilan.erreur->toStdString();
    EXPECT_GT(bilan.cas, 200);
    for (const TableIntents::Ecart &e : bilan.ecarts)
        ADD_FAILURE() << TableIntents::decrire(e).toStdString();
}

TEST(Grammaire, NothingFromEmptyPunctuationOrHugeOrders)
{
    for (const QString &ordre : {QString(), QStringLiteral("   "), QStringLiteral("?!.,;:«»\" \t\n"),
                                 QStringLiteral("euh"), QStringLiteral(","), QStringLiteral("…")}) {
        EXPECT_EQ(lire(ordre), QString()) << ordre.toStdString();
        EXPECT_TRUE(Intents::decouperConsignes(ordre, {}, {}).isEmpty()) << ordre.toStdString();
    }

    // A megabyte that begins like an order is no order; just under the limit, a long message
    // is still read, and the whole text is walked once.
    QString enorme = QStringLiteral("Merlin, ");
    while (enorme.size() < 1024 * 1024)
        enorme +=
            QStringLiteral("ouvre le dossier, puis euh lance les tests et ferme le terminal : non plutôt ");
    QElapsedTimer chrono;
    chrono.start();
    EXPECT_EQ(lire(enorme), QString());
    EXPECT_TRUE(Intents::decouperConsignes(enorme, {"Merlin"}, {"Démo"}).isEmpty());
    const QString long_ = enorme.left(Intents::longueurMax);
    EXPECT_EQ(lire(long_), "terminal:envoyer:merlin");
    const QString sansAdresse = long_.mid(8);
    EXPECT_TRUE(lire(sansAdresse).startsWith("terminal:fermer:"));
    EXPECT_TRUE(Intents::decouperConsignes(sansAdresse, {}, {}).isEmpty());
    EXPECT_LT(chrono.elapsed(), 60'000);
}

// Without a roster handed in, the addressable call signs are the user's stored roster.
TEST(Grammaire, AddressesTheCallSignsOfTheStoredRoster)
{
    auto reglages = UserDefaults::ouvrir();
    reglages->remove(RosterNoms::cle);
    EXPECT_TRUE(Intents::adeNomEnTete("Merlin, lance les tests", {}));
    EXPECT_FALSE(Intents::adeNomEnTete("Zoé, lance les tests", {}));

    RosterNoms::enregistrer({"Zoé", "Pic"});
    EXPECT_EQ(Intents::nomsAdressables({"Atlas"}), (QStringList{"Zoé", "Pic", "Atlas"}));
    EXPECT_TRUE(Intents::adeNomEnTete("Zoé, lance les tests", {}));
    EXPECT_FALSE(Intents::adeNomEnTete("Merlin, lance les tests", {}));
    {
        const Intents::RosterImpose impose({"Merlin"});
        EXPECT_TRUE(Intents::adeNomEnTete("Merlin, lance les tests", {}));
        EXPECT_FALSE(Intents::adeNomEnTete("Zoé, lance les tests", {}));
    }
    EXPECT_TRUE(Intents::adeNomEnTete("Zoé, lance les tests", {}));
    reglages->remove(RosterNoms::cle);
}

// The message keeps the user's capitals, accents and punctuation; names are folded.
TEST(Grammaire, PayloadsComeFromTheRawOrder)
{
    const Intents::RosterImpose roster({});
    struct Cas {
        QString ordre;
        IntentADE intent;
    };
    const QList<Cas> cas{
        {"Merlin, relance « make check » !", IntentADE::EnvoyerANomme{"merlin", "relance « make check » !"}},
        {"peux tu dire au terminal de Milan: Stop.", IntentADE::EnvoyerANomme{"milan", "Stop."}},
        {"dis à Ridaru de vérifier les logs", IntentADE::ParlerAHermes{"vérifier les logs"}},
        {"Hermes agent: que dit le serveur", IntentADE::ParlerAHermes{"dit le serveur"}},
        {"Ridaru, vérifie les logs", IntentADE::ParlerAHermes{"vérifie les logs"}},
        {"envoie au codeur corrige le test unitaire",
         IntentADE::EnvoyerAAgent{AgentKind::Codeur, "corrige le test unitaire"}},
        {"cree un document appele Notes de réunion", IntentADE::CreerDocument{"Notes de réunion"}},
        {"crée un document Courses", IntentADE::CreerDocument{"Courses"}},
        // What the document is for is not its name: the picker opens instead.
        {"crée un document pour la réunion de lundi", IntentADE::OuvrirDocument{}},
        {"create a document about the launch", IntentADE::OuvrirDocument{}},
        // A lone linking word or naming word is no name either.
        {"crée un document pour", IntentADE::OuvrirDocument{}},
        {"crée un document appelé ???", IntentADE::OuvrirDocument{}},
        {"create a document named", IntentADE::OuvrirDocument{}},
        {"ajoute les tâches : pain, lait et œufs", IntentADE::AjouterTaches{{"pain", "lait", "œufs"}}},
        {"note dans le document : acheter du pain", IntentADE::EcrireDocument{"acheter du pain"}},
        {"garde ce plateau comme recette Demo Client", IntentADE::SauverRecette{"Demo Client"}},
        {"Thème Encre.", IntentADE::ChoisirTheme{"Encre"}},
        {"commente la revue navigateur : trop long", IntentADE::CommenterRevueNavigateur{"trop long"}},
        {"ouvre un terminal claude dans le dossier Projets Web",
         IntentADE::OuvrirTerminalDansDossier{AgentCLI::claude(), "Projets Web"}},
        {"appelle mes agents : Alpha, Bravo et Charlie",
         IntentADE::ReglerIndicatifs{{"Alpha", "Bravo", "Charlie"}}},
        {"ferme tout sauf le codeur", IntentADE::FermerTout{"le codeur"}},
        {"va sur la scène Démo", IntentADE::AllerScene{"demo"}},
        {"nouvelle scene sur studio dans le dossier Projets",
         IntentADE::NouvelleSceneDistante{"Studio", "Projets"}},
    };
    for (const Cas &c : cas) {
        const auto intent = Intents::ade(c.ordre, {}, {"Démo"}, {"Studio"}, {});
        ASSERT_TRUE(intent) << c.ordre.toStdString();
        EXPECT_EQ(*intent, c.intent) << c.ordre.toStdString() << " → " << Intents::tag(*intent).toStdString();
    }
}

TEST(Grammaire, SharedTextRoutines)
{
    EXPECT_EQ(Intents::agentNomme("demande a la longue vue de chercher"), AgentKind::Chercheur);
    EXPECT_EQ(Intents::agentNomme("forgeron"), std::nullopt);
    EXPECT_EQ(Intents::agentNomme("le scribe et le chef"), AgentKind::Chef);

    EXPECT_EQ(Intents::corpsApresMots("ferme le terminal de claude", {"terminal"}), "claude");
    EXPECT_EQ(Intents::corpsApresMots("ferme la fenêtre", {"terminal"}), "");
    EXPECT_EQ(Intents::corpsApresMots("terminal 1, puis le terminal: Bravo.", {"terminal"}), "Bravo");

    EXPECT_EQ(Intents::nettoyerLiant("  de claude"), "claude");
    EXPECT_EQ(Intents::nettoyerLiant("des tests"), "tests");
    EXPECT_EQ(Intents::nettoyerLiant("deux tests"), "deux tests");

    EXPECT_EQ(Intents::rangDicte("2"), 2);
    EXPECT_EQ(Intents::rangDicte("etape 3"), 3);
    EXPECT_EQ(Intents::rangDicte("la tache 3"), std::nullopt);
    EXPECT_EQ(Intents::rangDicte("derniere"), 0);
    EXPECT_EQ(Intents::rangDicte("second"), 2);
    EXPECT_EQ(Intents::rangDicte("0"), std::nullopt);

    EXPECT_EQ(Intents::peler("non plutôt la grille deux puis"), "plutôt la grille deux");
    EXPECT_EQ(Intents::peler(", la grille deux."), "la grille deux");
    EXPECT_EQ(Intents::peler("non, la grille"), "non, la grille");

    EXPECT_EQ(Intents::nomsEnumeres(": Alpha puis Bravo; Charlie."),
              (QStringList{"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(Intents::nomsEnumeres("- Zoé ET Pic\nÉmile and Lou"),
              (QStringList{"Zoé", "Pic", "Émile", "Lou"}));

    EXPECT_EQ(Intents::extraireNomTemplate("revue de code : vérifie le module réseau"),
              (Intents::NomTemplate{"revue de code", "vérifie le module réseau"}));
    EXPECT_EQ(Intents::extraireNomTemplate(": vérifie tout"), (Intents::NomTemplate{":", "vérifie tout"}));
    EXPECT_EQ(Intents::extraireNomTemplate("audit"), (Intents::NomTemplate{"audit", ""}));
    EXPECT_EQ(Intents::extraireNomTemplate("audit pour le module"),
              (Intents::NomTemplate{"audit", "le module"}));

    EXPECT_EQ(Intents::planNomme("grille"), PlanFenetres::Grille);
    EXPECT_EQ(Intents::planNomme("les fenetres en colonnes"), PlanFenetres::Colonnes);
    EXPECT_EQ(Intents::planNomme("mes colonnes"), std::nullopt); // one-word phrases match only whole
    EXPECT_EQ(Intents::planNomme("  "), std::nullopt);

    EXPECT_EQ(Intents::premierEntier("douze minutes"), 12);
    EXPECT_EQ(Intents::premierEntier("dans 45 minutes"), 45);
    EXPECT_EQ(Intents::premierEntier("onze minutes"), std::nullopt);

    EXPECT_EQ(Intents::verbeDeTete("Ouvre Claude"), "ouvre");
    EXPECT_EQ(Intents::verbeDeTete("claude ouvre"), std::nullopt);
    EXPECT_EQ(Intents::verbeDeTete(""), std::nullopt);

    EXPECT_FALSE(Intents::estConsigneLocale("a", {}, {}));
    EXPECT_FALSE(Intents::estConsigneLocale(QStringLiteral("e\u0301"), {}, {}));
    EXPECT_TRUE(Intents::estConsigneLocale(" ouvre claude ", {}, {}));
}

// Each parser on its own, where the dispatcher's order would hide what it reads.
TEST(Grammaire, ParsersReadTheirOwnFormsAlone)
{
    EXPECT_EQ(Intents::adePlans("mets le terminal de claude sur le stage"),
              IntentADE(IntentADE::StageLentille{"claude"}));
    EXPECT_EQ(Intents::adeDocumentNomme("cree un document appele scene finale",
                                        "cree un document appele scene finale"),
              std::nullopt);
    EXPECT_EQ(
        Intents::adeTaches("ajoute les taches suivantes : relire", "ajoute les taches suivantes : relire"),
        IntentADE(IntentADE::AjouterTaches{{"relire"}})); // the list after the colon, one task
    EXPECT_EQ(Intents::adeResume("resume claude", {}), std::nullopt);
    EXPECT_EQ(Intents::adeMontrerTache("montre la tache"), std::nullopt);
    EXPECT_EQ(Intents::adeIndicatifs("appelle mes agents", "appelle mes agents"), std::nullopt);
    EXPECT_TRUE(Intents::parleDeJob("ajoute une tache recurrente"));
    EXPECT_TRUE(Intents::parleDeJob("lance le job"));
    EXPECT_FALSE(Intents::parleDeJob("jobsite"));
    EXPECT_FALSE(Intents::parleDeJob("deux taches recurrentes"));
    EXPECT_EQ(Intents::autocorriger("en fait non, ouvre codex", {}, {}), std::nullopt);
    EXPECT_EQ(Intents::autocorriger("ouvre claude, en fait non, codex", {}, {}),
              (QStringList{"ouvre non, codex"}));
    EXPECT_EQ(Intents::decouperOuvertures("ouvre claude: codex et gemini"), std::nullopt);
    // A piece is cut at « et » when it holds one, else at "and", never at both.
    EXPECT_EQ(Intents::decouperOuvertures("ouvre claude et codex and gemini"), std::nullopt);
    EXPECT_EQ(Intents::decouperOuvertures("open claude and codex and gemini"),
              (QStringList{"ouvre un agent claude", "ouvre un agent codex", "ouvre un agent gemini"}));

    // Only the first word of a spoken folder says it is a place on the canvas instead.
    EXPECT_EQ(Intents::dossierDicte("ouvre claude dans la grille"), std::nullopt);
    EXPECT_EQ(Intents::dossierDicte("ouvre claude dans projets la"), "projets la");
    EXPECT_EQ(Intents::dossierDicte("ouvre claude dans Le Répertoire Mes Sources"), "Mes Sources");
    EXPECT_EQ(Intents::hoteDicte("ouvre codex sur le serveur atlas", {}), std::nullopt);
    EXPECT_EQ(Intents::hoteDicte("ouvre codex chez l'hôte Atlas.", {"atlas", "atlantis"}), "atlas");
    EXPECT_EQ(Intents::hoteDicte("ouvre codex sur atl", {"atlas", "atlantis"}), std::nullopt);
}

TEST(IntentsClassifieurs, TellWhatKindOfRequestTheGrammarLeft)
{
    EXPECT_FALSE(Intents::isMemory("on a deja eu ce cas en stock ?"));
    EXPECT_FALSE(Intents::isMemory("Déjà vu ce cas"));
    EXPECT_TRUE(Intents::isMemory("déjà vu ce cas"));
    EXPECT_TRUE(Intents::isMemory("have we already seen this bug"));

    EXPECT_TRUE(Intents::isWeb("va sur github"));
    EXPECT_FALSE(Intents::isWeb("va sur"));
    EXPECT_TRUE(Intents::isWeb("search for rust lifetimes"));

    EXPECT_TRUE(Intents::wantsExternalBrowser("ouvre le en externe"));
    EXPECT_FALSE(Intents::wantsExternalBrowser("ouvre la page"));

    EXPECT_EQ(Intents::assigneeTail("assigne le ticket a paul"), "paul");
    EXPECT_EQ(Intents::assigneeTail("passe a marie la tache de paul"), "marie la tache de paul");
    EXPECT_EQ(Intents::assigneeTail("assigne ça à marie à 10h"), "marie à 10h");
    EXPECT_EQ(Intents::assigneeTail("assigne a"), std::nullopt);
    EXPECT_EQ(Intents::assigneeTail("give it to bob"), "bob");

    for (const char *oui : {"?", "  ? ", "aide", "aide stp", "what can you do please",
                            "qu'est-ce que tu sais faire ?", "comment ça marche"})
        EXPECT_TRUE(Intents::isCapacites(QString::fromUtf8(oui))) << oui;
    for (const char *non : {"aide moi a ecrire", "menu du jour", "", "que peux tu faire avec les fichiers"})
        EXPECT_FALSE(Intents::isCapacites(QString::fromUtf8(non))) << non;

    EXPECT_TRUE(Intents::isPageRead("lis moi la page"));
    EXPECT_FALSE(Intents::isPageRead("ouvre la page et lis la"));
    EXPECT_FALSE(Intents::isPageRead("resume ce document"));
    EXPECT_TRUE(Intents::isPageRead("summarize this page"));
}
