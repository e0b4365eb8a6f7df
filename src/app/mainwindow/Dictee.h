#pragma once

#include "platform/FrappeDictee.h"
#include "shell/Crochet.h"

#include <QString>

#include <functional>
#include <optional>

class AppState;

// Dictation goes to the focused field (the user default "dicteeVersLeFocus", on when absent).
namespace ReglageDicteeFocus {
bool actif();
}

// Why a dictated segment went to the command bar instead.
enum class RepliDictee { reglageEteint, sansAccessibilite, aucunChampAuFocus };

namespace RepliDicteeTexte {
QString brut(RepliDictee r);
std::optional<QString> message(RepliDictee r);
} // namespace RepliDicteeTexte

// The current dictation: a segment already typed, and the fallback already announced.
struct TourDictee {
    bool dejaFrappe = false;
    std::optional<RepliDictee> repliDit;
    static TourDictee &partage();
    void reinitialiser() { *this = {}; }
};

// Where each final dictated segment lands: typed into the focused field, this application's
// or another's, or written into the command bar.
namespace Dictee {

struct Contexte {
    Crochet<bool()> confiance{"Contexte::confiance"}; // typing into other applications is possible
    Crochet<bool()> applicationActive{
        "Contexte::applicationActive"}; // the cockpit is the application in front
    Crochet<bool()> saisieAuFocus{
        "Contexte::saisieAuFocus"}; // one of its text inputs (a terminal too) has the focus
    // Types off the GUI thread; the outcome comes back on it.
    Crochet<void(const QString &, std::function<void(FrappeDictee::ResultatFrappe)>)> taper{
        "Contexte::taper"};
};

void acheminerDictee(AppState &app, const QString &segment, const Contexte &contexte);
void dicterDansLaSurface(AppState &app, const QString &texte);

} // namespace Dictee
