// The built cockpit under Xvfb at 1440 × 900 in French, with the fake agent as `claude`: its
// chat face read from the transcript the test writes as claude would, the approval panel of a
// prompt drawn on its screen, and the opt-in journal and ACP windows. Each state is photographed
// into build/artefacts.

#include "transcripts/CibleJournal.h"

#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

QByteArray ligne(const QString &json) { return json.toUtf8() + '\n'; }

// What claude writes for one turn: the user, its thinking, an edit, then its answer.
QByteArray tour()
{
    return ligne(R"({"type":"user","message":{"content":"lance les tests"}})") +
           ligne(R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"Je regarde les tests."}]}})") +
           ligne(R"({"type":"assistant","message":{"usage":{"input_tokens":12000},"content":[{"type":"tool_use","id":"e1","name":"Edit","input":{"file_path":"/w/main_app.py"}}]}})") +
           ligne(R"({"type":"assistant","message":{"content":[{"type":"text","text":"C'est corrigé :\n```py\ndef f(x):\n    return x + 1\n```\nLes **tests** passent."}]}})");
}

// The chat button of the one card that fills the canvas. The header band ends with its light
// grey marks: the chat button, then (past the amber status badge, when there is one) enlarge,
// pin and close. None until all four are drawn.
QPoint boutonChat(const QImage &image)
{
    const auto gris = [](QRgb p) {
        return qGray(p) > 80 && std::abs(qRed(p) - qBlue(p)) < 40 && std::abs(qRed(p) - qGreen(p)) < 40;
    };
    QList<std::pair<int, int>> marques; // first and last column
    for (int x = image.width() - 300; x < image.width() - 20; ++x) {
        bool marque = false;
        for (int y = 62; y < 86 && !marque; ++y)
            marque = gris(image.pixel(x, y));
        if (marque && (marques.isEmpty() || x > marques.last().second + 3))
            marques.push_back({x, x});
        else if (marque)
            marques.last().second = x;
    }
    if (marques.size() != 4)
        return {};
    return {(marques.first().first + marques.first().second) / 2, 74};
}

// Pixels of a colour family inside a rectangle.
int compter(const QImage &image, const QRect &zone, const std::function<bool(QColor)> &famille)
{
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom() && y < image.height(); ++y)
        for (int x = zone.left(); x <= zone.right() && x < image.width(); ++x)
            n += famille(QColor(image.pixel(x, y))) ? 1 : 0;
    return n;
}
// tmux's green as the terminal draws it in the theme's own ANSI colours (night: 61, 209, 138).
bool vert(QColor c) { return c.green() > 180 && c.red() < 100 && c.blue() < c.green() - 50; }
bool vertClaude(QColor c) { return c.green() > 120 && c.green() > c.red() + 60 && c.green() > c.blue() + 30; }
bool violet(QColor c) { return c.blue() > 170 && c.red() > 90 && c.green() < 120; }
bool ambre(QColor c) { return c.red() > 180 && c.green() > 110 && c.green() < 210 && c.blue() < 100; }

class ConversationsBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        installerAgents({"claude"});
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        surEcranX();
    }

    // Past the welcome.
    void ouvrir()
    {
        demarrer();
        ctl({QStringLiteral("commande"), QStringLiteral("remets les fenêtres")});
    }
    // Opens one claude terminal; gives its tmux session and the transcript its record names.
    std::pair<QString, QString> ouvrirClaude()
    {
        touches({"key", "ctrl+t"});
        QString session, transcript;
        wxtest::attendre(
            [&] {
                session = tmux({"ls", "-F", "#S"}).trimmed();
                const auto l = CibleJournal::lu(CibleJournal::contenu(support(), "term.1"));
                transcript = l ? l->chemin : QString();
                return !session.isEmpty() && !transcript.isEmpty();
            },
            20000);
        return {session, transcript};
    }
};

TEST_F(ConversationsBoutEnBout, TheChatFaceAndItsApprovalPanel)
{
    ouvrir();
    const auto [session, transcript] = ouvrirClaude();
    ASSERT_FALSE(transcript.isEmpty());
    // The cockpit's sessions draw no tmux status line; this one gets tmux's green line back, so
    // that the terminal face is known by the green band along the card's bottom.
    tmux({"set", "-t", session, "status", "on"});
    QDir().mkpath(QFileInfo(transcript).path());
    wxtest::ecrireFichier(transcript, tour());
    ASSERT_TRUE(wxtest::attendre([&] { return ctl({"etat"}).contains("au repos"); }, 20000));
    QImage terminal;
    QPoint chat;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const QPoint avant = chat;
            chat = boutonChat(terminal = photo("conversation-terminal.png"));
            return !chat.isNull() && chat == avant;
        },
        15000));
    // The terminal face: the green status line turned on above, along the card's bottom.
    const QRect basDeCarte(20, 770, 1380, 24), panneau(20, 640, 1180, 120);
    EXPECT_GT(compter(terminal, basDeCarte, vert), 2000);
    cliquer(chat);
    QImage face;
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            face = photo("conversation-face.png");
            if (compter(face, basDeCarte, vert) < 50)
                return true;
            // The terminal face still whole with its button elsewhere: the header moved under the
            // pointer (the status badge came or went after the button was found). Click it where
            // it is now.
            const QPoint ici = boutonChat(face);
            if (compter(face, basDeCarte, vert) > 2000 && !ici.isNull() && std::abs(ici.x() - chat.x()) > 4) {
                chat = ici;
                cliquer(chat);
            }
            return false;
        },
        15000))
        << "the chat face replaces the terminal";
    EXPECT_EQ(compter(face, panneau, ambre), 0) << "no approval panel yet";

    // A prompt drawn on the agent's screen: the panel comes up over the field, in amber.
    tmux({"send-keys", "-t", session, "demande", "Enter"});
    ASSERT_TRUE(wxtest::attendre([&] { return tmux({"capture-pane", "-p", "-t", session}).contains("Enter to select"); }, 15000))
        << tmux({"capture-pane", "-p", "-t", session}).toStdString();
    // Photographed once it has stopped growing. Each look is a screenshot of the software-drawn
    // screen: a loaded machine takes seconds over a few of them.
    int avant = -1;
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            const int n = compter(photo("conversation-approbation.png"), panneau, ambre);
            return n > 200 && std::exchange(avant, n) == n;
        },
        30000));
}

// The opt-in windows on the canvas: claude's journal, following the newest transcript, and the
// conversation with an agent over the Agent Client Protocol (the stand-in of the tests).
TEST_F(ConversationsBoutEnBout, TheOptInWindows)
{
    wxtest::ecrireFichier(maison + "/.config/Wexmoor/Wexmoor.json", R"({"spike.claude": true, "spike.acp": true})");
    const QString projet = maison + "/projet";
    QDir().mkpath(projet);
    env.insert("SPIKE_ACP_BIN", wxtest::fixture("transcripts/faux-acp.py"));
    env.insert("SPIKE_ACP_CWD", projet);
    env.insert("FAUX_ACP_JOURNAL", maison + "/acp.jsonl");
    // Where claude writes it under the cockpit's home, not this process's.
    wxtest::ecrireFichier(maison + "/.claude/projects/" + CibleJournal::dossierProjet(projet) +
                              "/0f8fad5b-d9cb-469f-a165-70867728950e.jsonl",
                          tour());
    ouvrir();
    // The ACP window starts its agent the first time it shows: the opening reaches the stand-in.
    EXPECT_TRUE(wxtest::attendre([&] { return wxtest::lireFichier(maison + "/acp.jsonl").contains("session/new"); }, 20000));
    // The windows' marks at the top left of the one in front: claude's journal in green.
    const QRect marque(55, 205, 30, 25);
    QImage avant;
    EXPECT_TRUE(wxtest::attendre([&] { return compter(avant = photo("fenetres-optionnelles.png"), marque, vertClaude) > 30; }, 10000));
    EXPECT_EQ(compter(avant, marque, violet), 0);
    // With no stored place both windows stand at the default point, the journal over the ACP
    // window: its header dragged aside shows the other.
    xdo({"mousemove", "400", "216", "mousedown", "1"});
    for (int x = 450; x <= 1100; x += 50)
        xdo({"mousemove", QString::number(x), "216"});
    xdo({"mouseup", "1"});
    EXPECT_TRUE(wxtest::attendre([&] { return compter(photo("fenetres-optionnelles-ecartees.png"), marque, violet) > 30; }, 10000))
        << "the ACP window's mark, in the orchestrator's violet";
}

// The ACP window's agent writing as fast as it can, in short answer pieces (for 10 s) or in one
// line that never ends (until it has written it all, and 2 s more): the cockpit keeps answering
// its door and its memory stays bounded meanwhile.
struct Flot {
    const char *debit;
    bool jusquAuBout;
};
class ConversationsSousUnFlot : public ConversationsBoutEnBout, public ::testing::WithParamInterface<Flot> {};

TEST_P(ConversationsSousUnFlot, TheCockpitKeepsAnsweringWhileTheACPAgentFloodsIt)
{
    wxtest::ecrireFichier(maison + "/.config/Wexmoor/Wexmoor.json", R"({"spike.acp": true})");
    const QString projet = maison + "/projet";
    QDir().mkpath(projet);
    env.insert("SPIKE_ACP_BIN", wxtest::fixture("transcripts/faux-acp.py"));
    env.insert("SPIKE_ACP_CWD", projet);
    env.insert("FAUX_ACP_JOURNAL", maison + "/acp.jsonl");
    env.insert("FAUX_ACP_DEBIT", GetParam().debit);
    const QString fini = maison + "/acp-fini";
    env.insert("FAUX_ACP_FINI", fini);
    ouvrir();
    const qint64 avant = wxtest::memoireResidente(cockpit.processId());
    ASSERT_TRUE(wxtest::attendre(
        [&] { return wxtest::lireFichier(maison + "/acp.jsonl").contains("session/new"); }, 20000));
    qint64 pointe = avant, lenteMax = 0;
    int reponses = 0;
    QElapsedTimer duree;
    duree.start();
    qint64 bout = GetParam().jusquAuBout ? 60000 : 10000;
    while (duree.elapsed() < bout) {
        if (GetParam().jusquAuBout && bout == 60000 && QFileInfo::exists(fini))
            bout = duree.elapsed() + 2000;
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(appel({QStringLiteral("etat")}, 20000).code, 0);
        lenteMax = std::max(lenteMax, t.elapsed());
        ++reponses;
        pointe = std::max(pointe, wxtest::memoireResidente(cockpit.processId()));
        QTest::qWait(100);
    }
    photo(QStringLiteral("conversation-acp-flot-") +
          QString::fromLatin1(GetParam().debit).section(u':', 0, 0) + ".png");
    if (GetParam().jusquAuBout) {
        EXPECT_TRUE(QFileInfo::exists(fini)) << "the agent wrote it all";
    }
    EXPECT_LT(lenteMax, 2000) << "the slowest answer of the door, in ms, of " << reponses;
    EXPECT_LT(pointe - avant, 300 * 1024 * 1024) << "bytes of memory taken";
}

INSTANTIATE_TEST_SUITE_P(Flots, ConversationsSousUnFlot,
                         ::testing::Values(Flot{"flot:2000000", false}, Flot{"sans-fin:400", true}));

} // namespace
