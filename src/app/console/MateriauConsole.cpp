#include "console/MateriauConsole.h"

#include <QSGMaterialShader>

#include <cstring>

namespace {

class ShaderConsole : public QSGMaterialShader {
public:
    explicit ShaderConsole(const QString &nom)
    {
        setShaderFileName(VertexStage, QStringLiteral(":/wexmoor/console/shaders/%1.vert.qsb").arg(nom));
        setShaderFileName(FragmentStage, QStringLiteral(":/wexmoor/console/shaders/%1.frag.qsb").arg(nom));
    }
    bool updateUniformData(RenderState &etat, QSGMaterial *, QSGMaterial *) override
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
};

} // namespace

MateriauConsole::MateriauConsole(Sorte sorte) : m_sorte(sorte) { setFlag(Blending); }

QSGMaterialType *MateriauConsole::type() const
{
    static QSGMaterialType formes, bord;
    return m_sorte == Sorte::formes ? &formes : &bord;
}

QSGMaterialShader *MateriauConsole::createShader(QSGRendererInterface::RenderMode) const
{
    return new ShaderConsole(m_sorte == Sorte::formes ? QStringLiteral("formes") : QStringLiteral("bord"));
}
