#include "cards/PaletteVue.h"

#include "cards/Palette.h"
#include "kit/theme/PoliceTerminal.h"
#include "kit/theme/Tailles.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "terminals/ChoixPolice.h"

#include <QQmlEngine>

using C = Palette::Couleur;

PaletteVue &PaletteVue::instance()
{
    static auto *vue = new PaletteVue;
    return *vue;
}

PaletteVue::PaletteVue()
{
    // A theme or terminal face chosen while the cockpit runs reaches every view at once.
    BusWx::observer(QString(NomsWx::wxThemeCouleurs), this, [this](const QVariant &) {
        m_face.reset();
        emit change();
    });
}

void PaletteVue::setZenT(double valeur)
{
    if (valeur == m_zenT)
        return;
    m_zenT = valeur;
    emit change();
}

bool PaletteVue::zen() const { return Palette::zen(); }
bool PaletteVue::epopee() const { return Palette::epopeeHorsZen(); }
QColor PaletteVue::bg() const { return Palette::couleur(C::bg); }
QColor PaletteVue::cardFill() const { return Palette::couleur(C::cardFill); }
QColor PaletteVue::cardFillHi() const { return Palette::couleur(C::cardFillHi); }
QColor PaletteVue::stroke() const { return Palette::couleur(C::stroke); }
QColor PaletteVue::strokeHi() const { return Palette::couleur(C::strokeHi); }
QColor PaletteVue::orchestrator() const { return Palette::couleur(C::orchestrator); }
QColor PaletteVue::orchestratorDeep() const { return Palette::couleur(C::orchestratorDeep); }
QColor PaletteVue::cyanEdge() const { return Palette::couleur(C::cyanEdge); }
QColor PaletteVue::ok() const { return Palette::couleur(C::ok); }
QColor PaletteVue::warn() const { return Palette::couleur(C::warn); }
QColor PaletteVue::forge() const { return Palette::couleur(C::forge); }
QColor PaletteVue::danger() const { return Palette::couleur(C::danger); }
QColor PaletteVue::dangerDeep() const { return Palette::couleur(C::dangerDeep); }
QColor PaletteVue::textPrimary() const { return Palette::couleur(C::textPrimary); }
QColor PaletteVue::textBody() const { return Palette::couleur(C::textBody); }
QColor PaletteVue::textMuted() const { return Palette::couleur(C::textMuted); }
QColor PaletteVue::textDim() const { return Palette::couleur(C::textDim); }
QColor PaletteVue::textFaint() const { return Palette::couleur(C::textFaint); }
QColor PaletteVue::gridDot() const { return Palette::couleur(C::gridDot); }

QFont PaletteVue::cardTitle(double taille, double) const
{
    return Palette::policeTitre(taille);
}

double PaletteVue::pt(double taille) const { return Tailles::pointsQt(taille); }

PoliceMono PaletteVue::face() const
{
    // Read once per theme or face change: bindings ask at every zen frame.
    if (!m_face)
        m_face = ChoixPolice::retenue(Palette::theme().police);
    return *m_face;
}

QFont PaletteVue::mono(double taille, int poids, double) const
{
    return ChoixPolice::mono(face(), taille, QFont::Weight(poids));
}

QString PaletteVue::familleMono() const { return PoliceTerminal::familleEnVigueur(face()); }
