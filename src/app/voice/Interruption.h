#pragma once

#include <QString>

#include <optional>

// Why the current spoken turn is interrupted, and what interrupting it does: stop the speech,
// cancel the request in flight, and one history line that says why.
namespace Interruption {

enum class Source { motAppel, pushToTalk, nouvelleDemande, echap };

QString nom(Source source);
std::optional<Source> depuisNom(const QString &nom);

struct Verdict {
    bool couperVoix = false;
    bool annulerTour = false;
    QString ligne;
    bool operator==(const Verdict &) const = default;
};

Verdict decider(Source source, bool ttsEnCours, bool tourEnVol);

} // namespace Interruption
