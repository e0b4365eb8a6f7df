#include "journeys/Parcours.h"

#include "support/TestSupport.h"

// A user with two agents at work, one of them waiting for an answer, switches the interface
// language by the menu and by the settings page, both ways. Each time, each card keeps drawing
// its terminal and its state pill, the agents' terminals keep their size, the door still says
// which one waits, and what is typed still reaches them.
namespace {

// Where things are drawn on the 1440 × 900 screen: the menu bar's rows of 26 pixels under a
// bar 26 high, Harlune ▸ Langue the seventh row after one separator; two cards side by side.
constexpr int hautRangee = 26, hautBarre = 26;
constexpr int yLangue = hautBarre + hautRangee / 2 + hautRangee * 6 + 3;
const QRect titresTraduits(62, 0, 258, hautBarre);

class ChangerDeLangue : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude", "codex"}); }

    QString ouvrir(const QString &cli)
    {
        QStringList connus;
        for (const auto &[n, t] : agents())
            connus << n;
        const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), cli});
        EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
        return nouvelAgent(connus);
    }

    // The words tesseract reads in `zone`, upper-cased on one line.
    QString lu(const QRect &zone)
    {
        const QImage ecran = photo(QStringLiteral("attente"));
        if (ecran.isNull())
            return {};
        return lireImage(
                   ecran.copy(zone).scaled(zone.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                   {QStringLiteral("-l"), QStringLiteral("eng+fra"), QStringLiteral("--psm"),
                    QStringLiteral("11")})
            .simplified()
            .toUpper();
    }

    // The left card (the first agent, the one that asks) and the right one.
    static QRect entete(int carte) { return QRect(carte == 0 ? 14 : 728, 60, 698, 28); }
    static QRect haut(int carte) { return QRect(carte == 0 ? 12 : 724, 92, 420, 90); }

    // Both cards draw their terminal's lines, and the asking one its pill in `pilule`.
    bool cartesDessinees(const QString &pilule, const QString &quoi)
    {
        QString gauche, droite, enTete;
        const bool vu = attendreQue(
            [&] {
                gauche = lu(haut(0));
                droite = lu(haut(1));
                enTete = lu(entete(0));
                return gauche.contains(QStringLiteral("AGENT PRET")) &&
                       gauche.contains(QStringLiteral("PROCEED")) &&
                       droite.contains(QStringLiteral("AGENT PRET")) && enTete.contains(pilule);
            },
            quoi, 15000);
        if (!vu)
            ADD_FAILURE() << "read on the left: " << gauche.toStdString()
                          << " | its header: " << enTete.toStdString()
                          << " | on the right: " << droite.toStdString();
        return vu;
    }

    QString taillePane(const QString &nom)
    {
        return c()
            .tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"), tmuxDe(nom),
                   QStringLiteral("#{pane_width}x#{pane_height}")})
            .trimmed();
    }

    // What the user checks after each switch: the cards drawn, their terminals' size kept, the
    // door still saying who waits, and a line typed in the right card answered there.
    void toutTientApres(const QString &pilule, const QString &quoi)
    {
        EXPECT_TRUE(cartesDessinees(pilule, QStringLiteral("both cards drawn after ") + quoi));
        // The scene's name beside the console, the cockpit's own, follows the language.
        const bool anglais = pilule == QLatin1String("NEEDS YOU");
        QString scene;
        EXPECT_TRUE(attendreQue(
            [&] {
                // Small letters, whose spaces the reading may drop.
                scene = lu(QRect(805, 845, 140, 30)).remove(u' ');
                return scene.contains(anglais ? QStringLiteral("MAINSCENE") : QStringLiteral("PRINCIPALE"));
            },
            QStringLiteral("the scene's name in the new language after ") + quoi, 8000))
            << scene.toStdString();
        EXPECT_EQ(taillePane(s_claude).toStdString(), s_tailleClaude.toStdString()) << quoi.toStdString();
        EXPECT_EQ(taillePane(s_codex).toStdString(), s_tailleCodex.toStdString()) << quoi.toStdString();
        EXPECT_EQ(activiteDe(s_claude).toStdString(), "besoin") << quoi.toStdString();
        EXPECT_EQ(activiteDe(s_codex).toStdString(), "idle") << quoi.toStdString();
        static const QStringList mots = {QStringLiteral("alpha"),   QStringLiteral("bravo"),
                                         QStringLiteral("charlie"), QStringLiteral("delta"),
                                         QStringLiteral("echo"),    QStringLiteral("fox"),
                                         QStringLiteral("golf"),    QStringLiteral("hotel")};
        const QString mot = mots[s_essais++ % mots.size()];
        cliquer(1000, 500);
        taper(mot);
        touches(QStringLiteral("Return"));
        EXPECT_TRUE(attendreQue([&] { return ecranDe(s_codex).contains(QStringLiteral("Reçu : ") + mot); },
                                mot + QStringLiteral(" typed in the right card answered by its agent")))
            << ecranDe(s_codex).toStdString();
        EXPECT_TRUE(attendreQue([&] { return lu(QRect(724, 92, 420, 320)).contains(mot.toUpper()); },
                                mot + QStringLiteral(" drawn on the right card")));
    }

    bool parLeMenu(int rang, const QString &quoi) { return langueParLeMenu(rang, quoi, titresTraduits); }

    // Harlune ▸ Réglages… (the menu's third row, after one separator), then the settings window
    // on its Langue page: the window's id and frame, and the page's three radio buttons
    // (Auto, Français, English) in `radios`; false when they never showed.
    bool pageLangue(QString &id, QRect &f, QList<QPoint> &radios)
    {
        etape(QStringLiteral("Harlune ▸ Réglages…, the Langue page"));
        const QImage avant = photo(QStringLiteral("ChangerDeLangue-avant-menu"));
        cliquer(28, 12);
        if (!attendreDessin(avant, QRect(0, hautBarre + 2, 180, hautRangee),
                            QStringLiteral("the Harlune menu open")))
            return false;
        const int y = hautBarre + hautRangee / 2 + hautRangee * 2 + 3;
        if (!survolerRangee(45, y, QStringLiteral("Réglages…")))
            return false;
        cliquer(45, y);
        if (!attendreQue(
                [&] {
                    id = fenetreVisible(titreReglages);
                    if (id.isEmpty())
                        id = fenetreVisible(titreSettings);
                    return !id.isEmpty();
                },
                QStringLiteral("the settings window shown")))
            return false;
        f = cadreFenetre(id);
        if (!attendreImmobile(f, QStringLiteral("the settings window drawn")))
            return false;
        // The sidebar's rows, 36 apart; Langue is the eleventh (the window may show it already).
        cliquer(f.x() + 100, f.y() + 62 + 36 * 10);
        if (!attendreImmobile(f, QStringLiteral("the Langue page drawn")))
            return false;
        // The radio buttons' round marks in the page's left margin, taller than letters.
        const QRect marge(f.x() + 215, f.y() + 66, 16, f.height() - 80);
        radios.clear();
        for (const auto &[h, b] : lignesEncrees(photo(QStringLiteral("attente")), marge))
            if (b - h >= 9 && b - h <= 18)
                radios.append({marge.x() + 8, (h + b) / 2});
        radios = radios.mid(std::max(0, int(radios.size()) - 3));
        return radios.size() == 3;
    }

    // The radio button chosen, the setting stored, then the window closed by Escape.
    bool choisirSurLaPage(const QList<QPoint> &radios, int rang, const char *code)
    {
        c().cliquer(radios[rang]);
        return attendreQue(
            [&] { return c().reglage(QStringLiteral("appLanguage")).toString() == QLatin1String(code); },
            QStringLiteral("\"%1\" stored").arg(QLatin1String(code)));
    }
    // Found under either title in one look: the title follows the language a moment after the
    // setting is stored, and two looks, one per title, could both miss a window renamed between.
    bool fermerReglages()
    {
        static const QString lUnOuLAutre = QStringLiteral("^(R.*glages|Settings)$");
        const QString id = fenetreVisible(lUnOuLAutre);
        if (!id.isEmpty())
            c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                     QStringLiteral("Escape")});
        return attendreQue([&] { return fenetreVisible(lUnOuLAutre).isEmpty(); },
                           QStringLiteral("the settings window hidden by Escape"));
    }

    static inline QString s_claude, s_codex, s_tailleClaude, s_tailleCodex;
    static inline int s_essais = 0;
};

TEST_F(ChangerDeLangue, TheMenuSwitchesBothWaysAndTheCardsKeepTheirTerminals)
{
    passerAccueil();
    etape(QStringLiteral("a claude and a codex opened; the claude asks a question"));
    s_claude = ouvrir(QStringLiteral("claude"));
    s_codex = ouvrir(QStringLiteral("codex"));
    ASSERT_FALSE(s_claude.isEmpty());
    ASSERT_FALSE(s_codex.isEmpty());
    c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), tmuxDe(s_claude), QStringLiteral("question"),
              QStringLiteral("Enter")});
    ASSERT_TRUE(attendreQue([&] { return activiteDe(s_claude) == QStringLiteral("besoin"); },
                            s_claude + QStringLiteral(" waiting for an answer")));
    ASSERT_TRUE(
        cartesDessinees(QStringLiteral("BESOIN DE VOUS"), QStringLiteral("both cards drawn at first")));
    s_tailleClaude = taillePane(s_claude);
    s_tailleCodex = taillePane(s_codex);
    photo(QStringLiteral("ChangerDeLangue-avant"));

    ASSERT_TRUE(parLeMenu(2, QStringLiteral("English")));
    toutTientApres(QStringLiteral("NEEDS YOU"), QStringLiteral("Langue ▸ English"));
    photo(QStringLiteral("ChangerDeLangue-menu-english"));
    ASSERT_TRUE(parLeMenu(1, QStringLiteral("Français")));
    toutTientApres(QStringLiteral("BESOIN DE VOUS"), QStringLiteral("Langue ▸ Français"));
    photo(QStringLiteral("ChangerDeLangue-menu-francais"));

    // A change of mind: English, and straight back to French while the cards drawn in English
    // are still new.
    ASSERT_TRUE(parLeMenu(2, QStringLiteral("English")));
    ASSERT_TRUE(parLeMenu(1, QStringLiteral("Français, at once")));
    toutTientApres(QStringLiteral("BESOIN DE VOUS"), QStringLiteral("English and back to Français"));
    photo(QStringLiteral("ChangerDeLangue-menu-aller-retour"));
}

TEST_F(ChangerDeLangue, TheSettingsPageSwitchesBothWaysAndTheCardsKeepTheirTerminals)
{
    ASSERT_FALSE(s_tailleClaude.isEmpty());
    QString id;
    QRect f;
    QList<QPoint> radios;
    ASSERT_TRUE(pageLangue(id, f, radios));
    etape(QStringLiteral("« English » on the page, the window closed"));
    ASSERT_TRUE(choisirSurLaPage(radios, 2, "en"));
    ASSERT_TRUE(attendreQue([&] { return !fenetreVisible(titreSettings).isEmpty(); },
                            QStringLiteral("the window titled in English")));
    ASSERT_TRUE(fermerReglages());
    toutTientApres(QStringLiteral("NEEDS YOU"), QStringLiteral("the page's « English »"));
    photo(QStringLiteral("ChangerDeLangue-page-english"));

    ASSERT_TRUE(pageLangue(id, f, radios));
    etape(QStringLiteral("« Français », « English » and « Français » again on the page, the window closed"));
    ASSERT_TRUE(choisirSurLaPage(radios, 1, "fr"));
    ASSERT_TRUE(choisirSurLaPage(radios, 2, "en"));
    ASSERT_TRUE(choisirSurLaPage(radios, 1, "fr"));
    ASSERT_TRUE(fermerReglages());
    toutTientApres(QStringLiteral("BESOIN DE VOUS"), QStringLiteral("the page's « Français »"));
    photo(QStringLiteral("ChangerDeLangue-page-francais"));
}

} // namespace
