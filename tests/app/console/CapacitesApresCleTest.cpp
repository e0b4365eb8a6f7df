// A key saved in the settings window reaches what reads it while the cockpit runs: the brains'
// statuses, from which the capabilities card takes its locks.
#include "../state/EtatDeTest.h"

#include "brains/ModeleStatutsCerveaux.h"
#include "settings/ReglagesWindow.h"
#include "voicesettings/ReglagesVoixStore.h"

#include "support/Attente.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class CapacitesApresCle : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        QFile::remove(QDir::homePath() + QStringLiteral("/brelvo/.env"));
        ReglagesVoixStore::partage().recharger();
        EtatDeTest::TearDown();
    }
    std::optional<bool> disponible(const QString &id) const
    {
        for (const BrainStatusRow &l : etat->brainStatuses().lignes())
            if (l.id == id)
                return l.available;
        return std::nullopt;
    }
};

TEST_F(CapacitesApresCle, AKeySavedInTheSettingsRefreshesTheBrainsThatReadIt)
{
    QFile::remove(QDir::homePath() + QStringLiteral("/brelvo/.env"));
    AppState &app = construire();
    // As the cockpit's root view does when it is composed.
    ReglagesWindow::observerReglages(app);
    // The refresh that follows the launch, done before the key comes.
    QSignalSpy lignes(&etat->brainStatuses(), &QAbstractItemModel::modelReset);
    ASSERT_TRUE(wxtest::attendre([&] { return !lignes.isEmpty(); }));
    ASSERT_EQ(disponible(QStringLiteral("groq")), false);
    ReglagesVoixStore::partage().poserCle(QStringLiteral("GROQ_API_KEY"), QStringLiteral("gsk_essai"));
    EXPECT_TRUE(wxtest::attendre([&] { return disponible(QStringLiteral("groq")) == true; }))
        << "still locked after the key was saved";
}

} // namespace
