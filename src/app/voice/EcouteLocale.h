#pragma once

#include <QString>

#include <optional>

// Whether local listening hears the interface's language, and what the user is told when it
// cannot. French has no system recogniser on this platform: only the on-device model hears it,
// and that model is downloaded once it is the chosen local recogniser.
namespace EcouteLocale {

struct Situation {
    QString langue;                    // "fr", "en"
    bool reconnaisseurSysteme = false; // the system recogniser of that language is there
    QString moteur;                    // the stored local recogniser: "apple", "parakeet", "whisper"
    bool modelePresent = false;        // that recogniser's model files are on disk
    QString dossier;                   // where the model's files go
    QString reglages;                  // the settings file that names the local recogniser
    QString source;                    // where the model is downloaded from
};

// What is missing and how to get it, in a full sentence for the voice page; none when local
// listening hears the language (English is the system recogniser's business).
std::optional<QString> explication(const Situation &s);

// The status line of a push that cannot be heard for that reason.
QString refus();

// This machine's situation, with the recogniser's availability as its caller knows it.
Situation actuelle(bool reconnaisseurSysteme);

// Whether the system recogniser of the interface's language is installed here.
bool reconnaisseurSystemeInstalle();

} // namespace EcouteLocale
