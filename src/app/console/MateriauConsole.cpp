#include "console/MateriauConsole.h"

#include <cstring>

ShaderMatriceOpacite::ShaderMatriceOpacite(const QString &vertex, const QString &fragment)
{
    setShaderFileName(VertexStage, vertex);
    setShaderFileName(FragmentStage, fragment);
}

bool ShaderMatriceOpacite::updateUniformData(RenderState &etat, QSGMaterial *, QSGMaterial *)
{
    QByteArray *tampon = etat.uniformData();
    if (etat.isMatrixDirty()) {
        const QMatrix4x4 m = etat.combinedMatrix();
        std::memcpy(tampon->data(), m.constData(), 64);
    }
    if (etat.isOpacityDirty()) {
        const float o = etat.opacity();
        std::memcpy(tampon->data() + 64, &o, 4);
    }
    return true;
}

MateriauConsole::MateriauConsole(Sorte sorte) : m_sorte(sorte) { setFlag(Blending); }

QSGMaterialType *MateriauConsole::type() const
{
    static QSGMaterialType formes, bord;
    return m_sorte == Sorte::formes ? &formes : &bord;
}

QSGMaterialShader *MateriauConsole::createShader(QSGRendererInterface::RenderMode) const
{
    const QString nom = m_sorte == Sorte::formes ? QStringLiteral("formes") : QStringLiteral("bord");
    return new ShaderMatriceOpacite(QStringLiteral(":/wexmoor/console/shaders/%1.vert.qsb").arg(nom),
                                    QStringLiteral(":/wexmoor/console/shaders/%1.frag.qsb").arg(nom));
}
