#include "hold/CargoShape.h"

#include "kit/texte/Pliage.h"

namespace CargoShape {

bool isStock(const QStringList &colonnes)
{
    static const QStringList references{"sku", "reference", "ref."};
    static const QStringList quantites{"quantit", "dispo", "stock", "seuil", "reserv"};
    auto contientUn = [](const QString &nom, const QStringList &mots) {
        for (const QString &m : mots)
            if (nom.contains(m))
                return true;
        return false;
    };
    bool reference = false;
    bool quantite = false;
    for (const QString &c : colonnes) {
        const QString plie = Pliage::plier(c);
        reference = reference || contientUn(plie, references);
        quantite = quantite || contientUn(plie, quantites);
    }
    return reference && quantite;
}

} // namespace CargoShape
