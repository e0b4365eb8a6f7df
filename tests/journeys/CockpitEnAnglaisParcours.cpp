#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QJsonDocument>

// A new user whose machine speaks English: the tour's panel and its diploma read in English,
// words read back from the screen.
namespace {

class CockpitEnAnglais : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // The first launch, which opens the tour.
            k.env.remove(QStringLiteral("WX_BREVET"));
            k.env.insert(QStringLiteral("WX_TRACE_BREVET"), QStringLiteral("1"));
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
            // One host known, never reached here.
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/harlune/hotes.json"),
                                  R"({"hotes": [{"nom": "atelier", "destination": "127.0.0.1"}]})");
        });
    }

    // The words tesseract reads in `zone`, upper-cased and on one line. `mise` is its page layout:
    // "11", sparse text, reads the labels of filled buttons that the default takes for pictures.
    QString motsLus(const QRect &zone, const char *mise = "3")
    {
        return lireImage(photo(QStringLiteral("attente")).copy(zone).scaled(zone.size() * 3),
                         {QStringLiteral("-l"), QStringLiteral("eng"), QStringLiteral("--psm"),
                          QString::fromLatin1(mise)})
            .simplified()
            .toUpper();
    }

    // The tour's panel at the top right: 298 points wide, 14 from the window's right edge.
    static constexpr int gauchePanneau = 1440 - 14 - 298;
    static QRect panneau() { return QRect(gauchePanneau, 0, 298, 520); }
    static QRect diplome() { return QRect(500, 200, 440, 500); }
};

TEST_F(CockpitEnAnglais, TheTourPanelReadsInEnglish)
{
    etape(QStringLiteral("the first launch opens the tour's panel"));
    ASSERT_TRUE(attendreLigneErreur(0, QStringLiteral("^\\[brevet\\] ouvert neuf=1"),
                                    QStringLiteral("the tour opened")));
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), panneau()) > 400; },
                            QStringLiteral("the panel drawn at the top right")));
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel at rest")));
    photo(QStringLiteral("CockpitEnAnglais-panneau"));

    etape(QStringLiteral("its footer offers « skip » and « quit », not the French links"));
    const QString lu = motsLus(panneau());
    for (const char *mot : {"SKIP", "QUIT"})
        EXPECT_TRUE(lu.contains(QString::fromLatin1(mot))) << mot << " not read in: " << lu.toStdString();
    for (const char *mot : {"PASSER", "QUITTER"})
        EXPECT_FALSE(lu.contains(QString::fromLatin1(mot))) << mot << " read in: " << lu.toStdString();
}

TEST_F(CockpitEnAnglais, QuittingShowsTheDiplomaInEnglish)
{
    const qint64 depuis = marqueErreurs();
    etape(QStringLiteral("« quit », the footer's last link, raises the diploma"));
    // The footer's links end the panel's last line of text, « quit » against its right edge.
    const auto lignes =
        lignesEncrees(photo(QStringLiteral("attente")), QRect(gauchePanneau + 14, 0, 270, 560));
    ASSERT_FALSE(lignes.isEmpty());
    cliquer(1440 - 14 - 14 - 12, (lignes.last().first + lignes.last().second) / 2);
    ASSERT_TRUE(attendreLigneErreur(depuis, QStringLiteral("^\\[brevet\\] diplome plumes=0"),
                                    QStringLiteral("the diploma raised with no feather")));
    ASSERT_TRUE(attendreQue(
        [&] { return clairs(photo(QStringLiteral("attente")), QRect(620, 425, 200, 50), 200) > 150; },
        QStringLiteral("the diploma shown")));
    ASSERT_TRUE(attendreImmobile(diplome(), QStringLiteral("the diploma at rest")));
    photo(QStringLiteral("CockpitEnAnglais-diplome"));

    etape(QStringLiteral("its title, figures and buttons read in English"));
    const QString lu = motsLus(diplome(), "11");
    for (const char *mots : {"FLIGHT CERTIFICATE", "FEATHERS", "FLIGHT TIME", "BEST STREAK",
                             "TAKE THE CONTROLS", "OPEN THE GUIDE"})
        EXPECT_TRUE(lu.contains(QString::fromLatin1(mots))) << mots << " not read in: " << lu.toStdString();
    for (const char *mots :
         {"BREVET DE HARLUNERIE", "PLUMES", "DE VOL", "PRENDRE LES COMMANDES", "OUVRIR LE GUIDE"})
        EXPECT_FALSE(lu.contains(QString::fromLatin1(mots))) << mots << " read in: " << lu.toStdString();
}

// The examples the palette and « What I can do » give, asked of a machine that has neither
// the host nor the folder they name: each is refused with a sentence, in the history too, and
// opens nothing here.
TEST_F(CockpitEnAnglais, AnOpeningThatNamesWhatIsNotThereSaysSo)
{
    struct Cas {
        QString ordre, phrase;
    };
    const Cas cas[] = {
        {QStringLiteral("open a claude agent on harlen-prod"),
         QStringLiteral("I don't know any host harlen-prod. Add it to hotes.json or to your ssh config.")},
        {QStringLiteral("open a claude agent in Sources"),
         QStringLiteral("I can't find a folder Sources here.")},
        {QStringLiteral("start a codex in Sources"), QStringLiteral("I can't find a folder Sources here.")},
    };
    for (const Cas &k : cas) {
        etape(QStringLiteral("« %1 » typed").arg(k.ordre));
        const qsizetype avant = c().historique().filter(k.phrase).size();
        const auto r = c().appel({QStringLiteral("commande"), k.ordre});
        EXPECT_EQ(r.code, 1) << r.texte.toStdString();
        EXPECT_EQ(r.texte.toStdString(), k.phrase.toStdString());
        EXPECT_TRUE(attendreQue([&] { return c().historique().filter(k.phrase).size() > avant; },
                                QStringLiteral("« %1 » in the history").arg(k.phrase)))
            << c().historique().mid(0, 6).join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(agents().isEmpty()) << QJsonDocument(etat()).toJson().toStdString();
    }
    photo(QStringLiteral("CockpitEnAnglais-introuvables"));
}

} // namespace
