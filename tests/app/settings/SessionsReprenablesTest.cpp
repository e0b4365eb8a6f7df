// The resumable sessions panel: what its two switches show for what is stored, what a flip
// stores, and the panel's view in a window of its own.
#include "settings/SessionsReprenables.h"

#include "headless/RepriseExterieure.h"
#include "platform/UserDefaults.h"
#include "terminals/SessionsLocales.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include "PanneauEnFenetre.h"


#include <gtest/gtest.h>

namespace {

constexpr auto cleTmux = SessionsLocales::cleReglage;
constexpr auto cleReprise = SessionsReprenables::cleReprise;

void stocker(const char *cle, const QVariant &v)
{
    auto r = UserDefaults::ouvrir();
    if (v.isValid())
        r->setValue(QString::fromLatin1(cle), v);
    else
        r->remove(QString::fromLatin1(cle));
}

TEST(SessionsReprenables, OnlyAStoredFalseTurnsASwitchOff)
{
    const struct {
        QVariant stocke;
        bool lu;
    } cas[] = {
        {QVariant(), true},
        {true, true},
        {false, false},
        {QString("false"), true}, // not a Boolean: the default
        {0, true},
    };
    for (const auto &k : cas) {
        const std::string quoi = k.stocke.isValid() ? k.stocke.toString().toStdString() : "(absent)";
        for (const char *cle : {cleTmux, cleReprise}) {
            stocker(cleTmux, QVariant());
            stocker(cleReprise, QVariant());
            stocker(cle, k.stocke);
            SessionsReprenables p;
            const bool champ = cle == cleTmux ? p.actives() : p.repriseDossier();
            const bool lecteur = cle == cleTmux ? SessionsLocales::activees() : RepriseDuDossier::activee();
            EXPECT_EQ(champ, k.lu) << cle << " " << quoi;
            EXPECT_EQ(lecteur, k.lu) << cle << " " << quoi;
            // The other switch keeps its default.
            EXPECT_TRUE(cle == cleTmux ? p.repriseDossier() : p.actives()) << cle << " " << quoi;
        }
    }
}

TEST(SessionsReprenables, AFlipStoresABooleanAndAChangeElsewhereShowsOnlyOnReload)
{
    stocker(cleTmux, QVariant());
    stocker(cleReprise, QVariant());
    SessionsReprenables p;
    p.setActives(false);
    p.setRepriseDossier(false);
    for (const char *cle : {cleTmux, cleReprise}) {
        const QVariant v = UserDefaults::ouvrir()->value(QString::fromLatin1(cle));
        EXPECT_EQ(v.typeId(), QMetaType::Bool) << cle << ": the key is stored, not removed";
        EXPECT_FALSE(v.toBool()) << cle;
    }
    EXPECT_FALSE(SessionsLocales::activees());
    EXPECT_FALSE(RepriseDuDossier::activee());

    // The main menu's item turns tmux back on: the switch waits for the panel's next showing.
    stocker(cleTmux, true);
    EXPECT_FALSE(p.actives());
    p.recharger();
    EXPECT_TRUE(p.actives());
    EXPECT_FALSE(p.repriseDossier());
}

TEST(SessionsReprenablesPanneauVue, ItsSwitchesShowAndStoreTheirKeys)
{
    wxtest::EnFrancais fr;
    stocker(cleTmux, QVariant());
    stocker(cleReprise, false);
    wxtest::PanneauEnFenetre vue;
    // Placed by its name, as the agents page places it.
    ASSERT_NO_FATAL_FAILURE(vue.charger(QStringLiteral("qrc:/wexmoor/settings/PageDEssai.qml"), {560, 200}, {20, 16},
                                        "import QtQuick\nimport Wexmoor.Reglages\nItem { width: 520; SessionsReprenablesPanneau { width: parent.width } }"));
    QQuickWindow &fenetre = vue.fenetre;
    fenetre.setColor(QColor(0x20, 0x22, 0x28));
    QQuickItem *panneau = wxtest::trouver(vue.panneau, QStringLiteral("sessionsReprenablesPanneau"));
    ASSERT_TRUE(panneau) << "the page's name for the panel is not the panel's view";
    EXPECT_EQ(panneau->width(), 520);

    const auto interrupteur = [&](const char *rangee) {
        return wxtest::trouver(wxtest::trouver(panneau, QString::fromLatin1(rangee)),
                               QStringLiteral("bascule.") + (std::string_view(rangee) == "sessionsTmux"
                                                                 ? QString::fromUtf8("Sessions reprenables (tmux)")
                                                                 : QString::fromUtf8("Reprendre la session du dossier")));
    };
    QQuickItem *tmux = interrupteur("sessionsTmux");
    QQuickItem *reprise = interrupteur("repriseDossier");
    ASSERT_TRUE(tmux && reprise);
    EXPECT_TRUE(tmux->property("checked").toBool());
    EXPECT_FALSE(reprise->property("checked").toBool());
    vue.photo(QStringLiteral("sessions-reprenables"));

    wxtest::cliquer(fenetre, tmux);
    ASSERT_TRUE(wxtest::attendre([] { return !SessionsLocales::activees(); }));
    EXPECT_FALSE(tmux->property("checked").toBool());
    wxtest::cliquer(fenetre, reprise);
    ASSERT_TRUE(wxtest::attendre([] { return RepriseDuDossier::activee(); }));
    EXPECT_EQ(UserDefaults::ouvrir()->value(QString::fromLatin1(cleReprise)).typeId(), QMetaType::Bool);

    // Hidden and shown again: a change made meanwhile shows.
    fenetre.hide();
    stocker(cleTmux, true);
    fenetre.show();
    EXPECT_TRUE(wxtest::attendre([&] { return tmux->property("checked").toBool(); }));
}

} // namespace
