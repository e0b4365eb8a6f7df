#include "cards/Palette.h"

#include "kit/theme/Tailles.h"

#include <mutex>

namespace {

template <typename T> struct Tenu {
    std::mutex verrou;
    T valeur;
    T lire()
    {
        std::lock_guard garde(verrou);
        return valeur;
    }
    void ecrire(const T &v)
    {
        std::lock_guard garde(verrou);
        valeur = v;
    }
};

// Made on first use and never freed, so a read during shut-down still finds them.
Tenu<bool> &zenState()
{
    static auto *tenu = new Tenu<bool>{{}, false};
    return *tenu;
}
Tenu<ThemeCouleurs> &themeState()
{
    static auto *tenu = new Tenu<ThemeCouleurs>{{}, ThemeCouleurs::nuit()};
    return *tenu;
}
Tenu<double> &tState()
{
    static auto *tenu = new Tenu<double>{{}, 0.0};
    return *tenu;
}

Teinte champ(const ThemeCouleurs &th, Palette::Couleur c)
{
    using C = Palette::Couleur;
    switch (c) {
    case C::bg:
        return th.bg;
    case C::cardFill:
        return th.carte;
    case C::cardFillHi:
        return th.carteHi;
    case C::stroke:
        return th.lisere;
    case C::strokeHi:
        return th.lisereHi;
    case C::orchestrator:
        return th.accent;
    case C::orchestratorDeep:
        return th.accentProfond;
    case C::cyanEdge:
        return th.cyan;
    case C::ok:
        return th.ok;
    case C::warn:
        return th.warn;
    case C::forge:
        return th.forge;
    case C::danger:
        return th.danger;
    case C::dangerDeep:
        return th.dangerProfond;
    case C::textPrimary:
        return th.textePrincipal;
    case C::textBody:
        return th.texteCorps;
    case C::textMuted:
        return th.texteMuet;
    case C::textDim:
        return th.texteDim;
    case C::textFaint:
        return th.texteFaible;
    case C::gridDot:
        break;
    }
    return th.sombre ? Teinte{1, 1, 1, 0.06} : Teinte{0, 0, 0, 0.04};
}

} // namespace

namespace Palette {

bool zen() { return zenState().lire(); }
void setZen(bool valeur) { zenState().ecrire(valeur); }
ThemeCouleurs theme() { return themeState().lire(); }
void setTheme(const ThemeCouleurs &valeur) { themeState().ecrire(valeur); }
double t() { return tState().lire(); }
void setT(double valeur) { tState().ecrire(valeur); }

Teinte zenDe(Couleur c)
{
    switch (c) {
    case Couleur::bg:
        return {0.965, 0.965, 0.953, 1};
    case Couleur::cardFill:
        return {1, 1, 1, 1};
    case Couleur::cardFillHi:
        return {0.972, 0.972, 0.965, 1};
    case Couleur::stroke:
        return {0, 0, 0, 0.08};
    case Couleur::strokeHi:
        return {0, 0, 0, 0.12};
    case Couleur::orchestrator:
        return {0.157, 0.404, 0.443, 1};
    case Couleur::orchestratorDeep:
        return {0.106, 0.318, 0.357, 1};
    case Couleur::cyanEdge:
        return {0.36, 0.62, 1.0, 1};
    case Couleur::ok:
        return {0.24, 0.82, 0.54, 1};
    case Couleur::warn:
        return {0.98, 0.72, 0.22, 1};
    case Couleur::forge:
        return {0.66, 0.45, 0.95, 1};
    case Couleur::danger:
        return {0.906, 0.353, 0.322, 1};
    case Couleur::dangerDeep:
        return {0.72, 0.16, 0.28, 1};
    case Couleur::textPrimary:
        return {0.102, 0.102, 0.118, 1};
    case Couleur::textBody:
        return {0, 0, 0, 0.70};
    case Couleur::textMuted:
        return {0, 0, 0, 0.58};
    case Couleur::textDim:
        return {0, 0, 0, 0.55};
    case Couleur::textFaint:
        return {0, 0, 0, 0.35};
    case Couleur::gridDot:
        return {0, 0, 0, 0.04};
    }
    return {};
}

Teinte teinte(Couleur c)
{
    // One lock at a time: the theme's is released before t's is taken.
    Teinte base;
    {
        std::lock_guard garde(themeState().verrou);
        base = champ(themeState().valeur, c);
    }
    const double progres = t();
    const Teinte z = zenDe(c);
    const auto melange = [progres](double de, double vers) { return de + (vers - de) * progres; };
    return {melange(base.r, z.r), melange(base.g, z.g), melange(base.b, z.b), melange(base.a, z.a)};
}

bool epopeeHorsZen()
{
    return theme() == ThemeCouleurs::epopee() && !zen();
}

PoliceTitre cardTitle(double taille)
{
    if (epopeeHorsZen())
        return {taille + 0.5, true};
    return {taille, false};
}

QFont policeTitre(double taille)
{
    const PoliceTitre p = cardTitle(taille);
    QFont f;
    if (p.serif) {
        f.setFamily(QStringLiteral("serif"));
        f.setStyleHint(QFont::Serif);
    }
    f.setBold(true);
    return Tailles::police(f, p.taille);
}

} // namespace Palette
