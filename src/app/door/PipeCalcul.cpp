#include "app/door/PipeCalcul.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QRegularExpression>
#include <QStringList>

namespace PipeCalcul {

namespace {

QString rognerTout(const QString &texte)
{
    return texte.trimmed();
}

QString plier(const QString &texte)
{
    return Pliage::plier(texte).toLower().trimmed();
}

} // namespace

std::optional<QString> session(const QString &dit, const QList<std::pair<QString, QString>> &sessions)
{
    const QString texte = rognerTout(dit);
    if (texte.isEmpty())
        return std::nullopt;
    for (const auto &[id, nom] : sessions) {
        if (id == texte)
            return id;
    }
    const QString plie = plier(texte);
    if (plie.isEmpty())
        return std::nullopt;
    for (const auto &[id, nom] : sessions) {
        if (plier(nom) == plie)
            return id;
    }
    return std::nullopt;
}

QString raisonNette(const QString &texte)
{
    static const QRegularExpression coupures(QStringLiteral("\r\n|[\n\v\f\r\t\u0085\u2028\u2029]"));
    const QString uneLigne = texte.split(coupures, Qt::SkipEmptyParts).join(u' ');
    const QString net = uneLigne.split(u' ', Qt::SkipEmptyParts).join(u' ');

    if (Graphemes::compter(net) <= 500)
        return net;
    return Pliage::rognerEspacesTabs(Graphemes::debut(net, 500)) + QStringLiteral("…");
}

} // namespace PipeCalcul
