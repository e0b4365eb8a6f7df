#include "app/canvas/CanvasDeTest.h"

#include "shell/AgentFeedStore.h"

#include "support/ImpressionQt.h"

namespace {

using namespace std::chrono_literals;

class Enrolement : public wxtest::CanvasDeTest {
protected:
    NoteItem note(const QString &id) { return {id, QStringLiteral("texte"), horloge->maintenant()}; }
};

TEST_F(Enrolement, CardsOfEverySourceGetRanksInTheSourcesOrder)
{
    AppState &app = preparer();
    SourcesCanvas &s = choreo().sources;
    s.cartesChat = [] { return QStringList{"chat.1"}; };
    s.cartesHeadless = [] { return QStringList{"headless-7"}; };
    s.missions = [] { return QStringList{"M1"}; };
    s.memoireCards = [] { return QStringList{"A", "B"}; };
    s.pageReading = [] { return true; };
    s.toolResults = [] { return QStringList{"T"}; };
    s.classeurCards = [] { return QStringList{"C"}; };
    s.generativeCards = [] { return QStringList{"G"}; };
    s.souteVisible = [] { return true; };
    s.jobs = [] { return 2; };
    fenetres().setDocs({{.docId = "doc.1", .rang = 0.5}});
    app.setNotes({note("N1"), note("N2")});

    choreo().enrolerLesNoeuds();
    QStringList ordre;
    for (const NoeudCanvas &n : fenetres().noeuds())
        ordre.append(n.id);
    // The document keeps its own rank, the others take the next ones; lists read newest first.
    EXPECT_EQ(ordre, (QStringList{"doc.1", "chat.1", "headless-7", "mission.M1", "note.N2", "note.N1",
                                  "mem.B", "mem.A", "card.pagereading", "tool.T", "classeur.C", "gen.G",
                                  "card.soute", "card.jobs"}));
    EXPECT_EQ(fenetres().rangs().value("chat.1"), 1);
    EXPECT_EQ(fenetres().rangs().value("card.jobs"), 13);

    // A card that stays keeps its rank; one whose source dropped it goes; so does the hold
    // once hidden, and the jobs card once the list is empty.
    s.missions = [] { return QStringList{}; };
    s.souteVisible = [] { return false; };
    s.jobs = [] { return 0; };
    ouvrir({"term.1", "card.focus", "fichiers.fenetre", "zzz"});
    choreo().enrolerLesNoeuds();
    EXPECT_FALSE(fenetres().rangs().contains("mission.M1"));
    EXPECT_FALSE(fenetres().rangs().contains("card.soute"));
    EXPECT_FALSE(fenetres().rangs().contains("card.jobs"));
    EXPECT_EQ(fenetres().rangs().value("chat.1"), 1);
    for (const char *reste : {"term.1", "card.focus", "fichiers.fenetre", "zzz"})
        EXPECT_TRUE(fenetres().rangs().contains(reste)) << reste << " is never the enrolment's to remove";
}

TEST_F(Enrolement, AFreshBirthSurvivesAPassBeforeItsSourceListsIt)
{
    preparer();
    ouvrir({"chat.9"});
    choreo().noterNaissance("chat.9");
    horloge->avancer(500ms);
    choreo().enrolerLesNoeuds();
    EXPECT_TRUE(fenetres().rangs().contains("chat.9"));
    horloge->avancer(100ms);
    choreo().enrolerLesNoeuds();
    EXPECT_FALSE(fenetres().rangs().contains("chat.9"));
}

TEST_F(Enrolement, AgentCardsOnlyOnAnOtherwiseEmptyCanvas)
{
    AppState &app = preparer();
    app.setStatus(AgentKind::Codeur, AgentStatus::Working);
    app.setStatus(AgentKind::Codeur, AgentStatus::Idle);
    app.setStatus(AgentKind::Scribe, AgentStatus::Done);
    choreo().enrolerLesNoeuds();
    EXPECT_EQ(choreo().lastActiveAgentId, "agent.codeur");
    // The busy role, and the last active one although idle.
    EXPECT_EQ(fenetres().idsOrdonnes(), (QStringList{"agent.codeur", "agent.scribe"}));

    // Zen mode shows the revealed roles only.
    choreo().sources.agentRevele = [](AgentKind k) { return k == AgentKind::Scribe; };
    choreo().enrolerLesNoeuds();
    EXPECT_EQ(fenetres().idsOrdonnes(), QStringList{"agent.scribe"});
    choreo().sources.agentRevele = nullptr;

    // As soon as a card, a crew window or a terminal is there, the agent cards leave.
    for (int cas = 0; cas < 3; ++cas) {
        SCOPED_TRACE(cas);
        fenetres().setRangs({});
        fenetres().setFenetres({});
        app.setNotes({});
        if (cas == 0)
            app.setNotes({note("N")});
        else if (cas == 1)
            fenetres().setFenetres({{.kind = AgentKind::Chef, .rang = 1}});
        else
            ouvrir({"term.1"});
        choreo().enrolerLesNoeuds();
        EXPECT_FALSE(fenetres().rangs().contains("agent.codeur"));
        EXPECT_FALSE(fenetres().rangs().contains("agent.scribe"));
    }
    app.setNotes({});
    fenetres().setRangs({});
    choreo().sources.jobs = [] { return 1; };
    choreo().enrolerLesNoeuds();
    EXPECT_EQ(fenetres().idsOrdonnes(), QStringList{"card.jobs"}) << "a jobs list keeps them off too";
}

// Notes added one at a time at the head, with the other sources and the ranks changing in
// between: after each pass the ranked cards are exactly the sources' cards, the windows kept,
// as a first enrolment of the same state would rank them.
TEST_F(Enrolement, NotesAddedAtTheHeadLeaveTheRanksAsAWholeEnrolmentWould)
{
    AppState &app = preparer();
    SourcesCanvas &s = choreo().sources;
    QStringList outils{"T1"};
    s.toolResults = [&outils] { return outils; };
    ouvrir({"term.1"});
    QList<NoteItem> notes;
    int suivante = 0;
    // By turns the list set anew with the note at its head, and the note added in place.
    const auto ajouterNote = [&] {
        const NoteItem n = note(QStringLiteral("N%1").arg(++suivante));
        notes.prepend(n);
        if (suivante % 2)
            app.ajouterNoteEnTete(n);
        else
            app.setNotes(notes);
    };
    struct Etape {
        const char *quoi;
        std::function<void()> changer;
    };
    const Etape etapes[] = {
        {"a note", [&] { ajouterNote(); }},
        {"two notes",
         [&] {
             ajouterNote();
             ajouterNote();
         }},
        {"a note and a tool result that goes",
         [&] {
             ajouterNote();
             outils.clear();
         }},
        {"a note and a tool result that comes",
         [&] {
             ajouterNote();
             outils = {"T2"};
         }},
        {"a note whose node was forgotten, then a note",
         [&] {
             choreo().oublierLeNoeud(QStringLiteral("note.N2"));
             ajouterNote();
         }},
        {"a note's rank taken from outside, then a note",
         [&] {
             QHash<QString, double> rangs = fenetres().rangs();
             rangs.remove(QStringLiteral("note.N1"));
             fenetres().setRangs(rangs);
             ajouterNote();
         }},
        {"a note removed",
         [&] {
             notes.removeAt(1);
             app.setNotes(notes);
         }},
        {"a note after the removal", [&] { ajouterNote(); }},
        {"nothing", [] {}},
    };
    choreo().enrolerLesNoeuds();
    for (const Etape &e : etapes) {
        SCOPED_TRACE(e.quoi);
        e.changer();
        choreo().enrolerLesNoeuds();
        QSet<QString> attendus{QStringLiteral("term.1")};
        for (const NoteItem &n : std::as_const(notes))
            attendus.insert(QStringLiteral("note.") + n.id);
        for (const QString &t : std::as_const(outils))
            attendus.insert(QStringLiteral("tool.") + t);
        const QList<QString> cles = fenetres().rangs().keys();
        EXPECT_EQ(QSet<QString>(cles.begin(), cles.end()), attendus);
    }
}

} // namespace
