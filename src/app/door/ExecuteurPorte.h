#pragma once

#include "kit/door/CommandeControle.h"
#include "kit/door/ReponsePorte.h"

#include <functional>

// The control door's one view of the application: whoever carries out a decoded verb.
// A verb may take its time (a wait lasts minutes), so the answer comes through a callback.
class ExecuteurPorte {
public:
    using Repondre = std::function<void(ReponsePorte)>;

    virtual ~ExecuteurPorte() = default;

    // Called on the GUI thread. `repondre` must be called exactly once, on the GUI thread,
    // now or later; calling it after the client has gone is harmless.
    virtual void executer(const CommandeControle &commande, Repondre repondre) = 0;
};
