#include "terminals/SonsSysteme.h"

namespace SonsSysteme {

QUrl url(Son son)
{
    switch (son) {
    case Son::tink:
        return QUrl(QStringLiteral("qrc:/terminals/sons/Tink.wav"));
    case Son::glass:
        return QUrl(QStringLiteral("qrc:/terminals/sons/Glass.wav"));
    case Son::basso:
        break;
    }
    return QUrl(QStringLiteral("qrc:/terminals/sons/Basso.wav"));
}

} // namespace SonsSysteme
