#include "session/SauvegardeSession.h"
#include "session/FichierSession.h"

#include "support/DisquePlein.h"
#include "support/HorlogeSimulee.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

mode_t droits(const QString &chemin)
{
    struct stat st {};
    if (::stat(QFile::encodeName(chemin).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void poser(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

SessionData avecLigne(const QString &texte)
{
    SessionData d;
    d.history = {{QStringLiteral("•"), texte, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)}};
    return d;
}

QStringList deCote(const QString &dossier)
{
    return QDir(dossier).entryList({QStringLiteral("session.json.illisible-*")}, QDir::Files);
}

class SauvegardeSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(racine.isValid()); }

    // The state directory is a sub-folder that does not exist yet: the first save makes it.
    QString dossier() const { return racine.path() + QStringLiteral("/etat"); }
    QString fichier() const { return dossier() + QStringLiteral("/session.json"); }

    std::unique_ptr<SauvegardeSession> sauvegarde()
    {
        return std::make_unique<SauvegardeSession>(
            horloge, [this] { return dossier(); },
            [this]() -> std::optional<SessionData> {
                ++instantanes;
                if (demo)
                    return std::nullopt;
                return etat;
            });
    }

    QTemporaryDir racine;
    wxtest::HorlogeSimulee horloge;
    SessionData etat = avecLigne(QStringLiteral("premier"));
    bool demo = false;
    int instantanes = 0;
};

// When the saves happen for a given pattern of requests (milliseconds from the start).
TEST_F(SauvegardeSessionTest, SavesWaitOneSecondButNeverMoreThanOneSecondAfterTheFirstRequest)
{
    struct Cas {
        const char *nom;
        std::vector<int> demandes;
        std::vector<int> sauvegardes;
    };
    const Cas cas[] = {
        {"uneSeule", {0}, {1000}},
        {"rafaleDansLaSeconde", {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, {1000}},
        {"rafaleQuiDeborde", {0, 600, 1200}, {1000, 2200}},
        {"apresUnePause", {0, 1500}, {1000, 2500}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        wxtest::HorlogeSimulee h;
        const QDateTime depart = h.maintenant();
        std::vector<int> vues;
        SauvegardeSession s(
            h, [this] { return dossier(); },
            [&]() -> std::optional<SessionData> {
                vues.push_back(int(depart.msecsTo(h.maintenant())));
                return etat;
            });
        for (int t : c.demandes) {
            h.avancer(std::chrono::milliseconds(t - depart.msecsTo(h.maintenant())));
            s.scheduleSave();
        }
        h.avancer(5s);
        EXPECT_EQ(vues, c.sauvegardes);
        s.attendreEcritures();
    }
    EXPECT_EQ(SessionData::lire(contenu(fichier())), etat);
}

// Changes that never pause for a second (a note every half second) still reach the file,
// each within a second of being made.
TEST_F(SauvegardeSessionTest, ChangesThatNeverPauseAreEachWrittenWithinASecond)
{
    const QDateTime depart = horloge.maintenant();
    int derniere = -1;                        // the newest change made so far
    std::vector<int> faiteA;                  // when change i was made
    std::vector<std::pair<int, int>> ecrites; // (when, newest change covered) per save
    auto s = std::make_unique<SauvegardeSession>(
        horloge, [this] { return dossier(); },
        [&]() -> std::optional<SessionData> {
            ecrites.emplace_back(int(depart.msecsTo(horloge.maintenant())), derniere);
            return avecLigne(QString::number(derniere));
        });
    for (int i = 0; i < 40; ++i) {
        derniere = i;
        faiteA.push_back(int(depart.msecsTo(horloge.maintenant())));
        s->scheduleSave();
        horloge.avancer(500ms);
    }
    horloge.avancer(5s);
    for (int i = 0; i < int(faiteA.size()); ++i) {
        SCOPED_TRACE(i);
        const auto couvre =
            std::find_if(ecrites.begin(), ecrites.end(), [&](const auto &e) { return e.second >= i; });
        ASSERT_NE(couvre, ecrites.end());
        EXPECT_LE(couvre->first - faiteA[i], 1000);
    }
    s->attendreEcritures();
    EXPECT_EQ(SessionData::lire(contenu(fichier())), avecLigne(QStringLiteral("39")));
}

TEST_F(SauvegardeSessionTest, FileIsOwnerOnlyCompactAndReplacesAWiderOne)
{
    QDir().mkpath(dossier());
    poser(fichier(), "{}");
    ::chmod(QFile::encodeName(fichier()).constData(), 0644);
    auto s = sauvegarde();
    s->persistSessionNow();
    EXPECT_EQ(droits(fichier()), mode_t(0600));
    EXPECT_FALSE(contenu(fichier()).contains('\n'));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dossier()).entryList(QDir::Files), QStringList{QStringLiteral("session.json")});
}

TEST_F(SauvegardeSessionTest, TerminationSaveWritesTheNewestSnapshotAndCancelsThePendingOne)
{
    auto s = sauvegarde();
    s->persistSession(); // an older write still queued
    etat = avecLigne(QStringLiteral("dernier"));
    s->scheduleSave();
    s->persistSessionNow();
    EXPECT_FALSE(s->saveEnAttente());
    EXPECT_EQ(SessionData::lire(contenu(fichier())), etat);
    const int avant = instantanes;
    horloge.avancer(2s);
    EXPECT_EQ(instantanes, avant);
}

TEST_F(SauvegardeSessionTest, DemoStateIsNeitherReadNorWritten)
{
    demo = true;
    auto s = sauvegarde();
    s->scheduleSave();
    horloge.avancer(1s);
    s->persistSessionNow();
    s->attendreEcritures();
    EXPECT_EQ(instantanes, 2); // the snapshot is still attempted
    EXPECT_FALSE(QFile::exists(fichier()));
}

TEST_F(SauvegardeSessionTest, MissingFileRestoresNothingAndKeepsNothingAside)
{
    auto s = sauvegarde();
    EXPECT_FALSE(s->restoreSession());
    s->persistSessionNow();
    EXPECT_TRUE(deCote(dossier()).isEmpty());
}

// The original of a file that did not read cleanly is kept once, before the first save.
TEST_F(SauvegardeSessionTest, UncleanFileIsKeptAsideBeforeTheFirstSaveOnly)
{
    struct Cas {
        const char *nom;
        QByteArray octets;
        bool restaure;
    };
    QFile fixture(wxtest::fixture(QStringLiteral("session/une-ligne-illisible.json")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const Cas cas[] = {{"elementIllisible", fixture.readAll(), true},
                       {"pasDuJson", "{\"history\": [", false},
                       {"tableau", "[1, 2]", false}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(dossier()).removeRecursively();
        QDir().mkpath(dossier());
        poser(fichier(), c.octets);
        auto s = sauvegarde();
        EXPECT_EQ(s->restoreSession().has_value(), c.restaure);
        s->persistSessionNow();
        horloge.avancer(1s);
        s->persistSessionNow();
        const QStringList gardes = deCote(dossier());
        ASSERT_EQ(gardes.size(), 1);
        EXPECT_EQ(contenu(dossier() + u'/' + gardes.first()), c.octets);
        EXPECT_EQ(droits(dossier() + u'/' + gardes.first()), mode_t(0600));
        EXPECT_EQ(SessionData::lire(contenu(fichier())), etat);
    }
}

TEST_F(SauvegardeSessionTest, CleanFileIsReplacedWithoutCopy)
{
    QDir().mkpath(dossier());
    poser(fichier(), avecLigne(QStringLiteral("ancien")).versJson());
    auto s = sauvegarde();
    EXPECT_EQ(s->restoreSession(), avecLigne(QStringLiteral("ancien")));
    s->persistSessionNow();
    EXPECT_TRUE(deCote(dossier()).isEmpty());
}

// A save killed between its write and its rename leaves a temporary file: the next start
// clears those, and only those.
TEST_F(SauvegardeSessionTest, TheNextStartClearsWhatKilledSavesLeft)
{
    QDir().mkpath(dossier());
    poser(fichier(), avecLigne(QStringLiteral("ancien")).versJson());
    const QStringList restes{QStringLiteral("session.json.tmp-a1B2c3"), QStringLiteral("session.json.tmp-XXXXXX")};
    const QStringList autres{QStringLiteral("session.json.tmp-court"),
                             QStringLiteral("autre.json.tmp-a1B2c3"),
                             QStringLiteral("session.json.illisible-20261216T210503Z")};
    for (const QString &nom : restes + autres)
        poser(dossier() + u'/' + nom, "{");
    EXPECT_EQ(sauvegarde()->restoreSession(), avecLigne(QStringLiteral("ancien")));
    QStringList attendu = autres;
    attendu << QStringLiteral("session.json");
    attendu.sort();
    EXPECT_EQ(QDir(dossier()).entryList(QDir::Files, QDir::Name), attendu);
}

// Two unreadable originals set aside within the same second both survive.
TEST(FichierSession, ACopySetAsideNeverReplacesAnEarlierOne)
{
    QTemporaryDir racine;
    const QString fichier = racine.path() + QStringLiteral("/session.json");
    const QString deCote =
        FichierSession::cheminDeCote(fichier, QDateTime(QDate(2026, 12, 16), QTime(21, 5, 3), Qt::UTC));
    // One form for every file set aside, the settings' included: UTC, ISO 8601 basic.
    EXPECT_EQ(deCote, fichier + QStringLiteral(".illisible-20261216T210503Z"));
    QStringList gardes;
    for (const QByteArray &octets : {QByteArray("premier"), QByteArray("second"), QByteArray("troisième")}) {
        poser(fichier, octets);
        const auto garde = FichierSession::garderDeCote(fichier, deCote);
        ASSERT_TRUE(garde.has_value());
        gardes << *garde;
        // The original stays in place until the new session replaces it.
        ASSERT_TRUE(QFile::remove(fichier));
    }
    EXPECT_EQ(gardes, (QStringList{deCote, deCote + QStringLiteral("-2"), deCote + QStringLiteral("-3")}));
    EXPECT_EQ(contenu(gardes[0]), "premier");
    EXPECT_EQ(contenu(gardes[1]), "second");
    EXPECT_EQ(contenu(gardes[2]), "troisième");
    EXPECT_EQ(droits(gardes[2]), mode_t(0600));
}

TEST(FichierSession, FailedWriteLeavesThePreviousFile)
{
    QTemporaryDir racine;
    const QString fichier = racine.path() + QStringLiteral("/session.json");
    poser(fichier, "avant");
    // The target is a folder where the file should be: the rename fails, the folder stays.
    const QString bloque = racine.path() + QStringLiteral("/bloque");
    QDir().mkpath(bloque + QStringLiteral("/x"));
    EXPECT_FALSE(FichierSession::ecrireAtomique(racine.path(), bloque, "apres"));
    EXPECT_EQ(contenu(fichier), QByteArray("avant"));
    EXPECT_EQ(QDir(racine.path()).entryList(QDir::Files), QStringList{QStringLiteral("session.json")});
}

} // namespace

// On a full disk a save fails whole, says so to its listener and leaves the file as it was;
// once there is room the next save goes through and says that too.
TEST(SauvegardeSessionDisque, ASaveTheDiskRefusesIsToldAndTheFileKept)
{
    DisquePlein disque;
    if (!disque.erreur().isEmpty())
        GTEST_SKIP() << disque.erreur().toStdString();
    wxtest::HorlogeSimulee horloge;
    SessionData etat = avecLigne(QStringLiteral("premier"));
    SauvegardeSession s(
        horloge, [&] { return disque.racine(); }, [&]() -> std::optional<SessionData> { return etat; });
    QList<bool> issues;
    s.quandEcriture = [&](bool ecrit) { issues.append(ecrit); };
    s.persistSessionNow();
    const QByteArray avant = contenu(s.fichier());
    ASSERT_FALSE(avant.isEmpty());

    disque.remplir();
    etat = avecLigne(QStringLiteral("second"));
    s.persistSessionNow();
    s.persistSession();
    s.attendreEcritures();
    QCoreApplication::processEvents();
    EXPECT_EQ(issues, (QList<bool>{true, false, false}));
    EXPECT_EQ(contenu(s.fichier()), avant);
    EXPECT_EQ(QDir(disque.racine()).entryList(QDir::Files).size(), 1) << "no temporary file left";

    disque.liberer();
    s.persistSession();
    s.attendreEcritures();
    QCoreApplication::processEvents();
    EXPECT_EQ(issues.last(), true);
    EXPECT_TRUE(contenu(s.fichier()).contains("second"));
}
