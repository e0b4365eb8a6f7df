#pragma once

#include <QString>

// The microphone level: measured per buffer, shown with a decay, read as a verdict.
namespace Vumetre {

inline constexpr int trame = 1024;      // frames per measured buffer
inline constexpr double decroissance = 0.65; // a fall per buffer; a rise shows at once
inline constexpr int segments = 20;

// √(Σx²/n) × 12, capped at 1; 0 for no sample. `pas` is the channel count (channel 0 is read).
float niveau(const float *echantillons, qsizetype trames, int pas = 1);
// The level shown after one more buffer.
double suivant(double affiche, double mesure);
QString etiquette(double niveau);
// Lit segments of the gauge, 0 to 20.
int allumes(double niveau);

} // namespace Vumetre
