#include "kit/theme/Tailles.h"

// QtGui's own dots per inch for fonts: the figure QFont turns points into pixels with.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace Tailles {

double pointsQt(double taille)
{
    const int dpi = qt_defaultDpiY();
    return taille * 72.0 / (dpi > 0 ? dpi : 72);
}

QFont police(QFont base, double taille)
{
    base.setPointSizeF(pointsQt(taille));
    return base;
}

} // namespace Tailles
