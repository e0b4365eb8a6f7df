#include "journeys/LecteurBoutons.h"
#include "journeys/Parcours.h"

#include "support/TestSupport.h"

// A user with a screen reader, on a machine with no agent tool, types « open claude »: the
// cockpit asks whether to install Claude Code in a window of its own, whose two buttons the
// reader lists, each with its Press. The reader's Press on « Plus tard » answers it, as Tab and
// Space on that button do; nothing is installed either way.
namespace {

class QuestionDInstallation : public wxtest::AvecLecteurPrive<wxtest::Parcours> {
protected:
    static void SetUpTestSuite() { ouvrirAvecLecteur({}); }

    static inline const QString titre = QStringLiteral("^Installer Claude Code");

    // « open claude » typed: the question's window, once its buttons are on the accessibility bus.
    void demander()
    {
        etape(QStringLiteral("« open claude » typed"));
        commander(QStringLiteral("open claude"));
        ASSERT_FALSE(attendreFenetre(titre, QStringLiteral("the install question shown")).isEmpty());
        QString liste;
        EXPECT_TRUE(attendreQue(
            [&] {
                lecteur({QStringLiteral("liste"), QStringLiteral("Installer Claude Code ?")}, &liste);
                return liste.contains(QStringLiteral(R"("nom": "Plus tard", "actions": ["Press")")) &&
                       liste.contains(QStringLiteral(R"("nom": "Installer Claude Code", "actions": ["Press")"));
            },
            QStringLiteral("« Plus tard » and « Installer Claude Code » on the accessibility bus")))
            << liste.toStdString();
        // The question itself comes with each button, the one the window opens on first.
        for (const char *bouton : {"Plus tard", "Installer Claude Code"}) {
            QString lu;
            lecteur({QStringLiteral("lit"), QString::fromUtf8(bouton)}, &lu);
            EXPECT_TRUE(lu.contains(QStringLiteral("Installer Claude Code ?")) && lu.contains(QStringLiteral("Harlune peut lancer")))
                << bouton << ": " << lu.toStdString();
        }
    }
    // The window gone, and nothing started in its place.
    void repondueSansInstaller()
    {
        const bool fermee = attendreQue([&] { return fenetreVisible(titre).isEmpty(); },
                                        QStringLiteral("the install question closed"));
        EXPECT_TRUE(fermee);
        // Closed by Escape then, for the next case to begin on the main window.
        if (!fermee)
            c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(agents().isEmpty());
        EXPECT_TRUE(c().historique().filter(QStringLiteral("Installation de Claude Code")).isEmpty())
            << c().historique().join(u'\n').toStdString();
    }
};

TEST_F(QuestionDInstallation, TheReadersPressOnPlusTardAnswersIt)
{
    passerAccueil();
    demander();
    if (HasFatalFailure())
        return;
    photo(QStringLiteral("QuestionDInstallation-question"));
    ASSERT_TRUE(presser(QStringLiteral("Plus tard")));
    repondueSansInstaller();
}

TEST_F(QuestionDInstallation, TabThenSpaceOnPlusTardAnswersIt)
{
    demander();
    if (HasFatalFailure())
        return;
    // The question opens on « Plus tard »; Tab goes to the other button and back.
    const auto tab = [&] { c().xdo({QStringLiteral("key"), QStringLiteral("Tab")}); };
    ASSERT_TRUE(tabJusqua(QStringLiteral("Installer Claude Code"), QStringLiteral("QuestionDInstallation-installer"), tab));
    ASSERT_TRUE(tabJusqua(QStringLiteral("Plus tard"), QStringLiteral("QuestionDInstallation-plus-tard"), tab));
    etape(QStringLiteral("Space on « Plus tard »"));
    c().xdo({QStringLiteral("key"), QStringLiteral("space")});
    repondueSansInstaller();
}

// The console's field, where every order is typed, is a text field the reader names when the
// keyboard is in it, by a click or by Ctrl+K.
TEST_F(QuestionDInstallation, TheConsoleFieldIsANamedTextFieldForTheReader)
{
    const QString nom = QStringLiteral("Écrivez ou parlez…");
    for (const bool clavier : {false, true}) {
        etape(clavier ? QStringLiteral("Escape, then Ctrl+K") : QStringLiteral("a click in the console's field"));
        if (clavier) {
            c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});
            c().xdo({QStringLiteral("key"), QStringLiteral("ctrl+k")});
        } else {
            cliquer(560, 860);
        }
        QString ici;
        EXPECT_TRUE(attendreQue(
            [&] {
                lecteur({QStringLiteral("focus")}, &ici);
                return ici.trimmed() == nom;
            },
            QStringLiteral("the reader's focus on « %1 »").arg(nom)))
            << "the reader says « " << ici.trimmed().toStdString() << " »";
        QString lu;
        lecteur({QStringLiteral("lit"), nom}, &lu);
        EXPECT_TRUE(lu.contains(QStringLiteral(R"("role": "entry")")) || lu.contains(QStringLiteral(R"("role": "text")")))
            << lu.toStdString();
    }
    c().xdo({QStringLiteral("key"), QStringLiteral("Escape")});
}

} // namespace
