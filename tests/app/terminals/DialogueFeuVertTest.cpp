#include "terminals/DialogueFeuVert.h"

#include "cards/PaletteVue.h"
#include "mainwindow/OutilsVues.h"

#include "support/AnneauxFocus.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <string_view>

namespace {

QQuickWindow *fenetreOuverte()
{
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->objectName() == QStringLiteral("dialogueFeuVert") && w->isVisible())
            return qobject_cast<QQuickWindow *>(w);
    return nullptr;
}

using wxtest::trouver;

// The question runs while the event loop goes on; the test answers it from outside.
std::optional<bool> demanderEtRepondre(const std::function<void(QQuickWindow &)> &geste)
{
    // The window's ring takes the cockpit's palette, which the cockpit registers at start.
    TypesQml::enregistrer();
    std::optional<bool> reponse;
    auto tache = DialogueFeuVert::demander(QStringLiteral("Installer Claude Code sur banc ?"),
                                           QStringLiteral("Claude Code n'est pas installé sur banc."),
                                           QStringLiteral("Installer Claude Code"))
                     .then([&](bool oui) { reponse = oui; });
    if (!wxtest::attendre([] { return fenetreOuverte() != nullptr; }))
        return std::nullopt;
    QQuickWindow *fenetre = fenetreOuverte();
    if (!QTest::qWaitForWindowExposed(fenetre))
        return std::nullopt;
    geste(*fenetre);
    wxtest::attendre([&] { return reponse.has_value(); });
    return reponse;
}

TEST(DialogueFeuVert, ReturnMeansLaterAndOnlyTheButtonAgrees)
{
    const wxtest::EnFrancais fr;
    const auto retour = demanderEtRepondre([](QQuickWindow &f) {
        EXPECT_EQ(trouver(f.contentItem(), "message")->property("text").toString(),
                  QStringLiteral("Installer Claude Code sur banc ?"));
        EXPECT_EQ(trouver(f.contentItem(), "boutonPlusTard")->property("text").toString(), QStringLiteral("Plus tard"));
        const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(artefacts);
        EXPECT_TRUE(f.grabWindow().save(artefacts + QStringLiteral("/feu-vert.png")));
        QTest::keyClick(&f, Qt::Key_Return);
    });
    EXPECT_EQ(retour, false);
    EXPECT_EQ(fenetreOuverte(), nullptr);

    const auto oui = demanderEtRepondre([](QQuickWindow &f) {
        wxtest::cliquer(f, trouver(f.contentItem(), "boutonInstaller"));
    });
    EXPECT_EQ(oui, true);

    EXPECT_EQ(demanderEtRepondre([](QQuickWindow &f) { f.close(); }), false) << "closing is no consent";
}

// Without a pointer: Tab brings each button the cockpit's ring, in the accent; Space chooses the
// button that holds the focus, and Return still says "Plus tard".
TEST(DialogueFeuVert, EachButtonTabReachesWearsTheRingAndAnswersTheKeyboard)
{
    const wxtest::EnFrancais fr;
    const struct {
        const char *bouton;
        const char *geste;
        bool oui;
    } cas[] = {
        {"boutonInstaller", "space", true},
        {"boutonInstaller", "return", false},
        {"boutonPlusTard", "space", false},
        {"boutonPlusTard", "return", false},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(std::string(k.bouton) + " " + k.geste);
        const auto reponse = demanderEtRepondre([&](QQuickWindow &f) {
            QQuickItem *bouton = trouver(f.contentItem(), QString::fromLatin1(k.bouton));
            ASSERT_TRUE(bouton);
            // The other button first, then Tab on to this one.
            QQuickItem *autre =
                trouver(f.contentItem(), bouton->objectName() == QStringLiteral("boutonInstaller")
                                             ? QStringLiteral("boutonPlusTard")
                                             : QStringLiteral("boutonInstaller"));
            autre->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&f, Qt::Key_Tab);
            if (!bouton->hasActiveFocus()) {
                ADD_FAILURE() << "Tab went to " << wxtest::nomControle(f.activeFocusItem()).toStdString();
                f.close();
                return;
            }
            QQuickItem *anneau = nullptr;
            EXPECT_TRUE(
                wxtest::attendre([&] { return (anneau = wxtest::anneauAutour(f, bouton)) != nullptr; }, 500))
                << "no ring round " << k.bouton;
            EXPECT_EQ(wxtest::couleurAnneau(anneau), PaletteVue::instance().orchestrator());
            if (k.oui && std::string_view(k.geste) == "space")
                wxtest::photo(f, QStringLiteral("feu-vert-anneau"));
            QTest::keyClick(&f, std::string_view(k.geste) == "space" ? Qt::Key_Space : Qt::Key_Return);
        });
        EXPECT_EQ(reponse, k.oui);
    }
}

// A screen reader's Press answers as a click on that button does.
TEST(DialogueFeuVert, AScreenReadersPressOnEachButtonAnswersAsItsClick)
{
    const wxtest::EnFrancais fr;
    for (const auto &[bouton, oui] : {std::pair{"boutonInstaller", true}, std::pair{"boutonPlusTard", false}}) {
        SCOPED_TRACE(bouton);
        const auto reponse = demanderEtRepondre([&](QQuickWindow &f) {
            QQuickItem *b = trouver(f.contentItem(), QString::fromLatin1(bouton));
            ASSERT_TRUE(b);
            EXPECT_TRUE(wxtest::presserCommeUnLecteur(b)) << "no Press";
            // The window goes with the answer; closed by hand when the Press did nothing.
            const bool repondu = wxtest::attendre([] { return fenetreOuverte() == nullptr; }, 2000);
            EXPECT_TRUE(repondu) << "the Press did not answer";
            if (!repondu)
                f.close();
        });
        EXPECT_EQ(reponse, oui);
    }
}

} // namespace
