#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// What a push to the companion phone says of an agent.
enum class EtatAppeau { besoin, fini };
QString toRaw(EtatAppeau etat);
std::optional<EtatAppeau> etatAppeauFromRaw(const QString &texte);

// The rules both ends of the push share.
namespace ContratAppeau {
// White space (line ends included) collapsed to single spaces, trimmed, cut to `max`
// user-visible characters.
QString texteCourt(const QString &texte, qsizetype max);
// 1 to 64 characters, each an ASCII letter, digit, "-" or "_".
bool nomTmuxValide(const QString &nom);

// The agent a push or a call is about, cleaned: the session only when it is a valid tmux
// name, the host collapsed and capped (absent when blank), the state only with the session.
struct Sujet {
    std::optional<QString> session;
    std::optional<QString> hote;
    std::optional<EtatAppeau> etat;
    bool operator==(const Sujet &) const = default;

    // Its members that are present, under "session", "hote" and "etat".
    void ecrire(QJsonObject &objet) const;
};
Sujet sujet(const std::optional<QString> &session, const std::optional<QString> &hote,
            std::optional<EtatAppeau> etat);
} // namespace ContratAppeau

// The terminal a tapped notification opens on the phone.
struct CibleAppeau {
    QString session;
    std::optional<QString> hote{};
    std::optional<EtatAppeau> etat{};
    bool operator==(const CibleAppeau &) const = default;
};

namespace ContratAppeau {
// Read back from a notification's user info ("session", "hote", "etat", each a text): absent
// without a valid session; a host collapsed and capped, a state only when exactly one of ours.
std::optional<CibleAppeau> cible(const QVariantMap &infos);
} // namespace ContratAppeau

// One push call, cleaned field by field as it is made: texts collapsed and capped, a session
// kept only when it is a valid tmux name, the state only with the session.
class AppelAppeau {
public:
    static constexpr qsizetype maxTexte = 180;

    AppelAppeau(const QString &titre, const QString &corps, const std::optional<QString> &session,
                const std::optional<QString> &hote, std::optional<EtatAppeau> etat, bool urgence);

    const QString &titre() const { return m_titre; }
    const QString &corps() const { return m_corps; }
    const std::optional<QString> &session() const { return m_session; }
    const std::optional<QString> &hote() const { return m_hote; }
    std::optional<EtatAppeau> etat() const { return m_etat; }
    bool urgence() const { return m_urgence; }

    // Title and body both non-empty.
    bool complet() const { return !m_titre.isEmpty() && !m_corps.isEmpty(); }
    // Compact UTF-8 JSON, keys sorted, absent fields left out.
    std::optional<QByteArray> corpsJSON() const;

    bool operator==(const AppelAppeau &) const = default;

private:
    QString m_titre;
    QString m_corps;
    std::optional<QString> m_session;
    std::optional<QString> m_hote;
    std::optional<EtatAppeau> m_etat;
    bool m_urgence = false;
};
