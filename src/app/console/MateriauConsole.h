#pragma once

#include <QSGMaterial>
#include <QSGMaterialShader>

// The material of the console's drawn effects: the traces' shapes or the voice's edge glow.
// The shaders read the matrix and the opacity; every other value rides on the vertices, so
// one material fits every shape of its kind.
class MateriauConsole : public QSGMaterial {
public:
    enum class Sorte { formes, bord };
    explicit MateriauConsole(Sorte sorte);

    QSGMaterialType *type() const override;
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial *) const override { return 0; }

private:
    Sorte m_sorte;
};

// A shader whose only uniforms are qt_Matrix and qt_Opacity, in that order: every other value
// of what it draws rides on the vertices.
class ShaderMatriceOpacite : public QSGMaterialShader {
public:
    ShaderMatriceOpacite(const QString &vertex, const QString &fragment);
    bool updateUniformData(RenderState &etat, QSGMaterial *, QSGMaterial *) override;
};
