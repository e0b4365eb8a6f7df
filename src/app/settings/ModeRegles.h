#pragma once

// The direct-answer rules of crew prompts: on unless the user stored "agents.reponsesDirectes"
// as false.
namespace ModeRegles {

bool actif();

} // namespace ModeRegles
