#include "brains/BrainRouter.h"
#include "brains/RateLimiter.h"
#include "cardspec/CardSpecJSON.h"
#include "cardspec/StreamingSpecAssembler.h"
#include "platform/UserDefaults.h"
#include "state/AppState.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/ServeurOpenAIFactice.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using wxtest::ServeurOpenAIFactice;

namespace {

// What an assembler reported over a whole answer, in the order it reported it.
struct Rapport {
    QStringList titres;
    QStringList sousTitres;
    QList<CardBlock> blocs;

    void noter(const StreamingSpecAssembler::Delta &d)
    {
        if (d.title)
            titres << *d.title;
        if (d.subtitle)
            sousTitres << *d.subtitle;
        blocs << d.blocks;
    }
};

Rapport nourrir(const QStringList &prefixes)
{
    StreamingSpecAssembler a;
    Rapport r;
    for (const auto &p : prefixes)
        r.noter(a.ingest(p));
    return r;
}

// Every prefix of the text, one character longer each time.
QStringList tousLesPrefixes(const QString &texte)
{
    QStringList p;
    for (qsizetype i = 1; i <= texte.size(); ++i)
        p << texte.left(i);
    return p;
}

TextBlock texte(const char *t) { return TextBlock{QString::fromUtf8(t)}; }

// A card whose texts hold what breaks naive scanners: a brace in a text, escaped quotes,
// a Unicode escape, a raw accented letter; its third block does not read.
const QString carteFlux = QStringLiteral(
    R"(Voici : {"title":"Caf\u00e9 \"ouvert\"","subtitle":"Équipe","blocks":[)"
    R"({"kind":"text","text":"a } b \\"},)"
    R"({"kind":"kpis","items":[{"label":"Agents","value":3,"binding":{"source":"crew","agg":"count"}}]},)"
    R"({"kind":"kpis","items":[]},)"
    R"({"kind":"chart","title":"x","series":[{"spark":{"series":"resolved","window":3}}]}]})");

} // namespace

TEST(StreamingSpecAssembler, ReportsEachPartOnceWhateverThePrefixes)
{
    const auto complet = CardSpecParser::parse(carteFlux, SourceCatalog::builtin());
    ASSERT_TRUE(complet);
    const auto r = nourrir(tousLesPrefixes(carteFlux));
    EXPECT_EQ(r.titres, QStringList{"Café \"ouvert\""});
    EXPECT_EQ(r.sousTitres, QStringList{"Équipe"});
    EXPECT_EQ(r.blocs, complet->blocks);

    // The same text twice, then an older one: nothing again.
    StreamingSpecAssembler a;
    a.ingest(carteFlux);
    EXPECT_EQ(a.consumedBlocks, 4);
    EXPECT_EQ(a.ingest(carteFlux), StreamingSpecAssembler::Delta{});
    EXPECT_EQ(a.ingest(carteFlux.left(40)), StreamingSpecAssembler::Delta{});
}

TEST(StreamingSpecAssembler, FindsTitlesOnlyOutsideTheBlocks)
{
    struct Cas {
        const char *nom;
        QStringList prefixes;
        QStringList titres;
        QStringList sousTitres;
    };
    const Cas cas[] = {
        {"subtitle still open", {R"({"title":"A","subtitle":"B)", R"({"title":"A","subtitle":"B C")"}, {"A"}, {"B C"}},
        {"blank title", {R"({"title":" \n ","subtitle":"  "})"}, {}, {}},
        {"chart title in an open block", {R"({"blocks":[{"kind":"chart","title":"faux")"}, {}, {}},
        {"title after the blocks",
         {R"({"blocks":[{"kind":"text","text":"x"})", R"({"blocks":[{"kind":"text","text":"x"}],"title":"Vrai"})"}, {"Vrai"}, {}},
        {"escaped backslash before the quote", {R"({"title":"a\\")"}, {"a\\"}, {}},
        {"escaped quote keeps it open", {R"({"title":"a\")"}, {}, {}},
        {"value not a text", {R"({"title":3,"subtitle":null})"}, {}, {}},
        {"prose before the object", {R"("blocks" dit-il {"title":"T"})"}, {"T"}, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto r = nourrir(c.prefixes);
        EXPECT_EQ(r.titres, c.titres);
        EXPECT_EQ(r.sousTitres, c.sousTitres);
    }
}

TEST(StreamingSpecAssembler, ReadsEachBlockObjectOnce)
{
    // The second object is not JSON: skipped, never read again.
    const QString troisObjets = QStringLiteral(R"({"blocks":[{"kind":"text","text":"1"},{"kind":"text" "x"},{"kind":"text","text":"3"})");
    StreamingSpecAssembler a;
    const auto d = a.ingest(troisObjets);
    EXPECT_EQ(d.blocks, (QList<CardBlock>{texte("1"), texte("3")}));
    EXPECT_EQ(a.consumedBlocks, 3);
    EXPECT_TRUE(a.ingest(troisObjets + QStringLiteral(",{\"kind\":\"text\",\"te")).blocks.isEmpty());

    const auto apres = nourrir({QStringLiteral(R"({"blocks":[{"kind":"text","text":"a"}],"x":{"kind":"text","text":"b"}})")});
    EXPECT_EQ(apres.blocs, QList<CardBlock>{texte("a")});
    EXPECT_EQ(AssemblageFlux::completeBlockObjects(u"{\"blocks\":["), QList<QStringView>{});
    EXPECT_EQ(AssemblageFlux::indexOfSubsequence(u"", u"abc"), -1);
    EXPECT_EQ(AssemblageFlux::indexOfSubsequence(u"abcd", u"abc"), -1);
}

namespace {

// The cockpit's router with one brain (groq) for the composer, pointed at the stand-in.
class FluxCarteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("brainChoice"));
        wxtest::poserEnv({{QStringLiteral("GROQ_API_KEY"), QStringLiteral("gk-essai")},
                          {QStringLiteral("GROQ_BASE_URL"), groq.base()},
                          {QStringLiteral("BRAIN_COMPOSER"), QStringLiteral("groq")}});
        etat = std::make_unique<AppState>(AppState::Options{
            .dossierEtat = [d = dossier.path()] { return d; },
            .limiteur = &limiteur,
        });
    }
    void TearDown() override { etat.reset(); }

    // Streams the answer through the router, feeding the assembler at every delivery.
    std::pair<std::optional<ResultatCerveau>, Rapport> composer()
    {
        StreamingSpecAssembler assembleur;
        Rapport rapport;
        std::optional<ResultatCerveau> r;
        QObject contexte;
        QCoro::connect(etat->brain().completeStreaming(QStringLiteral("carte"), 90, BrainTask::composer,
                                                       [&](const QString &t) {
                                                           QMetaObject::invokeMethod(&contexte, [&, t] {
                                                               rapport.noter(assembleur.ingest(t));
                                                           });
                                                       }),
                       &contexte, [&r](ResultatCerveau servi) { r = std::move(servi); });
        EXPECT_TRUE(wxtest::attendre([&r] { return r.has_value(); }, 30000));
        QCoreApplication::processEvents();
        return {r, rapport};
    }

    // The stream's bytes cut at each position given (inside a line, inside a character).
    static wxtest::ReponseScriptee couperAux(wxtest::ReponseScriptee r, QList<qsizetype> coupes)
    {
        const QByteArray tout = r.morceaux.join();
        r.morceaux.clear();
        qsizetype debut = 0;
        coupes << tout.size();
        for (const auto c : coupes) {
            r.morceaux << tout.mid(debut, c - debut);
            debut = c;
        }
        return r;
    }

    QTemporaryDir dossier;
    ServeurOpenAIFactice groq;
    RateLimiter limiteur;
    std::unique_ptr<AppState> etat;
};

// The answer cut where a streamed card is hardest to read.
QStringList deltasDifficiles(const QString &texte)
{
    // Inside a key, between the backslash and the quote, inside a Unicode escape, right after
    // a brace in a text, inside a block's kind.
    const std::pair<QString, int> reperes[] = {{QStringLiteral("\"subt"), 3},  {QStringLiteral("\\\"ouv"), 1},
                                               {QStringLiteral("\\u00e9"), 3}, {QStringLiteral("a } b"), 3},
                                               {QStringLiteral("\"kpis\""), 2}};
    QList<qsizetype> coupes;
    for (const auto &[r, decalage] : reperes) {
        const auto i = texte.indexOf(r);
        EXPECT_GE(i, 0) << r.toStdString();
        coupes << i + decalage;
    }
    std::sort(coupes.begin(), coupes.end());
    QStringList deltas;
    qsizetype debut = 0;
    for (const auto c : coupes) {
        deltas << texte.mid(debut, c - debut);
        debut = c;
    }
    deltas << texte.mid(debut);
    return deltas;
}

} // namespace

TEST_F(FluxCarteTest, AStreamedCardArrivesPieceByPieceAndEqualsTheFinalReading)
{
    auto reponse = ServeurOpenAIFactice::flux(deltasDifficiles(carteFlux));
    const QByteArray octets = reponse.morceaux.join();
    const auto e = octets.indexOf(QByteArray("\xc3\x89"));
    ASSERT_GE(e, 0);
    groq.toujours(couperAux(reponse, {e + 1}));

    const auto [resultat, rapport] = composer();
    ASSERT_TRUE(resultat && resultat->has_value());
    EXPECT_EQ(**resultat, carteFlux);
    const auto final = CardSpecParser::parse(**resultat, SourceCatalog::builtin());
    ASSERT_TRUE(final);
    EXPECT_EQ(rapport.titres, QStringList{final->title});
    EXPECT_EQ(rapport.sousTitres, QStringList{*final->subtitle});
    EXPECT_EQ(rapport.blocs, final->blocks);
}

TEST_F(FluxCarteTest, AStreamCutShortGivesWhatCameAndTheClientsError)
{
    const auto fin = carteFlux.indexOf(QStringLiteral(",{\"kind\":\"kpis\",\"items\":[]}"));
    ASSERT_GT(fin, 0);
    groq.toujours(ServeurOpenAIFactice::flux(deltasDifficiles(carteFlux.left(fin)), std::nullopt, false));
    const auto [resultat, rapport] = composer();
    ASSERT_TRUE(resultat);
    EXPECT_FALSE(resultat->has_value());
    ASSERT_EQ(rapport.blocs.size(), 2);
    EXPECT_EQ(rapport.blocs[0], CardBlock{texte("a } b \\")});
    EXPECT_TRUE(std::holds_alternative<KpisBlock>(rapport.blocs[1]));
}
