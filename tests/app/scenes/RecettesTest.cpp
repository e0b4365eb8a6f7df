#include "scenes/Recettes.h"
#include "scenes/RecettesStore.h"

#include "support/EnFrancais.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "windows/FenetreDoc.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Nature = FenetreRecette::Nature;

RecetteScene recette(const QString &nom, const QString &id = QString())
{
    return RecetteScene{.id = id.isEmpty() ? QStringLiteral("ID-") + nom : id,
                        .nom = nom,
                        .creeeA = QDateTime(QDate(2025, 1, 31), QTime(9, 15), Qt::UTC)};
}

QList<RecetteScene> recettes(const QStringList &noms)
{
    QList<RecetteScene> liste;
    for (const QString &n : noms)
        liste.append(recette(n));
    return liste;
}

QByteArray lireFichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two recipes of tests/fixtures/scenes/recettes-deux.json.
QList<RecetteScene> deuxRecettes()
{
    RecetteScene sources{
        .id = QStringLiteral("0F8E5B2A-1C3D-4E5F-8A9B-0C1D2E3F4A5B"),
        .nom = QStringLiteral("Sources «site»"),
        .dossier = QStringLiteral("/opt/projets/site"),
        .plan = PlanFenetres::Colonnes,
        .fenetres = {{.nature = Nature::terminal,
                      .cli = QStringLiteral("claude"),
                      .dossier = QStringLiteral("/opt/projets/site"),
                      .epingle = true,
                      .position = QPointF(120.5, 80),
                      .taille = QSizeF(640, 420)},
                     {.nature = Nature::document,
                      .chemin = QStringLiteral("/opt/projets/site/notes d'été.md")},
                     {.nature = Nature::agent, .agent = QStringLiteral("chef")}},
        .creeeA = QDateTime(QDate(2025, 1, 31), QTime(9, 15), Qt::UTC),
    };
    RecetteScene vide{.id = QStringLiteral("9A9A9A9A-0000-4000-8000-000000000001"),
                      .nom = QStringLiteral("Vide"),
                      .creeeA = QDateTime(QDate(2025, 2, 1), QTime(18, 0, 5), Qt::UTC)};
    return {sources, vide};
}

// ---- Names

TEST(Recettes, NamesAreCleanedOfBlanksAndQuotesAndCutAtTheirLimit)
{
    wxtest::EnFrancais fr;
    const QString soixanteDix =
        QStringLiteral("a").repeated(58) + QStringLiteral("  ") + QStringLiteral("b").repeated(10);
    const struct {
        QString brut;
        std::optional<QString> attendu;
    } cas[] = {
        {QStringLiteral("  « Sources »  "), QStringLiteral("Sources")},
        {QStringLiteral("'Sources'"), QStringLiteral("Sources")},
        {QStringLiteral("“Sources du site”\n"), QStringLiteral("Sources du site")},
        {QStringLiteral("l'atelier"), QStringLiteral("l'atelier")},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("«»"), std::nullopt},
        {QStringLiteral("«\"'»"), std::nullopt},
        // Cut at 60 characters, then the spaces left at the cut trimmed.
        {soixanteDix, QStringLiteral("a").repeated(58)},
        // A letter and its combining accent count as one character.
        {QStringLiteral("e\u0301").repeated(61), QStringLiteral("e\u0301").repeated(60)},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Recettes::nomValide(c.brut, Recettes::nomMax), c.attendu) << c.brut.toStdString();
}

TEST(Recettes, ANameDesignatesItsExactFoldedNameElseTheOnlyOneItBegins)
{
    const struct {
        QStringList noms;
        QString demande;
        std::optional<QString> attendu;
    } cas[] = {
        {{"Sources du site", "Sources"}, "sources", "Sources"},
        {{"Sources", "Sources du site"}, "sources d", "Sources du site"},
        {{"Sources", "Sourdine"}, "sour", std::nullopt},
        {{"Sources", "Sourdine"}, "sourd", "Sourdine"},
        {{"Scène  été"}, "SCENE ete", "Scène  été"},
        {{"Scène  été"}, "  scène\tété ", "Scène  été"},
        // Every Unicode blank parts words, not only the ASCII ones.
        {{"Scène  été"}, "scène\u2028été", "Scène  été"},
        {{"Scène  été"}, "scène\u1680été\u0085", "Scène  été"},
        {{"Scène\u2029été"}, "scene ete", "Scène\u2029été"},
        {{"Sources du site", "Sources du blog"}, "sources", std::nullopt},
        {{"Sources"}, "   ", std::nullopt},
        {{"Sources"}, "docs", std::nullopt},
        {{}, "sources", std::nullopt},
    };
    for (const auto &c : cas) {
        const auto r = Recettes::resoudre(c.demande, recettes(c.noms));
        EXPECT_EQ(r ? std::optional(r->nom) : std::nullopt, c.attendu)
            << c.demande.toStdString() << " among " << c.noms.join('|').toStdString();
    }
}

TEST(Recettes, SavingANamesakeReplacesItInPlaceKeepingItsId)
{
    const QList<RecetteScene> avant = recettes({"Docs", "Sources", "Plan"});
    RecetteScene nouvelle = recette(QStringLiteral("SOURCES"), QStringLiteral("NOUVEL-ID"));
    nouvelle.fenetres = {{.nature = Nature::agent, .agent = QStringLiteral("scribe")}};
    nouvelle.creeeA = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

    const QList<RecetteScene> apres = Recettes::poser(nouvelle, avant);
    ASSERT_EQ(apres.size(), 3);
    EXPECT_EQ(apres[1].id, "ID-Sources");
    EXPECT_EQ(apres[1].nom, "SOURCES");
    EXPECT_EQ(apres[1].fenetres, nouvelle.fenetres);
    EXPECT_EQ(apres[1].creeeA, nouvelle.creeeA);

    // A prefix is no namesake: the new recipe goes at the end.
    const QList<RecetteScene> ajoutee = Recettes::poser(recette(QStringLiteral("Sour")), avant);
    ASSERT_EQ(ajoutee.size(), 4);
    EXPECT_EQ(ajoutee.last().nom, "Sour");
}

TEST(Recettes, RemovalTakesTheDesignatedRecipeOnly)
{
    const QList<RecetteScene> liste = recettes({"Sources", "Sourdine", "Docs"});
    EXPECT_EQ(Recettes::retirer(QStringLiteral("sour"), liste), liste) << "two prefixes: nothing designated";
    const QList<RecetteScene> reste = Recettes::retirer(QStringLiteral("sourd"), liste);
    ASSERT_EQ(reste.size(), 2);
    EXPECT_EQ(reste[0].nom, "Sources");
    EXPECT_EQ(reste[1].nom, "Docs");
}

TEST(Recettes, TheSpokenListNamesEveryRecipeInOrder)
{
    wxtest::EnFrancais fr;
    EXPECT_EQ(Recettes::enonce({}),
              "Aucune recette enregistrée. Dites « sauvegarde cette scène comme recette … ».");
    EXPECT_EQ(Recettes::enonce(recettes({"Sources"})), "Une recette : Sources.");
    EXPECT_EQ(Recettes::enonce(recettes({"Sources", "Docs"})), "2 recettes : Sources, Docs.");
}

TEST(Recettes, AWindowLabelNamesItsToolOrKindAndItsFolder)
{
    wxtest::EnFrancais fr;
    const QString claude = AgentCLI::claude().titre;
    const struct {
        FenetreRecette fenetre;
        QString attendu;
    } cas[] = {
        {{.cli = "claude", .dossier = "/opt/projets/site/"}, claude + " · site"},
        {{.cli = "claude", .dossier = ""}, claude},
        {{.cli = "outil-inconnu", .dossier = "/tmp/x"}, "outil-inconnu · x"},
        {{.dossier = "/tmp/x"}, "terminal · x"},
        {{.nature = Nature::document, .chemin = "/a/b/notes.md"}, "Document · notes.md"},
        {{.nature = Nature::document}, "Document · "},
        {{.nature = Nature::agent, .agent = "codeur"}, "Forge"},
        {{.nature = Nature::agent, .agent = "verificateur"}, "Blitz"},
        {{.nature = Nature::agent, .agent = "pilote"}, "Agent"},
        {{.nature = Nature::agent}, "Agent"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(c.fenetre.ligne(), c.attendu);
}

// ---- The file

TEST(Recettes, TheFileIsWrittenByteForByteInItsLayout)
{
    EXPECT_EQ(Recettes::ecrireJSON(deuxRecettes()),
              lireFichier(wxtest::fixture("scenes/recettes-deux.json")));
    EXPECT_EQ(Recettes::ecrireJSON({}), QByteArray("{\n  \"recettes\": []\n}\n"));
}

TEST(Recettes, WhatIsWrittenReadsBackEqual)
{
    const QDateTime lecture(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    QList<RecetteScene> liste = deuxRecettes();
    // Sub-second precision is not kept.
    liste[1].creeeA = liste[1].creeeA.addMSecs(400);
    const Recettes::Lecture relue = Recettes::lire(Recettes::ecrireJSON(liste), lecture);
    EXPECT_TRUE(relue.intacte);
    liste[1].creeeA = liste[1].creeeA.addMSecs(-400);
    EXPECT_EQ(relue.recettes, liste);
}

TEST(Recettes, EachMemberIsReadByItselfWithItsDefault)
{
    wxtest::EnFrancais fr;
    const QDateTime lecture(QDate(2026, 5, 5), QTime(12, 0), Qt::UTC);
    const Recettes::Lecture l = Recettes::lire(R"({"autre": 1, "recettes": [
        {"nom": "A"},
        {"id": 7, "nom": null, "dossier": ["x"], "plan": "Colonnes", "creeeA": "2025-01-31T09:15:00.250Z",
         "fenetres": [
            {"nature": "navigateur", "epingle": 1},
            {"chemin": "/a.md", "epingle": true, "position": [1, "2"], "taille": [3, 4, 5]},
            {"nature": "agent", "agent": "scribe", "position": [1.5]}
         ]}
    ]})",
                                               lecture);
    EXPECT_TRUE(l.intacte);
    ASSERT_EQ(l.recettes.size(), 2);
    const RecetteScene &a = l.recettes[0];
    EXPECT_EQ(a.nom, "A");
    EXPECT_EQ(a.id.size(), 36);
    EXPECT_EQ(a.id, a.id.toUpper());
    EXPECT_EQ(a.dossier, std::nullopt);
    EXPECT_EQ(a.plan, PlanFenetres::Grille);
    EXPECT_TRUE(a.fenetres.isEmpty());
    EXPECT_EQ(a.creeeA, lecture);

    const RecetteScene &b = l.recettes[1];
    EXPECT_EQ(b.nom, "Recette");
    EXPECT_NE(b.id, a.id);
    EXPECT_EQ(b.dossier, std::nullopt);
    EXPECT_EQ(b.plan, PlanFenetres::Grille) << "plan names are case-sensitive";
    EXPECT_EQ(b.creeeA, lecture) << "fractional seconds are not the file's date form";
    ASSERT_EQ(b.fenetres.size(), 3);
    EXPECT_EQ(b.fenetres[0], FenetreRecette{}) << "unknown nature: a terminal; a number is no pin";
    EXPECT_EQ(b.fenetres[1], (FenetreRecette{.chemin = "/a.md", .epingle = true, .taille = QSizeF(3, 4)}))
        << "the nature is never inferred";
    EXPECT_EQ(b.fenetres[2], (FenetreRecette{.nature = Nature::agent, .agent = "scribe"}));
}

TEST(Recettes, ABadElementCostsOnlyItselfAndMarksTheReadIncomplete)
{
    const QDateTime lecture(QDate(2026, 5, 5), QTime(12, 0), Qt::UTC);
    const struct {
        const char *quoi;
        QByteArray octets;
        QStringList noms;
        int fenetresDeA;
    } cas[] = {
        {"not JSON", "{\"recettes\": [", {}, 0},
        {"top level an array", "[{\"nom\": \"A\"}]", {}, 0},
        {"no recipe list", "{\"recette\": []}", {}, 0},
        {"a string among the recipes",
         "{\"recettes\": [\"x\", {\"nom\": \"A\"}, 3, {\"nom\": \"B\"}]}",
         {"A", "B"},
         0},
        {"a number among the windows",
         "{\"recettes\": [{\"nom\": \"A\", \"fenetres\": [{\"nature\": \"agent\"}, 2, {}]}]}",
         {"A"},
         2},
    };
    for (const auto &c : cas) {
        const Recettes::Lecture l = Recettes::lire(c.octets, lecture);
        EXPECT_FALSE(l.intacte) << c.quoi;
        QStringList noms;
        for (const RecetteScene &r : l.recettes)
            noms.append(r.nom);
        EXPECT_EQ(noms, c.noms) << c.quoi;
        if (!l.recettes.isEmpty()) {
            EXPECT_EQ(l.recettes[0].fenetres.size(), c.fenetresDeA) << c.quoi;
        }
    }
}

// ---- Capture

TEST(Recettes, CaptureTakesLiveTerminalsThenAgentsThenSavedDocumentsWithTheirPins)
{
    SceneWorkspace scene;
    scene.nom = QStringLiteral("site");
    scene.dossier = QStringLiteral("/opt/site");
    scene.plan = PlanFenetres::Scene;
    scene.terminaux = {"term.9", "term.2", "term.1"};
    scene.agents = {"codeur"};
    SessionTerminal un = wxtest::session("term.1", "Orion");
    un.cwd = QStringLiteral("/opt/site/");
    SessionTerminal deux = wxtest::session("term.2", "Véga");
    deux.cli = AgentCLI::codex();
    deux.cwd = QStringLiteral("/opt/site/api");
    const QList<FenetreDoc> docs{{.docId = "doc.1", .url = QUrl::fromLocalFile("/opt/site/plan.md")},
                                 {.docId = "doc.2"}};
    const QDateTime quand(QDate(2026, 2, 2), QTime(8, 0), Qt::UTC);

    const RecetteScene r = Recettes::capturer(
        QStringLiteral("Site"), scene, {un, deux}, docs, {"term.1", "fen.codeur"},
        {{"term.1", QPointF(10, 20)}, {"fen.codeur", QPointF(300, 40)}, {"doc.1", QPointF(5, 5)}},
        {{"fen.codeur", QSizeF(400, 300)}}, quand);

    EXPECT_EQ(r.nom, "Site");
    EXPECT_EQ(r.dossier, "/opt/site");
    EXPECT_EQ(r.plan, PlanFenetres::Scene);
    EXPECT_EQ(r.creeeA, quand);
    EXPECT_EQ(r.id.size(), 36);
    const QList<FenetreRecette> attendues{
        {.cli = "codex", .dossier = "/opt/site/api"},
        {.cli = "claude", .dossier = "/opt/site", .epingle = true, .position = QPointF(10, 20)},
        {.nature = Nature::agent,
         .agent = "codeur",
         .epingle = true,
         .position = QPointF(300, 40),
         .taille = QSizeF(400, 300)},
        {.nature = Nature::document, .chemin = "/opt/site/plan.md", .position = QPointF(5, 5)},
    };
    EXPECT_EQ(r.fenetres, attendues) << "term.9 is gone, doc.2 was never saved";
}

// ---- The store

class StoreRecettes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid());
        store.maintenant = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30, 7), Qt::UTC); };
    }
    QString fichier() const { return maison.path() + "/.config/harlune/recettes.json"; }
    void poserFichier(const QByteArray &octets)
    {
        QDir().mkpath(maison.path() + "/.config/harlune");
        QFile f(fichier());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }

    QTemporaryDir maison;
    RecettesStore store{maison.path()};
};

TEST_F(StoreRecettes, TheFileIsReadOnceAndRewrittenWholeFromMemory)
{
    poserFichier(Recettes::ecrireJSON(deuxRecettes()));
    EXPECT_EQ(store.noms(), (QStringList{"Sources «site»", "Vide"}));
    // Another program's later change is not read again: memory is the reference.
    poserFichier("{\"recettes\": []}");
    ASSERT_TRUE(store.poser(recette("Docs")));
    EXPECT_EQ(Recettes::lire(lireFichier(fichier()), {}).recettes.size(), 3);
    EXPECT_TRUE(QDir(maison.path() + "/.config/harlune").entryList({"*.bak-*"}, QDir::Files).isEmpty());
}

TEST_F(StoreRecettes, RemovingWhatNoNameDesignatesWritesNothing)
{
    poserFichier(Recettes::ecrireJSON(deuxRecettes()));
    const QByteArray avant = lireFichier(fichier());
    EXPECT_FALSE(store.retirer("docs"));
    EXPECT_EQ(lireFichier(fichier()), avant);
    EXPECT_TRUE(store.retirer("vide"));
    EXPECT_EQ(Recettes::lire(lireFichier(fichier()), {}).recettes, deuxRecettes().mid(0, 1));
}

TEST_F(StoreRecettes, AnUnreadableFileIsKeptAsideBeforeANewOneIsWritten)
{
    const struct {
        const char *quoi;
        QByteArray octets;
        QStringList noms;
    } cas[] = {
        {"garbage", "ceci n'est pas du JSON", {"Docs"}},
        {"one bad element", "{\"recettes\": [{\"nom\": \"A\"}, 42]}", {"A", "Docs"}},
    };
    for (const auto &c : cas) {
        QDir(maison.path() + "/.config").removeRecursively();
        poserFichier(c.octets);
        RecettesStore s(maison.path());
        s.maintenant = store.maintenant.fonction();
        QSignalSpy misDeCote(&s, &RecettesStore::misDeCote);

        ASSERT_TRUE(s.poser(recette("Docs"))) << c.quoi;
        const QString copie = fichier() + ".bak-20261219T103007Z";
        ASSERT_EQ(misDeCote.size(), 1) << c.quoi;
        EXPECT_EQ(misDeCote[0][0].toString(), copie);
        EXPECT_EQ(lireFichier(copie), c.octets) << c.quoi;
        const Recettes::Lecture l = Recettes::lire(lireFichier(fichier()), {});
        EXPECT_TRUE(l.intacte) << c.quoi;
        EXPECT_EQ(s.noms(), c.noms) << c.quoi;
        EXPECT_EQ(l.recettes.size(), c.noms.size()) << c.quoi;

        // Once kept, the next write goes straight over the file it made.
        ASSERT_TRUE(s.poser(recette("Plan")));
        EXPECT_EQ(misDeCote.size(), 1) << c.quoi;
    }
}

TEST_F(StoreRecettes, ARefusedWriteKeepsTheChangeInMemory)
{
    // A file where the folder should be: neither the folder nor the recipes can be written.
    QDir().mkpath(maison.path() + "/.config");
    QFile bouchon(maison.path() + "/.config/harlune");
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    EXPECT_FALSE(store.poser(recette("Docs")));
    EXPECT_EQ(store.noms(), QStringList{"Docs"});
}

TEST_F(StoreRecettes, AMissingFileStartsAnEmptyListAndTheFolderIsMade)
{
    EXPECT_TRUE(store.noms().isEmpty());
    EXPECT_TRUE(store.charge());
    ASSERT_TRUE(store.poser(recette("Docs")));
    EXPECT_EQ(Recettes::lire(lireFichier(fichier()), {}).recettes.first().nom, "Docs");
}

} // namespace
