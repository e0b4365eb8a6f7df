#include "journeys/Parcours.h"

#include "support/TestSupport.h"

// A user whose cockpit speaks English types the phrases the cockpit itself suggests — the
// tour's, the « What I can do » card's, the guide's — into the console: each does what it
// says, none falls to a brain or to the card of what can be said.
namespace {

class PhrasesSuggerees : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        });
    }

    // The phrase typed in the console; true once the history shows `ligne`.
    bool dire(const QString &phrase, const QString &ligne)
    {
        etape(QStringLiteral("« ") + phrase + QStringLiteral(" » typed in the console"));
        commander(phrase);
        return attendreQue([&] { return c().historique().contains(ligne); },
                           QStringLiteral("« ") + ligne + " »");
    }
    QString historique() const { return c().historique().mid(0, 14).join(u'\n'); }
    QStringList noms()
    {
        QStringList l;
        for (const auto &a : agents())
            l << a.first;
        return l;
    }
    // Nothing typed fell through to the card of what can be said or to a brain's routing.
    void rienDIncompris()
    {
        for (const QString &l : c().historique()) {
            EXPECT_FALSE(l.contains(QStringLiteral("Not understood"))) << l.toStdString();
            EXPECT_FALSE(l.contains(QStringLiteral("Routed to the"))) << l.toStdString();
        }
    }
};

TEST_F(PhrasesSuggerees, TheStatusQuestionsShownAsExamplesAreAnswered)
{
    passerAccueil();
    ASSERT_TRUE(dire(QStringLiteral("how is the crew doing?"), QStringLiteral("• The crew is at rest.")))
        << historique().toStdString();
    ASSERT_TRUE(dire(QStringLiteral("what is blocked?"), QStringLiteral("• Nothing is blocked.")))
        << historique().toStdString();
    ASSERT_TRUE(dire(QStringLiteral("how is the mission going?"), QStringLiteral("• No mission under way.")))
        << historique().toStdString();
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 870), QStringLiteral("the window at rest")));
    photo(QStringLiteral("PhrasesSuggerees-etat"));
    rienDIncompris();
}

TEST_F(PhrasesSuggerees, TheGuidesMemoryQuestionSearchesTheMemory)
{
    etape(QStringLiteral("« remind me of the dev port »: the scribe looks it up in the memory"));
    commander(QStringLiteral("remind me of the dev port"));
    ASSERT_TRUE(attendreQue(
        [&] {
            const QStringList h = c().historique();
            return std::any_of(h.cbegin(), h.cend(),
                               [](const QString &l) { return l.startsWith(u"• Memory:"); });
        },
        QStringLiteral("the memory's answer")))
        << historique().toStdString();
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 870), QStringLiteral("the window at rest")));
    photo(QStringLiteral("PhrasesSuggerees-memoire"));
    rienDIncompris();
}

TEST_F(PhrasesSuggerees, CloseAllExceptMerlinThenCloseAll)
{
    etape(QStringLiteral("two agents opened through the door"));
    const QString merlin = ouvrirParLaPorte(QStringLiteral("claude"), QStringLiteral("Faux agent pret"));
    ASSERT_FALSE(merlin.isEmpty());
    const QString second = ouvrirParLaPorte(QStringLiteral("claude"), QStringLiteral("Faux agent pret"));
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(attendreQue([&] { return noms().size() == 2; }, QStringLiteral("two agents listed")));

    etape(QStringLiteral("« close all except ") + merlin + QStringLiteral(" »: only ") + merlin + " stays");
    commander(QStringLiteral("close all except ") + merlin);
    ASSERT_TRUE(attendreQue([&] { return noms() == QStringList{merlin}; }, merlin + QStringLiteral(" alone")))
        << noms().join(u',').toStdString() << "\n"
        << historique().toStdString();
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 870), QStringLiteral("the window at rest")));
    photo(QStringLiteral("PhrasesSuggerees-sauf"));

    etape(QStringLiteral("« close all »: the canvas is empty"));
    commander(QStringLiteral("close all"));
    ASSERT_TRUE(attendreQue([&] { return noms().isEmpty(); }, QStringLiteral("no agent left")))
        << noms().join(u',').toStdString() << "\n"
        << historique().toStdString();
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 870), QStringLiteral("the window at rest")));
    photo(QStringLiteral("PhrasesSuggerees-tout"));
    rienDIncompris();
}

} // namespace
