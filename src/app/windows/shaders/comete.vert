#version 440

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 pointTuile;
layout(location = 2) in vec4 forme;
layout(location = 3) in vec4 accent;

layout(location = 0) out vec2 vPoint;
layout(location = 1) out vec4 vForme;
layout(location = 2) out vec4 vAccent;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vPoint = pointTuile;
    vForme = forme;
    vAccent = accent;
    gl_Position = qt_Matrix * qt_Vertex;
}
