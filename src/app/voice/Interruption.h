#pragma once

// Why the current spoken turn is interrupted.
namespace Interruption {
enum class Source { motAppel, pushToTalk, nouvelleDemande, echap };
}
