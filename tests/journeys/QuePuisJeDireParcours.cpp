#include "journeys/BusPrives.h"
#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QProcess>

// A user with claude and codex open runs palette entries (a theme, then an agent), then opens
// the palette again at rest and asks it for everything it lists, in French and then in English. A
// screen reader (our own listener on a private accessibility bus, python3-pyatspi) reads the
// rows back: the ones just run at the top and again in their families, every other entry once;
// either row of an entry run lately runs it once.
namespace {

wxtest::BureauPrive s_bureauQueDire;
wxtest::BusAccessible s_busQueDire;
bool s_lecteurQueDire = false;

class QuePuisJeDire : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        if (!s_bureauQueDire.ouvrir())
            return;
        ouvrirCockpit({"claude", "codex"}, [](wxtest::CockpitReel &k) {
            s_bureauQueDire.brancher(k.env, k.racine.path() + QStringLiteral("/notifications.log"));
            s_lecteurQueDire = s_busQueDire.ouvrir(k.env);
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_busQueDire.fermer();
        s_bureauQueDire.fermer();
    }
    void SetUp() override
    {
        if (!s_lecteurQueDire)
            GTEST_SKIP()
                << "dbus-daemon, at-spi2-core and python3-pyatspi come with scripts/install-deps --tests";
        Parcours::SetUp();
    }

    static QRect palette() { return QRect(262, 300, 718, 560); }

    // The reader's client with these arguments; its exit status, its output in `sortie`.
    static int lecteur(const QStringList &arguments, QString *sortie = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(c().env);
        p.start(QStringLiteral("/usr/bin/python3"),
                QStringList{wxtest::fixture(QStringLiteral("accessibilite/boutons.py")),
                            QStringLiteral("Wexmoor")} +
                    arguments);
        if (!p.waitForFinished(60000))
            return -1;
        if (sortie)
            *sortie = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    }
    // The palette's rows as the reader finds them on screen, in order: « Lancer : … » / « Run: … ».
    static QStringList rangees(const QString &prefixe)
    {
        QString sortie;
        lecteur({QStringLiteral("liste")}, &sortie);
        QStringList l;
        for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts)) {
            const QString nom =
                QJsonDocument::fromJson(ligne.toUtf8()).object().value(QStringLiteral("nom")).toString();
            if (nom.startsWith(prefixe))
                l << nom.mid(prefixe.size());
        }
        wxtest::ecrireFichier(dossierArtefacts() + QStringLiteral("/QuePuisJeDire-rangees.txt"),
                              l.join(u'\n').toUtf8());
        return l;
    }

    // Ctrl+K, the words, Up enters the list at its last row and Return runs it.
    void lancer(const QString &mots)
    {
        etape(QStringLiteral("Ctrl+K, « %1 », Up, Return").arg(mots));
        touches(QStringLiteral("ctrl+shift+Escape ctrl+k"));
        taper(mots);
        ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the rows for « %1 »").arg(mots)));
        const QImage avant = photo(QStringLiteral("attente"));
        touches(QStringLiteral("Up"));
        ASSERT_TRUE(attendreDessin(avant, palette(), QStringLiteral("the row highlighted")));
        touches(QStringLiteral("Return"));
        ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the cockpit at rest")));
    }

    // The rows the reader finds once `attendues` are among them: those of `deuxFois` twice, every
    // other one once.
    void chaqueRangee(const QString &prefixe, const QStringList &attendues, const QString &quoi,
                      const QStringList &deuxFois = {})
    {
        etape(QStringLiteral("the reader reads the palette: ") + quoi);
        QStringList l;
        ASSERT_TRUE(attendreQue(
            [&] {
                l = rangees(prefixe);
                for (const QString &a : attendues + deuxFois)
                    if (!l.contains(a))
                        return false;
                for (const QString &a : deuxFois)
                    if (l.count(a) != 2)
                        return false;
                return true;
            },
            quoi))
            << l.join(QStringLiteral(" | ")).toStdString();
        photo(QStringLiteral("QuePuisJeDire-") + QString(quoi).replace(u' ', u'-').remove(u','));
        for (const QString &r : l)
            EXPECT_EQ(l.count(r), deuxFois.contains(r) ? 2 : 1)
                << "« " << r.toStdString() << " » read " << l.count(r) << " times in " << quoi.toStdString();
    }

    // Where the reader finds each element named `nom`, in the order it reads them.
    static QList<QRect> places(const QString &nom)
    {
        QString lu;
        lecteur({QStringLiteral("lit"), nom}, &lu);
        QList<QRect> l;
        for (const QString &ligne : lu.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject o = QJsonDocument::fromJson(ligne.toUtf8()).object();
            l << QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                       o.value(QStringLiteral("largeur")).toInt(), o.value(QStringLiteral("hauteur")).toInt());
        }
        return l;
    }
};

TEST_F(QuePuisJeDire, AtRestTheRecentsLeadAndStayInTheirFamiliesEitherRowRunsItOnce)
{
    passerAccueil();
    etape(QStringLiteral("claude and codex opened through the door"));
    ASSERT_FALSE(ouvrirParLaPorte(QStringLiteral("claude"), QString()).isEmpty());
    ASSERT_FALSE(ouvrirParLaPorte(QStringLiteral("codex"), QString()).isEmpty());

    lancer(QStringLiteral("theme neon"));
    lancer(QStringLiteral("agent codex"));
    ASSERT_TRUE(attendreQue([&] { return agents().size() == 3; }, QStringLiteral("a second codex")));

    const QString fr = QStringLiteral("Lancer : ");
    const QString codex = QStringLiteral("Ouvrir un agent Codex");
    const QStringList lances{codex, QStringLiteral("Thème · Néon")};
    etape(QStringLiteral("Ctrl+K: the palette at rest"));
    touches(QStringLiteral("ctrl+shift+Escape ctrl+k"));
    ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the palette at rest")));
    // The theme's own family is below the rows in view: the agent's row is read twice.
    chaqueRangee(fr, lances + QStringList{QStringLiteral("Ouvrir un agent Claude Code")},
                 QStringLiteral("repos, the agent run at the top and in its family"), {codex});
    const QStringList repos = rangees(fr);
    // The entries run, newest first, right after the help's row.
    EXPECT_EQ(repos.mid(1, 2), lances);

    // Each row of the agent's entry, the one under « Récents » and the one in its family, is
    // pressed in turn: each opens one more codex.
    for (int rang = 0; rang < 2; ++rang) {
        etape(QStringLiteral("the reader presses row %1 of « %2 »").arg(rang + 1).arg(codex));
        if (rang > 0) {
            touches(QStringLiteral("ctrl+shift+Escape ctrl+k"));
            ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the palette at rest")));
        }
        QList<QRect> l;
        ASSERT_TRUE(attendreQue([&] { return (l = places(fr + codex)).size() == 2; },
                                QStringLiteral("both rows of « %1 » read").arg(codex)))
            << l.size();
        EXPECT_LT(l[0].bottom(), l[1].top()) << "the recent's row leads";
        EXPECT_TRUE(palette().contains(l[rang].center()));
        const int avant = int(agents().size());
        ASSERT_EQ(lecteur({QStringLiteral("presse-rang"), fr + codex, QString::number(rang)}), 0);
        ASSERT_TRUE(attendreQue([&] { return agents().size() == avant + 1; },
                                QStringLiteral("one more codex from row %1").arg(rang + 1)));
        ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the cockpit at rest")));
        EXPECT_EQ(agents().size(), avant + 1) << "row " << rang + 1 << " ran the entry more than once";
    }

    etape(QStringLiteral("Ctrl+K, the reader presses « Que puis-je dire ? »"));
    touches(QStringLiteral("ctrl+shift+Escape ctrl+k"));
    ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the palette at rest")));
    chaqueRangee(fr, lances, QStringLiteral("repos again"), {codex});
    ASSERT_EQ(lecteur({QStringLiteral("presse"),
                       fr + QStringLiteral("Que puis-je dire ? — les consignes que je comprends")}),
              0);
    // Everything is listed, the tools not installed here too, each once: the recents no longer lead.
    chaqueRangee(fr, {QStringLiteral("Ouvrir un agent Gemini CLI")}, QStringLiteral("consignes, the whole catalogue"));
    EXPECT_FALSE(rangees(fr).contains(QStringLiteral("Que puis-je dire ? — les consignes que je comprends")));
    touches(QStringLiteral("Escape Escape"));

    ASSERT_TRUE(langueParLeMenu(2, QStringLiteral("English"), QRect(62, 0, 258, 26)));
    const QString en = QStringLiteral("Run: ");
    const int avant = int(agents().size());
    lancer(QStringLiteral("agent codex"));
    ASSERT_TRUE(attendreQue([&] { return agents().size() == avant + 1; }, QStringLiteral("one more codex")));
    etape(QStringLiteral("Ctrl+K: the English palette at rest"));
    touches(QStringLiteral("ctrl+shift+Escape ctrl+k"));
    ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the palette at rest")));
    chaqueRangee(en, {QStringLiteral("What can I say? — the commands I understand")},
                 QStringLiteral("rest in English"), {QStringLiteral("Open a Codex agent")});
    ASSERT_EQ(lecteur({QStringLiteral("presse"),
                       en + QStringLiteral("What can I say? — the commands I understand")}),
              0);
    chaqueRangee(en, {QStringLiteral("Open a Gemini CLI agent")}, QStringLiteral("commands in English"));
    touches(QStringLiteral("Escape Escape"));
}

// In either language a row is found by the words it shows: in English « browser » finds « Open
// the browser » and « what can I say » the help's row; back in French, « navigateur » finds the
// browser's row and the English words find nothing.
TEST_F(QuePuisJeDire, TypingFindsARowByTheWordsItShows)
{
    passerAccueil();
    struct Cas {
        QString langue, mots, rangee;
        bool lue;
    };
    const QList<Cas> cas{
        {QStringLiteral("en"), QStringLiteral("browser"), QStringLiteral("Run: Open the browser"), true},
        {QStringLiteral("en"), QStringLiteral("what can i say"),
         QStringLiteral("Run: What can I say? — the commands I understand"), true},
        {QStringLiteral("fr"), QStringLiteral("navigateur"), QStringLiteral("Lancer : Ouvrir le navigateur"), true},
        {QStringLiteral("fr"), QStringLiteral("browser"), QStringLiteral("Lancer : Ouvrir le navigateur"), false},
    };
    for (const Cas &k : cas) {
        // The cockpit starts in French; the case before may have left it in English.
        const QString langue = c().reglage(QStringLiteral("appLanguage")).toString();
        if ((langue == QLatin1String("en")) != (k.langue == QLatin1String("en"))) {
            const bool en = k.langue == QLatin1String("en");
            ASSERT_TRUE(langueParLeMenu(en ? 2 : 1, en ? QStringLiteral("English") : QStringLiteral("Français"),
                                        QRect(62, 0, 258, 26)));
        }
        etape(QStringLiteral("Ctrl+K, « %1 »").arg(k.mots));
        touches(QStringLiteral("ctrl+shift+Escape ctrl+k ctrl+a BackSpace"));
        taper(k.mots);
        ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the rows for « %1 »").arg(k.mots)));
        const QString prefixe = k.rangee.left(k.rangee.indexOf(u':') + 2);
        QStringList l;
        if (k.lue)
            EXPECT_TRUE(attendreQue(
                [&] {
                    l = rangees(prefixe);
                    return l.contains(k.rangee.mid(prefixe.size()));
                },
                QStringLiteral("« %1 » read").arg(k.rangee)))
                << l.join(QStringLiteral(" | ")).toStdString();
        else
            EXPECT_FALSE(rangees(prefixe).contains(k.rangee.mid(prefixe.size())));
        photo(QStringLiteral("QuePuisJeDire-tape-") + k.langue + u'-' + QString(k.mots).replace(u' ', u'-'));
        touches(QStringLiteral("Escape Escape"));
    }
}

// A key a row's detail names reads as this keyboard's, on the screen and to a reader: the Stage
// is left with Ctrl+Shift+S here, the Aviary opened with Ctrl+Shift+L.
TEST_F(QuePuisJeDire, ARowsDetailNamesTheKeysOfThisKeyboard)
{
    passerAccueil();
    struct Cas {
        QString mots, rangee, touche;
    };
    const QList<Cas> cas{
        {QStringLiteral("stage"), QStringLiteral("Stage — un nœud plein cadre"),
         QStringLiteral("(Échap ou Ctrl+Shift+S pour sortir.)")},
        {QStringLiteral("voliere"), QStringLiteral("Ouvrir la Volière"), QStringLiteral("(Ctrl+Shift+L)")},
    };
    if (c().reglage(QStringLiteral("appLanguage")).toString() == QLatin1String("en")) {
        ASSERT_TRUE(langueParLeMenu(1, QStringLiteral("Français"), QRect(62, 0, 258, 26)));
    }
    for (const Cas &k : cas) {
        etape(QStringLiteral("Ctrl+K, « %1 »").arg(k.mots));
        touches(QStringLiteral("ctrl+shift+Escape ctrl+k ctrl+a BackSpace"));
        taper(k.mots);
        ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the rows for « %1 »").arg(k.mots)));
        photo(QStringLiteral("QuePuisJeDire-touche-") + k.mots);
        QString lu;
        EXPECT_TRUE(attendreQue(
            [&] {
                lecteur({QStringLiteral("lit"), QStringLiteral("Lancer : ") + k.rangee}, &lu);
                return lu.contains(k.touche) && !lu.contains(QStringLiteral("⌘"));
            },
            QStringLiteral("« %1 » read with %2").arg(k.rangee, k.touche)))
            << lu.toStdString();
        touches(QStringLiteral("Escape Escape"));
    }
}

// « What can I say? » lists the examples themselves, after the whole catalogue, none cut. The
// reader presses it; Up from the field brings the last example into view, highlighted, and the
// wheel over the list goes up to the one that shows the Aviary; each reads in the interface
// language.
TEST_F(QuePuisJeDire, WhatCanISayListsEveryExampleInTheInterfaceLanguage)
{
    passerAccueil();
    struct Cas {
        QString langue, prefixe, aide, dernier, voliere, autre;
    };
    const QList<Cas> cas{
        {QStringLiteral("fr"), QStringLiteral("Lancer : "),
         QStringLiteral("Que puis-je dire ? — les consignes que je comprends"),
         QStringLiteral("« ouvre la doc de swift-argument-parser »"), QStringLiteral("« montre la volière »"),
         QStringLiteral("« show the aviary »")},
        {QStringLiteral("en"), QStringLiteral("Run: "), QStringLiteral("What can I say? — the commands I understand"),
         QStringLiteral("« open the swift-argument-parser docs »"), QStringLiteral("« show the aviary »"),
         QStringLiteral("« montre la volière »")},
    };
    for (const Cas &k : cas) {
        const bool en = k.langue == QLatin1String("en");
        if ((c().reglage(QStringLiteral("appLanguage")).toString() == QLatin1String("en")) != en) {
            ASSERT_TRUE(langueParLeMenu(en ? 2 : 1, en ? QStringLiteral("English") : QStringLiteral("Français"),
                                        QRect(62, 0, 258, 26)));
        }
        etape(QStringLiteral("Ctrl+K, the reader presses « %1 », then Up").arg(k.aide));
        touches(QStringLiteral("ctrl+shift+Escape ctrl+k ctrl+a BackSpace"));
        ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the palette at rest")));
        ASSERT_EQ(lecteur({QStringLiteral("presse"), k.prefixe + k.aide}), 0);
        ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the whole catalogue")));
        EXPECT_FALSE(rangees(k.prefixe).contains(k.dernier)); // far below, out of view
        touches(QStringLiteral("Up"));
        QStringList l;
        EXPECT_TRUE(attendreQue(
            [&] {
                l = rangees(k.prefixe);
                return l.contains(k.dernier);
            },
            QStringLiteral("%1 in view").arg(k.dernier)))
            << l.join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the last example highlighted")));
        photo(QStringLiteral("QuePuisJeDire-exemples-") + k.langue + QStringLiteral("-dernier"));

        // Up walks the highlight back through the examples, the list following it, until the
        // one that shows the Aviary is in view.
        etape(QStringLiteral("Up, Up…, to %1").arg(k.voliere));
        const QRect vue(240, 515, 760, 300);
        QRect rangee;
        EXPECT_TRUE(attendreQue(
            [&] {
                QString lu;
                if (lecteur({QStringLiteral("lit"), k.prefixe + k.voliere}, &lu) == 0) {
                    const QJsonObject o = QJsonDocument::fromJson(lu.split(u'\n').first().toUtf8()).object();
                    rangee = QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                                   o.value(QStringLiteral("largeur")).toInt(), o.value(QStringLiteral("hauteur")).toInt());
                    if (vue.contains(rangee))
                        return true;
                }
                touches(QStringLiteral("Up Up Up"));
                return false;
            },
            QStringLiteral("%1 in view").arg(k.voliere)))
            << rangee.x() << "," << rangee.y();
        ASSERT_TRUE(attendreImmobile(palette(), QStringLiteral("the list still")));
        l = rangees(k.prefixe);
        EXPECT_TRUE(l.contains(k.voliere));
        EXPECT_FALSE(l.contains(k.autre));
        photo(QStringLiteral("QuePuisJeDire-exemples-") + k.langue + QStringLiteral("-voliere"));
        if (en) {
            touches(QStringLiteral("Escape Escape"));
            continue;
        }

        // The cockpit understands the French example: one click on its row shows the Aviary.
        etape(QStringLiteral("a click on %1").arg(k.voliere));
        ASSERT_TRUE(vue.contains(rangee));
        const QRect voliere(1160, 145, 264, 300);
        const QImage avant = photo(QStringLiteral("attente"));
        cliquer(rangee.center().x(), rangee.center().y());
        EXPECT_TRUE(attendreDessin(avant, voliere, QStringLiteral("the aviary drawn")));
        EXPECT_TRUE(attendreQue(
            [] {
                return c().reglage(QStringLiteral("appeaux.recents")).toArray().at(0).toString() ==
                       QStringLiteral("montre la volière");
            },
            QStringLiteral("« montre la volière » first among the recents")));
        ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the aviary at rest")));
        photo(QStringLiteral("QuePuisJeDire-exemples-fr-voliere-ouverte"));
        touches(QStringLiteral("ctrl+shift+l"));
    }
}

} // namespace
