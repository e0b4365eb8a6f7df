#include "journeys/JournalMetrique.h"
#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>

#include <algorithm>

// The generated card's views on the real canvas: a card of all seven kinds of block drawn in
// one answer, born block after block; then a card the brain cannot write, shown as failed.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveauVues;
// From the second case on, the brain answers with no card at all.
bool s_illisible = false;
// Answers given first, in order, whatever the request.
QList<wxtest::ReponseScriptee> s_avant;
QByteArray s_reglagesCerveau;

const QString septBlocs = QStringLiteral(
    R"({"title":"Tableau des agents","subtitle":"le crew en direct","blocks":[)"
    R"({"kind":"kpis","items":[{"label":"Agents","value":"5","tone":"ok"},{"label":"Erreurs","value":"12 %","tone":"danger"},{"label":"Part","value":"3,14"}]},)"
    R"({"kind":"table","columns":["agent","état"],"rows":[{"cells":["chef","actif"]},{"cells":["vérificateur","en veille"]},)"
    R"({"cells":["forgeron","en veille"]},{"cells":["éclaireur","actif"]},{"cells":["scribe","en veille"]}]},)"
    R"({"kind":"bars","items":[{"label":"contexte","value":14,"max":30},{"label":"budget","value":9,"max":10}]},)"
    R"({"kind":"text","text":"Cinq agents, deux au travail."},)"
    R"({"kind":"buttons","items":[{"label":"Relancer","intent":"relance le vérificateur","tone":"warn"}]},)"
    R"({"kind":"form","title":"Message","fields":[{"id":"qui","label":"À qui","kind":"picker","options":[{"value":"chef","display":"Chef"}]}],)"
    R"("submitLabel":"Envoyer","intentTemplate":"écris à {qui}"},)"
    R"({"kind":"chart","title":"Résolues par jour","type":"bars","series":[{"label":"résolues","binding":{"source":"metric","key":"resolues","window":7}}]}]})");

class CartesGenereesVues : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveauVues = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_cerveauVues->selon = [](const wxtest::RequeteOpenAI &) -> std::optional<wxtest::ReponseScriptee> {
            if (!s_avant.isEmpty())
                return s_avant.takeFirst();
            return wxtest::ServeurOpenAIFactice::flux(
                {s_illisible ? QStringLiteral("je ne sais pas dessiner") : septBlocs});
        };
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
            s_reglagesCerveau =
                "BRAIN_ROUTING=groq\nBRAIN_COMPOSER=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\n"
                "GROQ_BASE_URL=" +
                s_cerveauVues->base().toUtf8() + "\n";
            wxtest::ecrireFichier(k.maison + "/brelvo/.env", s_reglagesCerveau);
            wxtest::ecrireJournalMetrique(k.maison, QStringLiteral("resolues"));
        });
    }
    // The text tesseract reads in `zone` of the screen: grey, dark on light, enlarged four times.
    QString lit(const QRect &zone)
    {
        QImage image = photo(QStringLiteral("attente")).copy(zone).convertToFormat(QImage::Format_Grayscale8);
        image.invertPixels();
        return lireImage(image.scaled(zone.size() * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                         {QStringLiteral("-l"), QStringLiteral("fra")});
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveauVues.reset();
    }
};

TEST_F(CartesGenereesVues, ACardOfEveryKindOfBlockIsBornBlockByBlock)
{
    passerAccueil();
    etape(QStringLiteral("« fais-moi un tableau de bord des agents » through the door"));
    c().ctl({"commande", "fais-moi un tableau de bord des agents"});
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Carte dessinée : Tableau des agents")); },
        QStringLiteral("the card ready"), 30000));
    etape(QStringLiteral("the seven blocks born and still"));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the card's birth over")));
    photo(QStringLiteral("CartesGenereesVues-sept-blocs"));
}

// The card of the first case spans the canvas: its table's « état » title and its magnifier
// stand on the table's header line.
TEST_F(CartesGenereesVues, TheTableSortsUpDownAndBackAndItsFilterCountsTheRowsItHides)
{
    const QRect lignes(30, 196, 1380, 116);
    const QPoint etat(720, 183), loupe(1394, 183);
    ASSERT_TRUE(attendreImmobile(lignes, QStringLiteral("the rows at rest")));
    const QImage telles = photo(QStringLiteral("attente")).copy(lignes);
    const auto rangees = [&] { return photo(QStringLiteral("attente")).copy(lignes); };

    etape(QStringLiteral("« état » clicked once: ascending"));
    cliquer(etat.x(), etat.y());
    ASSERT_TRUE(attendreQue([&] { return rangees() != telles; }, QStringLiteral("the rows sorted")));
    ASSERT_TRUE(attendreImmobile(lignes, QStringLiteral("the sorted rows at rest")));
    const QImage montantes = rangees();
    photo(QStringLiteral("CartesGenereesVues-tri-montant"));

    etape(QStringLiteral("clicked again: descending"));
    cliquer(etat.x(), etat.y());
    ASSERT_TRUE(attendreQue([&] { return rangees() != montantes; }, QStringLiteral("the rows reversed")));
    ASSERT_TRUE(attendreImmobile(lignes, QStringLiteral("the reversed rows at rest")));
    EXPECT_NE(rangees(), telles);

    etape(QStringLiteral("a third time: the table's own order"));
    cliquer(etat.x(), etat.y());
    ASSERT_TRUE(attendreQue([&] { return rangees() == telles; }, QStringLiteral("the rows as written")));

    etape(QStringLiteral("the filter opened and given a text no row holds"));
    cliquer(loupe.x(), loupe.y());
    ASSERT_TRUE(attendreQue([&] { return rangees() != telles; }, QStringLiteral("the filter field open")));
    cliquer(300, 212); // into the field, under the header
    taper(QStringLiteral("zzz"));
    const QRect pied(30, 190, 700, 60);
    QString lu;
    ASSERT_TRUE(attendreQue([&] { return (lu = lit(pied)).contains(QStringLiteral("5 lignes masqu")); },
                            QStringLiteral("« 5 lignes masquées » under the header")))
        << lu.toStdString();
    photo(QStringLiteral("CartesGenereesVues-filtre"));

    etape(QStringLiteral("the filter closed: every row back"));
    cliquer(loupe.x(), loupe.y());
    ASSERT_TRUE(
        attendreQue([&] { return rangees() == telles; }, QStringLiteral("every row back as written")));
}

TEST_F(CartesGenereesVues, ACardTheBrainCannotWriteShowsAsFailed)
{
    etape(QStringLiteral("a card the brain answers twice with no card"));
    s_illisible = true;
    c().ctl({"commande", "fais-moi un tableau de bord illisible"});
    ASSERT_TRUE(attendreQue(
        [&] {
            const QStringList h = c().historique();
            return std::any_of(h.begin(), h.end(),
                               [](const QString &l) { return l.startsWith("✕ Atelier : échec ("); });
        },
        QStringLiteral("the failure said"), 30000));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the failed card drawn")));
    photo(QStringLiteral("CartesGenereesVues-echec"));
}

// A card kept live carries the instrument pill and its pause button; the button pauses it.
TEST_F(CartesGenereesVues, ALiveCardPausedSaysSoInItsPill)
{
    etape(QStringLiteral("a card kept up to date"));
    s_illisible = false;
    c().ctl({"commande", "fais-moi un tableau de bord des agents et tiens-le à jour"});
    ASSERT_TRUE(attendreQue(
        [&] {
            const QStringList h = c().historique();
            return h.count(QStringLiteral("✓ Carte dessinée : Tableau des agents")) >= 2;
        },
        QStringLiteral("the live card ready"), 30000));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the live card at rest")));
    photo(QStringLiteral("CartesGenereesVues-instrument"));

    // The new card stands under the first, its pill and pause button at the head of its actions.
    etape(QStringLiteral("its pause button pressed"));
    // Up to date, its dot and outline are green; paused, they turn the faint grey of text.
    const QRect pilule(436, 438, 150, 22);
    const auto vert = [](QRgb p) { return qGreen(p) > qRed(p) + 50 && qGreen(p) > qBlue(p) + 20; };
    const auto verte = [&] { return !taches(photo(QStringLiteral("attente")), pilule, vert, 4).isEmpty(); };
    ASSERT_TRUE(verte()) << "the pill of a live card up to date";
    cliquer(564, 448);
    ASSERT_TRUE(attendreQue([&] { return !verte(); }, QStringLiteral("the pill no longer green")));
    photo(QStringLiteral("CartesGenereesVues-instrument-en-pause"));
}

// With no brain in the settings the card fails at once, no brain asked; a brain call that fails
// is made once more, and the card is drawn, or fails with that first failure.
TEST_F(CartesGenereesVues, WithoutABrainTheCardFailsAtOnceAndAFailedCallIsMadeOnceMore)
{
    const auto echecs = [&] { return c().historique().filter(QStringLiteral("✕ Atelier : échec (")); };
    etape(QStringLiteral("no brain in the settings"));
    wxtest::ecrireFichier(c().maison + "/brelvo/.env", "BRAIN_WARM=0\n");
    const qsizetype demandes = s_cerveauVues->requetes().size();
    const qsizetype echouees = echecs().size();
    c().ctl({"commande", "fais-moi un tableau de bord sans cerveau"});
    ASSERT_TRUE(
        attendreQue([&] { return echecs().size() > echouees; }, QStringLiteral("the card failed"), 30000))
        << c().historique().mid(0, 10).join('\n').toStdString();
    EXPECT_EQ(echecs().first(), QStringLiteral("✕ Atelier : échec (aucun cerveau disponible)"));
    EXPECT_EQ(s_cerveauVues->requetes().size(), demandes) << "no brain is asked";
    wxtest::ecrireFichier(c().maison + "/brelvo/.env", s_reglagesCerveau);

    const auto refus = wxtest::ServeurOpenAIFactice::statut(401, R"({"error":{"message":"cle refusee"}})");
    const struct {
        const char *nom, *commande;
        wxtest::ReponseScriptee ensuite;
        bool dessinee;
    } cas[] = {
        {"a refusal, then a card", "fais-moi un tableau de bord repris",
         wxtest::ServeurOpenAIFactice::flux({septBlocs}), true},
        {"a refusal, then no card", "fais-moi un tableau de bord perdu",
         wxtest::ServeurOpenAIFactice::flux({QStringLiteral("je ne sais pas")}), false},
    };
    for (const auto &k : cas) {
        etape(QString::fromUtf8(k.nom));
        s_avant = {refus, k.ensuite};
        const qsizetype avant = s_cerveauVues->requetes().size();
        const qsizetype dessinees =
            c().historique().count(QStringLiteral("✓ Carte dessinée : Tableau des agents"));
        const qsizetype ratees = echecs().size();
        c().ctl({"commande", k.commande});
        ASSERT_TRUE(attendreQue(
            [&] {
                return c().historique().count(QStringLiteral("✓ Carte dessinée : Tableau des agents")) >
                           dessinees ||
                       echecs().size() > ratees;
            },
            QStringLiteral("the run over"), 30000));
        EXPECT_EQ(s_cerveauVues->requetes().size() - avant, 2)
            << "the failed call made once more, and only once";
        const QStringList essais = c().historique().filter(QStringLiteral("• Atelier : nouvel essai ("));
        ASSERT_FALSE(essais.isEmpty()) << c().historique().mid(0, 10).join('\n').toStdString();
        EXPECT_TRUE(essais.first().contains(QStringLiteral("401")) ||
                    essais.first().contains(QStringLiteral("cle refusee")))
            << essais.first().toStdString();
        if (k.dessinee) {
            EXPECT_EQ(echecs().size(), ratees);
        } else {
            ASSERT_EQ(echecs().size(), ratees + 1);
            // The reason is the first failure's, not the unreadable answer's.
            EXPECT_EQ(echecs().first().mid(QStringLiteral("✕ Atelier : échec (").size()),
                      essais.first().mid(QStringLiteral("• Atelier : nouvel essai (").size()));
        }
    }
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the cards at rest")));
    photo(QStringLiteral("CartesGenereesVues-sans-cerveau"));
}

} // namespace
