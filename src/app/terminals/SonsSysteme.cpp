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

Son pour(ServicesTerminaux::Son evenement)
{
    switch (evenement) {
    case ServicesTerminaux::Son::attention: return Son::tink;
    case ServicesTerminaux::Son::fin: return Son::glass;
    case ServicesTerminaux::Son::echec: break;
    }
    return Son::basso;
}

} // namespace SonsSysteme
