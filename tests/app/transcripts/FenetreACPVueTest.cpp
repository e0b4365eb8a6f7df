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

#include <sys/stat.h>

#include <functional>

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
        for (const char *nom : {"SPIKE_ACP_BIN", "SPIKE_ACP_CWD", "FAUX_ACP_JOURNAL", "FAUX_ACP_DEBIT",
                                "FAUX_ACP_FINI", "FAUX_ACP_FEU"})
            qunsetenv(nom);
        EtatDeTest::TearDown();
    }
    QQuickWindow *ouvrir()
    {
        AppState &app = construire();
        vue = std::make_unique<VueRacine>(app, VueRacine::Porte{.demarrer = [] {}, .arreter = [] {}});
        AppDelegate::installerRacine(
            QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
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
    QQuickItem *element(const QString &nom) const
    {
        return wxtest::trouver(delegue->window()->contentItem(), nom);
    }
    // The cockpit composed with its switch on, and the conversation's window once it shows.
    QQuickItem *montrer()
    {
        if (!ouvrir())
            return nullptr;
        basculer(true);
        QQuickItem *fenetre = nullptr;
        wxtest::attendre([&] { return (fenetre = element("fenetreACP")); });
        return fenetre;
    }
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
    ASSERT_TRUE(wxtest::attendre(
        [&] { return (autoriser = wxtest::trouver(fenetre, "autoriserACP")) && autoriser->isVisible(); }));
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

// The items named `nom` under an item, in the tree's order.
void nommes(QQuickItem *item, const QString &nom, QList<QQuickItem *> &trouves)
{
    if (item->objectName() == nom)
        trouves.push_back(item);
    for (QQuickItem *enfant : item->childItems())
        nommes(enfant, nom, trouves);
}

// What a window hands the text items named `nom`: an item's characters count again each time its
// length changes, read at every turn of the loop.
struct Releve {
    Releve(QQuickItem *fenetre, QString nom) : fenetre(fenetre), nom(std::move(nom)) {}
    QQuickItem *fenetre;
    QString nom;
    QHash<QQuickItem *, qsizetype> vus;
    qint64 rendus = 0;

    // A text item's characters (a styled text would be written out again to be read).
    static qsizetype longueur(QQuickItem *t)
    {
        const QVariant n = t->property("length");
        return n.isValid() ? n.toInt() : t->property("text").toString().size();
    }
    // The items now, in the tree's order.
    QList<QQuickItem *> relever()
    {
        QList<QQuickItem *> l;
        nommes(fenetre, nom, l);
        for (QQuickItem *t : l) {
            const qsizetype n = longueur(t);
            auto it = vus.find(t);
            if (it == vus.end() || *it != n) {
                rendus += n;
                vus.insert(t, n);
            }
        }
        return l;
    }
    // Read until `fini` holds.
    bool suivre(const std::function<bool()> &fini)
    {
        return wxtest::attendre(
            [&] {
                relever();
                return fini();
            },
            120000);
    }
    // The items of the last frame, once their texts and a line feed between two make `auMoins`
    // characters; none when they never do.
    std::optional<QList<QQuickItem *>> derniers(qint64 auMoins)
    {
        QList<QQuickItem *> l;
        const bool vus = wxtest::attendre([&] {
            l = relever();
            qint64 n = 0;
            for (QQuickItem *t : l)
                n += longueur(t) + 1;
            return n >= auMoins;
        });
        return vus ? std::optional(l) : std::nullopt;
    }
};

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
    QQuickItem *fenetre = montrer();
    ASSERT_NE(fenetre, nullptr);
    QQuickWindow *w = delegue->window();
    ConversationACP &c = ConversationACP::partage(*etat);

    Releve releve(fenetre, QStringLiteral("morceauProse"));
    ASSERT_TRUE(releve.suivre([&] { return QFileInfo::exists(fini) && c.jetons() == 200000; }));
    // The last frame's sections drawn.
    const auto dernieres = releve.derniers(200000 * 4);
    ASSERT_TRUE(dernieres);
    const QList<QQuickItem *> &finales = *dernieres;
    qint64 total = 0;
    for (QQuickItem *t : finales)
        total += Releve::longueur(t);
    const qint64 rendus = releve.rendus;
    ASSERT_EQ(c.blocs().size(), 1);
    const qsizetype dit = std::get<BlocACP::Prose>(c.blocs().first()).texte.size();
    EXPECT_EQ(dit, 200000 * 4 + 2000 * 2);
    EXPECT_GT(finales.size(), dit / MorceauxReponse::sectionMin / 2) << "a long answer drawn in sections";
    EXPECT_LT(rendus, 6 * total) << "characters handed to the answer's texts, for " << total << " shown";
    if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty())
        w->grabWindow().save(captures + "/acp-longue-reponse.png");
}

// A thought or a code box that an agent streams as fast as it can, as one block, in a window where
// it shows: the window lays out again only its newest lines, as for an answer.
struct Flot {
    const char *debit;
    const char *section; // the text items that draw it
    qsizetype dit;       // the characters of the thought or of the code
};

void PrintTo(const Flot &flot, std::ostream *os)
{
    *os << flot.debit;
}

class FenetreACPFlot : public FenetreACPVue, public ::testing::WithParamInterface<Flot> {};

TEST_P(FenetreACPFlot, LaysOutItsNewestLinesOnly)
{
    const Flot &flot = GetParam();
    wxtest::EnFrancais fr;
    const QString fini = chantier.filePath("fini"), feu = chantier.filePath("feu");
    ASSERT_EQ(mkfifo(QFile::encodeName(feu).constData(), 0600), 0);
    qputenv("FAUX_ACP_DEBIT", flot.debit);
    qputenv("FAUX_ACP_FINI", fini.toUtf8());
    qputenv("FAUX_ACP_FEU", feu.toUtf8());
    QQuickItem *fenetre = montrer();
    ASSERT_NE(fenetre, nullptr);
    QQuickWindow *w = delegue->window();
    ConversationACP &c = ConversationACP::partage(*etat);
    // The first piece shown, the reasoning opened by the user, then the rest streams in.
    ASSERT_TRUE(wxtest::attendre([&] { return c.blocs().size() == 1; }));
    if (std::holds_alternative<BlocACP::Raisonnement>(c.blocs().first())) {
        QQuickItem *entete = nullptr;
        ASSERT_TRUE(
            wxtest::attendre([&] { return (entete = wxtest::trouver(fenetre, "enteteRaisonnement")); }));
        wxtest::cliquer(*w, entete);
    }
    QList<QQuickItem *> l;
    ASSERT_TRUE(wxtest::attendre([&] {
        l.clear();
        nommes(fenetre, QString::fromUtf8(flot.section), l);
        return !l.isEmpty();
    }));
    {
        QFile f(feu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\n");
    }

    Releve releve(fenetre, QString::fromUtf8(flot.section));
    ASSERT_TRUE(releve.suivre([&] { return QFileInfo::exists(fini) && c.jetons() == 200000; }));
    // The last frame's sections drawn, a line feed between two.
    const auto dernieres = releve.derniers(flot.dit);
    ASSERT_TRUE(dernieres);
    const QList<QQuickItem *> &finales = *dernieres;
    qint64 total = 0;
    for (QQuickItem *t : finales)
        total += Releve::longueur(t) + 1;
    const qint64 rendus = releve.rendus;
    ASSERT_EQ(c.blocs().size(), 1);
    const BlocACP::Bloc &bloc = c.blocs().first();
    const QString dit = std::holds_alternative<BlocACP::Raisonnement>(bloc)
                            ? std::get<BlocACP::Raisonnement>(bloc).pensee
                            : std::get<BlocACP::Prose>(bloc).texte;
    EXPECT_EQ(dit.size(), flot.dit + (flot.section == std::string_view("texteCode") ? 4 : 0));
    EXPECT_GT(finales.size(), flot.dit / MorceauxReponse::sectionMin / 2) << "drawn in sections";
    EXPECT_LT(rendus, 6 * total) << "characters handed to the texts, for " << total << " shown";
    if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty())
        w->grabWindow().save(captures + "/acp-flot-" + QString::fromUtf8(flot.section) + ".png");
}

INSTANTIATE_TEST_SUITE_P(PenseeEtCode, FenetreACPFlot,
                         ::testing::Values(Flot{"pensee:200000", "sectionPensee", 200000 * 4 + 2000 * 2 + 10},
                                           Flot{"code:200000", "texteCode", 200000 * 4 + 2000}));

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
