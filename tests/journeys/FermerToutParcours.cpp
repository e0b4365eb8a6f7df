#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// A user with two post-its, a card the brain drew and an agent's terminal on the canvas types
// « ferme tout »: the terminal goes, the post-its and the card stay, the cockpit says that one
// window closed, and the post-its still hold their words once the cockpit is quit and started
// again. A post-it's own × still closes it, and the cards close up over its place. The brain is
// a chat-completions stand-in on 127.0.0.1 that streams its card.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveauFermer;

const QString carteFermer = QStringLiteral(
    R"({"title":"Tableau des agents","blocks":[{"kind":"text","text":"Un agent en veille."}]})");

const QStringList postitsFermer{QStringLiteral("appeler le plombier"), QStringLiteral("relire le contrat")};

QJsonObject sessionFermer(const QString &dossier)
{
    QFile f(dossier + QStringLiteral("/session.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QStringList textesNotes(const QJsonArray &notes)
{
    QStringList l;
    for (const QJsonValue &n : notes)
        l << n.toObject().value(QStringLiteral("text")).toString();
    l.sort();
    return l;
}

class FermerTout : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveauFermer = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_cerveauFermer->selon = [](const wxtest::RequeteOpenAI &) -> std::optional<wxtest::ReponseScriptee> {
            return wxtest::ServeurOpenAIFactice::flux({carteFermer});
        };
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
            k.enregistrerLaVoix();
            wxtest::ecrireFichier(
                k.maison + "/brelvo/.env",
                "BRAIN_ROUTING=groq\nBRAIN_COMPOSER=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\n"
                "GROQ_BASE_URL=" +
                    s_cerveauFermer->base().toUtf8() + "\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveauFermer.reset();
    }

    static QRect canvas() { return QRect(0, 30, 1440, 770); }

    // The post-its' glyphs: squares of their ochre accent, top to bottom.
    static QList<QRect> glyphesDeNotes(const QImage &ecran)
    {
        return taches(
            ecran, canvas(),
            [](QRgb p) {
                return qRed(p) > 150 && qRed(p) < 215 && qGreen(p) > 125 && qGreen(p) < 185 && qBlue(p) < 100;
            },
            20);
    }

    // The words of both post-its and the card's title on the canvas, read on the screen.
    bool toutEstLa(const QString &quoi)
    {
        return attendreQue(
            [&] {
                return !lireMots(canvas(), {QStringLiteral("plombier")}).isEmpty() &&
                       !lireMots(canvas(), {QStringLiteral("contrat")}).isEmpty() &&
                       !lireMots(canvas(),
                                 {QStringLiteral("Tableau"), QStringLiteral("des"), QStringLiteral("agents")})
                            .isEmpty();
            },
            quoi);
    }
};

TEST_F(FermerTout, CloseAllClosesTheTerminalAndLeavesThePostItsAndTheCard)
{
    passerAccueil();
    for (const QString &texte : postitsFermer) {
        etape(QStringLiteral("harlunectl postit « %1 »").arg(texte));
        const auto pose = c().appel({QStringLiteral("postit"), texte});
        ASSERT_EQ(pose.code, 0) << pose.texte.toStdString();
    }
    etape(QStringLiteral("« fais-moi un tableau de bord des agents »: a card drawn by the brain"));
    commander(QStringLiteral("fais-moi un tableau de bord des agents"));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Carte dessinée : Tableau des agents")); },
        QStringLiteral("the card ready"), 30000));
    etape(QStringLiteral("harlunectl ouvrir_agent --cli claude"));
    const auto ouvert =
        c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    const QString agent = premierAgentPret(QStringLiteral("the claude terminal"));
    ASSERT_FALSE(agent.isEmpty());
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest")));
    ASSERT_TRUE(toutEstLa(QStringLiteral("the post-its and the card on the canvas")));
    photo(QStringLiteral("FermerTout-avant"));

    etape(QStringLiteral("« ferme tout » in the console: one window closed, the terminal"));
    commander(QStringLiteral("ferme tout"));
    EXPECT_TRUE(attendreQue([&] { return agents().isEmpty(); }, QStringLiteral("the terminal closed")));
    EXPECT_TRUE(
        attendreQue([&] { return c().ditsParLaVoix().contains(QStringLiteral("1 fenêtre(s) fermée(s).")); },
                    QStringLiteral("« 1 fenêtre(s) fermée(s). » said")))
        << c().ditsParLaVoix().join(u'|').toStdString();
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest after the closing")));
    EXPECT_TRUE(toutEstLa(QStringLiteral("the post-its and the card still there")));
    photo(QStringLiteral("FermerTout-apres"));

    etape(QStringLiteral("harlunectl fermer_tout, then fermer Note: nothing more closes"));
    EXPECT_EQ(c().appel({QStringLiteral("fermer_tout")}).texte.trimmed(),
              QStringLiteral("Il n'y avait rien à fermer."));
    const auto note = c().appel({QStringLiteral("fermer"), QStringLiteral("Note")});
    EXPECT_EQ(note.texte.trimmed(), QStringLiteral("Note ne se ferme pas.")) << note.code;
}

TEST_F(FermerTout, ThePostItsKeepTheirWordsAfterARestart)
{
    etape(QStringLiteral("quit: the session holds both post-its and the card"));
    ASSERT_TRUE(c().arreter());
    const QJsonObject session = sessionFermer(c().support());
    EXPECT_EQ(textesNotes(session.value(QStringLiteral("notes")).toArray()), postitsFermer);
    EXPECT_EQ(session.value(QStringLiteral("genCards")).toArray().size(), 1);

    etape(QStringLiteral("started again: both post-its and the card on the canvas"));
    c().demarrer();
    c().fenetre();
    passerAccueil();
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest after the restart")));
    EXPECT_TRUE(toutEstLa(QStringLiteral("the post-its and the card after the restart")));
    photo(QStringLiteral("FermerTout-relance"));
}

TEST_F(FermerTout, APostItsOwnCrossClosesItAndLeavesNoHole)
{
    etape(QStringLiteral("a click on the × that ends the first post-it's header"));
    const QImage avant = photo(QStringLiteral("attente"));
    QList<QRect> glyphes = glyphesDeNotes(avant);
    ASSERT_EQ(glyphes.size(), 2) << "both post-its on screen";
    std::sort(glyphes.begin(), glyphes.end(),
              [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    // Its header's light marks, up to the second post-it's card: the × is the last of them.
    const QRect g = glyphes.first();
    const QRect bande(g.right() + 1, g.top(), glyphes.last().left() - 30 - g.right(), g.height());
    const QList<QRect> marques = taches(
        avant, bande, [](QRgb p) { return qGray(p) > 110; }, 6);
    ASSERT_FALSE(marques.isEmpty()) << "the header's marks";
    QRect croix = marques.first();
    for (const QRect &m : marques)
        if (m.left() > croix.left())
            croix = m;
    cliquer(croix.center().x(), croix.center().y());
    // The pointer away, to the menu bar's empty end: the card that takes the place would show
    // its hover and the ×'s tooltip under it.
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("1430"), QStringLiteral("12")});
    ASSERT_TRUE(attendreQue([&] { return glyphesDeNotes(photo(QStringLiteral("attente"))).size() == 1; },
                            QStringLiteral("one post-it left")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest after the ×")));
    const QImage fermee = photo(QStringLiteral("FermerTout-croix"));
    EXPECT_TRUE(lireMots(canvas(), {QStringLiteral("plombier")}).isEmpty());
    EXPECT_FALSE(lireMots(canvas(), {QStringLiteral("contrat")}).isEmpty());

    etape(QStringLiteral("Ctrl+L: the cards closed up already, nothing moves"));
    touches(QStringLiteral("ctrl+l"));
    ASSERT_TRUE(auraRepos(canvas(), 1000, 8000));
    EXPECT_LT(pixelsChanges(fermee, photo(QStringLiteral("FermerTout-ranger")), canvas()), 4000)
        << "Ctrl+L moved the cards: the × left a hole";
}

} // namespace
