#include "aviary/EtatVoliere.h"
#include "aviary/IndexVoliere.h"
#include "aviary/RechercheVoliere.h"

#include "shell/AppLanguage.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using N = EntreeVoliere::Nature;

EntreeVoliere entree(N nature, const char *id, const char *titre, const char *foin)
{
    return {QString::fromUtf8(id), nature, QString::fromUtf8(titre), QString(), QString::fromUtf8(foin)};
}

// A small index with one entry or more of each kind, listed out of group order on purpose.
const QList<EntreeVoliere> index = {
    entree(N::recette, "recette.R1", "Matin", "Matin 2 fenêtre(s)"),
    entree(N::document, "doc.1", "Factures 2024", "Factures 2024 Documents /home/u/Factures 2024.md # Mars"),
    entree(N::terminal, "term.1", "Ada", "Ada claude wexmoor"),
    entree(N::document, "doc.2", "Notes", "Notes brouillon  le total des factures de 2024 est faux"),
    entree(N::scene, "S1", "Scène Été", "Scène Été ~/projets"),
    entree(N::agent, "agent.codeur", "Forge", "Forge Codeur"),
    entree(N::terminal, "term.2", "Grace", "Grace codex\tonglet"),
};

QStringList ids(const QList<GroupeVoliere> &groupes)
{
    QStringList r;
    for (const GroupeVoliere &g : groupes)
        for (const EntreeVoliere &e : g.items)
            r.append(RechercheVoliere::toRaw(g.nature) + QLatin1Char(':') + e.id);
    return r;
}

TEST(RechercheVoliere, findsEntriesHoldingEveryWordWhateverCaseAccentsAndOrder)
{
    struct Cas {
        const char *requete;
        QStringList attendu;
    };
    const Cas cas[] = {
        // Words inside words, in any order; the content of a document counts.
        {"fact 2024", {"document:doc.1", "document:doc.2"}},
        {"2024 FACT", {"document:doc.1", "document:doc.2"}},
        {"mars fact", {"document:doc.1"}},
        {"  SCÈNE été \n", {"scene:S1"}},
        {"scene ete", {"scene:S1"}},
        // The id is searched too: « agent » finds the crew, « recette » the recipes.
        {"agent", {"agent:agent.codeur"}},
        {"recette", {"recette:recette.R1"}},
        {"term.2", {"terminal:term.2"}},
        // Groups come in the fixed order, whatever the index order.
        {"a", {"terminal:term.1", "terminal:term.2", "document:doc.1", "document:doc.2", "agent:agent.codeur",
               "recette:recette.R1"}},
        // A tab stays inside its word.
        {"codex\tonglet", {"terminal:term.2"}},
        {"codex\tada", {}},
        {"introuvable", {}},
        // Blank finds nothing, rather than everything.
        {"", {}},
        {"   \t\n ", {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ids(RechercheVoliere::filtrer(QString::fromUtf8(c.requete), index)), c.attendu) << c.requete;
}

TEST(RechercheVoliere, natureWithoutHitsHasNoGroupAndFirstHitIsTheFirstGroupsFirst)
{
    const auto groupes = RechercheVoliere::filtrer(QStringLiteral("fact"), index);
    ASSERT_EQ(groupes.size(), 1);
    EXPECT_EQ(groupes.front().nature, N::document);
    EXPECT_EQ(RechercheVoliere::premier(groupes)->id, "doc.1");
    EXPECT_EQ(RechercheVoliere::compte(RechercheVoliere::filtrer(QStringLiteral("a"), index)), 6);
    EXPECT_FALSE(RechercheVoliere::premier({}).has_value());
}

TEST(RechercheVoliere, keptFoldsFollowAChangedTextAndTheEntryItNames)
{
    RechercheVoliere::Pliages pliages;
    EntreeVoliere doc = entree(N::document, "doc.1", "Notes", "Notes brouillon liste de courses");
    EntreeVoliere autre = entree(N::document, "doc.2", "Autre", "Autre brouillon liste de rangement");
    EXPECT_EQ(ids(RechercheVoliere::filtrer(QStringLiteral("courses"), {doc, autre}, &pliages)),
              QStringList{"document:doc.1"});
    // The text changed on disk: the old words go, the new ones are found.
    doc.foin = QStringLiteral("Notes brouillon Été à Ménétréol");
    EXPECT_EQ(ids(RechercheVoliere::filtrer(QStringLiteral("courses"), {doc, autre}, &pliages)), QStringList{});
    EXPECT_EQ(ids(RechercheVoliere::filtrer(QStringLiteral("menetreol"), {doc, autre}, &pliages)),
              QStringList{"document:doc.1"});
    // Same id, another kind: each keeps its own words.
    const EntreeVoliere scene = entree(N::scene, "doc.1", "Courses", "Courses");
    EXPECT_EQ(ids(RechercheVoliere::filtrer(QStringLiteral("courses"), {doc, scene}, &pliages)),
              QStringList{"scene:doc.1"});
}

// A document's text is searched beside its words, and its kept fold follows each change of it,
// a change of the same length included.
TEST(RechercheVoliere, aDocumentsTextIsFoundAndItsKeptFoldFollowsItsChanges)
{
    RechercheVoliere::Pliages pliages;
    EntreeVoliere doc = entree(N::document, "doc.1", "Notes", "Notes brouillon");
    doc.corps = QStringLiteral("- [ ] Pain\n- [ ] Lait");
    const auto trouve = [&](const char *requete) {
        return RechercheVoliere::filtrer(QString::fromUtf8(requete), {doc}, &pliages).size() == 1;
    };
    EXPECT_TRUE(trouve("notes lait"));
    doc.corps = QStringLiteral("- [ ] Pain\n- [ ] Thé!");
    EXPECT_FALSE(trouve("lait"));
    EXPECT_TRUE(trouve("the"));
    EXPECT_TRUE(trouve("notes pain the"));
    EXPECT_FALSE(trouve("notes pain beurre"));
}

TEST(RechercheVoliere, aLongDocumentIsFoundByAccentedWordsAnywhereInIt)
{
    // Words with a combining accent and a capital, on both sides of every 4 KiB boundary.
    for (const qsizetype avant : {4090, 4095, 4096, 4100, 12283}) {
        const QString texte = QString(avant, QLatin1Char('x')) + QStringLiteral(" Cafe\u0301S ÉTÉ ") +
                              QString(9000, QLatin1Char('y'));
        const EntreeVoliere doc{QStringLiteral("doc.1"), N::document, QStringLiteral("Long"), {}, texte};
        RechercheVoliere::Pliages pliages;
        EXPECT_EQ(RechercheVoliere::filtrer(QStringLiteral("cafés été"), {doc}, &pliages).size(), 1) << avant;
        EXPECT_EQ(RechercheVoliere::filtrer(QStringLiteral("cafés été"), {doc}).size(), 1) << avant;
    }
}

TEST(RechercheVoliere, escapeClearsAQueryThenHidesTheFocusedPanel)
{
    struct Cas {
        bool visible;
        const char *recherche;
        bool auFocus;
        ReponseEchapVoliere attendu;
    };
    const Cas cas[] = {
        {false, "fact", true, ReponseEchapVoliere::rien},
        {false, "", true, ReponseEchapVoliere::rien},
        {true, "fact", true, ReponseEchapVoliere::effacer},
        {true, "fact", false, ReponseEchapVoliere::effacer},
        {true, "", true, ReponseEchapVoliere::masquer},
        {true, "  \n", true, ReponseEchapVoliere::masquer},
        {true, "", false, ReponseEchapVoliere::rien},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RechercheVoliere::echap(c.visible, QString::fromUtf8(c.recherche), c.auFocus), c.attendu)
            << c.visible << " '" << c.recherche << "' " << c.auFocus;
}

class EntreesVoliere : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

TEST_F(EntreesVoliere, terminalNamesItsSceneHostAndToolAndIsFoundByItsFolderAndTmuxSession)
{
    SessionTerminal s;
    s.sessionId = QStringLiteral("term.7");
    s.nom = QStringLiteral("Ada");
    s.cli = *AgentCLI::parId(QStringLiteral("claude"));
    s.cwd = QStringLiteral("/home/u/projets/wexmoor/");
    s.tmux = QStringLiteral("wx-ada");
    SceneWorkspace scene;
    scene.nom = QStringLiteral("Chantier");
    scene.hote = QStringLiteral("atelier");

    struct Cas {
        std::optional<SceneWorkspace> scene;
        std::optional<QString> hoteTerminal;
        QString detail;
    };
    const Cas cas[] = {
        {std::nullopt, std::nullopt, s.cli.titre},
        {scene, std::nullopt, QStringLiteral("Chantier · atelier · ") + s.cli.titre},
        {scene, QStringLiteral("gpu"), QStringLiteral("Chantier · gpu · ") + s.cli.titre},
    };
    for (const Cas &c : cas) {
        SessionTerminal t = s;
        if (c.hoteTerminal)
            t.hote = HoteSSH{.nom = *c.hoteTerminal, .destination = {}, .options = {}};
        const EntreeVoliere e = IndexVoliere::terminal(t, c.scene);
        EXPECT_EQ(e.titre, "Ada");
        EXPECT_EQ(e.detail, c.detail);
        EXPECT_EQ(ids(RechercheVoliere::filtrer(QStringLiteral("wexmoor wx-ada"), {e})), QStringList{"terminal:term.7"});
    }
}

TEST_F(EntreesVoliere, documentFallsBackToFileNameOrDraftAndIsFoundByItsText)
{
    struct Cas {
        const char *titre;
        const char *chemin;
        const char *titreAttendu;
        const char *detailAttendu;
    };
    const Cas cas[] = {
        {"", "", "Document", "brouillon"},
        {"", "/home/u/compta/Factures 2024.md", "Factures 2024.md", "compta"},
        {"Factures", "/home/u/compta/f.md", "Factures", "compta"},
    };
    for (const Cas &c : cas) {
        FenetreDoc d{.docId = QStringLiteral("doc.1"), .titre = QString::fromUtf8(c.titre),
                     .texte = QStringLiteral("# Mars\nLe loyer est payé.")};
        if (*c.chemin)
            d.url = QUrl::fromLocalFile(QString::fromUtf8(c.chemin));
        const EntreeVoliere e = IndexVoliere::document(d);
        EXPECT_EQ(e.titre, QString::fromUtf8(c.titreAttendu));
        EXPECT_EQ(e.detail, QString::fromUtf8(c.detailAttendu));
        EXPECT_EQ(RechercheVoliere::filtrer(QStringLiteral("LOYER paye"), {e}).size(), 1) << c.chemin;
    }
}

TEST_F(EntreesVoliere, sceneSaysCurrentOnlyWhenActiveAndWithoutFolder)
{
    SceneWorkspace w;
    w.id = QStringLiteral("S1");
    w.nom = QStringLiteral("Scène");
    EXPECT_EQ(IndexVoliere::scene(w, QStringLiteral("S1")).detail, "scène courante");
    EXPECT_EQ(IndexVoliere::scene(w, QStringLiteral("S2")).detail, "");
    w.dossier = QStringLiteral("/home/u/site");
    EXPECT_EQ(IndexVoliere::scene(w, QStringLiteral("S1")).detail, "/home/u/site");
    EXPECT_EQ(RechercheVoliere::filtrer(QStringLiteral("scene"), {IndexVoliere::scene(w, {})}).size(), 1);
}

TEST_F(EntreesVoliere, agentIsFoundByCrewNameRoleAndLiveTitle)
{
    const EntreeVoliere e = IndexVoliere::agent(AgentKind::Chercheur, QStringLiteral("Lit la doc de Qt"));
    EXPECT_EQ(e.id, "agent.chercheur");
    EXPECT_EQ(e.titre, "Longue-Vue");
    for (const char *q : {"longue", "qt doc", "agent chercheur"})
        EXPECT_EQ(RechercheVoliere::filtrer(QString::fromUtf8(q), {e}).size(), 1) << q;
}

} // namespace
