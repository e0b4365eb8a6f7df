#include "aviary/ReferencesDoc.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

const QStringList noms{"Atlas", "Bora"};

TEST(ReferencesDoc, TheObjectivesAreTheItemsInDocumentOrder)
{
    EXPECT_EQ(ReferencesDoc::taches("- [x] fait\ntexte\n7. numéro\n* puce\n- \n"),
              (QStringList{"fait", "numéro", "puce"}));
}

TEST(ReferencesDoc, TheSentenceNamesTerminalsBeforeTheirObjectives)
{
    using D = ReferencesDoc::Dispatch;
    struct Cas {
        const char *phrase;
        std::optional<D> attendu;
    };
    const Cas cas[] = {
        {"envoie à Atlas objectif 2 et coche-la", D{{{"Atlas", 2}}, true}},
        {"envoie à Atlas l'objectif 2", D{{{"Atlas", 2}}, false}},
        {"envoie objectif 2 à Atlas", std::nullopt},
        {"dis à Atlas objectif 2", std::nullopt},
        {"envoie à Atlas le point numéro trois", D{{{"Atlas", 3}}, false}},
        {"envoie à Atlas objectif 0", std::nullopt},
        {"envoie à Atlas objectif -2", D{{{"Atlas", 2}}, false}},
        {"envoie à atlas objectif 1 et à BORA objectif deux", D{{{"Atlas", 1}, {"Bora", 2}}, false}},
        {"send Bora task one and mark it", D{{{"Bora", 1}}, true}},
        {"envoie à Atlas le document", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ReferencesDoc::dispatchParReference(QString::fromUtf8(c.phrase), noms), c.attendu) << c.phrase;
}

TEST(ReferencesDoc, ResolvingChecksEveryNumberBeforeAnythingIsSent)
{
    const wxtest::EnFrancais francais; // the tick-off sentence is in the chosen language
    namespace R = ResolutionRefs;
    const QString doc = "# Plan\n- [ ] pain\n1. lait\n- œufs\n";
    const QString coche = "lait\n\nQuand tu as terminé, coche cette tâche dans /d/plan.md (change \"- [ ]\" en \"- [x]\").";
    struct Cas {
        const char *nom;
        QList<RefEnvoi> envois;
        std::optional<QString> texte;
        bool cocher;
        std::optional<QString> chemin;
        ResolutionRefsDoc attendu;
    };
    const Cas cas[] = {
        {"no document", {{"Atlas", 1}}, std::nullopt, false, std::nullopt, R::SansDocument{}},
        {"no objective", {{"Atlas", 2}}, "texte", false, "/d/plan.md", R::HorsLimite{2, 0}},
        {"out of range stops all", {{"Atlas", 1}, {"Bora", 5}}, doc, false, std::nullopt, R::HorsLimite{5, 3}},
        {"plain", {{"Atlas", 2}}, doc, false, "/d/plan.md", R::Envois{{{"Atlas", "lait", "lait"}}}},
        {"tick-off", {{"Atlas", 2}}, doc, true, "/d/plan.md", R::Envois{{{"Atlas", "lait", coche}}}},
        {"a draft gets no tick-off", {{"Atlas", 2}}, doc, true, std::nullopt, R::Envois{{{"Atlas", "lait", "lait"}}}},
    };
    for (const Cas &c : cas)
        EXPECT_TRUE(ReferencesDoc::resoudre(c.envois, c.texte, c.cocher, c.chemin) == c.attendu) << c.nom;
}

} // namespace
