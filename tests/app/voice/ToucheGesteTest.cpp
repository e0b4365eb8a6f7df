#include "voice/ToucheGeste.h"

#include "platform/UserDefaults.h"
#include "support/EnFrancais.h"
#include "support/ToucheCommande.h"

#include <gtest/gtest.h>

namespace {

constexpr quint64 cmd = ToucheGeste::command;
constexpr quint64 capsLock = 0x10000;

void effacer()
{
    auto r = UserDefaults::ouvrir();
    for (const char *c : {"toucheVoix.commande", "toucheVoix.dictee", "toucheVoix.conversation"})
        r->remove(c);
}

} // namespace

TEST(ToucheGeste, DecodesStoredBindings)
{
    struct Cas {
        std::optional<QString> texte;
        std::optional<ToucheGeste> attendu;
    };
    const QList<Cas> cas{
        {"61:524288", ToucheGeste{61, 0x80000}},
        {"61::524288", ToucheGeste{61, 0x80000}},
        {"0:18446744073709551615", ToucheGeste{0, 18446744073709551615ull}},
        {std::nullopt, std::nullopt},
        {"61", std::nullopt},
        {"61:", std::nullopt},
        {"1:2:3", std::nullopt},
        {"65536:0", std::nullopt},
        {"a:0", std::nullopt},
        {"-1:0", std::nullopt},
        {"1:18446744073709551616", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ToucheGeste::decoder(c.texte), c.attendu) << c.texte.value_or("(rien)").toStdString();
    EXPECT_EQ(ToucheGeste::decoder(ToucheGeste{54, cmd}.encode()), (ToucheGeste{54, cmd}));
}

TEST(ToucheGeste, LabelsNameThisSystemsKeys)
{
    const wxtest::EnFrancais enFrancais;
    struct Cas {
        ToucheGeste touche;
        QString libelle;
    };
    const QList<Cas> cas{
        {ToucheGeste::parDefaut(GesteVoix::commande), "Alt droit"},
        {ToucheGeste::parDefaut(GesteVoix::dictee), "Ctrl droit"},
        {ToucheGeste::parDefaut(GesteVoix::conversation), "Super droit"},
        {{105, 0}, "touche 105"},
        {{105, ToucheGeste::option}, "Alt+touche 105"},
        {{40, ToucheGeste::shift | cmd}, "Ctrl+⇧+K"},
        {{96, 0}, "F5"},
        {{50, ToucheGeste::control}, "Super+`"},
        {{0xFFFF, cmd}, "Non assignée"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(c.touche.libelle(), c.libelle) << c.libelle.toStdString();

    // In an English interface, the names of the keys too.
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(ToucheGeste::parDefaut(GesteVoix::dictee).libelle(), QStringLiteral("Right Ctrl"));
    EXPECT_EQ((ToucheGeste{53, cmd}).libelle(), QStringLiteral("Ctrl+Escape"));
    EXPECT_EQ((ToucheGeste{96, 0}).libelle(), QStringLiteral("F5"));
}

TEST(ValidationTouche, RefusesReservedAndTakenKeysAndWarnsWithoutCtrl)
{
    const wxtest::EnFrancais enFrancais;
    using G = VerdictTouche::Genre;
    const QMap<GesteVoix, ToucheGeste> actuelles{{GesteVoix::commande, ToucheGeste::parDefaut(GesteVoix::commande)},
                                                 {GesteVoix::dictee, ToucheGeste::parDefaut(GesteVoix::dictee)},
                                                 {GesteVoix::conversation, {0xFFFF, 0}}};
    struct Cas {
        ToucheGeste candidat;
        GesteVoix pour;
        VerdictTouche attendu;
    };
    const QList<Cas> cas{
        {{0xFFFF, 0}, GesteVoix::dictee, {G::valide, {}}},
        {{53, cmd}, GesteVoix::dictee,
         {G::interdite, "Échap annule ce qui est en cours — cette touche ne se réassigne pas."}},
        {{3, 0}, GesteVoix::dictee, {G::interdite, "Déjà pris : F — le coup d'œil sur les résumés (maintenu)."}},
        {{18, cmd}, GesteVoix::dictee, {G::interdite, "Déjà pris : Ctrl+1 — aller au nœud 1."}},
        {{25, cmd}, GesteVoix::dictee, {G::interdite, "Déjà pris : Ctrl+9 — aller au nœud 9."}},
        {{1, cmd | ToucheGeste::shift}, GesteVoix::dictee, {G::interdite, "Déjà pris : Ctrl+⇧+S — le Stage."}},
        {{37, cmd | capsLock}, GesteVoix::dictee, {G::valide, {}}},
        {ToucheGeste::parDefaut(GesteVoix::commande), GesteVoix::dictee,
         {G::interdite, "Cette touche sert déjà à « Commande vocale »."}},
        {ToucheGeste::parDefaut(GesteVoix::commande), GesteVoix::commande, {G::valide, {}}},
        {{96, 0}, GesteVoix::conversation,
         {G::avertissement, "Sans Ctrl, cette touche revient au terminal quand un agent tient le clavier."}},
        {{54, 0}, GesteVoix::conversation, {G::valide, {}}},
        // The Menu key types nothing: it talks from a terminal too, so no warning.
        {{ToucheGeste::menu, 0}, GesteVoix::conversation, {G::valide, {}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ValidationTouche::valider(c.candidat, c.pour, actuelles), c.attendu)
            << c.candidat.encode().toStdString();
    EXPECT_EQ(ValidationTouche::reserves().size(), 39);
}

TEST(ToucheVoix, FindsTheGestureOfAKeyFromStoredBindings)
{
    effacer();
    constexpr quint64 alt = ToucheGeste::option;
    EXPECT_EQ(ToucheVoix::geste(61, alt), GesteVoix::commande);
    EXPECT_EQ(ToucheVoix::geste(61, alt | cmd | ToucheGeste::shift), GesteVoix::commande);
    EXPECT_EQ(ToucheVoix::geste(58, alt), std::nullopt);

    auto r = UserDefaults::ouvrir();
    r->setValue("toucheVoix.dictee", ToucheGeste{5, cmd}.encode());
    r->setValue("toucheVoix.conversation", "pas une touche");
    r.reset();
    EXPECT_EQ(ToucheVoix::geste(5, cmd), GesteVoix::dictee);
    EXPECT_EQ(ToucheVoix::geste(5, cmd | capsLock), std::nullopt);
    EXPECT_EQ(ToucheVoix::geste(54, cmd), std::nullopt);
    EXPECT_EQ(ToucheVoix::touche(GesteVoix::conversation), ToucheGeste::parDefaut(GesteVoix::conversation));

    UserDefaults::ouvrir()->setValue("toucheVoix.commande", "65535:0");
    EXPECT_EQ(ToucheVoix::geste(61, alt), std::nullopt);
    effacer();
}

// Where right Alt is AltGr the command's default key is the Menu key; a key the user chose,
// right Alt included, stays theirs.
TEST(ToucheVoix, TheDefaultCommandKeyFollowsTheLayoutAndAChoiceStays)
{
    const wxtest::EnFrancais enFrancais;
    effacer();
    constexpr quint64 alt = ToucheGeste::option;
    struct Cas {
        bool altGr;
        std::optional<QString> enregistree;
        ToucheGeste commande;
        bool choisie;
    };
    const std::vector<Cas> cas{
        {false, std::nullopt, {61, alt}, false},
        {true, std::nullopt, {ToucheGeste::menu, 0}, false},
        {true, QStringLiteral("61:524288"), {61, alt}, true},
        {true, QStringLiteral("pas une touche"), {ToucheGeste::menu, 0}, false},
        {false, QStringLiteral("110:0"), {ToucheGeste::menu, 0}, true},
    };
    for (const Cas &c : cas) {
        effacer();
        wxtest::poserToucheCommande(c.altGr, c.enregistree);
        const std::string quoi = (c.altGr ? "AltGr, " : "Alt, ") + c.enregistree.value_or("nothing stored").toStdString();
        EXPECT_EQ(ToucheVoix::touche(GesteVoix::commande), c.commande) << quoi;
        EXPECT_EQ(ToucheVoix::choisie(GesteVoix::commande), c.choisie) << quoi;
        EXPECT_EQ(ToucheVoix::geste(c.commande.keyCode, c.commande.modificateurs), GesteVoix::commande) << quoi;
        // Right Alt starts the command only when it is the command's key.
        EXPECT_EQ(ToucheVoix::geste(61, alt) == GesteVoix::commande, c.commande.keyCode == 61) << quoi;
        // The other gestures keep their keys.
        EXPECT_EQ(ToucheVoix::touche(GesteVoix::dictee), ToucheGeste(54, cmd)) << quoi;
        EXPECT_EQ(ToucheVoix::touche(GesteVoix::conversation), ToucheGeste(62, ToucheGeste::control)) << quoi;
    }
    EXPECT_EQ(ToucheGeste::parDefaut(GesteVoix::commande, true).libelle(), QStringLiteral("Menu"));
    ToucheGeste::poserAltGr(false);
    effacer();
}
