#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

// The microphone level: measured per buffer, shown with a decay, read as a verdict.
namespace Vumetre {

inline constexpr int trame = 1024;           // frames per measured buffer
inline constexpr double decroissance = 0.65; // a fall per buffer; a rise shows at once
inline constexpr int segments = 20;

// √(Σx²/n) × 12, capped at 1; 0 for no sample. `pas` is the channel count (channel 0 is read).
float niveau(const float *echantillons, qsizetype trames, int pas = 1);
// How the capture's samples are laid out: 32-bit floats or 16-bit integers, `octets` bytes
// each, `canaux` interleaved.
struct Format {
    bool flottant = false;
    int octets = 2;
    int canaux = 1;
};
// The levels of the buffers that `lu` completes, channel 0 only; `tampon` holds the samples of
// the buffer under way from one read to the next. A partial frame at the end is not read.
QList<float> mesurer(QByteArrayView lu, const Format &format, std::vector<float> &tampon);
// The level shown after one more buffer.
double suivant(double affiche, double mesure);
QString etiquette(double niveau);
// Lit segments of the gauge, 0 to 20.
int allumes(double niveau);

} // namespace Vumetre
