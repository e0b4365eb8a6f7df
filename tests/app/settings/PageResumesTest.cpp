#include "settings/ModeleResumes.h"
#include "settings/ReglageResumes.h"

#include "PageReglagesEnTest.h"
#include "support/ImpressionQt.h"

namespace {

using CadenceResumes = ReglageResumes::Cadence;

class PageResumes : public wxtest::PageReglagesEnTest {
protected:
    PageResumes() : PageReglagesEnTest("PageResumes.qml", {ReglageResumes::cleActifs, ReglageResumes::cleCadence}) {}

    QQuickItem *bascule() { return element(QStringLiteral("bascule.Titrer ce que fait chaque agent")); }
    QQuickItem *choix(const char *cadence) { return element(QStringLiteral("cadence.") + QLatin1String(cadence)); }
    // The cadence whose choice is checked; empty when none is, several joined when more are.
    QString cochee()
    {
        QStringList c;
        for (const char *raw : {"eco", "normale", "vive"})
            if (choix(raw)->property("checked").toBool())
                c << QLatin1String(raw);
        return c.join(u',');
    }
};

} // namespace

// What may be stored under the two keys, as the summary passes read it and as the page shows
// it; building the page writes nothing back, a stray text included.
TEST_F(PageResumes, ReadsWhatIsStoredAndRewritesNothing)
{
    const struct {
        QVariant actifs, cadence;
        bool lusActifs;
        std::optional<CadenceResumes> lue;
        const char *montree;
    } cas[] = {
        {{}, {}, true, std::nullopt, "normale"},
        {false, QStringLiteral("eco"), false, CadenceResumes::eco, "eco"},
        {true, QStringLiteral("vive"), true, CadenceResumes::vive, "vive"},
        {QStringLiteral("false"), QStringLiteral("normale"), true, CadenceResumes::normale, "normale"},
        {0, QStringLiteral("rapide"), true, std::nullopt, "normale"},
        {{}, QStringLiteral("Vive"), true, std::nullopt, "normale"},
        {{}, 2, true, std::nullopt, "normale"},
    };
    for (const auto &c : cas) {
        effacer();
        stocker(ReglageResumes::cleActifs, c.actifs);
        stocker(ReglageResumes::cleCadence, c.cadence);
        const QString quoi = c.actifs.toString() + u'/' + c.cadence.toString();
        EXPECT_EQ(ReglageResumes::actifs(), c.lusActifs) << quoi.toStdString();
        EXPECT_EQ(ReglageResumes::cadence(), c.lue) << quoi.toStdString();
        const QByteArray avant = fichier();
        construire();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(bascule()->property("checked").toBool(), c.lusActifs) << quoi.toStdString();
        EXPECT_EQ(cochee(), QLatin1String(c.montree)) << quoi.toStdString();
        EXPECT_EQ(element(QStringLiteral("cadences"))->isEnabled(), c.lusActifs) << quoi.toStdString();
        EXPECT_EQ(fichier(), avant) << quoi.toStdString();
        racine.reset();
    }
}

TEST_F(PageResumes, ChoosingACadenceStoresItsRawValueAndTitlingOffKeepsIt)
{
    stocker(ReglageResumes::cleCadence, QStringLiteral("rapide"));
    construire();
    if (HasFatalFailure())
        return;
    wxtest::cliquer(fenetre, choix("vive"));
    EXPECT_EQ(stocke(ReglageResumes::cleCadence), QVariant(QStringLiteral("vive")));
    EXPECT_EQ(ReglageResumes::cadence(), CadenceResumes::vive);
    EXPECT_EQ(cochee(), QStringLiteral("vive"));

    // Off: the choices stay shown but do not move, and the stored cadence is kept.
    wxtest::cliquer(fenetre, bascule());
    EXPECT_EQ(stocke(ReglageResumes::cleActifs), QVariant(false));
    EXPECT_FALSE(ReglageResumes::actifs());
    wxtest::cliquer(fenetre, choix("eco"));
    EXPECT_EQ(stocke(ReglageResumes::cleCadence), QVariant(QStringLiteral("vive")));
    EXPECT_EQ(cochee(), QStringLiteral("vive"));

    // On again, the same choice; the next page built shows both.
    wxtest::cliquer(fenetre, bascule());
    EXPECT_TRUE(ReglageResumes::actifs());
    racine.reset();
    construire();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(bascule()->property("checked").toBool());
    EXPECT_EQ(cochee(), QStringLiteral("vive"));
}

TEST_F(PageResumes, TheCadencesInOrderWithTheirTitles)
{
    ModeleResumes modele;
    QStringList valeurs, libelles;
    for (const QVariant &c : modele.choix()) {
        valeurs << c.toMap().value("valeur").toString();
        libelles << c.toMap().value("libelle").toString();
    }
    EXPECT_EQ(valeurs, (QStringList{"eco", "normale", "vive"}));
    EXPECT_EQ(libelles, (QStringList{"Économe", "Normale", "Vive"}));
    // Only a raw value is stored.
    for (const char *autre : {"", "Vive", "rapide", " eco"}) {
        modele.choisir(QLatin1String(autre));
        EXPECT_FALSE(stocke(ReglageResumes::cleCadence).isValid()) << autre;
    }
    EXPECT_EQ(modele.cadence(), QStringLiteral("normale"));
}
