#pragma once

#include "terminals/SonsSysteme.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QSettings;

// The sound levels and the alert sounds of agent events, read from the user defaults at
// every call: a level written by the sound page counts from the next sound that asks for it,
// and a sound already playing keeps the level it started with.
namespace SonsEvenements {

inline constexpr auto cleMaster = "son.volume.master";
inline constexpr auto cleActifs = "son.evenements";
inline constexpr auto cleEvenements = "son.volume.evenements";
inline constexpr auto cleConversation = "son.volume.conversation";
inline constexpr auto cleReponses = "son.volume.reponses";
// The replies level's older key, read only while the newer one holds no number.
inline constexpr auto cleVoix = "son.volume.voix";

// Where a sound plays: the realtime conversation, spoken replies, or the event sounds.
enum class Canal { conversation, reponses, alertes };
QString toRaw(Canal c);
std::optional<Canal> canalFromRaw(const QString &raw);

// An agent event that has a sound.
enum class Evenement { attention, fin, echec };
QString toRaw(Evenement e);
std::optional<Evenement> evenementFromRaw(const QString &raw);
QList<Evenement> tous();
inline QString id(Evenement e) { return toRaw(e); }
// The event's title in the interface language, looked up at each call.
QString titre(Evenement e);
// Attention rings Tink, an end Glass, a failure Basso.
SonsSysteme::Son son(Evenement e);

// A stored level: a number from 0 to 1 inclusive, else the key's default (a number out of
// range counts as absent, it is not clamped).
float lireNiveau(const QSettings &reglages, const QString &cle, float defaut);

float volumeMaster(const QSettings &reglages);
float volumeConversation(const QSettings &reglages);
float volumeReponses(const QSettings &reglages);
// The event level, before the master.
float volume(const QSettings &reglages);
// The channel's level times the master level.
float volume(const QSettings &reglages, Canal canal);
bool actifs(const QSettings &reglages);

// The same, from the user's settings.
float volumeMaster();
float volumeConversation();
float volumeReponses();
float volume();
float volume(Canal canal);
bool actifs();

// Plays one sound at a level from 0 to 1, without waiting for it to end.
using Joueur = std::function<void(SonsSysteme::Son, float)>;

// Plays the event's sound at the alert channel's level, unless this is a test run, or event
// sounds are off and the call is not forced (the sound page's previews force). Without a
// player given, the application's own one plays. Main thread.
void jouer(Evenement e, bool force = false, const Joueur &joueur = {});
// The rule alone, with where the levels are read and whether this is a test run.
void jouerSelon(Evenement e, bool force, const QSettings &reglages, bool sousTests, const Joueur &joueur);

} // namespace SonsEvenements
