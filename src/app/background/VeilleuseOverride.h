#pragma once

// How the presence rule is overridden: presence decides, keep-awake never lets the night
// come, or the night is forced on and nothing the user does ends it.
enum class VeilleuseOverride { aucun, jamais, force };
