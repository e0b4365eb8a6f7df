#pragma once

#include "shell/Crochet.h"

#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <optional>

// The self-tests and campaigns that the environment asks for at launch. The rules that read
// the variables live here; the runners belong to the campaigns subsystem, which installs them.
namespace AutotestsLancement {

// WX_E2E_VOIX trimmed and lower-cased: not empty and none of "0", "false", "non".
bool selftestVoixDemande(const QProcessEnvironment &env);
// WX_E2E_VOIX_SECS when a decimal number above 0, else 12.
double selftestVoixSecondes(const QProcessEnvironment &env);
// WX_VOIX_SCENARIO trimmed, when not empty.
std::optional<QString> scenarioVoix(const QProcessEnvironment &env);
// WX_VOIX_CAMPAGNE trimmed, when not empty.
std::optional<QString> campagneVoix(const QProcessEnvironment &env);
// WX_VOIX_CAMPAGNE_QUITTER: false only for "0", "false" or "non" (trimmed, lower-cased).
bool campagneQuitter(const QProcessEnvironment &env);

struct Lanceurs
{
    Crochet<void(double secondes)> selftestVoix{"Lanceurs::selftestVoix"}; // main thread, async
    Crochet<QString(const QString &fichier)> scenarioVoix{
        "Lanceurs::scenarioVoix"}; // returns the summary line
    Crochet<QString(const QString &plan, const QProcessEnvironment &)> campagneVoix{
        "Lanceurs::campagneVoix"}; // worker thread
};

// Installed by the campaigns subsystem before launch; empty runners start nothing.
Lanceurs &lanceurs();

// Starts what `env` asks for, as the launch sequence does. `quitter` is called on the main
// thread when a campaign that asked to quit has ended.
void demarrer(const QProcessEnvironment &env, const std::function<void()> &quitter);

} // namespace AutotestsLancement
