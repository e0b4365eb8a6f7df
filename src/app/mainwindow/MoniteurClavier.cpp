#include "mainwindow/MoniteurClavier.h"

#include "aviary/EtatVoliere.h"
#include "canvas/NavigationClavier.h"
#include "canvas/RaccourcisCanvas.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/SurfaceStore.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"
#include "shell/BusWx.h"
#include "shell/ChronoPerf.h"
#include "shell/NomsWx.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"

namespace {

bool est(const ToucheClavier &t, int code)
{
    return t.code == code;
}

const MoniteurClavier::RaccourciCanvas *ligneCanvas(const ToucheClavier &t)
{
    if (!t.code)
        return nullptr;
    for (const auto &r : MoniteurClavier::tableCanvas())
        if (r.code == *t.code)
            return &r;
    return nullptr;
}

} // namespace

namespace MoniteurClavier {

const QList<RaccourciCanvas> &tableCanvas()
{
    static const QList<RaccourciCanvas> table = [] {
        using namespace ClavierMac;
        QList<RaccourciCanvas> t{
            {toucheD, [](AppState &a) { RaccourcisCanvas::dupliquerAuClavier(a); }},
            {toucheW, [](AppState &a) { RaccourcisCanvas::fermerNoeudAuRegard(a); }},
            {toucheT, [](AppState &a) { RaccourcisCanvas::nouveauTerminalAuClavier(a); }},
            {toucheEgal,
             [](AppState &a) { RaccourcisCanvas::zoomerAuClavier(a, RaccourcisCanvas::facteurZoom); }},
            {toucheMoins,
             [](AppState &a) { RaccourcisCanvas::zoomerAuClavier(a, 1 / RaccourcisCanvas::facteurZoom); }},
            {toucheCrochetFermant, [](AppState &a) { NavigationClavier::moveKeyboardFocus(a, 1); }},
            {toucheCrochetOuvrant, [](AppState &a) { NavigationClavier::moveKeyboardFocus(a, -1); }},
        };
        for (int code : {18, 19, 20, 21, 23, 22, 26, 28, 25}) {
            const int n = *RaccourcisCanvas::chiffre(code);
            t.append({code, [n](AppState &a) { RaccourcisCanvas::allerAuNoeudDeRang(a, n); }});
        }
        return t;
    }();
    return table;
}

const QList<Regle> &regles()
{
    static const QList<Regle> liste = [] {
        using namespace ClavierMac;
        return QList<Regle>{
            // From a terminal ⌘L would be Ctrl+Shift+L, the aviary's key as the menu shows it,
            // and Ctrl+L is the terminal's own: the grid is tidied from the canvas only.
            {QStringLiteral("ranger"),
             [](const ToucheClavier &t, const ContexteClavier &c) {
                 return t.exactementCommande() && est(t, toucheL) && !c.terminal();
             },
             [](AppState &, const ToucheClavier &) {
                 BusWx::instance().poster(NomsWx::wxRangerLaGrille);
                 return true;
             }},
            // Text fields keep their find commands.
            {QStringLiteral("recherche-des-champs"),
             [](const ToucheClavier &t, const ContexteClavier &c) {
                 return t.exactementCommande() && (est(t, toucheF) || est(t, toucheG) || est(t, toucheE)) &&
                        !c.terminal() && c.texte();
             },
             {},
             false},
            // The zen chip's key: shows or hides the crew cards while zen mode is on.
            {QStringLiteral("zen-cartes"),
             [](const ToucheClavier &t, const ContexteClavier &) {
                 return t.exactementCommande() && est(t, toucheE);
             },
             [](AppState &a, const ToucheClavier &) {
                 if (!a.apparence().zenMode())
                     return false;
                 a.apparence().toggleZenRevealAll();
                 return true;
             },
             false},
            // With the guide closed, ⌘F goes on to the aviary's search, the next rule.
            {QStringLiteral("recherche-guide"),
             [](const ToucheClavier &t, const ContexteClavier &) {
                 return t.exactementCommande() && est(t, toucheF);
             },
             [](AppState &a, const ToucheClavier &) {
                 if (!GuideStore::de(a).etat().ouvert)
                     return false;
                 GuideStore::de(a).demanderFocus();
                 return true;
             },
             false},
            // Shows the aviary and hands its search field the keyboard, from a terminal too.
            {QStringLiteral("recherche-voliere"),
             [](const ToucheClavier &t, const ContexteClavier &) {
                 return t.exactementCommande() && est(t, toucheF);
             },
             [](AppState &a, const ToucheClavier &) {
                 EtatVoliere::de(a).chercher();
                 return true;
             }},
            {QStringLiteral("guide"),
             [](const ToucheClavier &t, const ContexteClavier &) {
                 return t.exactementCommande() && est(t, toucheSlash);
             },
             [](AppState &a, const ToucheClavier &) {
                 GuideStore::de(a).basculerAuClavier();
                 return true;
             }},
            {QStringLiteral("palette"),
             [](const ToucheClavier &t, const ContexteClavier &) {
                 return t.exactementCommande() && est(t, toucheK);
             },
             [](AppState &a, const ToucheClavier &) {
                 ChronoPerf::t0Palette = ChronoPerf::actif() ? ChronoPerf::maintenant() : 0;
                 SurfaceStore::de(a).ouvrirSurface();
                 return true;
             }},
            {QStringLiteral("canvas"),
             [](const ToucheClavier &t, const ContexteClavier &) {
                 return t.exactementCommande() && ligneCanvas(t) != nullptr;
             },
             [](AppState &a, const ToucheClavier &t) {
                 ligneCanvas(t)->action(a);
                 return true;
             }},
            {QStringLiteral("echap"),
             [](const ToucheClavier &t, const ContexteClavier &) { return est(t, toucheEchap); },
             [](AppState &a, const ToucheClavier &) { return a.cancelCurrent(); }, false},
        };
    }();
    return liste;
}

bool traiter(AppState &app, const ToucheClavier &touche, const ContexteClavier &contexte)
{
    if (contexte.terminal()) {
        if (touche.type == ToucheClavier::Type::appui && touche.exactementCommande() &&
            est(touche, ClavierMac::toucheEchap)) {
            if (contexte.rendreLeClavier)
                contexte.rendreLeClavier();
            return true;
        }
        if (!touche.commande)
            return false;
    }
    if (touche.type != ToucheClavier::Type::appui)
        return false;
    for (const Regle &r : regles()) {
        if (!r.concerne(touche, contexte))
            continue;
        if (!r.agir)
            return false;
        if (touche.repetition) {
            if (r.prendLeRaccourci)
                return true; // a held shortcut acts once
            continue;
        }
        if (r.agir(app, touche))
            return true;
    }
    // An Escape that cancelled nothing brings the keyboard out of a web page, which would keep
    // it, to its card.
    return est(touche, ClavierMac::toucheEchap) && touche.sansModificateur() && !touche.repetition &&
           contexte.sortirDeLaPage && contexte.sortirDeLaPage();
}

bool prendLeRaccourci(const ToucheClavier &touche, const ContexteClavier &contexte)
{
    if (touche.type != ToucheClavier::Type::appui)
        return false;
    if (contexte.terminal()) {
        if (touche.controleDuTerminal)
            return true; // plain Ctrl belongs to the terminal, not to the menu
        if (!touche.commande)
            return false;
    }
    for (const Regle &r : regles())
        if (r.concerne(touche, contexte))
            return r.agir && r.prendLeRaccourci;
    return false;
}

} // namespace MoniteurClavier
