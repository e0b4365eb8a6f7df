#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

// How a delivered text is typed.
namespace NaturesLivraison {
struct Collage {
    bool avecRetour = false;
    bool operator==(const Collage &) const = default;
};
struct Insertion {
    bool operator==(const Insertion &) const = default;
};
} // namespace NaturesLivraison
using NatureLivraison = std::variant<NaturesLivraison::Collage, NaturesLivraison::Insertion>;

// Where a delivery stands; the two final cases with words carry the reason shown to the user.
namespace EtatsLivraison {
struct EnFile {
    bool operator==(const EnFile &) const = default;
};
struct AttenteEcho {
    bool operator==(const AttenteEcho &) const = default;
};
struct Livree {
    bool operator==(const Livree &) const = default;
};
struct Parquee {
    QString raison;
    bool operator==(const Parquee &) const = default;
};
struct Abandonnee {
    QString raison;
    bool operator==(const Abandonnee &) const = default;
};
} // namespace EtatsLivraison
using EtatLivraison =
    std::variant<EtatsLivraison::EnFile, EtatsLivraison::AttenteEcho, EtatsLivraison::Livree,
                 EtatsLivraison::Parquee, EtatsLivraison::Abandonnee>;

bool estEnCours(const EtatLivraison &etat);

// One text on its way into a terminal.
struct JobLivraison {
    QString id;
    QString session;
    QString texte;
    NatureLivraison nature = NaturesLivraison::Collage{};
    EtatLivraison etat = EtatsLivraison::EnFile{};
    QDateTime enfileA;
    int essais = 0;
    std::optional<QDateTime> ecritA;
    quint64 empreinteAvant = 0;
    QString fragment;
    std::optional<QDateTime> reprendreA;
    bool retourDu = false;
    std::optional<QDateTime> echoVuA; // when the paste's echo was first seen
    // The last paste went between the markers into a prompt: its program reads what comes, so
    // no echo yet means it is late, not that the text was lost. A question shown since may
    // have taken it.
    bool enRetardSeulement = false;
    bool dialogueAnnonce = false;
    bool attenteAnnoncee = false;
    std::optional<QDateTime> finiA;
    bool operator==(const JobLivraison &) const = default;

    // A fresh job for a caller's text, with a new random id.
    static JobLivraison nouveau(const QString &session, const QString &texte, NatureLivraison nature,
                                const QDateTime &maintenant);
};

// One agent start-up counted by the start-up governor.
struct DemarrageEnCours {
    QString session;
    QDateTime debutA;
    bool operator==(const DemarrageEnCours &) const = default;
};
