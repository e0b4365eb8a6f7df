#pragma once

// What a window on the canvas is doing, as the rest of the cockpit sees it.
enum class FenetreEtat { travaille, besoinDeVous, idle };
