#include "memory/CompteurTermes.h"
#include "memory/KnowledgeSelect.h"
#include "memory/Memoire.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime maintenant = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);

MemoireEntry tache(const QString &id, int joursAvant)
{
    const QString texte = QStringLiteral("Migrer la base postgres vers la version 16");
    return {
        "tache", id, texte, QStringLiteral("postgres migration"), texte, {}, maintenant.addDays(-joursAvant)};
}

MemoireEntry note(const QString &id, const QString &texte, const QString &scene = {},
                  const QString &libelle = {})
{
    MemoireEntry e{"note", id, texte, QString(), texte, {{"portee", scene.isEmpty() ? "global" : "canvas"}},
                   {}};
    if (!scene.isEmpty())
        e.metadata.insert("scene", scene);
    if (!libelle.isEmpty())
        e.metadata.insert("scene_libelle", libelle);
    return e;
}

MemoireEntry lecon(const QString &id, const QString &titre)
{
    return {"lecon",
            id,
            titre + "\nLancer les tests avant de pousser.",
            titre,
            "Lancer les tests avant de pousser.",
            {{"portee", "globale"}},
            {}};
}

// About a dozen entries of every source, one of them stale and matching everything.
class RechercheMemoire : public ::testing::Test {
protected:
    void SetUp() override
    {
        m = *Memoire::ouvrir(":memory:");
        for (const MemoireEntry &e : QList<MemoireEntry>{
                 tache("m1.a-recent", 0),
                 tache("m1.b-ancien", 90),
                 tache("m1.c-futur", -10),
                 lecon("2025-03-01-tests", "Tests unitaires d'abord"),
                 lecon("2025-03-02-tests", "Tests verts"),
                 lecon("2025-03-03-tests", "Tests lents"),
                 {"markdown",
                  "deploiement.md",
                  "Guide\nOn pousse le vendredi.",
                  "infra, deploiement",
                  "On pousse le vendredi.",
                  {{"tags", "infra,deploiement"}},
                  {}},
                 note("a.md", "le port dev est 5173", "A"),
                 note("b.md", "le port dev est 8080", "api"),
                 note("g.md", "le port de prod est 443"),
                 note("vieux", "postgres port dev tests deploiement vendredi tout"),
             })
            ASSERT_EQ(m->upsert(e), true);
        ASSERT_TRUE(m->setStale("note", "vieux", true).has_value());
    }

    QList<MemoireHit> chercher(const QString &q, qsizetype k = 10,
                               std::optional<PorteeScene> scene = std::nullopt)
    {
        const auto r = m->search(q, k, maintenant, scene);
        EXPECT_TRUE(r.has_value());
        return r.value_or(QList<MemoireHit>());
    }

    static QStringList ids(const QList<MemoireHit> &hits)
    {
        QStringList l;
        for (const MemoireHit &h : hits)
            l << h.sourceId;
        return l;
    }

    std::shared_ptr<Memoire> m;
};

} // namespace

TEST_F(RechercheMemoire, ReturnsTheExpectedEntriesFirst)
{
    struct Cas {
        const char *requete;
        QStringList premiers;
    };
    const Cas cas[] = {
        {"postgres", {"m1.a-recent", "m1.c-futur"}},
        {"comment on déploie ?", {"deploiement.md"}},
        {"tests unitaires", {"2025-03-01-tests", "2025-03-02-tests"}},
        {"port 5173", {"a.md", "b.md"}},
        {"le la les de", {}},
        {"?!", {}},
        {"rien", {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.requete);
        EXPECT_EQ(ids(chercher(QString::fromUtf8(c.requete))).mid(0, c.premiers.size()), c.premiers);
    }
}

TEST_F(RechercheMemoire, WeighsAgeSceneAndSourceAsDocumented)
{
    // First in the three full-text rankings and the lexical one: 4/60 before weighting. The
    // same card 90 days old comes second everywhere and is halved; the third, dated after now,
    // is not aged.
    const auto taches = chercher("postgres");
    ASSERT_EQ(ids(taches), (QStringList{"m1.a-recent", "m1.c-futur"}));
    EXPECT_DOUBLE_EQ(taches[0].score, 4.0 / 60);
    EXPECT_DOUBLE_EQ(taches[1].score, 4.0 / 62);
    // At most two hits of one source: the third card is left out, whatever k is.
    const auto troisiemeExclu = m->search("postgres", 10, maintenant.addDays(-200), std::nullopt);
    EXPECT_EQ(troisiemeExclu->size(), 2);

    auto seul = *Memoire::ouvrir(":memory:");
    ASSERT_EQ(seul->upsert(tache("a", 0)), true);
    ASSERT_EQ(seul->upsert(tache("b", 90)), true);
    const auto deux = *seul->search("postgres", 5, maintenant, std::nullopt);
    ASSERT_EQ(deux.size(), 2);
    EXPECT_DOUBLE_EQ(deux[0].score, 4.0 / 60);
    EXPECT_DOUBLE_EQ(deux[1].score, 4.0 / 61 / 2);

    // Canvas notes: 1.25 in their scene (by id or by label), dropped in another, 1 without one.
    const auto sansScene = chercher("5173");
    const auto dansA = chercher("5173", 10, PorteeScene{"A", "Scène A"});
    ASSERT_EQ(ids(dansA), QStringList{"a.md"});
    EXPECT_DOUBLE_EQ(dansA[0].score, sansScene[0].score * 1.25);
    EXPECT_TRUE(chercher("5173", 10, PorteeScene{"B-ID", "api"}).isEmpty());
    EXPECT_EQ(ids(chercher("8080", 10, PorteeScene{"autre", "api"})), QStringList{"b.md"});
    EXPECT_EQ(ids(chercher("port dev", 10, PorteeScene{"A", "x"})), (QStringList{"a.md", "g.md"}));

    EXPECT_EQ(ids(chercher("tests")).size(), 2);
    EXPECT_TRUE(chercher("postgres", 0).isEmpty());
    // The stale card matches every word and is never found.
    EXPECT_FALSE(ids(chercher("postgres port dev tests deploiement vendredi tout")).contains("vieux"));
}

TEST_F(RechercheMemoire, HostileTextsAreOnlyWords)
{
    const char *hostiles[] = {"\"",
                              "NEAR(",
                              "-",
                              "*",
                              "{artefact}:",
                              "'); DROP TABLE memoire; --",
                              "port\" OR \"*",
                              "{brut} : postgres",
                              "^port",
                              "port AND NOT dev"};
    for (const char *h : hostiles) {
        SCOPED_TRACE(h);
        const auto r = m->search(QString::fromUtf8(h), 5, maintenant, std::nullopt);
        ASSERT_TRUE(r.has_value()) << r.error().description().toStdString();
    }
    EXPECT_TRUE(chercher("'); DROP TABLE memoire; --").isEmpty());
    EXPECT_EQ(ids(chercher("{brut} : postgres")).first(), "m1.a-recent");
    // Kept word for word, and found again.
    const QString texte = QStringLiteral("'); DROP TABLE memoire; -- \"NEAR(\" {artefact}: * - garde");
    ASSERT_EQ(m->upsert(note("h.md", texte)), true);
    const auto hits = chercher("garde");
    ASSERT_EQ(ids(hits), QStringList{"h.md"});
    EXPECT_EQ(hits[0].artefact, texte);
    EXPECT_EQ(ids(chercher("postgres")).first(), "m1.a-recent");
}

TEST_F(RechercheMemoire, ReadsTheMatchTextAsQuotedTermsInOneColumn)
{
    EXPECT_EQ(Memoire::expressionFts("brut", {"a\"b", "c"}), "{brut} : (\"a\"\"b\" OR \"c\")");
    EXPECT_EQ(*m->ftsRanked("reformulations", {"deploiement"}),
              QStringList{Memoire::cle("markdown", "deploiement.md")});
    EXPECT_TRUE(m->ftsRanked("brut", {"deploiement"})->isEmpty());
    EXPECT_EQ(Memoire::reciprocalRankFusion({{"a", "b"}, {"b"}}, 60),
              (QMap<QString, double>{{"a", 1.0 / 60}, {"b", 1.0 / 61 + 1.0 / 60}}));
}

// A full-text ranking names each row by its exact key, whatever its script; a term the
// index has never seen is left out of the match and changes nothing.
TEST(RechercheFts, NamesRowsByTheirExactKeysAndIgnoresUnknownTerms)
{
    auto m = *Memoire::ouvrir(":memory:");
    const QStringList ids{"note-1.md", "café crème.md", "日本語.md", "🚀 lancement", ""};
    QStringList attendus;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // More occurrences rank first: the last entry is the best.
        const QString texte = QStringList(i + 1, QStringLiteral("serveur")).join(' ') + " lent";
        ASSERT_EQ(m->upsert(note(ids[i], texte)), true);
        attendus.prepend(Memoire::cle("note", ids[i]));
    }
    EXPECT_EQ(*m->ftsRanked("artefact", {"serveur"}), attendus);
    EXPECT_EQ(*m->ftsRanked("artefact", {"jamais", "serveur", "vu"}), attendus);
    EXPECT_EQ(m->ftsRanked("artefact", {"lent"})->size(), ids.size());
    EXPECT_TRUE(m->ftsRanked("artefact", {"jamais", "vu"})->isEmpty());
}

// Notes that score alike keep the order they were indexed in, as many at once as an unstable
// sort would shuffle; a better score still goes first.
TEST(RechercheFts, KeepsTheIndexOrderBetweenEqualScores)
{
    auto m = *Memoire::ouvrir(":memory:");
    QStringList attendus;
    for (int i = 0; i < 40; ++i) {
        const QString id = QStringLiteral("egal-%1.md").arg(39 - i);
        ASSERT_EQ(m->upsert(note(id, QStringLiteral("serveur lent ce matin"))), true);
        attendus.append(Memoire::cle("note", id));
    }
    ASSERT_EQ(m->upsert(note("meilleur.md", "serveur serveur")), true);
    attendus.prepend(Memoire::cle("note", "meilleur.md"));
    EXPECT_EQ(*m->ftsRanked("artefact", {"serveur"}), attendus);
}

// The lexical ranking counts term by token, not term by term: same scores as the plain sum.
TEST(RechercheLexicale, MatchesThePlainSumOverTheTerms)
{
    QRandomGenerator alea(27);
    auto mot = [&] {
        static const QString lettres = QStringLiteral("abcé");
        QString m;
        const int n = 3 + alea.bounded(5);
        for (int i = 0; i < n; ++i)
            m += lettres[alea.bounded(lettres.size())];
        return m;
    };
    auto texte = [&](int n) {
        QStringList mots;
        for (int i = 0; i < n; ++i)
            mots << mot();
        return mots.join(' ');
    };
    auto m = *Memoire::ouvrir(":memory:");
    QList<MemoireEntry> entrees;
    for (int i = 0; i < 60; ++i) {
        MemoireEntry e{
            "note", QString::number(i), texte(6), texte(2), "", {{"tags", texte(2).replace(' ', ',')}}, {}};
        entrees << e;
        ASSERT_EQ(m->upsert(e), true);
    }
    QStringList termes = KnowledgeSelect::tokens(texte(40));
    termes.removeDuplicates();

    QList<std::pair<double, QString>> attendus;
    for (const MemoireEntry &e : entrees) {
        const QStringList tags = KnowledgeSelect::tokens(e.metadata.value("tags").split(',').join(' '));
        const QStringList mots = KnowledgeSelect::tokens(e.artefact + ' ' + e.reformulations);
        double score = 0;
        for (const QString &t : termes)
            score += 3.0 * KnowledgeSelect::matchCount(t, tags) + KnowledgeSelect::matchCount(t, mots);
        if (score > 0)
            attendus.append({score, Memoire::cle(e.source, e.sourceId)});
    }
    std::sort(attendus.begin(), attendus.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QStringList ordre;
    for (const auto &a : attendus)
        ordre << a.second;
    ASSERT_GT(ordre.size(), 10);
    EXPECT_EQ(*m->lexicalRanked(termes), ordre);
}

// One huge word costs the count its own length and the query's, never their product: the
// same answers as the plain sum, with the prefixes looked up bounded by the query's length.
TEST(RechercheLexicale, CountsAHugeWordWithoutGoingOverItsLengthSquared)
{
    for (const qsizetype longueur : {qsizetype(120000), qsizetype(480000)}) {
        const QString mot(longueur, u'a');
        const QStringList requetes[] = {
            {"serveur", "aaaa", "aaaaaaaa", "aab"},        // a plain query: two prefixes
            {mot},                                         // the word itself
            {QString(longueur / 2, u'a'), "aaa", "aaaaa"}, // a long prefix beside short terms
            {QString(longueur + 1, u'a')},                 // a longer word that begins with it
            {QString(longueur - 1, u'a') + u'b'},          // as long, one letter apart
        };
        for (const QStringList &termes : requetes) {
            SCOPED_TRACE(
                QStringLiteral("%1 caractères, %2 termes").arg(longueur).arg(termes.size()).toStdString());
            int attendu = 0;
            qsizetype longueurRequete = 0;
            for (const QString &t : termes) {
                attendu += KnowledgeSelect::matchCount(t, {mot});
                longueurRequete += t.size();
            }
            CompteurTermes compteur(termes);
            EXPECT_EQ(compteur.pour(mot), attendu);
            EXPECT_LE(compteur.caracteresCompares(), longueurRequete);
        }
    }
}

// A note of one 120,000- or 480,000-character word is found by its prefix like any other,
// and given back whole.
TEST(RechercheMemoireMotsGeants, FindsHugeWordsAndKeepsThemWhole)
{
    auto m = *Memoire::ouvrir(":memory:");
    for (const qsizetype longueur : {qsizetype(120000), qsizetype(480000)})
        ASSERT_EQ(m->upsert(note(QString::number(longueur), QString(longueur, u'a'))), true);
    ASSERT_EQ(m->upsert(note("court.md", "serveur aaaa lent")), true);

    const auto hits = m->search("serveur aaaa", 5, maintenant, std::nullopt);
    ASSERT_TRUE(hits.has_value());
    QMap<QString, qsizetype> tailles;
    for (const MemoireHit &h : *hits)
        tailles.insert(h.sourceId, h.artefact.size());
    EXPECT_EQ(tailles, (QMap<QString, qsizetype>{{"court.md", 17}, {"120000", 120000}}))
        << "at most two notes, the short one matching both terms first";
    EXPECT_EQ(m->lexicalRanked({"aaaa"})->size(), 3);

    // A query that is itself a huge word finds the huge notes: the index keeps only the
    // first 32,768 bytes of a term, which the two words share.
    const auto geant = m->search(QString(480000, u'a'), 5, maintenant, std::nullopt);
    ASSERT_TRUE(geant.has_value());
    QStringList trouves;
    for (const MemoireHit &h : *geant)
        trouves << h.sourceId;
    trouves.sort();
    EXPECT_EQ(trouves, (QStringList{"120000", "480000"}));
}

namespace {

// A few hundred entries of every source over a small vocabulary (ties, prefixes, accents,
// capitals, a word the full-text table reads as two), some canvas notes of two scenes, tasks of
// every age, tags, stale entries. With `frequents`, the first words are in most entries and
// every fourth entry repeats the texts of the one before.
struct MemoireAleatoire {
    std::shared_ptr<Memoire> m;
    QList<MemoireEntry> entrees;
    QMap<QString, MemoireEntry> parCle;
    QStringList vocabulaire{"serveur", "serveurs", "serv",    "build",       "Build",   "tests",
                            "test",    "docker",   "cache",   "déploiement", "deploie", "café",
                            "port",    "5173",     "base",    "migration",   "migrer",  "le",
                            "pour",    "api",      "journal", "agent",       "ser",     "abc\u19b0def"};

    explicit MemoireAleatoire(quint32 graine, int n = 300, const QString &chemin = QStringLiteral(":memory:"),
                              bool frequents = false)
        : m(*Memoire::ouvrir(chemin))
    {
        QRandomGenerator alea(graine);
        auto texte = [&](int max) {
            QStringList mots;
            const int k = alea.bounded(max + 1);
            for (int i = 0; i < k; ++i) {
                if (frequents) {
                    const double u = alea.generateDouble();
                    mots << vocabulaire[qsizetype(u * u * u * double(vocabulaire.size()))];
                } else {
                    mots << vocabulaire[alea.bounded(vocabulaire.size())];
                }
            }
            return mots.join(alea.bounded(4) == 0 ? QStringLiteral(", ") : QStringLiteral(" "));
        };
        const QStringList sources{"note", "tache", "lecon", "markdown"};
        for (int i = 0; i < n; ++i) {
            MemoireEntry e;
            e.source = sources[alea.bounded(sources.size())];
            e.sourceId = QStringLiteral("e%1").arg(alea.bounded(1000000));
            if (frequents && !entrees.isEmpty() && alea.bounded(4) == 0) {
                e.artefact = entrees.back().artefact;
                e.reformulations = entrees.back().reformulations;
                e.brut = entrees.back().brut;
            } else {
                e.artefact = texte(8);
                e.reformulations = alea.bounded(2) ? texte(4) : QString();
                e.brut = alea.bounded(3) ? texte(10) : e.artefact;
            }
            switch (alea.bounded(4)) {
            case 0:
                e.metadata = {{"portee", "canvas"}, {"scene", alea.bounded(2) ? "A" : "B"}};
                break;
            case 1:
                e.metadata = {{"portee", "canvas"}};
                break;
            case 2:
                e.metadata = {{"tags", texte(3).replace(' ', ',')}};
                break;
            default:
                e.metadata = {{"portee", "global"}};
            }
            if (e.source == u"tache" && alea.bounded(3))
                e.resolvedAt = maintenant.addDays(-alea.bounded(400) + 20);
            if (parCle.contains(Memoire::cle(e.source, e.sourceId)))
                continue;
            if (*m->upsert(e) != true)
                continue;
            if (alea.bounded(10) == 0) {
                (void)m->setStale(e.source, e.sourceId, true);
                continue;
            }
            entrees << e;
            parCle.insert(Memoire::cle(e.source, e.sourceId), e);
        }
    }

    QStringList lexical(const QStringList &termes) const
    {
        QList<std::pair<double, QString>> notes;
        for (const MemoireEntry &e : entrees) {
            QStringList tags;
            for (const QString &t : e.metadata.value("tags").split(',', Qt::SkipEmptyParts))
                tags << t.trimmed();
            const QStringList motsTags = KnowledgeSelect::tokens(tags.join(' '));
            const QStringList mots = KnowledgeSelect::tokens(e.artefact + ' ' + e.reformulations);
            double score = 0;
            for (const QString &t : termes)
                score +=
                    3.0 * KnowledgeSelect::matchCount(t, motsTags) + KnowledgeSelect::matchCount(t, mots);
            if (score > 0)
                notes.append({score, Memoire::cle(e.source, e.sourceId)});
        }
        std::sort(notes.begin(), notes.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        QStringList cles;
        for (const auto &n : notes)
            cles << n.second;
        return cles;
    }

    // The search step by step as documented: the rankings by SQLite's bm25 one column at a
    // time, every fused key weighted, sorted, capped.
    QList<std::pair<QString, double>> reference(const QString &requete, qsizetype k,
                                                const std::optional<PorteeScene> &scene) const
    {
        QStringList termes = KnowledgeSelect::tokens(requete);
        termes.removeDuplicates();
        QList<std::pair<QString, double>> hits;
        if (termes.isEmpty())
            return hits;
        const QMap<QString, double> fusion =
            Memoire::reciprocalRankFusion({*m->ftsRanked("artefact", termes), *m->ftsRanked("brut", termes),
                                           *m->ftsRanked("reformulations", termes), lexical(termes)},
                                          60);
        QList<std::pair<MemoireEntry, double>> scores;
        for (auto it = fusion.cbegin(); it != fusion.cend(); ++it) {
            const MemoireEntry &e = parCle[it.key()];
            const std::optional<double> portee = Memoire::facteurPortee(e.metadata, scene, 1.25);
            if (!portee)
                continue;
            double recence = 1.0;
            if (e.source == u"tache" && e.resolvedAt) {
                const double jours =
                    std::max(0.0, double(e.resolvedAt->msecsTo(maintenant)) / 1000.0 / 86400.0);
                recence = std::pow(2.0, -jours / 90.0);
            }
            scores.append({e, it.value() * recence * *portee});
        }
        std::sort(scores.begin(), scores.end(), [](const auto &a, const auto &b) {
            if (a.second != b.second)
                return a.second > b.second;
            return a.first.source + a.first.sourceId < b.first.source + b.first.sourceId;
        });
        QMap<QString, int> parSource;
        for (const auto &[e, score] : scores) {
            if (parSource[e.source]++ >= 2)
                continue;
            if (hits.size() < k)
                hits.append({Memoire::cle(e.source, e.sourceId), score});
        }
        return hits;
    }
};

} // namespace

// The three column rankings made in one pass over the index are, row for row, the lists
// SQLite's bm25 gives for each column-filtered match.
TEST(RechercheFts, OnePassGivesEachColumnsOwnBm25Ranking)
{
    for (const quint32 graine : {1u, 2u, 3u}) {
        MemoireAleatoire a(graine);
        QRandomGenerator alea(graine + 100);
        for (int q = 0; q < 12; ++q) {
            QStringList termes;
            for (int i = 1 + alea.bounded(4); i > 0; --i)
                termes << KnowledgeSelect::tokens(a.vocabulaire[alea.bounded(a.vocabulaire.size())]);
            termes.removeDuplicates();
            SCOPED_TRACE(QStringLiteral("graine %1: %2").arg(graine).arg(termes.join(' ')).toStdString());
            const auto colonnes = a.m->ftsRankedColonnes(termes);
            ASSERT_TRUE(colonnes.has_value());
            ASSERT_EQ(colonnes->size(), 3);
            EXPECT_EQ((*colonnes)[0], *a.m->ftsRanked("artefact", termes));
            EXPECT_EQ((*colonnes)[1], *a.m->ftsRanked("brut", termes));
            EXPECT_EQ((*colonnes)[2], *a.m->ftsRanked("reformulations", termes));
        }
    }
}

// The search gives the hits, their order and their scores that the documented steps give,
// over every key, for any k, with a scene or without; in a file too.
TEST(RechercheMemoireEntiere, GivesWhatTheDocumentedStepsGive)
{
    QTemporaryDir dossier;
    for (const quint32 graine : {4u, 5u, 6u}) {
        MemoireAleatoire a(graine, 400,
                           graine == 6 ? dossier.filePath("memoire.db") : QStringLiteral(":memory:"));
        QRandomGenerator alea(graine + 200);
        for (int q = 0; q < 16; ++q) {
            QStringList mots;
            for (int i = 1 + alea.bounded(3); i > 0; --i)
                mots << a.vocabulaire[alea.bounded(a.vocabulaire.size())];
            const QString requete = mots.join(' ');
            const qsizetype k = QList<qsizetype>{1, 3, 5, 12, 500}[alea.bounded(5)];
            const std::optional<PorteeScene> scene =
                alea.bounded(2) ? std::optional<PorteeScene>(PorteeScene{"A", "Scène A"}) : std::nullopt;
            SCOPED_TRACE(QStringLiteral("« %1 », k %2, %3")
                             .arg(requete)
                             .arg(k)
                             .arg(scene ? "scène A" : "sans scène")
                             .toStdString());
            const auto hits = a.m->search(requete, k, maintenant, scene);
            ASSERT_TRUE(hits.has_value());
            QList<std::pair<QString, double>> obtenus;
            for (const MemoireHit &h : *hits) {
                obtenus.append({Memoire::cle(h.source, h.sourceId), h.score});
                const MemoireEntry &e = a.parCle[Memoire::cle(h.source, h.sourceId)];
                EXPECT_EQ(h.artefact, e.artefact);
                EXPECT_EQ(h.brut, e.brut);
                EXPECT_EQ(h.metadata, e.metadata);
            }
            EXPECT_EQ(obtenus, a.reference(requete, k, scene));
        }
    }
}

// Words in most entries, entries alike (their scores tie in every ranking), queries matching
// most of the memory, a word the full-text table reads as a phrase: the column rankings are
// still SQLite's bm25 lists and the search still what the documented steps give.
TEST(RechercheMemoireEntiere, RanksCommonWordsTiesAndPhrasesAsTheDocumentedSteps)
{
    ASSERT_EQ(KnowledgeSelect::tokens("abc\u19b0def").size(), 1);
    MemoireAleatoire a(8, 1500, QStringLiteral(":memory:"), true);
    const QList<QStringList> requetes{{"serveur"},
                                      {"serveur", "serveurs"},
                                      {"serveur", "build"},
                                      {"serv", "build", "tests"},
                                      {"build", "abc\u19b0def"},
                                      {"abc\u19b0def"},
                                      {"serveur", "jamais"}};
    for (const QStringList &mots : requetes) {
        const QString requete = mots.join(' ');
        QStringList termes = KnowledgeSelect::tokens(requete);
        termes.removeDuplicates();
        SCOPED_TRACE(requete.toStdString());
        const auto colonnes = a.m->ftsRankedColonnes(termes);
        ASSERT_TRUE(colonnes.has_value());
        EXPECT_EQ((*colonnes)[0], *a.m->ftsRanked("artefact", termes));
        EXPECT_EQ((*colonnes)[1], *a.m->ftsRanked("brut", termes));
        EXPECT_EQ((*colonnes)[2], *a.m->ftsRanked("reformulations", termes));
        for (const qsizetype k : {qsizetype(1), qsizetype(5), qsizetype(12)}) {
            const auto hits = a.m->search(requete, k, maintenant, std::nullopt);
            ASSERT_TRUE(hits.has_value());
            QList<std::pair<QString, double>> obtenus;
            for (const MemoireHit &h : *hits)
                obtenus.append({Memoire::cle(h.source, h.sourceId), h.score});
            EXPECT_EQ(obtenus, a.reference(requete, k, std::nullopt));
        }
    }
    // Else the fixture would not be the one this test is about.
    EXPECT_GT(a.m->ftsRanked("brut", {"serveur"})->size(), a.entrees.size() / 2);
}

// What the search keeps in memory between two searches follows every write to the file: this
// store's own (a new entry, a rewrite, a person's correction, an entry made stale and live
// again) and those of another connection to the same file.
TEST(RechercheMemoireEntiere, SeesEveryWriteMadeBetweenTwoSearches)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("memoire.db");
    MemoireAleatoire a(7, 300, chemin);
    auto autre = *Memoire::ouvrir(chemin);
    QRandomGenerator alea(77);
    QSet<QString> verrouillees;
    const auto verifier = [&](const QString &etape) {
        for (const QString &requete :
             {QStringLiteral("serveur build"), QStringLiteral("docker cache tests"),
              QStringLiteral("migration déploiement"), QStringLiteral("zéphyr serv")}) {
            SCOPED_TRACE(QStringLiteral("%1: « %2 »").arg(etape, requete).toStdString());
            const auto hits = a.m->search(requete, 12, maintenant, std::nullopt);
            ASSERT_TRUE(hits.has_value());
            QList<std::pair<QString, double>> obtenus;
            for (const MemoireHit &h : *hits) {
                obtenus.append({Memoire::cle(h.source, h.sourceId), h.score});
                EXPECT_EQ(h.artefact, a.parCle[Memoire::cle(h.source, h.sourceId)].artefact);
            }
            EXPECT_EQ(obtenus, a.reference(requete, 12, std::nullopt));
        }
    };
    verifier("avant");
    std::optional<MemoireEntry> perimee;
    for (int tour = 0; tour < 6; ++tour) {
        const bool soi = tour % 2 == 0;
        Memoire &ecrivain = soi ? *a.m : *autre;
        MemoireEntry neuve;
        neuve.source = "note";
        neuve.sourceId = QStringLiteral("neuve%1").arg(tour);
        neuve.artefact = QStringLiteral("zéphyr serveur build zéphyrs");
        neuve.metadata = {{"tags", "zephyr,build"}};
        ASSERT_TRUE(*ecrivain.upsert(neuve));
        a.entrees << neuve;
        a.parCle.insert(Memoire::cle(neuve.source, neuve.sourceId), neuve);

        qsizetype i = alea.bounded(a.entrees.size());
        while (verrouillees.contains(Memoire::cle(a.entrees[i].source, a.entrees[i].sourceId)))
            i = alea.bounded(a.entrees.size());
        a.entrees[i].artefact = QStringLiteral("docker zéphyr cache migration");
        a.entrees[i].reformulations.clear();
        a.entrees[i].metadata = {{"tags", "serveur"}};
        ASSERT_TRUE(*ecrivain.upsert(a.entrees[i]));
        a.parCle[Memoire::cle(a.entrees[i].source, a.entrees[i].sourceId)] = a.entrees[i];

        MemoireEntry &corrigee = a.entrees[alea.bounded(a.entrees.size())];
        corrigee.artefact = QStringLiteral("serveur migration zéphyr serveurs");
        ASSERT_TRUE(ecrivain.lockHuman(corrigee.source, corrigee.sourceId, corrigee.artefact, std::nullopt));
        a.parCle[Memoire::cle(corrigee.source, corrigee.sourceId)] = corrigee;
        verrouillees.insert(Memoire::cle(corrigee.source, corrigee.sourceId));

        if (perimee) {
            ASSERT_TRUE(ecrivain.setStale(perimee->source, perimee->sourceId, false));
            a.entrees << *perimee;
        }
        perimee = a.entrees.takeAt(alea.bounded(a.entrees.size()));
        ASSERT_TRUE(ecrivain.setStale(perimee->source, perimee->sourceId, true));
        verifier(soi ? QStringLiteral("écrit ici, tour %1").arg(tour)
                     : QStringLiteral("écrit par une autre connexion, tour %1").arg(tour));
    }
}
