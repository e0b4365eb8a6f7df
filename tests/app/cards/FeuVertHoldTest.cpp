// The one keyboard go-ahead of the green-light rows, on a clock that moves only when told:
// which Return events it takes, and what a held Ctrl+Return does over time.
#include "cards/FeuVertHold.h"

#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"
#include "support/HorlogeSimulee.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

using Type = ToucheClavier::Type;

ToucheClavier retour(Type type, bool ctrl, bool repetition = false, unsigned long horodatage = 0)
{
    ToucheClavier t;
    t.type = type;
    t.code = ClavierMac::toucheRetour;
    t.commande = ctrl;
    t.repetition = repetition;
    t.horodatage = horodatage;
    return t;
}

class FeuVertHoldTest : public ::testing::Test {
protected:
    void armer()
    {
        hold.activate(horloge.maintenant(), [this] { ++confirmations; });
    }
    bool appuyer(bool ctrl = true, bool repetition = false, bool texte = false)
    {
        return hold.touche(retour(Type::appui, ctrl, repetition), false, texte);
    }
    bool relacher(bool ctrl = true, bool repetition = false)
    {
        return hold.touche(retour(Type::relache, ctrl, repetition), false, false);
    }
    // A fresh row, past its guard, and Ctrl+Return pressed at that window-system time.
    void armerPuisAppuyer(unsigned long horodatage)
    {
        confirmations = 0;
        armer();
        horloge.avancer(300ms);
        hold.touche(retour(Type::appui, true, false, horodatage), false, false);
    }

    wxtest::HorlogeSimulee horloge;
    FeuVertHold hold{horloge};
    int confirmations = 0;
};

} // namespace

// Which key events the hold takes from the window, and which it lets through.
TEST_F(FeuVertHoldTest, ReturnIsTakenOnlyWhileArmedAndNeverFromATerminalOrATypedBareReturn)
{
    struct Cas {
        const char *quoi;
        bool arme;
        ToucheClavier touche;
        bool terminal;
        bool texte;
        bool prise;
    };
    ToucheClavier autre = retour(Type::appui, true);
    autre.code = ClavierMac::toucheK;
    ToucheClavier modificateur = retour(Type::modificateurs, true);
    const Cas cas[] = {
        {"nothing armed: Ctrl+Return goes on", false, retour(Type::appui, true), false, false, false},
        {"nothing armed: Return goes on", false, retour(Type::appui, false), false, false, false},
        {"armed: Ctrl+Return is the hold's", true, retour(Type::appui, true), false, false, true},
        {"armed: a bare Return reaches no button", true, retour(Type::appui, false), false, false, true},
        {"armed: a bare Return typed in a text field sends it", true, retour(Type::appui, false), false, true, false},
        {"armed: Ctrl+Return in a text field is still the hold's", true, retour(Type::appui, true), false, true, true},
        {"armed: a terminal keeps its Ctrl+Return", true, retour(Type::appui, true), true, false, false},
        {"armed: a terminal keeps its Return", true, retour(Type::appui, false), true, false, false},
        {"armed: an auto-repeat is swallowed", true, retour(Type::appui, true, true), false, false, true},
        {"armed: the release is the hold's", true, retour(Type::relache, true), false, false, true},
        {"armed: another key goes on", true, autre, false, false, false},
        {"armed: a modifier change goes on", true, modificateur, false, false, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        FeuVertHold h{horloge};
        if (c.arme)
            h.activate(horloge.maintenant(), [] {});
        EXPECT_EQ(h.prend(c.touche, c.terminal, c.texte), c.prise);
        EXPECT_EQ(h.touche(c.touche, c.terminal, c.texte), c.prise);
        h.deactivate();
    }
}

// A press before the guard's 0.3 s starts nothing, however long it lasts; a fresh press does.
TEST_F(FeuVertHoldTest, APressTooSoonAfterTheRowShowsIsIgnoredUntilPressedAgain)
{
    armer();
    horloge.avancer(200ms);
    EXPECT_TRUE(appuyer());
    EXPECT_FALSE(hold.tient());
    horloge.avancer(1000ms);
    EXPECT_EQ(confirmations, 0);
    EXPECT_EQ(hold.progress(), 0);
    EXPECT_TRUE(appuyer(true, true)) << "an auto-repeat is no fresh press";
    horloge.avancer(1000ms);
    EXPECT_EQ(confirmations, 0);

    relacher();
    appuyer();
    EXPECT_TRUE(hold.tient());
    horloge.avancer(520ms);
    EXPECT_EQ(confirmations, 1);
}

// Released early, the fill drops and nothing runs; held to the end, the action runs once,
// after the fill has reset, and keeping the keys down does not run it again.
TEST_F(FeuVertHoldTest, OnlyAHoldOfHalfASecondConfirmsAndOnlyOnce)
{
    struct Cas {
        std::chrono::milliseconds tenue;
        int confirmations;
    };
    for (const Cas c : {Cas{400ms, 0}, Cas{490ms, 0}, Cas{520ms, 1}, Cas{600ms, 1}, Cas{3000ms, 1}}) {
        SCOPED_TRACE(c.tenue.count());
        confirmations = 0;
        double avantRelache = -1;
        hold.activate(horloge.maintenant(), [&] {
            ++confirmations;
            EXPECT_EQ(hold.progress(), 0) << "the fill resets before the action";
            EXPECT_FALSE(hold.tient());
        });
        horloge.avancer(300ms);
        appuyer();
        horloge.avancer(c.tenue - 10ms);
        avantRelache = hold.progress();
        // X11's auto-repeat: a release and a press, both marked as repeats, while held.
        relacher(true, true);
        appuyer(true, true);
        horloge.avancer(10ms);
        relacher();
        EXPECT_EQ(confirmations, c.confirmations);
        EXPECT_EQ(hold.progress(), 0);
        if (c.confirmations == 0) {
            EXPECT_NEAR(avantRelache, double((c.tenue - 10ms).count()) / 500, 0.04) << "the fill grew with the hold";
        }
        horloge.avancer(1000ms);
        EXPECT_EQ(confirmations, c.confirmations);
        hold.deactivate();
    }
}

// Letting go of Ctrl alone does not stop a hold; only Return's release does, and a Return
// auto-repeat without Ctrl stays the hold's even in a text field.
TEST_F(FeuVertHoldTest, ReleasingCtrlKeepsTheHoldGoing)
{
    armer();
    horloge.avancer(400ms);
    appuyer();
    horloge.avancer(100ms);
    EXPECT_FALSE(hold.touche(retour(Type::modificateurs, false), false, false));
    EXPECT_TRUE(appuyer(false, true, true));
    horloge.avancer(420ms);
    EXPECT_EQ(confirmations, 1);
}

// An auto-repeat X11 failed to mark: its release and press share the server's time. The pair
// leaves the hold going; a release with no press at its time ends it, and the hold that
// reaches half a second while such a release is pending does not confirm.
TEST_F(FeuVertHoldTest, AnAutoRepeatLeftUnmarkedKeepsTheHoldAndARealReleaseStillEndsIt)
{
    struct Cas {
        const char *quoi;
        std::optional<unsigned long> appuiApres; // the server time of the press after the release
        int confirmations;
    };
    const Cas cas[] = {
        {"a press at the release's time: a repeat", 4490, 1},
        {"a press at another time: released, then a new hold", 4491, 0},
        {"no press: released", std::nullopt, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        armerPuisAppuyer(4000);
        horloge.avancer(490ms);
        EXPECT_TRUE(hold.touche(retour(Type::relache, true, false, 4490), false, false));
        if (c.appuiApres) {
            EXPECT_TRUE(hold.touche(retour(Type::appui, true, false, *c.appuiApres), false, false));
        }
        horloge.avancer(20ms);
        EXPECT_EQ(confirmations, 0) << "no confirmation while the release may be real";
        horloge.avancer(100ms);
        // The next repeat, stamped past half a second of the first press.
        hold.touche(retour(Type::relache, true, true, 4530), false, false);
        hold.touche(retour(Type::appui, true, true, 4530), false, false);
        EXPECT_EQ(confirmations, c.confirmations);
        hold.deactivate();
    }
}

// Stamped keys are judged by their stamps, not by when a busy event loop reads them: a release
// stamped before half a second confirms nothing however late it comes, and once the clock's
// fill is full the next Return stamped past half a second confirms, once.
TEST_F(FeuVertHoldTest, StampedKeysAreJudgedByTheirOwnTimes)
{
    struct Evenement {
        Type type;
        bool repetition;
        unsigned long horodatage;
    };
    struct Cas {
        const char *quoi;
        std::chrono::milliseconds lu; // when the events are read, on the hold's clock
        std::vector<Evenement> evenements;
        int confirmations;
    };
    const Cas cas[] = {
        {"released at 0.4 s, read at 0.7 s", 700ms, {{Type::relache, false, 1400}}, 0},
        {"released at 0.4 s, read at 3 s", 3000ms, {{Type::relache, false, 1400}}, 0},
        {"repeats until 0.46 s, then released, read late", 900ms,
         {{Type::relache, true, 1460}, {Type::appui, true, 1460}, {Type::relache, false, 1480}}, 0},
        {"a repeat at 0.52 s", 700ms, {{Type::relache, true, 1520}, {Type::appui, true, 1520}}, 1},
        {"an unmarked repeat at 0.52 s", 700ms, {{Type::relache, false, 1520}, {Type::appui, false, 1520}}, 1},
        {"released at 0.6 s", 700ms, {{Type::relache, false, 1600}}, 1},
        {"released at 0.55 s, read while the clock's fill is at 0.3 s", 150ms, {{Type::relache, false, 1550}}, 1},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        armerPuisAppuyer(1000);
        horloge.avancer(c.lu);
        EXPECT_EQ(confirmations, 0) << "the clock alone confirms no stamped hold";
        if (c.lu >= 500ms) {
            EXPECT_EQ(hold.progress(), 1);
        }
        for (const Evenement &e : c.evenements)
            EXPECT_TRUE(hold.touche(retour(e.type, true, e.repetition, e.horodatage), false, false));
        horloge.avancer(1000ms);
        EXPECT_EQ(confirmations, c.confirmations);
        if (c.confirmations == 0) {
            EXPECT_FALSE(hold.tient());
            EXPECT_EQ(hold.progress(), 0);
        }
        hold.deactivate();
    }
}

// The row shown last owns the go-ahead; a row leaving disarms it for every row.
TEST_F(FeuVertHoldTest, TheLastRowShownOwnsTheHoldAndAnyRowLeavingDisarmsIt)
{
    QStringList confirmes;
    hold.activate(horloge.maintenant(), [&] { confirmes << "premiere"; });
    horloge.avancer(100ms);
    hold.activate(horloge.maintenant(), [&] { confirmes << "seconde"; });
    horloge.avancer(250ms);
    appuyer();
    EXPECT_FALSE(hold.tient()) << "the guard counts from the row shown last";
    relacher();
    horloge.avancer(100ms);
    appuyer();
    horloge.avancer(520ms);
    relacher();
    EXPECT_EQ(confirmes, QStringList{"seconde"});

    appuyer();
    horloge.avancer(200ms);
    hold.deactivate();
    EXPECT_EQ(hold.progress(), 0);
    horloge.avancer(1000ms);
    EXPECT_FALSE(appuyer()) << "disarmed: Return reaches the application";
    EXPECT_EQ(confirmes, QStringList{"seconde"});
}

// The clicks and Escape of a row: nothing before 0.3 s, the action from then on.
TEST_F(FeuVertHoldTest, TheRowsGuardOpensAtThreeTenthsOfASecond)
{
    const QDateTime montre = horloge.maintenant();
    struct Cas {
        std::optional<QDateTime> apparition;
        int apresMs;
        bool ouverte;
    };
    for (const Cas &c : {Cas{std::nullopt, 5000, false}, Cas{montre, 0, false}, Cas{montre, 100, false},
                        Cas{montre, 299, false}, Cas{montre, 300, true}, Cas{montre, 400, true}}) {
        SCOPED_TRACE(c.apresMs);
        EXPECT_EQ(FeuVertHold::apresLaGarde(c.apparition, montre.addMSecs(c.apresMs)), c.ouverte);
    }
}
