#include "settings/ModeleRaccourcis.h"
#include "settings/ReglagesNavigation.h"
#include "settings/ReglagesWindow.h"

#include "mainwindow/Appeaux.h"
#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

using Raccourcis::Piece;

using wxtest::u8;

// The three voice keys as the voice page stores them; an absent value removes the key.
class ClesVoix {
public:
    ClesVoix(std::optional<const char *> commande, std::optional<const char *> dictee,
             std::optional<const char *> conversation)
    {
        poser("toucheVoix.commande", commande);
        poser("toucheVoix.dictee", dictee);
        poser("toucheVoix.conversation", conversation);
    }
    ~ClesVoix()
    {
        for (const char *cle : {"toucheVoix.commande", "toucheVoix.dictee", "toucheVoix.conversation"})
            UserDefaults::ouvrir()->remove(QString::fromLatin1(cle));
    }

private:
    static void poser(const char *cle, std::optional<const char *> valeur)
    {
        if (valeur)
            UserDefaults::ouvrir()->setValue(QString::fromLatin1(cle), u8(*valeur));
        else
            UserDefaults::ouvrir()->remove(QString::fromLatin1(cle));
    }
};

TEST(CapsulesTouche, AKeyTextSplitsIntoCapsAndPlainText)
{
    const auto caps = [](std::initializer_list<const char *> textes) {
        QList<Piece> l;
        for (const char *t : textes)
            l.append({true, u8(t)});
        return l;
    };
    const struct {
        const char *touche;
        QList<Piece> pieces;
    } cas[] = {
        {"Ctrl+Shift+Tab", caps({"Ctrl", "Shift", "Tab"})},
        {"← ↑ ↓ →", caps({"←", "↑", "↓", "→"})},
        {"Ctrl+[/]", caps({"Ctrl", "[/]"})},
        {"Ctrl+1–9", caps({"Ctrl", "1–9"})},
        {"Ctrl+Échap", caps({"Ctrl", "Échap"})},
        {"Échap", caps({"Échap"})},
        {"Ctrl+-", caps({"Ctrl", "-"})},
        {"Ctrl++", caps({"Ctrl", "+"})},                 // the plus key after its modifier
        {"Alt droit", caps({"Alt", "droit"})},
        {"Ctrl+Super+Alt+F5", caps({"Ctrl", "Super", "Alt", "F5"})},
        {"Ctrl+⇧+A", caps({"Ctrl", "⇧", "A"})},
        {"⇧ gauche", caps({"⇧", "gauche"})},
        {"⌘⇧Tab", caps({"⌘", "⇧", "Tab"})},              // the symbols some texts still hold
        {"⌥ droit", caps({"⌥", "droit"})},
        {"Entrée (pavé)", {{true, u8("Entrée")}, {false, u8("(pavé)")}}},
        {"  Tab  ", caps({"Tab"})},
        {"", {}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Raccourcis::decouper(u8(c.touche)), c.pieces) << c.touche;
}

TEST(RaccourcisPage, TheVoiceKeysComeFirstThenTheTableInItsGroupsWithThisKeyboardsKeys)
{
    wxtest::EnFrancais fr;
    ClesVoix aucune(std::nullopt, std::nullopt, std::nullopt);
    const QList<Raccourcis::Groupe> groupes = Raccourcis::groupes();
    ASSERT_EQ(groupes.size(), 7);
    EXPECT_EQ(groupes[0], (Raccourcis::Groupe{u8("LA VOIX"),
                                              {{u8("Alt droit"), u8("Commande vocale")},
                                               {u8("Ctrl droit"), u8("Dictée")},
                                               {u8("Super droit"), u8("Conversation")}}}));
    const struct {
        const char *titre;
        int rangees;
    } attendus[] = {{"LES NŒUDS", 4}, {"CIRCULER", 7}, {"REGARDER", 7}, {"ÉDITER", 6}, {"LES PANNEAUX", 6}, {"AVANCÉ", 2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(groupes[i + 1].titre, u8(attendus[i].titre));
        EXPECT_EQ(groupes[i + 1].rangees.size(), attendus[i].rangees) << attendus[i].titre;
    }
    // The keys say what to press here: no Mac symbol is left, and the Stage keeps its own key.
    for (const auto &g : groupes.mid(1))
        for (const auto &r : g.rangees)
            for (const char *mac : {"⌘", "⌥", "⌃"})
                EXPECT_FALSE(r.touche.contains(u8(mac))) << r.touche.toStdString();
    EXPECT_EQ(groupes[1].rangees[0], (Raccourcis::Rangee{u8("Ctrl+T"), u8("Nouveau terminal — le premier lanceur installé")}));
    EXPECT_EQ(groupes[2].rangees[6].touche, u8("Ctrl+Shift+Tab"));
    EXPECT_EQ(groupes[3].rangees[5].touche, u8("Ctrl+Shift+S"));
    EXPECT_EQ(groupes[5].rangees[5].touche, u8("Ctrl+Échap"));
}

TEST(RaccourcisPage, AVoiceKeyIsReadAsStoredAndAGestureWithoutKeyIsLeftOut)
{
    wxtest::EnFrancais fr;
    using R = Raccourcis::Rangee;
    const struct {
        std::optional<const char *> commande, dictee, conversation;
        QList<R> rangees;
    } cas[] = {
        // F5 with Alt for the dictation, the command without key, a conversation key that does
        // not decode.
        {"65535:0", "96:524288", "deux:points", {{u8("Alt+F5"), u8("Dictée")}, {u8("Super droit"), u8("Conversation")}}},
        {std::nullopt, "96:786432", std::nullopt,
         {{u8("Alt droit"), u8("Commande vocale")}, {u8("Super+Alt+F5"), u8("Dictée")}, {u8("Super droit"), u8("Conversation")}}},
        {"65535:0", "65535:0", "65535:0", {}},
    };
    for (const auto &c : cas) {
        ClesVoix cles(c.commande, c.dictee, c.conversation);
        EXPECT_EQ(Raccourcis::rangeesVoix(), c.rangees) << (c.dictee ? *c.dictee : "");
    }
    // No voice key at all: the page starts with the table.
    ClesVoix aucune("65535:0", "65535:0", "65535:0");
    EXPECT_EQ(Raccourcis::groupes().first().titre, u8("LES NŒUDS"));
}

TEST(RaccourcisPage, InEnglishEveryGroupAndActionIsTranslatedAndTheKeysStayAsStored)
{
    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    ClesVoix aucune(std::nullopt, std::nullopt, std::nullopt);
    for (const QString &g : Appeaux::groupesRaccourcis())
        EXPECT_NE(L(g), g) << g.toStdString();
    for (const auto &r : Appeaux::raccourcis())
        EXPECT_NE(L(r.action), r.action) << r.action.toStdString();
    const QList<Raccourcis::Groupe> groupes = Raccourcis::groupes();
    EXPECT_EQ(groupes[0].titre, u8("VOICE"));
    EXPECT_EQ(groupes[5].rangees[4].touche, u8("Échap"));
    Langue::setOverride(avant);
}

// The page in the window: the groups, the key caps of a custom key, and the way to the voice page.
TEST(RaccourcisPage, ThePageDrawsACustomVoiceKeyAsCapsAndLeadsToTheVoicePage)
{
    wxtest::EnFrancais fr;
    TypesQml::enregistrer();
    ClesVoix cles(std::nullopt, "96:524288", std::nullopt);
    ReglagesWindow &w = ReglagesWindow::partage();
    w.present(SectionReglages::raccourcis);
    ASSERT_TRUE(w.fenetre());
    QQuickItem *page = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (page = wxtest::trouver(w.fenetre()->contentItem(), "pageRaccourcis")); }));
    QQuickItem *rangee = wxtest::trouver(page, "raccourci.Alt+F5");
    ASSERT_TRUE(rangee);
    QQuickItem *capsules = wxtest::trouver(rangee, "capsules");
    ASSERT_TRUE(capsules);
    QStringList textes;
    for (QQuickItem *piece : capsules->childItems())
        if (piece->isVisible() && piece->width() > 0)
            textes.append(piece->property("modelData").toMap().value("texte").toString());
    EXPECT_EQ(textes, (QStringList{"Alt", "F5"}));
    for (const char *groupe : {"LA VOIX", "LES NŒUDS", "AVANCÉ"})
        EXPECT_TRUE(wxtest::trouver(page, u8("groupeRaccourcis.") + u8(groupe))) << groupe;

    // The link ends the page: scrolled down as far as it goes, it shows whole.
    QQuickItem *defilement = wxtest::trouver(w.fenetre()->contentItem(), "pageReglages.raccourcis");
    ASSERT_TRUE(defilement);
    auto *flickable = defilement->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(flickable);
    flickable->setProperty("contentY", flickable->property("contentHeight").toReal() - flickable->height());
    QQuickItem *lien = wxtest::trouver(page, "zoneVersVoix");
    ASSERT_TRUE(lien);
    ASSERT_TRUE(wxtest::attendre([&] {
        const qreal y = lien->mapToScene({0, 0}).y();
        return y > 0 && y + lien->height() <= w.fenetre()->height();
    })) << "the end of the page cannot be scrolled to";
    wxtest::cliquer(*w.fenetre(), lien);
    EXPECT_EQ(w.navigation().section(), SectionReglages::voix);
    w.fenetre()->close();
}

} // namespace
