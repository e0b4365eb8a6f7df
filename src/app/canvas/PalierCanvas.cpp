#include "canvas/PalierCanvas.h"

#include "platform/UserDefaults.h"

#include <algorithm>

namespace PaliersCanvas {

QString toRaw(PalierCanvas p)
{
    switch (p) {
    case PalierCanvas::terminal:
        return QStringLiteral("terminal");
    case PalierCanvas::vignette:
        return QStringLiteral("vignette");
    case PalierCanvas::pastille:
        return QStringLiteral("pastille");
    }
    return {};
}

std::optional<PalierCanvas> fromRaw(const QString &raw)
{
    for (PalierCanvas p : {PalierCanvas::terminal, PalierCanvas::vignette, PalierCanvas::pastille})
        if (toRaw(p) == raw)
            return p;
    return std::nullopt;
}

PalierCanvas choisir(double s, PalierCanvas courant, bool actif)
{
    if (!actif)
        return PalierCanvas::terminal;
    // Leaving a tier takes a smaller scale than coming back to it.
    const double versTerminal = courant == PalierCanvas::terminal ? 0.58 : 0.62;
    const double versVignette = courant == PalierCanvas::vignette ? 0.16 : 0.2;
    if (s >= versTerminal)
        return PalierCanvas::terminal;
    if (s >= versVignette)
        return PalierCanvas::vignette;
    return PalierCanvas::pastille;
}

MesuresVignette mesuresVignette(double w)
{
    MesuresVignette m;
    m.titre = std::clamp(w * 0.095, 17.0, 40.0);
    m.corps = std::clamp(w * 0.062, 12.0, 26.0);
    m.resume = std::clamp(w * 0.05, 10.0, 21.0);
    m.marge = std::clamp(w * 0.07, 12.0, 30.0);
    m.espacePile = m.corps * 0.55;
    m.espaceRangee = m.titre * 0.34;
    m.marque = m.titre * 0.9;
    m.symbole = m.titre * 0.8;
    m.badge = m.corps * 0.82;
    return m;
}

MesuresPastille mesuresPastille(QSizeF t)
{
    MesuresPastille m;
    m.point = std::max(std::min(t.width(), t.height()) * 0.42, 24.0);
    m.titre = std::clamp(t.width() * 0.16, 28.0, 72.0);
    m.espace = m.point * 0.22;
    m.halo = m.point * 0.42;
    return m;
}

} // namespace PaliersCanvas

namespace ReglagePalier {

bool actif()
{
    const QVariant v = UserDefaults::ouvrir()->value(QStringLiteral("palier.actif"));
    return v.typeId() != QMetaType::Bool || v.toBool();
}

double echelleMin() { return actif() ? 0.08 : 0.4; }

} // namespace ReglagePalier
