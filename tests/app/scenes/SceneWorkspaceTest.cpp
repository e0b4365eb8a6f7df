#include "scenes/SceneWorkspace.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneWorkspace, LabelsAScenesByNameAndHost)
{
    struct Cas {
        QString nom;
        std::optional<QString> hote;
        QString attendu;
    };
    const Cas cas[] = {
        {"Api", std::nullopt, "Api"},
        {"Api", "", "Api"},
        {"Prod", "prod", "prod"},
        // Same word once case, accents and surrounding blanks are folded: the host, as written.
        {"été", " ÉTÉ\n", " ÉTÉ\n"},
        {" Ｐｒｏｄ ", "prod", "prod"},
        {"Api", "Prod", "Prod · Api"},
        {"Prod", "Prod2", "Prod2 · Prod"},
        {"", "nas", "nas · "},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom.toStdString() + " / " + c.hote.value_or("<none>").toStdString());
        EXPECT_EQ(SceneWorkspace::libelle(c.nom, c.hote), c.attendu);
    }
}

TEST(SceneWorkspace, TheMainSceneIsLocalAndEmpty)
{
    const SceneWorkspace &principale = SceneWorkspace::principale();
    EXPECT_EQ(principale.id, "principale");
    EXPECT_TRUE(principale.terminaux.isEmpty());
    EXPECT_EQ(principale.hote, std::nullopt);
    // Named in the interface language of its first use, whichever ran first in this process.
    EXPECT_TRUE(principale.nom == "Scène principale" || principale.nom == "Main scene")
        << principale.nom.toStdString();
    EXPECT_EQ(principale.libelle(), principale.nom);
}

} // namespace
