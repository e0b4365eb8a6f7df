#include "settings/ModeleApparence.h"

#include "cards/Palette.h"
#include "kit/theme/ThemesNommes.h"
#include "platform/UserDefaults.h"
#include "settings/ThemeApplique.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "terminals/ChoixPolice.h"
#include "terminals/ChoixPoliceRangee.h"

#include <QPointer>
#include <QSettings>

#include <cmath>

namespace {

struct Taille {
    const char *nom;
    double points;
};
constexpr Taille tailles[] = {{"Petite", 10}, {"Normale", 11.5}, {"Grande", 13}, {"Très grande", 15}};

// The epic theme hides the named one without forgetting it.
bool epopee() { return Palette::theme() == ThemeCouleurs::epopee(); }

QString idActif()
{
    if (epopee())
        return {};
    const auto t = ThemeApplique::themeNommeCourant();
    return t ? t->id : QString();
}

QVariantMap carte(const ThemeNomme &t, const QString &actif)
{
    const ThemeCouleurs &c = t.couleurs;
    return {{QStringLiteral("id"), t.id},
            {QStringLiteral("nom"), t.nom},
            {QStringLiteral("tagline"), L(t.tagline)},
            {QStringLiteral("fond"), t.fond},
            {QStringLiteral("bg"), c.bg.color()},
            {QStringLiteral("carte"), c.carte.color()},
            {QStringLiteral("accent"), c.accent.color()},
            {QStringLiteral("textePrincipal"), c.textePrincipal.color()},
            {QStringLiteral("texteDim"), c.texteDim.color()},
            {QStringLiteral("actif"), !actif.isEmpty() && t.id == actif}};
}

QVariantList cartes(const QList<ThemeNomme> &themes)
{
    const QString actif = idActif();
    QVariantList l;
    for (const ThemeNomme &t : themes)
        l.append(carte(t, actif));
    return l;
}

} // namespace

ModeleApparence::ModeleApparence(QObject *parent)
    : QObject(parent), m_reglages(UserDefaults::ouvrir()),
      m_rangee(std::make_unique<ChoixPoliceRangee>(*m_reglages, [] { return Palette::theme().police; }))
{
    // The named theme's id is stored after its colours are posted: read on the next turn.
    QPointer<ModeleApparence> moi(this);
    BusWx::observer(QString(NomsWx::wxThemeCouleurs), this, [moi](const QVariant &) {
        QMetaObject::invokeMethod(
            moi.data(), [moi] { if (moi) emit moi->change(); }, Qt::QueuedConnection);
    });
}

ModeleApparence::~ModeleApparence() = default;

QVariantList ModeleApparence::sombres() const { return cartes(ThemesNommes::sombres()); }
QVariantList ModeleApparence::clairs() const { return cartes(ThemesNommes::clairs()); }

QVariantMap ModeleApparence::affiche() const
{
    const QString actif = idActif();
    for (const ThemeNomme &t : ThemesNommes::tous())
        if (t.id == actif)
            return carte(t, actif);
    return {};
}

double ModeleApparence::taille() const { return ChoixPolice::taille(*m_reglages); }

QVariantList ModeleApparence::tailles() const
{
    const double t = taille();
    QVariantList l;
    for (const Taille &c : ::tailles) {
        const QString nom = QString::fromUtf8(c.nom);
        l.append(QVariantMap{
            {QStringLiteral("nom"), nom},
            {QStringLiteral("points"), c.points},
            {QStringLiteral("choisie"), std::abs(t - c.points) < 0.01},
            {QStringLiteral("accessible"), Lf(QStringLiteral("Police du terminal %@"), nom)},
            {QStringLiteral("bulle"), Lf(QStringLiteral("%@ — %g points"), nom, c.points)},
        });
    }
    return l;
}

QColor ModeleApparence::encreTerminal() const { return Palette::theme().terminalEncre.color(); }
QColor ModeleApparence::fondTerminal() const { return Palette::theme().terminalFond.color(); }
QColor ModeleApparence::accentTheme() const { return Palette::theme().accent.color(); }

void ModeleApparence::choisirTheme(const QString &nom)
{
    BusWx::instance().poster(QString(NomsWx::wxSetTheme), QStringLiteral("nomme:") + nom);
}

void ModeleApparence::choisirTaille(double points)
{
    m_reglages->setValue(QLatin1String(ChoixPolice::cleTaille), points);
    m_reglages->sync();
    emit change();
}

void ModeleApparence::relire()
{
    m_rangee->relire();
    emit change();
}
