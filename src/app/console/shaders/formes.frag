#version 440

// A disc, or a circle stroked `epaisseur` wide, on a quad round it: the pixel's coverage from
// its distance to the centre, with a one-point soft edge.

layout(location = 0) in vec2 vLocal;   // the pixel, from the shape's centre
layout(location = 1) in vec2 vForme;   // the radius, the stroke's width (0: filled)
layout(location = 2) in vec4 vCouleur; // premultiplied

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

void main()
{
    float d = length(vLocal);
    float demi = vForme.y * 0.5;
    float couverture = clamp(vForme.x + demi + 0.5 - d, 0.0, 1.0);
    if (vForme.y > 0.0)
        couverture *= clamp(d - (vForme.x - demi) + 0.5, 0.0, 1.0);
    fragColor = vCouleur * (couverture * qt_Opacity);
}
