#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QJsonValue>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <csignal>
#include <functional>
#include <optional>
#include <utility>

// Every item of the menu bar, one by one, as a user tries them: it acts, or it is drawn
// disabled and clicking it changes nothing. And a card's call sign renamed with one click,
// while its agent hears none of the keys.
namespace {

// Where the menus are drawn on the 1440 × 900 screen: rows of 26 pixels, separators of 3,
// under their titles in the bar.
constexpr int hautRangee = 26, hautSeparateur = 3, hautBarre = 26;

struct Menu {
    QString titre;
    int xTitre; // the title in the bar
    int gauche; // the menu's left edge
};
const Menu harlune{QStringLiteral("Harlune"), 28, 0};
const Menu edition{QStringLiteral("Édition"), 86, 59};
const Menu connexions{QStringLiteral("Connexions"), 152, 113};
const Menu canvas{QStringLiteral("Canvas"), 222, 194};
const Menu fenetre{QStringLiteral("Fenêtre"), 278, 250};

// A row of a menu: its place among the rows and separators above it.
struct Rangee {
    int items = 0;
    int separateurs = 0;
    int y(int haut = hautBarre) const { return haut + hautRangee / 2 + hautRangee * items + hautSeparateur * separateurs; }
};

bool bleu(const QImage &ecran, int x, int y)
{
    const QColor c = ecran.pixelColor(x, y);
    return c.blue() > 170 && c.red() < 100;
}

// A lit row is blue from edge to edge; its top band holds no text.
bool eclaire(const QImage &ecran, int x, int y)
{
    int n = 0;
    for (int i = std::max(0, x - 40); i < std::min(ecran.width(), x + 100); ++i)
        n += bleu(ecran, i, y - 10);
    return n > 100;
}

// The brightest text of a row's title: full for a live item, faded for a disabled one.
int eclat(const QImage &ecran, int gauche, int y)
{
    int plus = 0;
    for (int x = gauche + 6; x < gauche + 150; ++x)
        for (int dy = -6; dy <= 6; ++dy)
            plus = std::max(plus, qGray(ecran.pixel(x, y + dy)));
    return plus;
}

class Menus : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // Files the menus open land with a stand-in of the desktop's opener, which notes them.
            const QString bin = k.racine.path() + QStringLiteral("/bin");
            QDir().mkpath(bin);
            wxtest::ecrireFichier(bin + QStringLiteral("/xdg-open"),
                                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + k.journal.toUtf8() + "/ouverts.txt\"\n");
            QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                       QFileDevice::ExeOwner);
            k.env.insert(QStringLiteral("PATH"), bin + u':' + k.env.value(QStringLiteral("PATH")));
        });
    }

    QStringList ouverts() const
    {
        return QString::fromUtf8(wxtest::lireFichier(c().journal + QStringLiteral("/ouverts.txt")))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Clicks a menu's title and waits until the menu is drawn under it.
    bool ouvrir(const Menu &m)
    {
        const QRect zone(m.gauche, hautBarre + 2, 180, hautRangee);
        const QImage avant = photo(QStringLiteral("Menus-avant"));
        cliquer(m.xTitre, 12);
        return attendreDessin(avant, zone, QStringLiteral("the menu %1 open").arg(m.titre));
    }

    // Points at a row and waits until it lights up: a live item does, a disabled one never.
    bool survoler(int x, int y, const QString &quoi)
    {
        // A submenu that opens under a resting pointer sees no hover until the pointer moves.
        int pas = 0;
        return attendreQue(
            [&] {
                c().xdo({QStringLiteral("mousemove"), QString::number(x + pas++ % 2), QString::number(y)});
                return eclaire(photo(QStringLiteral("Menus-survol")), x, y);
            },
            QStringLiteral("%1 lit under the pointer").arg(quoi));
    }

    // From a lit row that holds a submenu into that submenu's row level with it; the new left
    // edge and top of the menu the pointer is in. `avant` is the screen before the row was
    // pointed at: the submenu may already be open once the row lights.
    bool entrer(int &gauche, int &haut, int y, const QString &quoi, const QImage &avant)
    {
        const QImage ecran = photo(QStringLiteral("Menus-sous"));
        int droite = gauche + 45;
        while (droite < ecran.width() - 1 && bleu(ecran, droite, y - 10))
            ++droite;
        if (!attendreDessin(avant, QRect(droite + 4, y - 12, 120, 24), quoi + QStringLiteral("'s submenu open")))
            return false;
        gauche = droite;
        haut = y - hautRangee / 2;
        return true;
    }

    // A disabled row: faded, and a click on it leaves the menu open and the cockpit as it was.
    void inactif(int gauche, int y, const QString &quoi)
    {
        // Away from the row, so that nothing lights it.
        const QImage ecran = photo(QStringLiteral("Menus-inactif"));
        EXPECT_LT(eclat(ecran, gauche, y), 170) << quoi.toStdString() << " is not drawn disabled";
        const auto avant = agents();
        cliquer(gauche + 45, y);
        // The door answers from the cockpit's own loop: the click has been handled by then.
        EXPECT_EQ(agents(), avant) << quoi.toStdString();
        const QImage apres = photo(QStringLiteral("Menus-inactif-apres"));
        EXPECT_EQ(apres.copy(gauche, y - 10, 150, 20), ecran.copy(gauche, y - 10, 150, 20))
            << quoi.toStdString() << ": the click closed the menu or changed the row";
    }

    // A click on the bar beside the titles closes every open menu, submenus included.
    void fermerMenus() { cliquer(900, 12); }

    // The cockpit's standard error holds no QML error.
    void sansErreurQml()
    {
        const QString erreurs = QString::fromUtf8(wxtest::lireFichier(c().erreurs()));
        static const QRegularExpression qml(QStringLiteral("qrc:/[^\\n]*(Error|TypeError|ReferenceError)[^\\n]*"));
        const auto trouve = qml.match(erreurs);
        EXPECT_FALSE(trouve.hasMatch()) << trouve.captured(0).toStdString();
    }


    // What the user can see has changed since `avant`: the history, the settings, or a toast.
    struct Trace {
        int historique = 0;
        QByteArray reglages;
        QImage ecran;
    };
    Trace trace(const QString &nom)
    {
        return {int(c().historique().size()),
                wxtest::lireFichier(c().maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json")), photo(nom)};
    }
    bool changement(const Trace &avant, const QRect &zone, const QString &quoi)
    {
        return attendreQue(
            [&] {
                const Trace t = trace(QStringLiteral("Menus-trace"));
                return t.historique != avant.historique || t.reglages != avant.reglages ||
                       (!zone.isNull() && t.ecran.copy(zone) != avant.ecran.copy(zone));
            },
            quoi);
    }

    // In the open menu `m`, points at the row (through its submenus, each given by its row in
    // the menu above) and waits for it to light up; where the pointer is then.
    std::optional<QPoint> atteindre(const Menu &m, const QList<Rangee> &chemin, const QString &quoi)
    {
        int gauche = m.gauche, haut = hautBarre;
        for (qsizetype i = 0; i < chemin.size(); ++i) {
            const int y = chemin[i].y(haut);
            const QImage avant = photo(QStringLiteral("Menus-avant-sous"));
            // The submenu opens beside the lit row, its first row level with it.
            if (!survoler(gauche + 45, y, quoi) || (i + 1 < chemin.size() && !entrer(gauche, haut, y, quoi, avant))) {
                fermerMenus();
                return std::nullopt;
            }
        }
        return QPoint(gauche + 45, chemin.last().y(haut));
    }

    // Opens `m`, points at the row, waits for it to light up and clicks it.
    bool choisir(const Menu &m, const QList<Rangee> &chemin, const QString &quoi)
    {
        if (!ouvrir(m))
            return false;
        const auto rangee = atteindre(m, chemin, quoi);
        if (!rangee)
            return false;
        // The next opening compares with the screen before it: the menu must be gone by then.
        const QImage ouvert = photo(QStringLiteral("Menus-ouvert"));
        cliquer(rangee->x(), rangee->y());
        return attendreDessin(ouvert, QRect(m.gauche, hautBarre + 2, 180, hautRangee),
                              QStringLiteral("the menu %1 closed").arg(m.titre));
    }

    // Opens `m` down to the menu holding the last row of `chemin`, and checks that row is disabled.
    void verifierInactif(const Menu &m, const QList<Rangee> &chemin, const QString &quoi)
    {
        etape(quoi + QStringLiteral(": drawn disabled, a click changes nothing"));
        ASSERT_TRUE(ouvrir(m));
        int gauche = m.gauche, haut = hautBarre;
        for (qsizetype i = 0; i + 1 < chemin.size(); ++i) {
            const int y = chemin[i].y(haut);
            const QImage avant = photo(QStringLiteral("Menus-avant-sous"));
            if (!survoler(gauche + 45, y, quoi) || !entrer(gauche, haut, y, quoi, avant)) {
                fermerMenus();
                return;
            }
            // Onto the submenu's first row, level with its parent.
            c().xdo({QStringLiteral("mousemove"), QString::number(gauche + 45), QString::number(y)});
        }
        // Once the pointer rests on the menu's own first row or its parent, this row is unlit.
        inactif(gauche, chemin.last().y(haut), quoi);
        fermerMenus();
    }

    void verifierActif(const Menu &m, const QList<Rangee> &chemin, const QString &quoi, const QRect &zone = {})
    {
        etape(quoi + QStringLiteral(": chosen, it acts"));
        const Trace avant = trace(QStringLiteral("Menus-avant-choix"));
        ASSERT_TRUE(choisir(m, chemin, quoi));
        EXPECT_TRUE(changement(avant, zone, quoi + QStringLiteral(" having a visible effect")));
    }

    // Chosen, the row shows the settings window; Escape there hides it again.
    void verifierReglages(const Menu &m, const QList<Rangee> &chemin, const QString &quoi)
    {
        etape(quoi + QStringLiteral(": chosen, the settings window shows"));
        ASSERT_TRUE(choisir(m, chemin, quoi));
        QString id;
        ASSERT_TRUE(attendreQue(
            [&] {
                id = fenetreVisible(titreReglages);
                return !id.isEmpty();
            },
            quoi + QStringLiteral(" showing the settings window")));
        photo(QStringLiteral("Menus-reglages"));
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                 QStringLiteral("Escape")});
        ASSERT_TRUE(attendreQue([&] { return fenetreVisible(titreReglages).isEmpty(); },
                                quoi + QStringLiteral(": the settings window hidden by Escape")));
    }

    static inline QString s_agent;
};

TEST_F(Menus, OneClickOnTheCallSignRenamesAndTheAgentHearsNothing)
{
    passerAccueil();
    etape(QStringLiteral("one agent opened through the door"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto liste = agents();
            return liste.size() == 1 && ecranDe(liste.first().first).contains(QStringLiteral("Faux agent pret"));
        },
        QStringLiteral("the agent's prompt in its pane")));
    const QString nom = agents().first().first;
    const QString session = sessionDe(nom);
    ASSERT_FALSE(session.isEmpty());

    etape(QStringLiteral("a click on the canvas beside the card: no card is focused"));
    // The minimap, bottom right, draws the focused card in the accent colour.
    const QRect minimap(1320, 765, 90, 50);
    QImage focalisee = photo(QStringLiteral("Menus-focalisee"));
    cliquer(700, 45);
    ASSERT_TRUE(attendreDessin(focalisee, minimap, QStringLiteral("the card no longer focused")));
    // The fade of the focus ring ends before the next gesture.
    QImage libre;
    ASSERT_TRUE(attendreQue(
        [&] {
            const QImage a = photo(QStringLiteral("Menus-libre"));
            const bool stable = !libre.isNull() && a.copy(minimap) == libre.copy(minimap);
            libre = a;
            return stable;
        },
        QStringLiteral("the minimap at rest")));
    const QByteArray lusAvant = c().octetsLus(session);

    etape(QStringLiteral("one click on the call sign ") + nom);
    cliquer(70, 74);
    // The card takes the focus, as any click on it: the terminal's hand-off, if it comes, comes now.
    ASSERT_TRUE(attendreDessin(libre, minimap, QStringLiteral("the clicked card focused")));
    etape(QStringLiteral("« Zephyr » typed, then Return"));
    touches(QStringLiteral("ctrl+a"));
    taper(QStringLiteral("Zephyr"));
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendreQue([&] { return !tmuxDe(QStringLiteral("Zephyr")).isEmpty(); },
                            QStringLiteral("the door listing the agent as Zephyr")));
    EXPECT_EQ(c().octetsLus(session), lusAvant) << "the agent's terminal received keys meant for its name";
    EXPECT_FALSE(ecranDe(QStringLiteral("Zephyr")).contains(QStringLiteral("Zephyr")))
        << ecranDe(QStringLiteral("Zephyr")).toStdString();
    s_agent = QStringLiteral("Zephyr");
}


// Where toasts and the console's text show, at the bottom; the right of the canvas; the
// middle of the window, where dialogs and the palette open.
const QRect zoneConsole(262, 845, 560, 30);
const QRect zoneDroite(1150, 300, 240, 300);
const QRect zoneMilieu(620, 380, 200, 160);
// The top left of the canvas, where the first card's header sits, beside the menus.
const QRect zoneCoin(0, 40, 180, 60);

TEST_F(Menus, TheEditMenuActsOnTheFieldThatHadTheKeyboard)
{
    etape(QStringLiteral("the console's field, empty, then « bonjour » typed in it"));
    cliquer(560, 860);
    // The first letters of the field, right of where the cursor stands in an empty field.
    const QRect lettres(282, 848, 36, 24);
    touches(QStringLiteral("ctrl+a BackSpace"));
    const QImage vide = photo(QStringLiteral("Menus-champ-vide"));
    taper(QStringLiteral("bonjour"));
    ASSERT_TRUE(attendreDessin(vide, lettres, QStringLiteral("« bonjour » in the field")));
    const QImage texte = photo(QStringLiteral("Menus-champ-texte"));
    const auto champ = [&] { return photo(QStringLiteral("Menus-champ")).copy(lettres); };

    // Nothing is selected, nothing was copied, nothing undone.
    verifierInactif(edition, {{1, 0}}, QStringLiteral("Rétablir, nothing undone"));
    verifierInactif(edition, {{2, 1}}, QStringLiteral("Couper, nothing selected"));
    verifierInactif(edition, {{3, 1}}, QStringLiteral("Copier, nothing selected"));
    verifierInactif(edition, {{4, 1}}, QStringLiteral("Coller, nothing copied"));
    cliquer(700, 860);

    etape(QStringLiteral("Tout sélectionner, Copier, then Coller is live and pastes it back"));
    ASSERT_TRUE(choisir(edition, {{5, 1}}, QStringLiteral("Tout sélectionner")));
    ASSERT_TRUE(attendreQue([&] { return champ() != texte.copy(lettres) && champ() != vide.copy(lettres); },
                            QStringLiteral("the text selected")));
    const QImage choisi = photo(QStringLiteral("Menus-champ-choisi"));
    ASSERT_TRUE(choisir(edition, {{3, 1}}, QStringLiteral("Copier")));
    ASSERT_TRUE(choisir(edition, {{4, 1}}, QStringLiteral("Coller, once something was copied")));
    ASSERT_TRUE(attendreQue([&] { return champ() == texte.copy(lettres); }, QStringLiteral("« bonjour » pasted over itself")));

    etape(QStringLiteral("Tout sélectionner, Couper, Annuler, Rétablir"));
    ASSERT_TRUE(choisir(edition, {{5, 1}}, QStringLiteral("Tout sélectionner")));
    ASSERT_TRUE(attendreQue([&] { return champ() == choisi.copy(lettres); }, QStringLiteral("the text selected")));
    ASSERT_TRUE(choisir(edition, {{2, 1}}, QStringLiteral("Couper")));
    ASSERT_TRUE(attendreQue([&] { return champ() == vide.copy(lettres); }, QStringLiteral("the text cut")));
    ASSERT_TRUE(choisir(edition, {{0, 0}}, QStringLiteral("Annuler")));
    ASSERT_TRUE(attendreQue([&] { return champ() != vide.copy(lettres); }, QStringLiteral("the cut undone")));
    ASSERT_TRUE(choisir(edition, {{1, 0}}, QStringLiteral("Rétablir")));
    ASSERT_TRUE(attendreQue([&] { return champ() == vide.copy(lettres); }, QStringLiteral("the cut done again")));
    sansErreurQml();
}

TEST_F(Menus, TheHarluneMenuActsOrShowsDisabled)
{
    sansErreurQml();
    etape(QStringLiteral("À propos de Harlune"));
    {
        const QImage avant = photo(QStringLiteral("Menus-avant-apropos"));
        ASSERT_TRUE(choisir(harlune, {{0, 0}}, QStringLiteral("À propos de Harlune")));
        ASSERT_TRUE(attendreDessin(avant, zoneMilieu, QStringLiteral("the About dialog")));
        const QImage dialogue = photo(QStringLiteral("Menus-apropos"));
        touches(QStringLiteral("Escape"));
        ASSERT_TRUE(attendreDessin(dialogue, zoneMilieu, QStringLiteral("the About dialog gone")));
    }
    verifierInactif(harlune, {{1, 0}}, QStringLiteral("Rechercher les mises à jour…"));
    verifierReglages(harlune, {{2, 1}}, QStringLiteral("Réglages…"));
    // The epic theme and back, a named theme and back: the cockpit ends on the night palette.
    const auto reglageDevient = [&](const char *cle, const QJsonValue &valeur) {
        return attendreQue([&] { return c().reglage(QString::fromLatin1(cle)) == valeur; },
                           QStringLiteral("%1 = %2").arg(QLatin1String(cle), valeur.toVariant().toString()));
    };
    verifierActif(harlune, {{3, 1}, {1, 0}}, QStringLiteral("Thème ▸ Épopée (RPG)"));
    EXPECT_TRUE(reglageDevient("themeRPG", true));
    verifierActif(harlune, {{3, 1}, {0, 0}}, QStringLiteral("Thème ▸ Nuit électrique"));
    EXPECT_TRUE(reglageDevient("themeRPG", false));
    verifierActif(harlune, {{3, 1}, {2, 1}}, QStringLiteral("Thème ▸ the first named theme"));
    EXPECT_TRUE(attendreQue([] { return !c().reglage(QStringLiteral("themeNomme")).toString().isEmpty(); },
                            QStringLiteral("a named theme stored")));
    verifierActif(harlune, {{3, 1}, {0, 0}}, QStringLiteral("Thème ▸ Nuit électrique, again"));
    EXPECT_TRUE(reglageDevient("themeNomme", QJsonValue(QJsonValue::Undefined)));
    verifierActif(harlune, {{4, 1}, {0, 0}}, QStringLiteral("Cerveau ▸ Auto (recommandé)"), zoneConsole);
    verifierReglages(harlune, {{5, 1}, {0, 0}}, QStringLiteral("Voix ▸ Réglages de la voix…"));
    verifierInactif(harlune, {{5, 1}, {2, 1}}, QStringLiteral("Voix ▸ Grok TTS, without its key"));
    verifierInactif(harlune, {{5, 1}, {3, 2}}, QStringLiteral("Voix ▸ Realtime, without a key"));
    verifierInactif(harlune, {{5, 1}, {4, 2}, {0, 0}}, QStringLiteral("Voix ▸ Fournisseur ▸ its first provider, without its key"));
    verifierActif(harlune, {{5, 1}, {5, 2}, {1, 0}}, QStringLiteral("Voix ▸ Registre ▸ the second register"));
    EXPECT_FALSE(c().reglage(QStringLiteral("realtimeTon")).toString().isEmpty());
    // On by default, as the settings show it: ticked, and chosen it turns them off.
    verifierActif(harlune, {{5, 1}, {6, 2}}, QStringLiteral("Voix ▸ Annonces de tâches"));
    EXPECT_TRUE(reglageDevient("annoncesTaches", false));
    verifierInactif(harlune, {{5, 1}, {7, 3}}, QStringLiteral("Voix ▸ Ouvrir une conversation, without a key"));

    // The bar's titles; past Harlune's, which reads the same in both languages and is lit while
    // its menu is open, the ones that change with the language.
    const QRect titres(0, 0, 320, hautBarre), traduits(62, 0, 258, hautBarre);
    const auto enFrancais = [&](const QImage &francais) {
        return attendreQue([&] { return photo(QStringLiteral("Menus-retour")).copy(titres) == francais.copy(titres); },
                           QStringLiteral("the bar in French again"));
    };
    etape(QStringLiteral("Langue ▸ English, then Français: the bar follows"));
    {
        const QImage francais = photo(QStringLiteral("Menus-francais"));
        ASSERT_TRUE(choisir(harlune, {{6, 1}, {2, 0}}, QStringLiteral("Langue ▸ English")));
        ASSERT_TRUE(attendreDessin(francais, traduits, QStringLiteral("the bar in English")));
        ASSERT_TRUE(choisir(harlune, {{6, 1}, {1, 0}}, QStringLiteral("Langue ▸ Français")));
        ASSERT_TRUE(enFrancais(francais));
    }

    etape(QStringLiteral("Langue ▸ English, and Harlune clicked again before a busy cockpit has caught up"));
    {
        const QImage francais = photo(QStringLiteral("Menus-francais"));
        ASSERT_TRUE(ouvrir(harlune));
        const auto english = atteindre(harlune, {{6, 1}, {2, 0}}, QStringLiteral("Langue ▸ English"));
        ASSERT_TRUE(english);
        // Both clicks wait in the queue while the cockpit is held still, as on a loaded machine.
        const pid_t cockpit = pid_t(c().cockpit.processId());
        ::kill(cockpit, SIGSTOP);
        const auto reprendre = qScopeGuard([cockpit] { ::kill(cockpit, SIGCONT); });
        cliquer(english->x(), english->y());
        cliquer(harlune.xTitre, 12);
        ::kill(cockpit, SIGCONT);
        ASSERT_TRUE(attendreDessin(francais, traduits, QStringLiteral("the bar in English")));
        // The menu open is Harlune's, and its items answer.
        const auto retour = atteindre(harlune, {{6, 1}, {1, 0}}, QStringLiteral("Language ▸ Français"));
        ASSERT_TRUE(retour);
        cliquer(retour->x(), retour->y());
        ASSERT_TRUE(enFrancais(francais));
    }

    etape(QStringLiteral("Que puis-je dire ?: the palette"));
    {
        // The palette's rows rise above the console, below the middle of the screen.
        const QRect rangees(300, 600, 500, 180);
        const QImage avant = photo(QStringLiteral("Menus-avant-palette"));
        ASSERT_TRUE(choisir(harlune, {{7, 1}}, QStringLiteral("Que puis-je dire ?")));
        ASSERT_TRUE(attendreDessin(avant, rangees, QStringLiteral("the palette open")));
        // Its rows once they have risen: two looks in a row alike.
        QImage palette, precedente;
        ASSERT_TRUE(attendreQue(
            [&] {
                precedente = std::exchange(palette, photo(QStringLiteral("Menus-palette")).copy(rangees));
                return palette == precedente && palette != avant.copy(rangees);
            },
            QStringLiteral("the palette's rows still")));
        ASSERT_TRUE(attendreQue(
            [&] {
                touches(QStringLiteral("Escape"));
                return photo(QStringLiteral("Menus-palette-fermee")).copy(rangees) != palette;
            },
            QStringLiteral("the palette closed")));
    }
    verifierReglages(harlune, {{8, 1}}, QStringLiteral("Veilleuse…"));
    ASSERT_TRUE(ouvrir(harlune));
    photo(QStringLiteral("Menus-harlune"));
    fermerMenus();
    verifierActif(harlune, {{9, 1}}, QStringLiteral("Passer en veilleuse maintenant"));
    photo(QStringLiteral("Menus-veilleuse"));
    verifierActif(harlune, {{9, 1}}, QStringLiteral("Passer en veilleuse maintenant, again"));
    verifierActif(harlune, {{10, 1}}, QStringLiteral("Écoute du mot d'appel"));
    verifierActif(harlune, {{10, 1}}, QStringLiteral("Écoute du mot d'appel, again"));
    verifierActif(harlune, {{11, 1}}, QStringLiteral("Sessions reprenables (tmux)"));
    EXPECT_EQ(c().reglage(QStringLiteral("sessionsReprenables")), QJsonValue(false));
    verifierActif(harlune, {{11, 1}}, QStringLiteral("Sessions reprenables (tmux), again"));
    EXPECT_EQ(c().reglage(QStringLiteral("sessionsReprenables")), QJsonValue(true));
    sansErreurQml();
}

TEST_F(Menus, TheConnectionsMenuOpensTheKeysAndToolsFiles)
{
    verifierReglages(connexions, {{0, 0}}, QStringLiteral("Configurer les connexions…"));
    verifierInactif(connexions, {{1, 1}}, QStringLiteral("the « Avancé » label"));
    etape(QStringLiteral("Ouvrir .env…, then Ouvrir mcp.json…"));
    ASSERT_TRUE(choisir(connexions, {{2, 1}}, QStringLiteral("Ouvrir .env…")));
    EXPECT_TRUE(attendreQue([&] { return ouverts().size() == 1 && ouverts().last().endsWith(QStringLiteral("/.env")); },
                            QStringLiteral("the .env file handed to the desktop's opener")));
    ASSERT_TRUE(choisir(connexions, {{3, 1}}, QStringLiteral("Ouvrir mcp.json…")));
    EXPECT_TRUE(attendreQue([&] { return ouverts().size() == 2 && ouverts().last().endsWith(QStringLiteral("/mcp.json")); },
                            QStringLiteral("mcp.json handed to the desktop's opener")));
    sansErreurQml();
}

TEST_F(Menus, TheCanvasMenuActsOnTheCardsOrShowsDisabled)
{
    ASSERT_EQ(agents().size(), 1);
    verifierActif(canvas, {{0, 0}}, QStringLiteral("Ranger"), zoneConsole);
    verifierActif(canvas, {{1, 0}}, QStringLiteral("Volière"), zoneDroite);
    verifierActif(canvas, {{1, 0}}, QStringLiteral("Volière, again"), zoneDroite);
    verifierActif(canvas, {{2, 0}}, QStringLiteral("Stage"), zoneDroite);
    verifierActif(canvas, {{2, 0}}, QStringLiteral("Stage, again"), zoneDroite);
    verifierActif(canvas, {{4, 1}}, QStringLiteral("Zoom avant"), zoneCoin);
    verifierActif(canvas, {{3, 1}}, QStringLiteral("Tout voir"), zoneCoin);
    verifierActif(canvas, {{5, 1}}, QStringLiteral("Zoom arrière"), zoneCoin);
    // The magnet is a setting: chosen twice, it is armed and then put back as it was.
    etape(QStringLiteral("Aimant de grille: chosen twice, it arms the magnet and disarms it"));
    const auto aimant = [&] { return c().reglage(QStringLiteral("dessin.grille.aimant")).toBool(); };
    ASSERT_TRUE(choisir(canvas, {{6, 1}}, QStringLiteral("Aimant de grille")));
    EXPECT_TRUE(attendreQue(aimant, QStringLiteral("the magnet armed")));
    ASSERT_TRUE(choisir(canvas, {{6, 1}}, QStringLiteral("Aimant de grille, again")));
    EXPECT_TRUE(attendreQue([&] { return !aimant(); }, QStringLiteral("the magnet disarmed")));
    // The gallery covers the canvas; Escape puts the canvas back.
    const QRect haut(40, 50, 400, 40);
    verifierActif(canvas, {{7, 2}}, QStringLiteral("Toutes les scènes"), haut);
    {
        const QImage galerie = photo(QStringLiteral("Menus-galerie"));
        touches(QStringLiteral("Escape"));
        ASSERT_TRUE(attendreDessin(galerie, haut, QStringLiteral("the gallery closed by Escape")));
    }
    // With one scene there is nowhere to go: the console says so.
    verifierActif(canvas, {{8, 2}}, QStringLiteral("Scène suivante"), zoneConsole);
    // The focus tile opens at the canvas's top right; chosen again, it goes away.
    const QRect tuileFocus(900, 60, 520, 340);
    verifierActif(canvas, {{12, 4}}, QStringLiteral("Focus (musique)…"), tuileFocus);
    verifierActif(canvas, {{12, 4}}, QStringLiteral("Focus (musique)…, again"), tuileFocus);

    const auto compte = [&](int n, const QString &quoi) {
        EXPECT_TRUE(attendreQue([&] { return agents().size() == n; }, quoi));
    };
    etape(QStringLiteral("Nouveau terminal, Dupliquer, Fermer le nœud au regard"));
    ASSERT_TRUE(choisir(canvas, {{9, 3}}, QStringLiteral("Nouveau terminal")));
    compte(2, QStringLiteral("a second agent"));
    // Both act on the node under the gaze: the door puts the first agent there.
    const QString premier = agents().first().first;
    ASSERT_EQ(c().appel({QStringLiteral("focus"), premier}).code, 0);
    QStringList avant;
    for (const auto &[nom, tmux] : agents())
        avant << nom;
    ASSERT_TRUE(choisir(canvas, {{10, 3}}, QStringLiteral("Dupliquer")));
    // The double opens in its original's folder, and so in that folder's scene.
    QString double_;
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const auto &[nom, tmux] : agents())
                if (!avant.contains(nom))
                    double_ = nom;
            return !double_.isEmpty();
        },
        QStringLiteral("a new agent, the double of ") + premier));
    ASSERT_TRUE(attendreQue([&] { return ecranDe(double_).contains(QStringLiteral("Faux agent pret")); },
                            QStringLiteral("the double's prompt")));
    // Back in the main scene, the door puts the gaze on the first agent, which the menu closes.
    ASSERT_EQ(c().appel({QStringLiteral("aller_scene"), QStringLiteral("Scène principale")}).code, 0);
    ASSERT_EQ(c().appel({QStringLiteral("focus"), premier}).code, 0);
    ASSERT_TRUE(choisir(canvas, {{11, 3}}, QStringLiteral("Fermer le nœud au regard")));
    EXPECT_TRUE(attendreQue(
        [&] {
            for (const auto &[nom, tmux] : agents())
                if (nom == premier)
                    return false;
            return true;
        },
        QStringLiteral("the agent under the gaze closed")));
    sansErreurQml();
}

TEST_F(Menus, TheWindowMenuItemsAreLive)
{
    // Without a window manager on the journeys' X server, nothing minimises or zooms a window:
    // the items are live, and choosing them troubles nothing.
    for (const auto &[rangee, quoi] : {std::pair{Rangee{0, 0}, QStringLiteral("Réduire")},
                                       std::pair{Rangee{1, 0}, QStringLiteral("Agrandir/Réduire")}}) {
        etape(quoi);
        ASSERT_TRUE(choisir(fenetre, {rangee}, quoi));
        // The main scene keeps the terminal the canvas menu opened; the double lives in its folder's.
        EXPECT_EQ(agents().size(), 1);
    }
    sansErreurQml();
}

TEST_F(Menus, TheStageKeyTheMenuShowsPutsACardOnTheStageFromATerminal)
{
    // The menu shows Ctrl+Shift+S: from a terminal, Ctrl+Shift+K would be the palette's Ctrl+K.
    etape(QStringLiteral("a click into an agent's terminal, then the Stage's key: Ctrl+Shift+S"));
    cliquer(300, 400);
    const QImage hors = photo(QStringLiteral("Menus-hors-stage"));
    touches(QStringLiteral("ctrl+shift+s"));
    // On the stage the focused card widens over the right of the canvas; no palette opens
    // in the middle.
    ASSERT_TRUE(attendreDessin(hors, zoneDroite, QStringLiteral("the stage from the key")));
    // The palette's first row would stand there, in bright letters over the console.
    const QImage apres = photo(QStringLiteral("Menus-stage-touche"));
    int plus = 0;
    for (int x = 265; x < 665; ++x)
        for (int y = 530; y < 555; ++y)
            plus = std::max(plus, qGray(apres.pixel(x, y)));
    EXPECT_LT(plus, 150) << "the palette opened";
    touches(QStringLiteral("ctrl+shift+s"));
    EXPECT_TRUE(attendreQue([&] { return photo(QStringLiteral("Menus-stage-quitte")).copy(zoneDroite) == hors.copy(zoneDroite); },
                            QStringLiteral("the stage left by its key")));
    sansErreurQml();
}

TEST_F(Menus, QuitterHarluneEndsTheCockpit)
{
    etape(QStringLiteral("Quitter Harlune"));
    ASSERT_TRUE(choisir(harlune, {{12, 2}}, QStringLiteral("Quitter Harlune")));
    EXPECT_TRUE(attendreQue([&] { return c().cockpit.state() == QProcess::NotRunning; }, QStringLiteral("the cockpit gone")));
    EXPECT_EQ(c().cockpit.exitStatus(), QProcess::NormalExit);
    const QString erreurs = QString::fromUtf8(wxtest::lireFichier(c().erreurs()));
    EXPECT_FALSE(erreurs.contains(QStringLiteral("qrc:/"))) << erreurs.toStdString();
}

} // namespace
