#pragma once

#include "kit/companions/AppelAppeau.h"
#include "kit/companions/EtatAgent.h"
#include "kit/companions/PlateauMac.h"
#include "kit/voice/ContratVoix.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

// What a voice call between the cockpit and the phone is about, cleaned as it is made:
// the motif collapsed and capped, a session only when it is a valid tmux name, its state
// only with it.
class AppelVocal {
public:
    static constexpr qsizetype maxMotif = 64;

    AppelVocal(const QString &motif, const std::optional<QString> &session, const std::optional<QString> &hote,
               std::optional<EtatAppeau> etat);

    const QString &motif() const { return m_motif; }
    const std::optional<QString> &session() const { return m_session; }
    const std::optional<QString> &hote() const { return m_hote; }
    std::optional<EtatAppeau> etat() const { return m_etat; }

    bool complet() const { return !m_motif.isEmpty(); }
    // Compact JSON, keys sorted, absent members left out.
    std::optional<QByteArray> corpsJSON() const;

    bool operator==(const AppelVocal &) const = default;

private:
    QString m_motif;
    std::optional<QString> m_session;
    std::optional<QString> m_hote;
    std::optional<EtatAppeau> m_etat;
};

// `entrant`: the cockpit called and the user picked up; `sortant`: the user called from the phone.
enum class SensAppel { entrant, sortant };

// The realtime contract of a call: telephone manners in front of the phone's voice contract.
namespace ContratAppel {

inline constexpr std::uint64_t capSecondes = 180;
inline const QString motifDeRepli = QStringLiteral("Harlune");
inline const QString motifSortant = QStringLiteral("Ravinel");

// The call a notification carries; nothing without a usable motif.
std::optional<AppelVocal> appel(const QVariantMap &infos);
QString nomAffiche(const AppelVocal &appel);
QString preambule(const AppelVocal &appel, SensAppel sens);
// The assistant's first turn, worded by the agent's state.
QString consigneDOuverture(const AppelVocal &appel, SensAppel sens);
ContratVoix contrat(const AppelVocal &appel, SensAppel sens, const QList<ComptesRendusVoix::EtatAgent> &sessions,
                    const std::optional<PlateauMac> &porte);

} // namespace ContratAppel
