// The waits' patterns are looked for off the GUI thread, each look within a time budget.
#include "app/door/JugeMotifs.h"
#include "support/Attente.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;
using Constat = JugeMotifs::Constat;

// A pattern whose look costs about a second on this screen: letters, digits and blanks in
// a row, with a "z" after them only at the very end.
const QString couteux = QStringLiteral("(\\pL|\\pN|\\s){150}z");
QString ecranLourd(bool finitParZ)
{
    return QStringLiteral("ab c").repeated(12500) + (finitParZ ? QStringLiteral("z") : QString());
}

struct Regard {
    std::shared_ptr<std::optional<Constat>> constat = std::make_shared<std::optional<Constat>>();
    bool lance = false;
};

Regard regarder(JugeMotifs &juge, const QString &id, const QString &motif, const QString &ecran)
{
    Regard r;
    r.lance = juge.juger(id, *AttenteJuge::compiler(motif), ecran, [constat = r.constat](Constat i) { *constat = i; });
    return r;
}

} // namespace

TEST(JugeMotifs, SaysWhetherTheScreenShowsThePatternWithinItsBudget)
{
    struct Cas {
        const char *nom;
        std::chrono::milliseconds budget;
        QString motif;
        QString ecran;
        Constat attendue;
    };
    const Cas cas[] = {
        {"shown", 10s, QStringLiteral("tests? passed"), QStringLiteral("> make\n12 TESTS PASSED\n> "), Constat::trouve},
        {"not shown", 10s, QStringLiteral("tests? passed"), QStringLiteral("3 tests failed"), Constat::absent},
        {"costly, shown, within budget", 60s, couteux, ecranLourd(true), Constat::trouve},
        {"costly, shown, past budget", 1ms, couteux, ecranLourd(true), Constat::horsBudget},
        {"costly, not shown, past budget", 1ms, couteux, ecranLourd(false), Constat::horsBudget},
    };
    for (const Cas &c : cas) {
        JugeMotifs juge(c.budget);
        const Regard r = regarder(juge, QStringLiteral("attente.1"), c.motif, c.ecran);
        ASSERT_TRUE(r.lance) << c.nom;
        ASSERT_TRUE(wxtest::attendre([&] { return r.constat->has_value(); }, 60000)) << c.nom;
        EXPECT_EQ(**r.constat, c.attendue) << c.nom;
        EXPECT_FALSE(juge.enCours(QStringLiteral("attente.1"))) << c.nom;
    }
}

TEST(JugeMotifs, TheGuiThreadRunsOnWhileAPatternIsLookedFor)
{
    JugeMotifs juge(60s);
    const Regard premier = regarder(juge, QStringLiteral("attente.1"), couteux, ecranLourd(true));
    ASSERT_TRUE(premier.lance);
    EXPECT_FALSE(premier.constat->has_value()); // the outcome comes through the event loop

    // A wait gets one look at a time; another wait has its own.
    EXPECT_TRUE(juge.enCours(QStringLiteral("attente.1")));
    EXPECT_FALSE(regarder(juge, QStringLiteral("attente.1"), couteux, ecranLourd(true)).lance);
    const Regard autre = regarder(juge, QStringLiteral("attente.2"), QStringLiteral("passed"), QStringLiteral("passed"));
    ASSERT_TRUE(autre.lance);

    // The GUI thread's timers fire, and the cheap look comes back, each on its own; which of the
    // two looks ends first is the scheduler's business on a loaded machine.
    bool minuterie = false;
    QTimer::singleShot(0, [&] { minuterie = true; });
    ASSERT_TRUE(wxtest::attendre([&] { return minuterie && autre.constat->has_value(); }, 60000));
    EXPECT_EQ(**autre.constat, Constat::trouve);
    ASSERT_TRUE(wxtest::attendre([&] { return premier.constat->has_value(); }, 60000));
    EXPECT_EQ(**premier.constat, Constat::trouve);
    EXPECT_TRUE(regarder(juge, QStringLiteral("attente.1"), QStringLiteral("x"), QStringLiteral("x")).lance);
}

TEST(JugeMotifs, AJudgeEndedDuringALookCallsNobody)
{
    auto constat = std::make_shared<std::optional<Constat>>();
    {
        JugeMotifs juge(60s);
        ASSERT_TRUE(juge.juger(QStringLiteral("attente.1"), *AttenteJuge::compiler(couteux), ecranLourd(true),
                               [constat](Constat i) { *constat = i; }));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(constat->has_value());
}
