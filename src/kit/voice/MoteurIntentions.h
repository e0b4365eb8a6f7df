#pragma once

#include "kit/voice/IntentionHarlune.h"
#include "kit/voice/MondeVoix.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How a phrase reached the intent engine: heard by an open microphone (perhaps not meant for
// the cockpit), or said after a key press, the wake word or an agent's name.
enum class AdresseVoix { microOuvert, pressionTouche };

namespace AdressesVoix {
QString brut(AdresseVoix adresse);
std::optional<AdresseVoix> depuisBrut(const QString &brut);
inline constexpr AdresseVoix toutes[] = {AdresseVoix::microOuvert, AdresseVoix::pressionTouche};
} // namespace AdressesVoix

// What a small model made of a phrase: whether it was meant for the cockpit, how sure it is,
// why, and the commands it read, in the order said.
struct VerdictIntentions {
    bool adressee = false;
    double confiance = 0;
    QString raison;
    QList<IntentionHarlune> commandes;
    bool operator==(const VerdictIntentions &) const = default;

    static VerdictIntentions silence() { return {}; }
};

// The prompt that asks a model to turn one phrase into cockpit commands, and the tolerant
// reading of its free-text answer. Pure functions.
namespace MoteurIntentions {

inline constexpr double seuilConfiance = 0.6;

QString prompt(const MondeVoix &monde, const QStringList &clis, AdresseVoix adresse);
QString queue(AdresseVoix adresse);
std::optional<VerdictIntentions> decoder(const QString &reponse);
std::optional<IntentionHarlune> commande(const QJsonObject &objet);
std::optional<QJsonObject> objetJSON(const QString &reponse);
std::optional<double> nombre(const QJsonValue &valeur);
bool executable(const VerdictIntentions &verdict);

} // namespace MoteurIntentions
