#version 440

// A block in its writing look: its colours pulled towards their grey by `saturation`
// (1 keeps them, 0 leaves the grey). Premultiplied in, premultiplied out.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float saturation;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    float gris = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    fragColor = vec4(mix(vec3(gris), c.rgb, saturation), c.a) * qt_Opacity;
}
