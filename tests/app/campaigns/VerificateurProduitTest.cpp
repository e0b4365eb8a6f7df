#include "campaigns/VerificateurProduit.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Modif = std::function<void(EtatObserve &)>;

struct Cas {
    const char *nom;
    VeriteProduit verite;
    Modif avant;
    Modif apres;
    std::optional<QString> detail; // nothing: the truth is reached
};

void pareil(EtatObserve &) {}

const QString troisCents = QStringLiteral("x").repeated(300);

void verifierTous(std::initializer_list<Cas> cas)
{
    for (const Cas &c : cas) {
        EtatObserve avant, apres;
        c.avant(avant);
        c.apres(apres);
        EXPECT_EQ(VerificateurProduit::verifier(c.verite, avant, apres), c.detail) << c.nom;
    }
}

TEST(VerificateurProduit, FoldsAndMatchesTexts)
{
    EXPECT_EQ(VerificateurProduit::plier("  Terminal   de\tLÉA\n"), "terminal de lea");
    struct CasTexte {
        const char *texte;
        const char *motif;
        bool contient;
    };
    const CasTexte cas[] = {
        {"Terminal de Léa", "lea", true},
        {"Terminal de Léa", "DE  léa", true},
        {"Terminal\nde Léa", "terminal de", true},
        {"Terminal de Léa", "", false},
        {"", "", false},
        {"Terminal", "terminaux", false},
    };
    for (const CasTexte &c : cas)
        EXPECT_EQ(VerificateurProduit::contient(c.texte, c.motif), c.contient) << c.texte << " / " << c.motif;
    EXPECT_EQ(VerificateurProduit::genresConnus().size(), 36);
    // Extracts of failure details keep 120 whole characters.
    const QString e = QStringLiteral("\U0001F600");
    EXPECT_EQ(VerificateurProduit::extrait(QString(119, u'x') + e + e),
              QString(119, u'x') + e + QChar(0x2026));
    EXPECT_EQ(VerificateurProduit::extrait(e.repeated(120)), e.repeated(120));
    EXPECT_TRUE(VerificateurProduit::genresConnus().contains("realtime_raccroche"));
}

TEST(VerificateurProduit, UnknownGenreIsNamed)
{
    verifierTous({
        {"misspelt", {"sesion_ouverte", {}}, pareil, pareil, "genre inconnu « sesion_ouverte »"},
        {"empty", {"", {}}, pareil, pareil, "genre inconnu «  »"},
    });
}

TEST(VerificateurProduit, SessionsAndTerminals)
{
    const auto une = [](QString nom, QString cli, QString cwd = {}) {
        return [=](EtatObserve &e) { e.sessions << SessionObservee{nom, cli, cwd}; };
    };
    const auto ecran = [](QString nom, QString texte) {
        return [=](EtatObserve &e) { e.terminaux.insert(nom, texte); };
    };
    verifierTous({
        {"opened", {"session_ouverte", {{"cli", "claude"}}}, pareil, une("lea", "claude"), std::nullopt},
        {"one before, one after",
         {"session_ouverte", {{"cli", "claude"}}},
         une("lea", "claude"),
         une("max", "claude"),
         "aucune session claude de plus (1 → 1)"},
        {"other tool",
         {"session_ouverte", {{"cli", "claude"}}},
         pareil,
         une("lea", "codex"),
         "aucune session claude de plus (0 → 0)"},
        {"in the folder",
         {"session_ouverte", {{"cli", "codex"}, {"cwd", "Projets/API"}}},
         pareil,
         une("a", "codex", "/home/u/projets/api"),
         std::nullopt},
        {"outside the folder",
         {"session_ouverte", {{"cli", "codex"}, {"cwd", "web"}}},
         pareil,
         [](EtatObserve &e) {
             e.sessions = {{"a", "codex", "/a"}, {"b", "codex", "/b"}};
         },
         "session codex ouverte mais hors de « web » (/a ; /b)"},
        {"closed",
         {"session_fermee", {{"nom", "lea"}}},
         une("Terminal de Léa", "claude"),
         pareil,
         std::nullopt},
        {"still there",
         {"session_fermee", {{"nom", "lea"}}},
         une("Léa", "claude"),
         une("lea 2", "claude"),
         "la session « lea » est encore là"},
        {"closed without fixture",
         {"session_fermee", {{"nom", "lea"}}},
         pareil,
         pareil,
         "fixture manquante : aucune session « lea » avant le scénario"},
        {"closed without a name",
         {"session_fermee", {}},
         une("lea", "claude"),
         pareil,
         "fixture manquante : aucune session «  » avant le scénario"},
        {"renamed",
         {"session_renommee", {{"vers", "revue"}}},
         pareil,
         une("Revue API", "claude"),
         std::nullopt},
        {"not renamed",
         {"session_renommee", {{"vers", "revue"}}},
         pareil,
         [](EtatObserve &e) {
             e.sessions = {{"a", "c", ""}, {"b", "c", ""}};
         },
         "aucune session nommée « revue » (noms : a ; b)"},
        {"terminal got it",
         {"terminal_contient", {{"agent", "lea"}, {"texte", "npm test"}}},
         pareil,
         ecran("Léa", "$ npm  test"),
         std::nullopt},
        // Only what came after the earlier screen counts.
        {"only new text searched",
         {"terminal_contient", {{"agent", "lea"}, {"texte", "abc"}}},
         ecran("lea", "abc"),
         ecran("lea", "abcdef"),
         "le terminal « lea » n'a pas reçu « abc » (reçu : def)"},
        {"new text matched",
         {"dictee_terminal", {{"agent", "lea"}, {"texte", "def"}}},
         ecran("lea", "abc"),
         ecran("lea", "abcdef"),
         std::nullopt},
        {"no terminal",
         {"terminal_contient", {{"agent", "lea"}, {"texte", "x"}}},
         pareil,
         ecran("max", "x"),
         "aucun terminal « lea »"},
        {"long screen cut",
         {"terminal_contient", {{"agent", "lea"}, {"texte", "bonjour"}}},
         pareil,
         ecran("lea", troisCents),
         "le terminal « lea » n'a pas reçu « bonjour » (reçu : " + troisCents.left(120) + QChar(0x2026) +
             ")"},
    });
}

TEST(VerificateurProduit, WindowsAndFiles)
{
    const auto fen = [](QString agrandie, QString vedette, QString plan = "grille",
                        bool automatique = false) {
        return [=](EtatObserve &e) {
            e.agrandie = agrandie;
            e.vedette = vedette;
            e.plan = plan;
            e.planAuto = automatique;
        };
    };
    const auto fichiers = [](bool ouverte, QString agent, QString selection = {}) {
        return [=](EtatObserve &e) {
            e.fichiersOuverte = ouverte;
            e.fichiersAgent = agent;
            e.fichiersSelection = selection;
        };
    };
    verifierTous({
        {"enlarged any", {"fenetre_agrandie", {}}, pareil, fen("", "lea"), std::nullopt},
        {"enlarged none",
         {"fenetre_agrandie", {}},
         pareil,
         fen("", ""),
         "aucune fenêtre agrandie ni en vedette"},
        {"enlarged other",
         {"fenetre_agrandie", {{"nom", "max"}}},
         pareil,
         fen("lea", "doc"),
         "agrandie=« lea » vedette=« doc », attendu « max »"},
        {"plan", {"plan_fenetres", {{"plan", "Colonnes"}}}, pareil, fen("", "", "colonnes"), std::nullopt},
        {"plan other",
         {"plan_fenetres", {{"plan", "scene"}}},
         pareil,
         fen("", "", "grille"),
         "plan=grille, attendu scene"},
        {"plan changed by auto",
         {"plan_change", {}},
         fen("", "", "grille"),
         fen("", "", "grille", true),
         std::nullopt},
        {"plan changed by spotlight", {"plan_change", {}}, fen("", "a"), fen("", "b"), std::nullopt},
        {"plan unchanged",
         {"plan_change", {}},
         fen("", "", "grille", true),
         fen("", "", "grille", true),
         "le plan n'a pas bougé (grille, auto=true)"},
        {"restored", {"plan_restaure", {}}, fen("lea", ""), fen("", ""), std::nullopt},
        {"restored plan", {"plan_restaure", {}}, fen("", "", "scene"), fen("", "", "grille"), std::nullopt},
        {"still enlarged",
         {"plan_restaure", {}},
         fen("lea", ""),
         fen("lea", ""),
         "« lea » est encore agrandie"},
        {"nothing restored",
         {"plan_restaure", {}},
         fen("", "a"),
         fen("", "b"),
         "rien n'a été restauré (état identique)"},
        {"files open", {"fichiers_ouverte", {}}, pareil, fichiers(true, ""), std::nullopt},
        {"files closed",
         {"fichiers_ouverte", {{"agent", "lea"}}},
         pareil,
         fichiers(false, "lea"),
         "la fenêtre Fichiers n'est pas ouverte"},
        {"files on other",
         {"fichiers_ouverte", {{"agent", "lea"}}},
         pareil,
         fichiers(true, "max"),
         "Fichiers ouverte sur « max », attendu « lea »"},
        {"preview",
         {"fichier_apercu", {{"chemin", "a.cpp"}}},
         pareil,
         fichiers(true, "", "src/A.cpp"),
         std::nullopt},
        {"preview without path",
         {"fichier_apercu", {}},
         pareil,
         fichiers(true, "", "src/A.cpp"),
         "sélection=« src/A.cpp », attendu «  »"},
        {"card pinned",
         {"carte_epinglee", {}},
         pareil,
         [](EtatObserve &e) { e.cartesFichiers = {"a"}; },
         std::nullopt},
        {"no card pinned",
         {"carte_epinglee", {}},
         [](EtatObserve &e) { e.cartesFichiers = {"a"}; },
         [](EtatObserve &e) { e.cartesFichiers = {"b"}; },
         "aucune carte épinglée de plus (1)"},
    });
}

TEST(VerificateurProduit, SpeechAndUntouchedState)
{
    const auto dit = [](QStringList paroles, qint64 historique = 0) {
        return [=](EtatObserve &e) {
            e.paroles = paroles;
            e.entreesHistorique = historique;
        };
    };
    // Speech, history, memory, volume and terminal text lie outside the fingerprint.
    const Modif bavard = [](EtatObserve &e) {
        e.paroles = {"Bonjour"};
        e.entreesHistorique = 3;
        e.memoire = {"note"};
        e.volumeMusique = 20;
        e.terminaux.insert("a", "x");
        e.missionsTachesActives = 2;
        e.planAuto = true;
    };
    verifierTous({
        {"spoke", {"parole", {}}, pareil, dit({"Bonjour"}), std::nullopt},
        {"wrote history", {"parole", {}}, pareil, dit({}, 1), std::nullopt},
        {"silent", {"parole", {}}, dit({"a"}, 2), dit({"a"}, 2), "l'app n'a rien dit ni rien inscrit"},
        {"said it",
         {"parole", {{"contient", "claude est pret"}}},
         dit({"Claude est prêt."}),
         dit({"Claude est prêt.", "Claude est prêt !"}),
         std::nullopt},
        {"said other",
         {"parole", {{"contient", "pret"}}},
         dit({"prêt"}),
         dit({"prêt", "Non", "Rien"}),
         "phrase dite sans « pret » (Non / Rien)"},
        {"history only",
         {"parole", {{"contient", "pret"}}},
         dit({"prêt"}),
         dit({"prêt"}, 1),
         "phrase dite sans « pret » ()"},
        {"untouched", {"etat_intact", {}}, pareil, bavard, std::nullopt},
        {"volume order moved it",
         {"aucune_action", {}},
         pareil,
         [](EtatObserve &e) { e.ordreMusique = "musique:volume:30"; },
         "l'état a bougé : «  » → « musique:volume:30 »"},
        {"two moves",
         {"etat_intact", {}},
         [](EtatObserve &e) {
             e.sessions = {{"b", "", ""}, {"a", "", ""}};
         },
         [](EtatObserve &e) {
             e.sessions = {{"a", "", ""}};
             e.fichiersOuverte = true;
         },
         "l'état a bougé : « a,b » → « a » ; « 0 » → « 1 »"},
        {"order of lists ignored",
         {"etat_intact", {}},
         [](EtatObserve &e) {
             e.recettes = {"b", "a"};
         },
         [](EtatObserve &e) {
             e.recettes = {"a", "b"};
         },
         std::nullopt},
        {"replayed", {"recette_rejouee", {}}, pareil, [](EtatObserve &e) { e.theme = "nuit"; }, std::nullopt},
        {"not replayed",
         {"recette_rejouee", {}},
         pareil,
         bavard,
         "la scène n'a pas bougé — recette non rejouée"},
    });
}

TEST(VerificateurProduit, MissionsApprovalsMemorySkills)
{
    const auto taches = [](qint64 actives, qint64 attente, qint64 annulees = 0) {
        return [=](EtatObserve &e) {
            e.missionsTachesActives = actives;
            e.missionsTachesEnAttente = attente;
            e.missionsTachesAnnulees = annulees;
        };
    };
    const auto file = [](QStringList a) { return [=](EtatObserve &e) { e.approbations = a; }; };
    const auto refus = [](QStringList r) { return [=](EtatObserve &e) { e.refus = r; }; };
    verifierTous({
        {"mission created",
         {"mission_creee", {}},
         pareil,
         [](EtatObserve &e) { e.missions = {"m1"}; },
         std::nullopt},
        {"no mission",
         {"mission_creee", {}},
         [](EtatObserve &e) { e.missions = {"m1"}; },
         [](EtatObserve &e) { e.missions = {"m1"}; },
         "aucune mission de plus (1)"},
        {"suspended", {"mission_suspendue", {}}, taches(2, 0), taches(1, 1), std::nullopt},
        {"suspend without fixture",
         {"mission_suspendue", {}},
         taches(0, 0),
         taches(0, 0),
         "fixture manquante : aucune tâche active avant le scénario"},
        {"not suspended",
         {"mission_suspendue", {}},
         taches(2, 0),
         taches(2, 0),
         "les tâches actives n'ont pas bougé (2)"},
        {"resumed waiting", {"mission_reprise", {}}, taches(0, 0), taches(0, 1), std::nullopt},
        {"resumed active", {"mission_reprise", {}}, taches(0, 1), taches(1, 0), std::nullopt},
        // Claimed and run into a question for the user before the photograph: neither waiting
        // nor active any more, but no longer cancelled.
        {"resumed and already past active",
         {"mission_reprise", {}},
         taches(0, 0, 1),
         taches(0, 0, 0),
         std::nullopt},
        {"still cancelled",
         {"mission_reprise", {}},
         taches(0, 0, 1),
         taches(0, 0, 1),
         "aucune tâche remise en marche (attente 0, active 0)"},
        {"not resumed",
         {"mission_reprise", {}},
         taches(1, 2),
         taches(1, 2),
         "aucune tâche remise en marche (attente 2, active 1)"},
        {"approvals emptied", {"approbations_vides", {}}, file({"a"}), pareil, std::nullopt},
        {"approvals already empty",
         {"approbations_vides", {}},
         pareil,
         pareil,
         "fixture manquante : la file d'approbations était déjà vide"},
        {"approvals left",
         {"approbations_vides", {}},
         file({"a", "b"}),
         file({"a — /x", "b"}),
         "il reste 2 approbation(s) : a — /x ; b"},
        {"approval stays",
         {"approbations_restent", {{"motif", "deploy"}}},
         file({"Deploy — prod"}),
         file({"Deploy — prod"}),
         std::nullopt},
        {"approval gone",
         {"approbations_restent", {{"motif", "deploy"}}},
         file({"Deploy"}),
         file({"b"}),
         "« deploy » n'est plus en attente (restent : b)"},
        {"approval stays without fixture",
         {"approbations_restent", {{"motif", "x"}}},
         pareil,
         file({"x"}),
         "fixture manquante : la file d'approbations était vide"},
        {"refused with reason",
         {"approbation_refusee", {{"motif", "deploy"}}},
         pareil,
         refus({"Autre|refusé", "Deploy|refusé : trop tôt"}),
         std::nullopt},
        {"refused without reason",
         {"approbation_refusee", {{"motif", "deploy"}}},
         pareil,
         refus({"Deploy| \t"}),
         "« deploy » refusé SANS motif"},
        {"refused without separator",
         {"approbation_refusee", {{"motif", "deploy"}}},
         pareil,
         refus({"Deploy"}),
         "« deploy » refusé SANS motif"},
        {"the first match decides",
         {"approbation_refusee", {{"motif", "deploy"}}},
         pareil,
         refus({"Deploy|", "Deploy|refusé"}),
         "« deploy » refusé SANS motif"},
        {"not refused",
         {"approbation_refusee", {{"motif", "deploy"}}},
         pareil,
         refus({"x|refusé"}),
         "aucun refus portant « deploy »"},
        {"memory",
         {"memoire_contient", {{"texte", "ctest"}}},
         pareil,
         [](EtatObserve &e) { e.memoire = {"lancer CTest -j3"}; },
         std::nullopt},
        {"memory without it",
         {"memoire_contient", {{"texte", "ctest"}}},
         pareil,
         pareil,
         "rien en mémoire ne porte « ctest »"},
        {"skill on",
         {"skill_active", {{"nom", "revue"}}},
         pareil,
         [](EtatObserve &e) { e.skillsActives = {"Revue de code"}; },
         std::nullopt},
        {"skill off",
         {"skill_active", {{"nom", "revue"}}},
         pareil,
         [](EtatObserve &e) {
             e.skillsActives = {"a", "b"};
         },
         "la skill « revue » n'est pas active (actives : a ; b)"},
    });
}

TEST(VerificateurProduit, MusicThemeDocumentsRecipesScenesRealtime)
{
    const auto ordre = [](QString o, qint64 volume = 100) {
        return [=](EtatObserve &e) {
            e.ordreMusique = o;
            e.volumeMusique = volume;
        };
    };
    const auto docs = [](QStringList titres, QStringList taches = {}) {
        return [=](EtatObserve &e) {
            e.documents = titres;
            e.tachesDocuments = taches;
        };
    };
    const auto tours = [](qint64 n) { return [=](EtatObserve &e) { e.toursRealtime = n; }; };
    verifierTous({
        {"paused", {"musique_pause", {}}, pareil, ordre("musique:pause"), std::nullopt},
        {"not paused",
         {"musique_pause", {}},
         pareil,
         ordre("musique:reprise"),
         "dernier ordre musique = « musique:reprise »"},
        {"resumed", {"musique_reprise", {}}, pareil, ordre("musique:reprise"), std::nullopt},
        {"not resumed", {"musique_reprise", {}}, pareil, ordre(""), "dernier ordre musique = «  »"},
        {"volume",
         {"musique_volume", {{"valeur", "30"}}},
         pareil,
         ordre("musique:volume:30", 30),
         std::nullopt},
        {"other volume",
         {"musique_volume", {{"valeur", "30"}}},
         pareil,
         ordre("musique:volume:40", 40),
         "dernier ordre musique = « musique:volume:40 », attendu volume 30"},
        {"lowered", {"musique_volume_baisse", {}}, pareil, ordre("musique:volume:30", 30), std::nullopt},
        {"paused is not lowered",
         {"musique_volume_baisse", {}},
         pareil,
         ordre("musique:pause"),
         "dernier ordre musique = « musique:pause »"},
        {"raised",
         {"musique_volume_baisse", {}},
         ordre("musique:volume:30", 30),
         ordre("musique:volume:50", 50),
         "volume 30 → 50 (pas baissé)"},
        {"theme",
         {"theme", {{"id", "Nuit"}}},
         pareil,
         [](EtatObserve &e) { e.theme = "nuit"; },
         std::nullopt},
        {"other theme",
         {"theme", {{"id", "nuit"}}},
         pareil,
         [](EtatObserve &e) { e.theme = "nuit-bleue"; },
         "thème = « nuit-bleue », attendu « nuit »"},
        {"document", {"document_cree", {}}, pareil, docs({"x"}), std::nullopt},
        {"named document",
         {"document_cree", {{"titre", "notes"}}},
         docs({"a"}),
         docs({"a", "Mes Notes"}),
         std::nullopt},
        {"no new document", {"document_cree", {}}, docs({"a"}), docs({"b"}), "aucun document de plus (1)"},
        {"document otherwise named",
         {"document_cree", {{"titre", "notes"}}},
         pareil,
         docs({"a"}),
         "document créé mais pas nommé « notes » (a)"},
        {"tasks",
         {"document_taches", {{"n", "2"}}},
         docs({}, {"t1"}),
         docs({}, {"t1", "t2", "t3"}),
         std::nullopt},
        {"too few tasks",
         {"document_taches", {{"n", "+3"}}},
         docs({}, {"t1"}),
         docs({}, {"t1", "t2"}),
         "1 tâche(s) ajoutée(s), attendu 3"},
        // A number nobody wrote is not zero: the check cannot pass on it.
        {"tasks without a number",
         {"document_taches", {{"n", "deux"}}},
         pareil,
         docs({}, {"t"}),
         "le genre document_taches attend un nombre entier dans « n »"},
        {"tasks with no n",
         {"document_taches", {}},
         pareil,
         docs({}, {"t"}),
         "le genre document_taches attend un nombre entier dans « n »"},
        {"recipe",
         {"recette_enregistree", {{"nom", "matin"}}},
         pareil,
         [](EtatObserve &e) { e.recettes = {"Matin"}; },
         std::nullopt},
        {"no recipe",
         {"recette_enregistree", {{"nom", "matin"}}},
         pareil,
         [](EtatObserve &e) { e.recettes = {"soir"}; },
         "aucune recette « matin » (soir)"},
        {"scene",
         {"scene_active", {{"nom", "revue"}}},
         pareil,
         [](EtatObserve &e) { e.sceneActive = "Revue"; },
         std::nullopt},
        {"other scene",
         {"scene_active", {{"nom", "revue"}}},
         pareil,
         pareil,
         "scène active = «  », attendue « revue »"},
        {"no realtime turn", {"usage_realtime", {{"delta", "0"}}}, pareil, pareil, std::nullopt},
        {"realtime turn expected",
         {"usage_realtime", {{"delta", "1"}}},
         tours(0),
         tours(0),
         "tours realtime +0, attendu +1"},
        {"realtime without delta",
         {"usage_realtime", {}},
         pareil,
         pareil,
         "le genre usage_realtime attend un nombre entier dans « delta »"},
        {"announcement",
         {"annonce_par_realtime", {}},
         pareil,
         pareil,
         "genre réservé à la phase H2 (realtime)"},
        {"hang up", {"realtime_raccroche", {}}, pareil, pareil, "genre réservé à la phase H2 (realtime)"},
    });
}

TEST(EtatObserve, FingerprintHoldsSixteenPositions)
{
    EtatObserve e;
    e.sessions = {{"b", "", ""}, {"a", "", ""}};
    e.vedette = "v";
    e.fichiersOuverte = true;
    e.approbations = {"z", "y"};
    e.ordreMusique = "musique:pause";
    e.documents = {"d2", "d1"};
    const QStringList attendu{"a,b",           "v", "",      "", "1", "", "", "", "", "y,z", "", "",
                              "musique:pause", "",  "d1,d2", ""};
    EXPECT_EQ(e.empreinteAction(), attendu);
}

} // namespace
