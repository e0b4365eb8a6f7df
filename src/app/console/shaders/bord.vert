#version 440

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec4 pointEtCadre;
layout(location = 2) in vec4 spot;
layout(location = 3) in vec4 couleur;

layout(location = 0) out vec4 vPointEtCadre;
layout(location = 1) out vec4 vSpot;
layout(location = 2) out vec4 vCouleur;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vPointEtCadre = pointEtCadre;
    vSpot = spot;
    vCouleur = couleur;
    gl_Position = qt_Matrix * qt_Vertex;
}
