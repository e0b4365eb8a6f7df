#include "terminals/DialogueFeuVert.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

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

} // namespace
