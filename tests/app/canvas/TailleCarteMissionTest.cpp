// A mission card's height follows its plan in the state as the cockpit composes it: 28 points
// a task over 104, one task at least, 440 at most; the framing and the minimap read it.
#include "../state/EtatDeTest.h"

#include "canvas/TaillesCartes.h"
#include "missions/Mission.h"
#include "missions/MissionStore.h"
#include "missions/TacheCrew.h"

namespace {

class TailleCarteMission : public wxtest::EtatDeTest {};

TEST_F(TailleCarteMission, TheCardGrowsWithThePlanUpToItsCeiling)
{
    AppState &app = construire();
    const struct {
        int taches;
        double hauteur;
    } cas[] = {{0, 132}, {1, 132}, {3, 188}, {12, 440}, {20, 440}};
    for (const auto &c : cas) {
        const QString id = QStringLiteral("m-%1").arg(c.taches);
        Mission m{.id = id, .titre = id};
        for (int i = 0; i < c.taches; ++i)
            m.taches.append(TacheCrew{.id = QStringLiteral("%1-%2").arg(id).arg(i)});
        app.missionStore().ajouter(m);
        EXPECT_EQ(TaillesCartes::defaultSize(app, QStringLiteral("mission.") + id), QSizeF(380, c.hauteur))
            << c.taches;
    }
    EXPECT_EQ(TaillesCartes::defaultSize(app, QStringLiteral("mission.inconnue")), QSizeF(380, 132));
}

} // namespace
