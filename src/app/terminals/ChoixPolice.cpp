#include "terminals/ChoixPolice.h"

#include "kit/theme/PoliceTerminal.h"
#include "kit/theme/Tailles.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"

#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QSettings>

namespace ChoixPolice {

std::optional<PoliceMono> choixExplicite(const QSettings &reglages)
{
    const QVariant v = reglages.value(QLatin1String(cleFamille));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return PolicesMono::fromRaw(v.toString());
}

PoliceMono retenue(const QSettings &reglages, PoliceMono duTheme)
{
    return choixExplicite(reglages).value_or(duTheme);
}

PoliceMono retenue(PoliceMono duTheme)
{
    return retenue(*UserDefaults::ouvrir(), duTheme);
}

double taille()
{
    return taille(*UserDefaults::ouvrir());
}

void choisir(QSettings &reglages, std::optional<PoliceMono> choix)
{
    if (choix)
        reglages.setValue(QLatin1String(cleFamille), PolicesMono::toRaw(*choix));
    else
        reglages.remove(QLatin1String(cleFamille));
    BusWx::instance().poster(QString(NomsWx::wxThemeCouleurs));
}

double taille(const QSettings &reglages)
{
    bool nombre = false;
    const QVariant v = reglages.value(QLatin1String(cleTaille));
    const bool numerique = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                           v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Float;
    const double t = v.toDouble(&nombre);
    return numerique && nombre && t >= 8 && t <= 24 ? t : tailleParDefaut;
}

bool chargeable(PoliceMono p)
{
    return PoliceTerminal::familles(p).contains(PoliceTerminal::familleEnVigueur(p), Qt::CaseInsensitive);
}

QFont::Weight graisse(QFont::Weight poids)
{
    if (poids >= QFont::Bold)
        return QFont::Bold;
    if (poids == QFont::DemiBold)
        return QFont::DemiBold;
    if (poids == QFont::Medium)
        return QFont::Medium;
    return QFont::Normal;
}

QFont policeTerminal(PoliceMono p, double points)
{
    if (chargeable(p))
        return PoliceTerminal::police(p, points);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(points);
    f.setWeight(QFont::Normal);
    return f;
}

PolicesMono::Couverture couvertureMesuree(PoliceMono p)
{
    static QHash<PoliceMono, PolicesMono::Couverture> mesurees;
    if (const auto it = mesurees.constFind(p); it != mesurees.constEnd())
        return *it;
    const QList<uint> glyphes = PolicesMono::glyphesDesCLIs().toUcs4();
    PolicesMono::Couverture c{.couverts = 0, .total = int(glyphes.size())};
    if (chargeable(p)) {
        const QRawFont face = QRawFont::fromFont(PoliceTerminal::police(p, 12));
        if (face.isValid() && face.familyName() == PoliceTerminal::familleEnVigueur(p))
            for (const uint g : glyphes)
                c.couverts += face.supportsCharacter(g) ? 1 : 0;
    }
    mesurees.insert(p, c);
    return c;
}

QFont mono(PoliceMono p, double points, QFont::Weight poids)
{
    QFont f = chargeable(p) ? PoliceTerminal::police(p, points)
                            : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f = Tailles::police(f, points);
    f.setWeight(graisse(poids));
    return f;
}

} // namespace ChoixPolice
