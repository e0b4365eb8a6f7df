// The built cockpit under Xvfb announces aloud that an agent has finished. The agent is the fake
// `claude`; its status hooks are the commands the cockpit wrote into its settings file, run as
// claude runs them. What the system voice says is recorded by speech-dispatcher itself: the
// test's home gives it an output module that writes each line to a file instead of speaking.

#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AnnonceBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        installerAgents({"claude"});
        enregistrerLaVoix();
        surEcranX();
        if (IsSkipped())
            return;
        demarrer();
        ctl({QStringLiteral("commande"), QStringLiteral("remets les fenêtres")});
    }

    // The lines the system voice said about an agent finishing.
    QStringList finsDites() const { return ditsParLaVoix().filter(QStringLiteral(" a fini")); }
};

TEST_F(AnnonceBoutEnBout, AnAgentThatFinishesIsAnnouncedAloudOnce)
{
    touches({"key", "ctrl+t"});
    QString session, premier;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            session = tmux({"ls", "-F", "#S"}).trimmed();
            const QStringList f = QDir(journal).entryList({"*.jsonl"}, QDir::Files);
            premier = f.isEmpty() ? QString() : journal + u'/' + f.first();
            // The agent creates its journal before it writes the line: wait for the whole line.
            return !session.isEmpty() && !premier.isEmpty() && wxtest::lireFichier(premier).contains('\n');
        },
        20000));
    // The agent's first line holds the arguments the cockpit started it with.
    const QJsonArray argv =
        QJsonDocument::fromJson(wxtest::lireFichier(premier).split('\n').first()).object().value("argv").toArray();
    QString fichierReglages;
    for (qsizetype i = 0; i + 1 < argv.size(); ++i)
        if (argv.at(i).toString() == "--settings")
            fichierReglages = argv.at(i + 1).toString();
    ASSERT_FALSE(fichierReglages.isEmpty()) << QJsonDocument(argv).toJson().toStdString();
    const QJsonObject reglages = QJsonDocument::fromJson(wxtest::lireFichier(fichierReglages)).object();

    // The user's prompt starts the work, the agent writes for a while, then stops.
    ASSERT_TRUE(crochet(reglages, "UserPromptSubmit"));
    tmux({"send-keys", "-t", session, "travaille", "Enter"});
    ASSERT_TRUE(wxtest::attendre([&] { return ctl({"etat"}).contains("travaille"); }, 15000))
        << ctl({"etat"}).toStdString();
    // The announcements sample the agents every 2 s and nothing outside shows a sample: the
    // agent works long enough for two of them to see it.
    QTest::qWait(4500);
    EXPECT_TRUE(finsDites().isEmpty()) << finsDites().join(" | ").toStdString();
    ASSERT_TRUE(crochet(reglages, "Stop"));
    tmux({"send-keys", "-t", session, "fini", "Enter"});

    // Settled (3 s of an exact status) and quiet (2 s), then said once by the system voice.
    const bool dite = wxtest::attendre([&] { return !finsDites().isEmpty(); }, 30000);
    photo(QStringLiteral("annonce-agent-fini.png"));
    ASSERT_TRUE(dite) << ctl({"etat"}).toStdString();
    const QStringList fins = finsDites();
    ASSERT_EQ(fins.size(), 1) << fins.join(" | ").toStdString();
    const QString nom = fins.first().section(u' ', 0, 0);
    EXPECT_TRUE(fins.first().startsWith(nom + " a fini")) << fins.first().toStdString();
    EXPECT_TRUE(ctl({"etat"}).contains(nom + " au repos")) << ctl({"etat"}).toStdString();
}

} // namespace
