// The window of the conversation over the Agent Client Protocol on the real root view's
// canvas, off screen, with the stand-in agent (tests/fixtures/transcripts/faux-acp.py).
#include "app/state/EtatDeTest.h"

#include "mainwindow/VueRacine.h"
#include "platform/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "transcripts/ConversationACP.h"
#include "transcripts/MorceauxReponse.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

namespace {

class FenetreACPVue : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(chantier.isValid());
        qputenv("SPIKE_ACP_BIN", wxtest::fixture("transcripts/faux-acp.py").toUtf8());
        qputenv("SPIKE_ACP_CWD", chantier.path().toUtf8());
        qputenv("FAUX_ACP_JOURNAL", chantier.filePath("journal.jsonl").toUtf8());
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("spike.acp");
        delegue.reset();
        vue.reset();
        AppDelegate::installerRacine({}, {});
        for (const char *nom :
             {"SPIKE_ACP_BIN", "SPIKE_ACP_CWD", "FAUX_ACP_JOURNAL", "FAUX_ACP_DEBIT", "FAUX_ACP_FINI"})
            qunsetenv(nom);
        EtatDeTest::TearDown();
    }
    QQuickWindow *ouvrir()
    {
        AppState &app = construire();
        vue = std::make_unique<VueRacine>(app, VueRacine::Porte{.demarrer = [] {}, .arreter = [] {}});
        AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                     {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
                                      {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vue.get())}});
        delegue = std::make_unique<AppDelegate>();
        delegue->applicationDidFinishLaunching();
        QQuickWindow *w = delegue->window();
        if (!w)
            return nullptr;
        w->setGeometry(0, 0, 1440, 900);
        wxtest::attendre([&] { return w->size() == QSize(1440, 900) && element("monde"); });
        app.setAccueilVisible(false);
        return w;
    }
    QQuickItem *element(const QString &nom) const { return wxtest::trouver(delegue->window()->contentItem(), nom); }
    // The switch as the user sets it; the canvas reads it again at its next redraw.
    void basculer(bool oui)
    {
        UserDefaults::ouvrir()->setValue("spike.acp", oui);
        QObject *controleur = element("monde")->property("controleur").value<QObject *>();
        QMetaObject::invokeMethod(controleur, "recalculer");
    }
    int initialisations()
    {
        QFile f(chantier.filePath("journal.jsonl"));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("\"initialize\"")) : 0;
    }

    QTemporaryDir chantier;
    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
};

TEST_F(FenetreACPVue, ShownByItsSwitchItDrivesTheAgentAndKeepsItsConversation)
{
    wxtest::EnFrancais fr;
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    ConversationACP &c = ConversationACP::partage(*etat);
    EXPECT_EQ(element("fenetreACP"), nullptr) << "off: no window, no agent";
    EXPECT_EQ(c.etat(), "hors ligne");

    basculer(true);
    QQuickItem *fenetre = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (fenetre = element("fenetreACP")); }));
    ASSERT_TRUE(wxtest::attendre([&] { return c.etat() == "prêt"; })) << c.etat().toStdString();
    EXPECT_EQ(wxtest::trouver(fenetre, "detailEntete")->property("text").toString(),
              QFileInfo(chantier.path()).fileName() + " · prêt");
    EXPECT_EQ(wxtest::trouver(fenetre, "jetonsJournal")->property("text").toString(),
              QLocale().toString(0) + " / " + QLocale().toString(200000));

    c.setSaisie("lis main.py");
    c.envoyer();
    QQuickItem *autoriser = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (autoriser = wxtest::trouver(fenetre, "autoriserACP")) && autoriser->isVisible(); }));
    EXPECT_EQ(wxtest::trouver(fenetre, "jetonsJournal")->property("text").toString(),
              QLocale().toString(12000) + " / " + QLocale().toString(200000));
    // The request's title at its half point, its mark centred on it, the two answers at 11.
    wxtest::verifierTailles(fenetre,
                            {{"titrePermissionACP", 11.5}, {"autoriserACP", 11}, {"refuserACP", 11}});
    QQuickItem *marque = wxtest::trouver(fenetre, "symbolePermissionACP");
    QQuickItem *titre = wxtest::trouver(fenetre, "titrePermissionACP");
    ASSERT_TRUE(marque && titre);
    EXPECT_NEAR(marque->y() + marque->height() / 2, titre->y() + titre->height() / 2, 0.5);
    if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty())
        w->grabWindow().save(captures + "/acp-permission.png");
    wxtest::cliquer(*w, autoriser);
    ASSERT_TRUE(wxtest::attendre([&] { return !c.enVol(); }));
    EXPECT_EQ(wxtest::trouver(fenetre, "verdictACP")->property("text").toString(), "autorisé");
    wxtest::verifierTailles(fenetre, {{"verdictACP", 10}});

    // Off and on again: the same blocks, no second agent.
    basculer(false);
    ASSERT_TRUE(wxtest::attendre([&] { return !element("fenetreACP"); }));
    basculer(true);
    ASSERT_TRUE(wxtest::attendre([&] { return (fenetre = element("fenetreACP")); }));
    ASSERT_TRUE(wxtest::attendre([&] { return wxtest::trouver(fenetre, "verdictACP") != nullptr; }));
    EXPECT_EQ(c.blocs().size(), 4);
    EXPECT_EQ(initialisations(), 1);
}

// The prose sections under an item, in the tree's order.
void sectionsProse(QQuickItem *item, QList<QQuickItem *> &trouvees)
{
    if (item->objectName() == u"morceauProse")
        trouvees.push_back(item);
    for (QQuickItem *enfant : item->childItems())
        sectionsProse(enfant, trouvees);
}

// An agent that streams one long answer as fast as it can: the window lays out again only the
// answer's newest lines as they come, not all it has said at each piece. What it is handed in
// all, read at every turn of the loop, stays within a few times the answer itself, where laying
// out the whole answer at each batch was hundreds of times it.
TEST_F(FenetreACPVue, AFloodOfOneAnswerLaysOutItsNewestLinesOnly)
{
    wxtest::EnFrancais fr;
    const QString fini = chantier.filePath("fini");
    qputenv("FAUX_ACP_DEBIT", "flot:200000");
    qputenv("FAUX_ACP_FINI", fini.toUtf8());
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    ConversationACP &c = ConversationACP::partage(*etat);
    basculer(true);
    QQuickItem *fenetre = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (fenetre = element("fenetreACP")); }));

    // The characters of a section's text (its styled text would be written out again to be read).
    const auto longueur = [](QQuickItem *t) { return t->property("length").toInt(); };
    QHash<QQuickItem *, int> vus;
    qint64 rendus = 0;
    const auto relever = [&] {
        QList<QQuickItem *> l;
        sectionsProse(fenetre, l);
        for (QQuickItem *t : l) {
            const int n = longueur(t);
            auto it = vus.find(t);
            if (it == vus.end() || *it != n) {
                rendus += n;
                vus.insert(t, n);
            }
        }
        return l;
    };
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            relever();
            return QFileInfo::exists(fini) && c.jetons() == 200000;
        },
        120000));
    // The last frame's sections drawn.
    QList<QQuickItem *> finales;
    ASSERT_TRUE(wxtest::attendre([&] {
        finales = relever();
        qint64 n = 0;
        for (QQuickItem *t : finales)
            n += longueur(t) + 1;
        return n >= 200000 * 4;
    }));
    qint64 total = 0;
    for (QQuickItem *t : finales)
        total += longueur(t);
    ASSERT_EQ(c.blocs().size(), 1);
    const qsizetype dit = std::get<BlocACP::Prose>(c.blocs().first()).texte.size();
    EXPECT_EQ(dit, 200000 * 4 + 2000 * 2);
    EXPECT_GT(finales.size(), dit / MorceauxReponse::sectionMin / 2) << "a long answer drawn in sections";
    EXPECT_LT(rendus, 6 * total) << "characters handed to the answer's texts, for " << total << " shown";
    if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty())
        w->grabWindow().save(captures + "/acp-longue-reponse.png");
}

// A session longer than the window keeps: the line above its blocks says how many older ones
// it no longer shows.
TEST_F(FenetreACPVue, ALongSessionSaysItsOlderBlocksAreNoLongerShown)
{
    wxtest::EnFrancais fr;
    qputenv("FAUX_ACP_DEBIT", "blocs:1500");
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    ConversationACP &c = ConversationACP::partage(*etat);
    basculer(true);
    ASSERT_TRUE(wxtest::attendre([&] { return c.jetons() == 1500; }, 60000)) << c.jetons();
    QQuickItem *ligne = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        QQuickItem *liste = wxtest::trouver(element("fenetreACP"), "blocsJournal");
        if (liste)
            QMetaObject::invokeMethod(liste, "positionViewAtBeginning");
        return (ligne = wxtest::trouver(element("fenetreACP"), "plusAnciensJournal")) && ligne->isVisible();
    }));
    EXPECT_EQ(ligne->property("text").toString(), "1000 entrées plus anciennes ne sont plus affichées");
}

} // namespace
