#version 440

// The voice's edge glow, on four strips along the edges (the middle, where it is transparent,
// is not drawn): the colour, plus a soft white disc of 420 points round the spot, seen through
// the band that is full at the edge and fades out 56 points in. In zen mode, a 1-point border.

layout(location = 0) in vec4 vPointEtCadre; // the pixel in the glow's coordinates, the glow's size
layout(location = 1) in vec4 vSpot;         // the spot, whether it shows, zen mode
layout(location = 2) in vec4 vCouleur;      // straight, not premultiplied

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

void main()
{
    vec2 p = vPointEtCadre.xy;
    vec2 cadre = vPointEtCadre.zw;
    float m = min(min(p.x, cadre.x - p.x), min(p.y, cadre.y - p.y));
    if (vSpot.w > 0.5) {
        float a = (m < 1.0 ? 0.55 : 0.0) * vCouleur.a * qt_Opacity;
        fragColor = vec4(vCouleur.rgb * a, a);
        return;
    }
    float bande = smoothstep(0.0, 1.0, 1.0 - m / 56.0);
    float disque = vSpot.z > 0.5 ? smoothstep(0.0, 1.0, 1.0 - length(p - vSpot.xy) / 208.9) * 0.9 : 0.0;
    vec4 c = vec4(vCouleur.rgb * vCouleur.a, vCouleur.a);
    fragColor = min(c + vec4(disque), vec4(1.0)) * (bande * qt_Opacity);
}
