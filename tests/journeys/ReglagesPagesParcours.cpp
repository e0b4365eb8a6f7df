#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

// The short settings pages as a user meets them: the shortcuts with a dictation key of their
// own, the night watch's threshold, the version, the SSH hosts with one added from the form,
// and the interface language switched to English while the window is open.
namespace {

class ReglagesPages : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // Alt+F5 for the dictation, a host of the user's ssh config, the interface in French.
            const QString reglages = k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json");
            QJsonObject valeurs = QJsonDocument::fromJson(wxtest::lireFichier(reglages)).object();
            valeurs.insert(QStringLiteral("toucheVoix.dictee"), QStringLiteral("96:524288"));
            valeurs.insert(QStringLiteral("appLanguage"), QStringLiteral("fr"));
            QDir().mkpath(k.maison + QStringLiteral("/.config/Wexmoor"));
            wxtest::ecrireFichier(reglages, QJsonDocument(valeurs).toJson());
            QDir().mkpath(k.maison + QStringLiteral("/.ssh"));
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.ssh/config"),
                                  "Host atelier\n  HostName atelier.example\n  User moi\n");
        });
    }

    // The settings window, opened with Ctrl+, if it is not showing; empty when it never showed.
    QString fenetreReglages()
    {
        QString id = fenetreVisible(titreReglages);
        if (!id.isEmpty())
            return id;
        touches(QStringLiteral("ctrl+comma"));
        attendreQue(
            [&] {
                id = fenetreVisible(titreReglages);
                return !id.isEmpty();
            },
            QStringLiteral("the settings window shown"));
        return id;
    }
    // The settings window (opened if need be) on the section of the sidebar's row `rang`,
    // counted from the top, its page come to rest: the window in `id` and `f`.
    bool surLaPage(int rang, const QString &quoi)
    {
        id = fenetreReglages();
        if (id.isEmpty())
            return false;
        f = cadreFenetre(id);
        return attendreImmobile(f, QStringLiteral("the settings window drawn")) && allerA(f, rang, quoi);
    }
    // The section's row of the sidebar, counted from the top, then its page come to rest.
    bool allerA(const QRect &f, int rang, const QString &quoi)
    {
        const QImage avant = photo(QStringLiteral("attente"));
        cliquer(f.x() + 100, f.y() + 62 + 36 * rang);
        return attendreDessin(avant, entete(f), quoi) && attendreImmobile(f, quoi);
    }
    static QRect entete(const QRect &f) { return QRect(f.x() + 200, f.y() + 16, 460, 60); }
    static QRect barreLaterale(const QRect &f) { return QRect(f.x(), f.y(), 186, f.height()); }
    // The page below its heading.
    static QRect page(const QRect &f)
    {
        return QRect(f.x() + 211, f.y() + 66, f.width() - 235, f.height() - 80);
    }
    // The last `combien` radio buttons of the page, top to bottom: their round marks in the
    // page's left margin, taller than the letters of a note beside them.
    QList<QPoint> boutonsRadio(const QRect &f, int combien)
    {
        const QRect marges = page(f);
        const QRect colonne(marges.x() + 4, marges.y(), 16, marges.height());
        QList<QPoint> centres;
        for (const auto &[haut, bas] : lignesEncrees(photo(QStringLiteral("attente")), colonne))
            if (bas - haut >= 9 && bas - haut <= 18)
                centres.append({colonne.x() + 8, (haut + bas) / 2});
        return centres.mid(std::max(0, int(centres.size()) - combien));
    }
    void taperDans(const QString &id, const QString &texte)
    {
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("type"),
                 QStringLiteral("--delay"), QStringLiteral("30"), texte});
    }
    void toucheDans(const QString &id, const QString &touche)
    {
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"), touche});
    }

    QString id;
    QRect f;
};

// The pages that only show: the shortcuts with the user's own dictation key (Alt+F5) among
// the voice keys, and the version of this build.
TEST_F(ReglagesPages, TheShortcutsAndTheVersionShow)
{
    passerAccueil();
    const struct {
        int rang;
        const char *page;
        qsizetype lignes; // at least, below the heading
    } pages[] = {{6, "raccourcis", 10}, {9, "majs", 4}};
    for (const auto &p : pages) {
        etape(QStringLiteral("Ctrl+, then the row of the page ") + QLatin1String(p.page));
        ASSERT_TRUE(surLaPage(p.rang, QLatin1String(p.page)));
        const QImage ecran = photo(QStringLiteral("ReglagesPages-") + QLatin1String(p.page));
        EXPECT_GE(lignesEncrees(ecran, page(f)).size(), p.lignes) << p.page;
    }
}

TEST_F(ReglagesPages, OneHourOnTheNightWatchPageIsStoredAndAnnounced)
{
    etape(QStringLiteral("the Veilleuse row"));
    ASSERT_TRUE(surLaPage(8, QStringLiteral("the night watch page")));
    photo(QStringLiteral("ReglagesPages-veilleuse"));
    const QList<QPoint> radios = boutonsRadio(f, 4);
    ASSERT_EQ(radios.size(), 4) << "20 minutes, 1 heure, 2 heures, Jamais";

    etape(QStringLiteral("« 1 heure »"));
    c().cliquer(radios[1]);
    EXPECT_TRUE(
        attendreQue([&] { return c().reglage(QStringLiteral("veilleuseSeuilMinutes")).toInt(-1) == 60; },
                    QStringLiteral("60 minutes stored")));
    // The state heard the announcement: its history says what the threshold now means.
    EXPECT_TRUE(attendreQue(
        [&] {
            return c().historique().contains(
                QStringLiteral("• La volerie partira chasser après 1 heure d'absence."));
        },
        QStringLiteral("the threshold's history line")))
        << c().historique().mid(0, 5).join(u'\n').toStdString();
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the pick drawn")));
    photo(QStringLiteral("ReglagesPages-veilleuse-une-heure"));
}

TEST_F(ReglagesPages, TheSshPageListsTheConfigsHostAndAddsOne)
{
    etape(QStringLiteral("the Serveurs SSH row"));
    ASSERT_TRUE(surLaPage(1, QStringLiteral("the SSH page")));
    photo(QStringLiteral("ReglagesPages-ssh"));

    // Tab goes through the side bar's eleven rows, each after its chevron, then from the direct
    // mode's switch through the host's two buttons to the form.
    etape(QStringLiteral("the add form: banc, moi@banc.local, Ajouter"));
    for (int i = 0; i < 11 * 2 + 4; ++i)
        toucheDans(id, QStringLiteral("Tab"));
    taperDans(id, QStringLiteral("banc"));
    toucheDans(id, QStringLiteral("Tab"));
    taperDans(id, QStringLiteral("moi@banc.local"));
    toucheDans(id, QStringLiteral("Tab"));
    toucheDans(id, QStringLiteral("Tab"));
    toucheDans(id, QStringLiteral("space"));
    const QString fichier = c().maison + QStringLiteral("/.config/harlune/hotes.json");
    EXPECT_TRUE(attendreQue([&] { return wxtest::lireFichier(fichier).contains("moi@banc.local"); },
                            QStringLiteral("the host written to hotes.json")))
        << wxtest::lireFichier(fichier).toStdString();
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the new row drawn")));
    photo(QStringLiteral("ReglagesPages-ssh-ajoute"));
}

TEST_F(ReglagesPages, EnglishRetitlesTheSidebarAtOnce)
{
    etape(QStringLiteral("the Langue row"));
    ASSERT_TRUE(surLaPage(10, QStringLiteral("the language page")));
    const QImage francais = photo(QStringLiteral("ReglagesPages-langue"));
    const QList<QPoint> radios = boutonsRadio(f, 3);
    ASSERT_EQ(radios.size(), 3) << "Auto, Français, English";

    etape(QStringLiteral("« English »"));
    c().cliquer(radios[2]);
    EXPECT_TRUE(attendreQue([&] { return c().reglage(QStringLiteral("appLanguage")).toString() == u"en"; },
                            QStringLiteral("\"en\" stored")));
    EXPECT_TRUE(attendreQue([&] { return !fenetreVisible(titreSettings).isEmpty(); },
                            QStringLiteral("the window titled in English")));
    EXPECT_TRUE(attendreDessin(francais, barreLaterale(f), QStringLiteral("the sidebar retitled")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the English page drawn")));
    photo(QStringLiteral("ReglagesPages-langue-english"));
    toucheDans(fenetreVisible(titreSettings), QStringLiteral("Escape"));
}

} // namespace
