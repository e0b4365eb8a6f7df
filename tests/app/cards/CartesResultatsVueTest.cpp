// The result and memory cards on the real root view: what each shows, and what its controls
// reach in the cockpit.
#include "app/cards/RacineDeTest.h"

#include "mainwindow/VueRacine.h"
#include "mcp/CockpitMCP.h"
#include "mcp/ToolResultsModel.h"
#include "mcp/CartesOutils.h"
#include "mcp/MCPTool.h"
#include "memory/Memoire.h"
#include "memory/MemoireCrew.h"
#include "shell/AppDelegate.h"
#include "cards/PaletteVue.h"
#include "kit/theme/Tailles.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/ImpressionQt.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <functional>

namespace {

class CartesResultatsVue : public wxtest::RacineDeTest {
protected:
    // The card once the canvas has laid it out inside the window, or null.
    QQuickItem *enPlace(const QString &nom) const
    {
        QQuickItem *carte = nullptr;
        wxtest::attendre([&] {
            carte = element(nom);
            return carte && carte->isVisible() && carte->height() > 60 &&
                   fenetre->contentItem()->contains(carte->mapToScene(QPointF(carte->width() / 2, 40)));
        });
        return carte;
    }
    bool visible(QQuickItem *dans, const QString &nom) const
    {
        QQuickItem *i = wxtest::trouver(dans, nom);
        return i && i->isVisible();
    }
    bool historique(const QString &texte) const
    {
        return std::any_of(etat->history().cbegin(), etat->history().cend(),
                           [&](const HistoryEntry &e) { return e.text == texte; });
    }

};

} // namespace

// Reading, then the summary; the detail toggle works in both states and the raw text scrolls
// inside the card, which keeps its canvas size.
TEST_F(CartesResultatsVue, TheResultCardReadsThenShowsItsSummaryAndItsDetailInside)
{
    const QUuid id = QUuid::createUuid();
    QStringList brut;
    for (int i = 0; i < 400; ++i)
        brut << QStringLiteral("ligne %1").arg(i);
    etat->mcpCockpit().addToolResult({id, "everything.add", std::nullopt, brut.join(u'\n'), std::nullopt,
                                      etat->horloge().maintenant()});
    QQuickItem *carte = enPlace(QStringLiteral("carteResultatOutil"));
    ASSERT_NE(carte, nullptr);
    EXPECT_TRUE(visible(carte, "lectureResultat"));
    EXPECT_FALSE(visible(carte, "resumeResultat"));
    EXPECT_FALSE(visible(carte, "detailResultat"));
    wxtest::cliquer(*fenetre, wxtest::trouver(carte, "basculeDetail"));
    ASSERT_TRUE(wxtest::attendre([&] { return visible(carte, "detailResultat"); })) << "the toggle works while reading";
    // Four hundred lines scroll inside a card that keeps the canvas's size.
    QQuickItem *detail = wxtest::trouver(carte, "detailResultat");
    EXPECT_GT(detail->property("contentHeight").toDouble(), detail->height());
    EXPECT_EQ(carte->height(), carte->property("taille").toSizeF().height());

    etat->mcpCockpit().setToolResultSummary(id, QStringLiteral("2 plus 3 font 5."));
    ASSERT_TRUE(wxtest::attendre([&] { return visible(carte, "resumeResultat"); }));
    EXPECT_FALSE(visible(carte, "lectureResultat"));
    EXPECT_EQ(wxtest::trouver(carte, "resumeResultat")->property("text").toString(), "2 plus 3 font 5.");
    EXPECT_EQ(wxtest::trouver(carte, "texteResultat")->property("text").toString(), brut.join(u'\n'));
    // The summary at 13.5 and the raw text at 10 in the terminal's face, by the cockpit's rule.
    const QFont resume = wxtest::trouver(carte, "resumeResultat")->property("font").value<QFont>();
    const QFont brutPolice = wxtest::trouver(carte, "texteResultat")->property("font").value<QFont>();
    EXPECT_DOUBLE_EQ(resume.pointSizeF(), Tailles::pointsQt(13.5));
    EXPECT_DOUBLE_EQ(brutPolice.pointSizeF(), PaletteVue::instance().mono(10).pointSizeF());
    EXPECT_EQ(brutPolice.family(), PaletteVue::instance().mono(10).family());
}

// The held tool call's card: its argument keys and values at 10.5, the values and the qualified
// name in the terminal's face.
TEST_F(CartesResultatsVue, TheHeldCallsArgumentsAreDrawnAtTenAndAHalf)
{
    PendingToolCall appel;
    appel.id = QUuid::createUuid();
    appel.tool = MCPTool{.server = "everything", .name = "add", .description = {}, .schemaJSON = {}};
    appel.argsJSON = QStringLiteral(R"({"a": 2, "b": 3})");
    appel.time = etat->horloge().maintenant();
    etat->mcpCockpit().requestGreenLight(appel);
    QQuickItem *carte = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        return (carte = wxtest::trouver(fenetre->contentItem(), QStringLiteral("carteOutilEnAttente"))) != nullptr &&
               wxtest::trouver(carte, "valeurArgument") != nullptr;
    }));
    const auto police = [&](const char *nom) {
        const QQuickItem *texte = wxtest::trouver(carte, nom);
        return texte ? texte->property("font").value<QFont>() : QFont();
    };
    const QFont mono = PaletteVue::instance().mono(10.5);
    EXPECT_DOUBLE_EQ(police("cleArgument").pointSizeF(), Tailles::pointsQt(10.5));
    EXPECT_DOUBLE_EQ(police("valeurArgument").pointSizeF(), mono.pointSizeF());
    EXPECT_EQ(police("valeurArgument").family(), mono.family());
    EXPECT_EQ(police("nomQualifie").family(), mono.family());
}

// The one editor opens and closes without a word to the cockpit, a tab closes it, an
// untouched text is still saved; « Périmée » reaches the database.
TEST_F(CartesResultatsVue, TheMemoryCardsEditorAndActionsReachTheMemory)
{
    Memoire *memoire = etat->memoireCrew().memoire();
    ASSERT_NE(memoire, nullptr);
    ASSERT_TRUE(memoire->upsert({"note", "vue-1", "le zorglubium fond à 5173 degrés", "", "", {{"portee", "global"}}, {}}));
    QCoro::waitFor(etat->memoireCrew().showMemoireCard(QStringLiteral("zorglubium")));
    QQuickItem *carte = enPlace(QStringLiteral("carteMemoire"));
    ASSERT_NE(carte, nullptr);
    const auto clic = [&](const char *nom) { wxtest::cliquer(*fenetre, wxtest::trouver(carte, QString::fromLatin1(nom))); };
    const auto editeur = [&] { return wxtest::trouver(carte, "brouillonMemoire"); };
    const qsizetype lignes = etat->history().size();

    struct Pas {
        const char *quoi;
        std::function<void()> geste;
        bool ouvert;
    };
    const Pas pas[] = {
        {"Corriger opens the editor", [&] { clic("corriger"); }, true},
        {"Corriger again closes it", [&] { clic("corriger"); }, false},
        {"Corriger reopens it", [&] { clic("corriger"); }, true},
        {"the lessons tab closes it", [&] { clic("onglet.lecons"); }, false},
        {"back on the hits, still closed", [&] { clic("onglet.fiches"); }, false},
    };
    for (const Pas &p : pas) {
        p.geste();
        EXPECT_TRUE(wxtest::attendre([&] { return (editeur() != nullptr) == p.ouvert; })) << p.quoi;
        if (p.ouvert) {
            EXPECT_EQ(editeur()->property("text").toString(), "le zorglubium fond à 5173 degrés") << p.quoi;
            // The editor writes at 11.5, by the cockpit's point rule.
            EXPECT_DOUBLE_EQ(editeur()->property("font").value<QFont>().pointSizeF(), Tailles::pointsQt(11.5))
                << p.quoi;
        }
    }
    EXPECT_EQ(etat->history().size(), lignes) << "opening and closing tell the cockpit nothing";

    clic("corriger");
    ASSERT_TRUE(wxtest::attendre([&] { return editeur() != nullptr; }));
    clic("enregistrer");
    EXPECT_TRUE(wxtest::attendre([&] { return historique("Mémoire : fiche vue-1 corrigée et verrouillée"); }));
    EXPECT_TRUE(wxtest::attendre([&] { return editeur() == nullptr; }));

    clic("perimee");
    EXPECT_TRUE(wxtest::attendre([&] { return historique("Mémoire : fiche vue-1 marquée périmée"); }));
    // The lesson the correction left behind is found; the entry itself no longer is.
    const auto hits = memoire->search("zorglubium", 5, QDateTime::currentDateTimeUtc(), std::nullopt);
    ASSERT_TRUE(hits.has_value());
    for (const MemoireHit &h : *hits)
        EXPECT_NE(h.sourceId, "vue-1");

    // The lessons tab lists the lesson the correction wrote: its scope and « Corriger » 8 apart.
    clic("onglet.lecons");
    QQuickItem *actions = nullptr;
    ASSERT_TRUE(
        wxtest::attendre([&] { return (actions = wxtest::trouver(carte, "actionsLecon")) != nullptr; }));
    EXPECT_EQ(actions->property("spacing").toDouble(), 8);
}
