#include "app/state/EtatDeTest.h"

#include "canvas/Choregraphe.h"
#include "door/PorteApplication.h"
#include "platform/UserDefaults.h"
#include "state/HudStore.h"

#include "support/Attente.h"

#include <QSignalSpy>

// A typed request that names a family of windows goes through the whole pipeline of a headless
// state to the camera's target, and no brain is asked.
namespace {

class CiblesTapees : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("moteurIntentionsActif");
        porte.reset();
        EtatDeTest::TearDown();
    }
    std::unique_ptr<PorteApplication> porte;
};

TEST_F(CiblesTapees, AMoveTowardsAFamilyShowsItsToast)
{
    const std::pair<const char *, const char *> cas[] = {
        {"va aux notes", "→ Notes"},
        {"va aux missions", "Aucune mission en vol — « lance une mission : … »"},
        // The crew's status, asked of the command grammar, brings the crew before the eyes too.
        {"montre l'équipe", "→ Volière"},
        {"emmène-moi à la mémoire", "Rien de posé — « qu'est-ce qu'on a déjà vu là-dessus ? »"},
        {"direction le poste", "→ Vue rangée"},
    };
    for (const auto &[demande, toast] : cas) {
        SCOPED_TRACE(demande);
        porte.reset();
        AppState &app = construire();
        porte = std::make_unique<PorteApplication>(app);
        app.setNotes({NoteItem{QStringLiteral("N1"), QStringLiteral("texte"), QDateTime::currentDateTimeUtc()}});
        app.choregraphe().enrolerLesNoeuds();
        QSignalSpy annonces(&app.hud(), &HudStore::annonce);
        app.submit(QString::fromUtf8(demande), false);
        EXPECT_TRUE(wxtest::attendre([&] { return !annonces.isEmpty(); }, 5000));
        QStringList vus;
        for (const QVariantList &a : annonces)
            vus << a.first().toString();
        QStringList h;
        for (const HistoryEntry &e : app.history())
            h << e.glyph + u' ' + e.text;
        EXPECT_EQ(vus, QStringList{QString::fromUtf8(toast)}) << h.join(u'\n').toStdString();
    }
}

} // namespace
