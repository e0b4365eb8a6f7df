#include "journeys/Parcours.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

// What the cockpit says of its agents stays true to what they do: an agent that sits at its
// prompt is idle and nobody hears it "has finished"; a working line makes it working, and it is
// idle again once it finishes; its summary moves on from "is starting"; the line that
// confirmed an order goes after its few seconds, whatever came in between.
namespace {

class Etats : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude", "codex"}); }

    // Opens an agent of that tool through the door; its call sign once its prompt shows.
    QString ouvrir(const QString &cli)
    {
        QStringList connus;
        for (const auto &[n, t] : agents())
            connus << n;
        const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), cli});
        EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
        return nouvelAgent(connus);
    }

    // The user types a line into the agent's card.
    void dire(const QString &nom, const QString &ligne)
    {
        c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), tmuxDe(nom), ligne, QStringLiteral("Enter")});
    }

    // The history lines that say an agent finished and name `nom`.
    QStringList finsDe(const QString &nom)
    {
        QStringList l;
        for (const QString &h : c().historique())
            if (h.contains(nom) && (h.contains(QStringLiteral(" a fini")) || h.contains(QStringLiteral(" ont fini"))))
                l << h;
        return l;
    }

    // Whether the confirmation of the last order shows above the console: its green tick.
    bool confirmationVisible()
    {
        const QImage ecran = photo(QStringLiteral("Etats-bandeau"));
        if (ecran.isNull())
            return false;
        int verts = 0;
        for (int y = 740; y < 805; ++y)
            for (int x = 520; x < 920; ++x) {
                const QColor p = ecran.pixelColor(x, y);
                if (p.green() > 150 && p.green() > p.red() + 60 && p.green() > p.blue() + 40)
                    ++verts;
            }
        return verts > 12;
    }

    // « ouvre claude » typed in the console; the new agent's call sign once its order is
    // confirmed above the console (`s_vue` counts from then).
    QString ouvrirParLaConsole()
    {
        QStringList connus;
        for (const auto &[n, t] : agents())
            connus << n;
        etape(QStringLiteral("« ouvre claude » typed in the console: the order is confirmed above it"));
        commander(QStringLiteral("ouvre claude"));
        if (!attendreQue([&] { return confirmationVisible(); }, QStringLiteral("the confirmation shown")))
            return {};
        s_vue.start();
        QString nom;
        attendreQue(
            [&] {
                for (const auto &[n, t] : agents())
                    if (!connus.contains(n))
                        nom = n;
                return !nom.isEmpty();
            },
            QStringLiteral("the new agent in the door's list"));
        return nom;
    }

    static inline QString s_claude, s_codex;
    static inline QElapsedTimer s_vue;
};

TEST_F(Etats, ANewAgentIsIdleAtItsPromptAndItsSummaryMovesOn)
{
    passerAccueil();
    etape(QStringLiteral("a claude and a codex opened through the door"));
    s_claude = ouvrir(QStringLiteral("claude"));
    s_codex = ouvrir(QStringLiteral("codex"));
    ASSERT_FALSE(s_claude.isEmpty());
    ASSERT_FALSE(s_codex.isEmpty());

    for (const QString &nom : {s_claude, s_codex}) {
        etape(nom + QStringLiteral(" sits at its prompt: the door says idle"));
        ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle"); },
                                nom + QStringLiteral(" idle at its prompt")));
        etape(nom + QStringLiteral("'s summary moves on from « démarre dans »"));
        QString resume;
        EXPECT_TRUE(attendreQue(
            [&] {
                resume = c().ctl({QStringLiteral("resumer"), nom});
                return resume.contains(QStringLiteral("Faux agent pret"));
            },
            nom + QStringLiteral("'s summary telling what its screen shows")))
            << resume.toStdString();
        EXPECT_FALSE(resume.contains(QStringLiteral("démarre"))) << resume.toStdString();
    }
    // Both cards idle: no comet, the pill says so on the back face.
    photo(QStringLiteral("Etats-au-repos"));
}

TEST_F(Etats, AWorkingLineMakesItWorkingAndItIsIdleAgainOnceItFinishes)
{
    ASSERT_FALSE(s_claude.isEmpty());
    etape(QStringLiteral("no agent was said to have finished only for opening"));
    for (const QString &nom : {s_claude, s_codex})
        EXPECT_TRUE(finsDe(nom).isEmpty()) << finsDe(nom).join(QStringLiteral(" | ")).toStdString();
    for (const QString &nom : {s_claude, s_codex}) {
        etape(nom + QStringLiteral(" is told « travaille »: its working line shows"));
        dire(nom, QStringLiteral("travaille"));
        EXPECT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("travaille"); },
                                nom + QStringLiteral(" working")));
        photo(QStringLiteral("Etats-travaille-") + nom);
        etape(nom + QStringLiteral(" is told « fini »: it finishes and sits at its prompt again"));
        dire(nom, QStringLiteral("fini"));
        EXPECT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle"); },
                                nom + QStringLiteral(" idle again after its work")));
    }

    etape(QStringLiteral("each agent is said to have finished once, for the work it did, never for opening"));
    EXPECT_TRUE(attendreQue([&] { return !finsDe(s_claude).isEmpty() && !finsDe(s_codex).isEmpty(); },
                            QStringLiteral("the finish of both agents in the history")))
        << c().historique().join(QStringLiteral(" | ")).toStdString();
    for (const QString &nom : {s_claude, s_codex})
        EXPECT_EQ(finsDe(nom).size(), 1) << nom.toStdString() << ": "
                                         << finsDe(nom).join(QStringLiteral(" | ")).toStdString();
}

TEST_F(Etats, TheConfirmationOfAnOrderGoesAfterItsFewSecondsWhateverCameBetween)
{
    const QString nom = ouvrirParLaConsole();
    ASSERT_FALSE(nom.isEmpty());
    etape(QStringLiteral("a toast about ") + nom + QStringLiteral(" comes meanwhile"));
    c().ctl({QStringLiteral("resumer"), nom});
    etape(QStringLiteral("the confirmation goes within its five seconds"));
    // Five seconds from the moment it was seen, and some more for the frame that clears it.
    EXPECT_TRUE(attendreQue([&] { return !confirmationVisible(); }, QStringLiteral("the confirmation gone"),
                            std::max<int>(0, 7000 - int(s_vue.elapsed()))));
    const auto fermeture = c().appel({QStringLiteral("fermer"), nom});
    EXPECT_EQ(fermeture.code, 0) << fermeture.texte.toStdString();
}

TEST_F(Etats, TheConfirmationAboutAnAgentGoesWhenTheAgentIsClosed)
{
    const QString nom = ouvrirParLaConsole();
    ASSERT_FALSE(nom.isEmpty());
    etape(nom + QStringLiteral(" closed while its confirmation shows"));
    const auto fermeture = c().appel({QStringLiteral("fermer"), nom});
    EXPECT_EQ(fermeture.code, 0) << fermeture.texte.toStdString();
    etape(QStringLiteral("the confirmation goes with it, before its five seconds are over"));
    EXPECT_TRUE(attendreQue([&] { return !confirmationVisible(); }, QStringLiteral("the confirmation gone"),
                            std::max<int>(1000, 4000 - int(s_vue.elapsed()))));
}

} // namespace
