#pragma once

#include "kit/voice/RealtimeProvider.h"
#include "voice/RoutageVoix.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The words of the voice settings and the rules their views draw from.

struct TuileMode {
    ModeControleVoix mode = ModeControleVoix::local;
    bool disponible = true;
    std::optional<QString> reserve; // why not, exactly when unavailable
    bool operator==(const TuileMode &) const = default;
};

namespace ModeControleVoixTexte {
QString brut(ModeControleVoix m);
std::optional<ModeControleVoix> depuis(const QString &brut);
QString titre(ModeControleVoix m);
QString sousTitre(ModeControleVoix m);
} // namespace ModeControleVoixTexte

namespace GesteVoixTexte {
QString detail(GesteVoix g);
std::optional<GesteVoix> depuis(const QString &brut);
} // namespace GesteVoixTexte

namespace ActivationVoixTexte {
QString titre(ActivationVoix a);
QString detail(ActivationVoix a);
} // namespace ActivationVoixTexte

namespace PreferencesVoix {
// Local, conversational, fusion; the two realtime ones need a usable key.
QList<TuileMode> tuiles(bool cleDisponible);
} // namespace PreferencesVoix

namespace RoutageVoix {
// The gestures that have a key in that mode, in order.
QList<GesteVoix> gestesActifs(ModeControleVoix mode);
} // namespace RoutageVoix

namespace ReglageParole {
// "voix.direLesReponses": true unless it holds the Boolean false.
bool actif();
} // namespace ReglageParole

namespace MoteursDuMode {
// The engines a mode uses, for the badges under its tile.
QStringList pastilles(ModeControleVoix mode, const std::optional<RealtimeProvider> &provider,
                      const QSet<QString> &clesPresentes, bool ttsGrok);
} // namespace MoteursDuMode

namespace InfoTempsReel {
bool surchargeModeleActive(const std::optional<RealtimeProvider> &provider, const std::optional<QString> &surcharge);
QString ligneModele(const std::optional<RealtimeProvider> &provider, const std::optional<QString> &surcharge);
} // namespace InfoTempsReel

namespace TexteBadgeVoix {
QString ligne(ModeControleVoix mode, const std::optional<RealtimeProvider> &provider);
} // namespace TexteBadgeVoix
