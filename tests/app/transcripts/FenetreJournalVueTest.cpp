// The codex journal window on the real root view's canvas, off screen: a rollout written by
// the test, and replies typed through a tmux server of the test's own into the pane that
// works in the rollout's folder.
#include "app/state/EtatDeTest.h"

#include "mainwindow/VueRacine.h"
#include "platform/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "transcripts/TmuxCodex.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TexteVu.h"
#include "support/EnFrancais.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

namespace {

TEST(TmuxCodex, ThePaneOfTheFolderThatIsNotABareShell)
{
    const QStringList shells{"sh", "bash", "zsh"};
    const QString listing = "a\t/w/app\t%1\tbash\n"
                            "b\t/w/autre\t%2\tcodex\n"
                            "c\t/w/./app/\t%3\tnode\n"
                            "d\t/w/app\t%4\t-zsh\n"
                            "e\t/w/app\t%5\tpython3\n"
                            "mal\tformee\n";
    EXPECT_EQ(TmuxCodex::choisir(listing, "/w/app", shells), (TmuxCodex::Cible{"c", "%3"}));
    EXPECT_FALSE(TmuxCodex::choisir("a\t/w/app\t%1\tbash\n", "/w/app", shells)) << "a shell would run the reply";
    EXPECT_FALSE(TmuxCodex::choisir(listing, "", shells));
}

class FenetreJournalVue : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(maison.isValid() && sockets.isValid() && chantier.isValid());
        for (const char *nom : {"HOME", "TMUX_TMPDIR", "TMUX"})
            sauves.push_back({nom, qEnvironmentVariableIsSet(nom), qgetenv(nom)});
        qputenv("HOME", maison.path().toUtf8());
        qputenv("TMUX_TMPDIR", sockets.path().toUtf8());
        qunsetenv("TMUX");
        const QString jour = maison.path() + "/.codex/sessions/2026/12/17";
        QDir().mkpath(jour);
        rollout = jour + "/rollout-1.jsonl";
        QFile f(rollout);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"type":"session_meta","payload":{"cwd":")" + chantier.path().toUtf8() +
                R"(","originator":"codex-tui"}})" "\n"
                R"({"type":"event_msg","payload":{"type":"user_message","message":"salut"}})" "\n");
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("spike.codex");
        delegue.reset();
        vue.reset();
        AppDelegate::installerRacine({}, {});
        QProcess::execute("tmux", {"kill-server"});
        for (const auto &s : sauves) {
            if (s.present)
                qputenv(s.nom, s.valeur);
            else
                qunsetenv(s.nom);
        }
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
        UserDefaults::ouvrir()->setValue("spike.codex", true);
        QObject *controleur = element("monde")->property("controleur").value<QObject *>();
        QMetaObject::invokeMethod(controleur, "recalculer");
        return w;
    }
    QQuickItem *element(const QString &nom) const { return wxtest::trouver(delegue->window()->contentItem(), nom); }
    // The state's clock moves while real tmux and file reads are awaited.
    bool jusqua(const std::function<bool()> &condition)
    {
        return wxtest::attendre([&] {
            horloge->avancer(std::chrono::milliseconds(200));
            return condition();
        }, 10000);
    }
    QString enregistre() const
    {
        QFile f(chantier.filePath("recu.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void taper(QQuickWindow &w, QQuickItem *champ, const QString &texte)
    {
        champ->forceActiveFocus();
        for (const QChar c : texte)
            QTest::keyClick(&w, c.toLatin1());
        QTest::keyClick(&w, Qt::Key_Return);
    }

    QTemporaryDir maison, sockets, chantier;
    QString rollout;
    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
    struct Sauve {
        const char *nom;
        bool present;
        QByteArray valeur;
    };
    std::vector<Sauve> sauves;
};

TEST_F(FenetreJournalVue, RepliesAreTypedIntoTheAgentsPaneOneAfterTheOther)
{
    wxtest::EnFrancais fr;
    // A shell pane, active, and a recorder pane working in the rollout's folder.
    QProcess::execute("tmux", {"new-session", "-d", "-s", "agent", "-c", chantier.path(), "sh"});
    QProcess::execute("tmux", {"split-window", "-d", "-t", "agent", "-c", chantier.path(), "exec cat > recu.txt"});
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    QQuickItem *fenetre = nullptr;
    ASSERT_TRUE(jusqua([&] { return (fenetre = element("fenetreJournal")); }));
    QQuickItem *champ = wxtest::trouver(fenetre, "saisieJournal");
    ASSERT_TRUE(jusqua([&] { return champ->isEnabled(); })) << "the recorder pane takes replies";
    EXPECT_EQ(champ->property("placeholderText").toString(), "Écrire à agent…");
    EXPECT_EQ(wxtest::texteVu(wxtest::trouver(fenetre, "texteMoi")), "salut");

    taper(*w, champ, "-n hi");
    taper(*w, champ, "deux");
    ASSERT_TRUE(jusqua([&] { return enregistre() == "-n hi\ndeux\n"; })) << enregistre().toStdString();
}

TEST_F(FenetreJournalVue, WithOnlyAShellPaneTheFieldIsReadOnly)
{
    wxtest::EnFrancais fr;
    QProcess::execute("tmux", {"new-session", "-d", "-s", "agent", "-c", chantier.path(), "sh"});
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    QQuickItem *fenetre = nullptr;
    ASSERT_TRUE(jusqua([&] { return (fenetre = element("fenetreJournal")); }));
    ASSERT_TRUE(jusqua([&] { return wxtest::trouver(fenetre, "texteMoi") != nullptr; }));
    QQuickItem *champ = wxtest::trouver(fenetre, "saisieJournal");
    EXPECT_FALSE(champ->isEnabled());
    EXPECT_EQ(champ->property("placeholderText").toString(), "Aucun terminal ici — lecture seule");
}

} // namespace
