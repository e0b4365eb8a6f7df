#pragma once

#include <QSGMaterial>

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
