#include "voicesettings/CaptureTouche.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

using E = CaptureTouche::Evenement;
using I = CaptureTouche::Issue;
constexpr quint64 ctrl = ToucheGeste::command;

E appui(int code, quint64 m = 0) { return {true, code, m, false}; }
E relache(int code, quint64 m = 0) { return {false, code, m, false}; }

struct Cas {
    const char *nom;
    QList<E> evenements;
    QList<ToucheGeste> refusees; // what the store refuses
    QList<ToucheGeste> proposees;
    I fin;
};

TEST(CaptureTouche, keySequencesBindTheChordOrTheLoneModifier)
{
    const ToucheGeste ctrlK{40, ctrl};
    const QList<Cas> cas = {
        {"a plain key", {appui(96)}, {}, {{96, 0}}, I::acceptee},
        {"Ctrl, then G: the chord at G", {appui(55, ctrl), appui(5, ctrl)}, {}, {{5, ctrl}}, I::acceptee},
        {"Ctrl+K refused keeps listening, G then binds",
         {appui(55, ctrl), appui(40, ctrl), relache(40, ctrl), appui(5, ctrl)}, {ctrlK}, {ctrlK, {5, ctrl}}, I::acceptee},
        {"a lone modifier binds on its release", {appui(61, ToucheGeste::option), relache(61)}, {},
         {{61, ToucheGeste::option}}, I::acceptee},
        {"a modifier released after a refused chord binds nothing",
         {appui(55, ctrl), appui(40, ctrl), relache(40, ctrl), relache(55)}, {ctrlK}, {ctrlK}, I::ecoute},
        {"Escape cancels whatever is held", {appui(55, ctrl), appui(53, ctrl)}, {}, {}, I::annulee},
        {"a release alone changes nothing", {relache(96)}, {}, {}, I::ecoute},
        {"a key no table knows is passed over", {E{true, std::nullopt, 0, false}}, {}, {}, I::ecoute},
        {"a repeat of a held modifier still binds it alone",
         {appui(54, ctrl), E{true, 54, ctrl, true}, relache(54)}, {}, {{54, ctrl}}, I::acceptee},
        {"the device-dependent flag bits are dropped", {appui(96, 0x100000 | 0x2)}, {}, {{96, ctrl}}, I::acceptee},
    };
    for (const Cas &c : cas) {
        CaptureTouche capture;
        QList<ToucheGeste> proposees;
        I issue = I::ecoute;
        for (const E &e : c.evenements) {
            issue = capture.traiter(e, [&](const ToucheGeste &t) {
                proposees.append(t);
                return !c.refusees.contains(t);
            });
            if (issue != I::ecoute)
                break;
        }
        EXPECT_EQ(proposees, c.proposees) << c.nom;
        EXPECT_EQ(issue, c.fin) << c.nom;
    }
}

TEST(CaptureTouche, everyKeyTheReservedLineNamesIsRefused)
{
    const wxtest::EnFrancais francais;
    for (const ToucheGeste &t : TouchesPrises::nommees()) {
        EXPECT_EQ(ValidationTouche::valider(t, GesteVoix::commande, {}).genre, VerdictTouche::Genre::interdite)
            << t.libelle().toStdString();
        EXPECT_TRUE(TouchesPrises::ligne().contains(t.libelle())) << t.libelle().toStdString();
    }
    EXPECT_EQ(TouchesPrises::ligne(), "Réservés par la maison, donc refusés : Échap, Ctrl+K, Ctrl+L, Ctrl+F et F, "
                                      "comme les autres raccourcis du cockpit.");
}

} // namespace
