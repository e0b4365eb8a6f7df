#include "shell/CadrageFenetre.h"

#include <algorithm>
#include <cstdlib>

namespace CadrageFenetre {

std::optional<QRect> ramener(const QRect &visible, const QRect &cadre)
{
    if (visible.isEmpty() || visible.contains(cadre))
        return std::nullopt;
    QRect nouveau;
    if (cadre.width() <= visible.width() && cadre.height() <= visible.height()) {
        const int x = std::min(std::max(cadre.left(), visible.left()), visible.left() + visible.width() - cadre.width());
        const int y = std::min(std::max(cadre.top(), visible.top()), visible.top() + visible.height() - cadre.height());
        nouveau = QRect(x, y, cadre.width(), cadre.height());
    } else {
        const QRect commun = visible.intersected(cadre);
        if (commun.width() <= 700 || commun.height() <= 450)
            return std::nullopt;
        nouveau = commun;
    }
    if (nouveau == cadre)
        return std::nullopt;
    return nouveau;
}

std::optional<QRect> reajusterTard(const QRect &visible, const QRect &cadre)
{
    if (visible.isEmpty())
        return std::nullopt;
    if (std::abs(cadre.width() - visible.width()) > 40 || std::abs(cadre.height() - visible.height()) > 40)
        return visible;
    return std::nullopt;
}

} // namespace CadrageFenetre
