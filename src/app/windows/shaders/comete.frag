#version 440

// The comet's light round a tile: a 2-point stroke whose colour follows a conic gradient,
// over a glow of the accent fading out 7 points on each side. Every pixel finds the nearest
// point of the stroke's middle line (a rounded rectangle 1 point inside the tile), its
// distance from it and where that point stands in the gradient.

layout(location = 0) in vec2 vPoint;   // the pixel, in the tile's own coordinates
layout(location = 1) in vec4 vForme;   // the tile's half size, the line's corner radius, the phase
layout(location = 2) in vec4 vAccent;  // straight, not premultiplied

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

const float PI = 3.14159265358979;
const float demiTrait = 1.0;
const float largeurHalo = 7.0;
const float opaciteHalo = 0.45 * 0.3;

// The gradient's stops, clockwise from the start angle, mixed premultiplied.
vec4 arret(int i, vec3 accent)
{
    if (i == 0) return vec4(accent, 1.0) * 0.0;
    if (i == 1) return vec4(accent, 1.0) * 0.12;
    if (i == 2) return vec4(accent, 1.0) * 0.95;
    if (i == 3) return vec4(1.0, 1.0, 1.0, 1.0) * 0.95;
    return vec4(0.0);
}

vec4 teinte(float t, vec3 accent)
{
    if (t <= 0.55) return mix(arret(0, accent), arret(1, accent), t / 0.55);
    if (t <= 0.82) return mix(arret(1, accent), arret(2, accent), (t - 0.55) / 0.27);
    if (t <= 0.86) return mix(arret(2, accent), arret(3, accent), (t - 0.82) / 0.04);
    if (t <= 0.92) return mix(arret(3, accent), arret(4, accent), (t - 0.86) / 0.06);
    return vec4(0.0);
}

void main()
{
    vec2 demi = vForme.xy;
    float rayon = vForme.z;
    vec2 p = vPoint - demi;
    // The middle line's half size, and the rectangle its corners' centres span.
    vec2 ligne = demi - vec2(1.0);
    vec2 interieur = max(ligne - vec2(rayon), vec2(0.0));
    vec2 q = clamp(p, -interieur, interieur);
    vec2 proche;
    float d; // from the line, outward positive
    if (abs(p.x) > interieur.x && abs(p.y) > interieur.y) {
        vec2 v = p - q;
        float l = length(v);
        d = l - rayon;
        proche = q + (l > 0.0 ? v / l : vec2(0.0, -1.0)) * rayon;
    } else {
        float dx = abs(p.x) - ligne.x;
        float dy = abs(p.y) - ligne.y;
        if (dy >= dx) {
            d = dy;
            proche = vec2(p.x, p.y < 0.0 ? -ligne.y : ligne.y);
        } else {
            d = dx;
            proche = vec2(p.x < 0.0 ? -ligne.x : ligne.x, p.y);
        }
    }
    float ecart = abs(d);
    if (ecart >= demiTrait + largeurHalo)
        discard;
    // The view's y axis points down: the angle grows clockwise on screen.
    float tour = atan(proche.y, proche.x) / (2.0 * PI) - vForme.w;
    vec4 trait = teinte(tour - floor(tour), vAccent.rgb);
    vec4 c;
    if (ecart <= demiTrait)
        c = trait;
    else
        c = vec4(vAccent.rgb, 1.0) * (opaciteHalo * trait.a) * (1.0 - (ecart - demiTrait) / largeurHalo);
    fragColor = c * qt_Opacity;
}
