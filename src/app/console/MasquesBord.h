#pragma once

#include <QImage>

// The two masks of the voice's edge glow, computed once from byte buffers: `bord`, white
// whose alpha is full at the image's edge and fades to nothing 56 pixels in; `lobe`, a soft
// white disc for the bright spot near the addressed window.
namespace MasquesBord {

inline constexpr int coteBord = 128;
inline constexpr int coteLobe = 192;
// The depth of the edge band kept at its size when the mask is stretched.
inline constexpr int encart = 60;
// How deep the band shows: its alpha is nothing from there in.
inline constexpr int profondeur = 56;

const QImage &bord();
const QImage &lobe();

} // namespace MasquesBord
