#include "app/state/EtatDeTest.h"

#include "missions/MissionStore.h"
#include "scenes/LayoutStore.h"
#include "session/SessionCockpit.h"
#include "state/HudStore.h"
#include "workshop/AtelierStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace std::chrono_literals;

namespace {

class SessionCockpitTest : public wxtest::EtatDeTest {
protected:
    void poser(const QByteArray &octets)
    {
        QDir().mkpath(repertoire);
        QFile f(fichierSession());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    }
    QByteArray fixture(const char *nom)
    {
        QFile f(wxtest::fixture(QStringLiteral("session/") + QString::fromUtf8(nom)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QJsonObject ecrit()
    {
        etat->session().sauvegarde().attendreEcritures();
        QFile f(fichierSession());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QStringList deCote() const
    {
        return QDir(repertoire).entryList({QStringLiteral("session.json.illisible-*")}, QDir::Files);
    }
};

TEST_F(SessionCockpitTest, HistoryNotesAndLabelsComeBackAtTheNextLaunch)
{
    AppState &app = construire();
    app.addHistory(QStringLiteral("•"), QStringLiteral("plus ancienne"));
    app.addHistory(QStringLiteral("✓"), QStringLiteral("plus récente"));
    app.setNotes({NoteItem{QStringLiteral("N1"), QStringLiteral("café"), horloge->maintenant()}});
    app.setEtiquettes({{QStringLiteral("rouge"), QStringLiteral("term.3")}});
    const QList<HistoryEntry> avant = app.history();
    app.persistSessionNow();

    AppState &suivant = redemarrer();
    ASSERT_EQ(suivant.history().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(suivant.history()[i].text, avant[i].text);
        EXPECT_EQ(suivant.history()[i].time, avant[i].time);
        EXPECT_NE(suivant.history()[i].id, avant[i].id); // fresh identifiers
    }
    ASSERT_EQ(suivant.notes().size(), 1);
    EXPECT_EQ(suivant.notes().first().text, QStringLiteral("café"));
    EXPECT_EQ(suivant.etiquettes().value(QStringLiteral("rouge")), QStringLiteral("term.3"));
    EXPECT_FALSE(suivant.session().sauvegarde().saveEnAttente()); // restoring asks for no save
}

// One unreadable element costs that element only, and the file as it was is kept aside.
TEST_F(SessionCockpitTest, OneBadHistoryLineRestoresEverythingElseAndKeepsTheOriginal)
{
    construire();
    const QByteArray original = fixture("une-ligne-illisible.json");
    poser(original);
    AppState &app = redemarrer();
    // The restored lines, and the newest one saying what happened to the file.
    ASSERT_EQ(app.history().size(), 3);
    EXPECT_TRUE(app.history().first().text.startsWith(QStringLiteral("session.json était illisible")));
    // Said in the toast as the failure it is, not in the success's colour.
    EXPECT_TRUE(app.hud().toastEchec()) << app.hud().toast().value_or(QString()).toStdString();
    EXPECT_EQ(app.history()[1].text, QStringLiteral("Mission lancée"));
    EXPECT_EQ(app.notes().size(), 1);
    EXPECT_EQ(app.etiquettes().size(), 1);
    ASSERT_EQ(app.chatsARessusciter.size(), 1);
    EXPECT_EQ(app.chatsARessusciter.first().nom, QStringLiteral("Ridaru"));

    app.addHistory(QStringLiteral("•"), QStringLiteral("nouvelle"));
    horloge->avancer(1s);
    const QJsonObject o = ecrit();
    const QStringList gardes = deCote();
    ASSERT_EQ(gardes.size(), 1);
    QFile garde(repertoire + u'/' + gardes.first());
    ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
    EXPECT_EQ(garde.readAll(), original);

    // Sections whose stores are not built here are written back as they were read; the scenes
    // come back from the layout store, the missions from the mission store.
    EXPECT_EQ(app.missionStore().missions().size(), 1);
    EXPECT_EQ(o.value(QStringLiteral("missions")).toArray().first().toObject().value(QStringLiteral("id")),
              QStringLiteral("M1"));
    EXPECT_EQ(o.value(QStringLiteral("scenes")).toArray().first().toObject().value(QStringLiteral("id")),
              QStringLiteral("S1"));
    EXPECT_EQ(o.value(QStringLiteral("sceneActive")).toString(), QStringLiteral("S1"));
    EXPECT_EQ(o.value(QStringLiteral("history")).toArray().size(), 4);
    // A key this version does not know goes back as it came.
    EXPECT_EQ(o.value(QStringLiteral("inconnue")), QJsonObject({{QStringLiteral("x"), 1}}));
}

// Whatever made the file unreadable, its original is kept under a second name and the
// history says so in French, naming the copy; a clean file says nothing.
TEST_F(SessionCockpitTest, AnUnreadableFileIsKeptAsideAndTheHistorySaysWhere)
{
    const QByteArray bon = R"({"history": [{"glyph": "•", "text": "avant", "time": 787000000}]})";
    QByteArray utf16("\xff\xfe");
    for (const char c : bon)
        utf16.append(c).append('\0');
    const struct {
        const char *nom;
        QByteArray octets;
        const char *suite;
    } cas[] = {
        {"tronque", bon.left(30), "la session repart de zéro"},
        {"charabia", "\x93\x01garbage\xff", "la session repart de zéro"},
        {"tableau", "[1,2,3]", "la session repart de zéro"},
        {"null", "null", "la session repart de zéro"},
        {"profond", QByteArray(100000, '[') + QByteArray(100000, ']'), "la session repart de zéro"},
        {"utf16", utf16, "la session repart de zéro"},
        {"nuls", QByteArray(4096, '\0'), "la session repart de zéro"},
        {"elementIllisible", fixture("une-ligne-illisible.json"), "la session reprend ce qui a pu être lu"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        construire();
        poser(c.octets);
        AppState &app = redemarrer();
        const QStringList gardes = deCote();
        ASSERT_EQ(gardes.size(), 1);
        QFile garde(repertoire + u'/' + gardes.first());
        ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
        EXPECT_TRUE(garde.readAll() == c.octets);
        const QString attendu = QStringLiteral("session.json était illisible : l'original est gardé à part sous %1 ; %2.")
                                    .arg(gardes.first(), QString::fromUtf8(c.suite));
        EXPECT_TRUE(historique().contains(QStringLiteral("✕ ") + attendu)) << historique().join(u'\n').toStdString();
        // The first save neither makes a second copy nor touches the first.
        app.persistSessionNow();
        EXPECT_EQ(deCote(), gardes);
    }
    construire();
    poser(bon);
    redemarrer();
    EXPECT_TRUE(historique().contains(QStringLiteral("• avant")));
    EXPECT_TRUE(historique().filter(QStringLiteral("illisible")).isEmpty());
    EXPECT_TRUE(deCote().isEmpty());
}

// Generated cards that do not read, cost past their bounds or outnumber what the cockpit holds
// are left out at start, quickly; the session file as it was is kept aside before any save can
// drop them, and the history says how many and where.
TEST_F(SessionCockpitTest, CardsLeftOutAtStartAreKeptInACopyAndCostLittle)
{
    const auto carte = [](const QString &titre, const QString &texte) {
        return QJsonObject{{"request", titre},
                           {"specJSON", QStringLiteral(R"({"title":"%1","blocks":[{"kind":"text","text":"%2"}]})")
                                            .arg(titre, texte)}};
    };
    QJsonArray cartes;
    cartes.append(QJsonObject{{"request", "cassée"}, {"specJSON", "{pas du json"}});
    for (const char *titre : {"Ventes", "Stocks", "Crew", "Quatrieme", "Cinquieme"})
        cartes.append(carte(QString::fromUtf8(titre), QStringLiteral("ok")));
    for (int i = 0; i < 10; ++i) {
        cartes.append(carte(QStringLiteral("Longue"), QString(100 * 1024, u'x')));
        cartes.append(QJsonObject{{"request", "profonde"},
                                  {"specJSON", QString(5000, u'{') + QStringLiteral(R"("a":1)") + QString(5000, u'}')}});
    }
    // Two hundred cut copies of a card full of braces: each opening brace a place to try.
    QString touffue = QStringLiteral(R"({"title":"Touffue","blocks":[)");
    for (int i = 0; i < 300; ++i)
        touffue += QStringLiteral(R"({"kind":"kpis","items":[{"label":"{a}","value":"1"}]},)");
    touffue += QStringLiteral(R"({"kind":"text","text":"fin"}]})");
    for (int i = 0; i < 200; ++i)
        cartes.append(QJsonObject{{"request", "coupée"}, {"specJSON", touffue.left(touffue.size() - 3 - i * 50)}});
    const QByteArray original = QJsonDocument(QJsonObject{{"genCards", cartes}}).toJson();

    construire();
    poser(original);
    QElapsedTimer duree;
    duree.start();
    AppState &app = redemarrer();
    const qint64 ms = duree.elapsed();
    const auto &restaurees = AtelierStore::de(app).generativeCards();
    QStringList titres;
    for (const GenerativeCardModel &c : restaurees)
        titres << std::get<CardSpec>(c.state).title;
    EXPECT_EQ(titres, (QStringList{"Ventes", "Stocks", "Crew"}));
    // Several seconds before the bounds; well under one after.
    EXPECT_LT(ms, 5000);

    const QStringList gardes = deCote();
    ASSERT_EQ(gardes.size(), 1);
    QFile garde(repertoire + u'/' + gardes.first());
    ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
    EXPECT_TRUE(garde.readAll() == original);
    // The one that does not read is unreadable; valid ones past the cap are only too many.
    const QString illisible =
        QStringLiteral("✕ Cartes générées illisibles dans session.json : 1 laissée(s) de côté ; "
                       "l'original est gardé sous %1.")
            .arg(gardes.first());
    const QString enTrop =
        QStringLiteral("✕ Cartes générées en trop dans session.json (l'atelier en garde 3 non "
                       "épinglées et 6 épinglées) : %1 laissée(s) de côté ; l'original est gardé "
                       "sous %2.")
            .arg(cartes.size() - 4)
            .arg(gardes.first());
    EXPECT_TRUE(historique().contains(illisible)) << historique().join(u'\n').toStdString();
    EXPECT_TRUE(historique().contains(enTrop)) << historique().join(u'\n').toStdString();
    // The next save writes the cards kept and leaves the copy alone.
    app.persistSessionNow();
    EXPECT_EQ(ecrit().value(QStringLiteral("genCards")).toArray().size(), 3);
    EXPECT_EQ(deCote(), gardes);
}

TEST_F(SessionCockpitTest, AWrittenFileAlwaysHoldsItsListsAndNeverTheRetiredKeys)
{
    construire();
    poser(R"({"activeZoneId": "z", "cardZone": {"a": "b"}})");
    AppState &app = redemarrer();
    app.persistSessionNow();
    const QJsonObject o = ecrit();
    for (const char *cle : {"history", "notes", "etiquettes", "genCards", "missions", "jobs", "relais",
                            "scenes", "sceneActive", "chatsHermes"})
        EXPECT_TRUE(o.contains(QString::fromUtf8(cle))) << cle;
    for (const char *cle : {"activeZoneId", "cardZone", "nightLog"})
        EXPECT_FALSE(o.contains(QString::fromUtf8(cle))) << cle;
}

TEST_F(SessionCockpitTest, LongerSavedHistoryComesBackWholeAndIsTrimmedAtTheNextLine)
{
    construire();
    SessionData d;
    for (int i = 0; i < 510; ++i)
        d.history.append({QStringLiteral("•"), QString::number(i), horloge->maintenant().addSecs(-i)});
    poser(d.versJson());
    AppState &app = redemarrer();
    ASSERT_EQ(app.history().size(), 510);
    EXPECT_EQ(app.history().first().text, QStringLiteral("0"));
    app.addHistory(QStringLiteral("✓"), QStringLiteral("nouvelle"));
    ASSERT_EQ(app.history().size(), AppState::historyMax);
    EXPECT_EQ(app.history().last().text, QStringLiteral("498"));
}

// A session of a thousand post-its comes back whole: every note, in its order, each one
// placed on the canvas, and the next save writes them all again.
TEST_F(SessionCockpitTest, AThousandNotesComeBackWholePlacedAndSavedAgain)
{
    construire();
    SessionData d;
    QList<NoteItem> notes;
    for (int i = 0; i < 1000; ++i)
        notes.append({QStringLiteral("N%1").arg(i), QStringLiteral("post-it n° %1").arg(i),
                      horloge->maintenant().addSecs(-i)});
    d.notes = notes;
    poser(d.versJson());

    AppState &app = redemarrer();
    ASSERT_EQ(app.notes(), notes);
    for (const NoteItem &n : notes)
        EXPECT_TRUE(app.geo().positions().contains(QStringLiteral("note.") + n.id)) << n.id.toStdString();

    app.persistSessionNow();
    const QJsonArray ecrites = ecrit().value(QStringLiteral("notes")).toArray();
    ASSERT_EQ(ecrites.size(), notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i)
        EXPECT_EQ(NoteItem::depuisJson(ecrites[i].toObject()), notes[i]) << i;
}

TEST_F(SessionCockpitTest, EmptyObjectClearsWhatTheFileKeeps)
{
    construire();
    poser("{}");
    AppState &app = redemarrer();
    EXPECT_TRUE(app.history().isEmpty());
    EXPECT_TRUE(app.notes().isEmpty());
    EXPECT_TRUE(app.etiquettes().isEmpty());
    EXPECT_TRUE(app.chatsARessusciter.isEmpty());
    app.persistSessionNow();
    EXPECT_TRUE(deCote().isEmpty());
}

TEST_F(SessionCockpitTest, DemoModeNeitherReadsNorWritesTheSession)
{
    construire();
    poser(R"({"history": [{"glyph": "•", "text": "gardée", "time": 1}]})");
    for (const char *variable : {"WX_HERO", "WX_DEMO_SEED"}) {
        SCOPED_TRACE(variable);
        QProcessEnvironment env;
        env.insert(QString::fromUtf8(variable), QStringLiteral("1"));
        AppState &app = redemarrer(env);
        EXPECT_TRUE(app.demoSeed);
        EXPECT_TRUE(app.history().isEmpty());
        app.addHistory(QStringLiteral("•"), QStringLiteral("démo"));
        horloge->avancer(1s);
        app.persistSessionNow();
        const QJsonObject o = ecrit();
        EXPECT_EQ(
            o.value(QStringLiteral("history")).toArray().first().toObject().value(QStringLiteral("text")),
            QStringLiteral("gardée"));
    }
    QProcessEnvironment presque;
    presque.insert(QStringLiteral("WX_DEMO_SEED"), QStringLiteral("true"));
    EXPECT_FALSE(redemarrer(presque).demoSeed);
}

} // namespace
