#pragma once

#include <QString>

#include <variant>

// A file transfer to or from a terminal's host, as its card shows it.
namespace EtatsBecquee {
struct Envoi {
    QString texte;
    bool operator==(const Envoi &) const = default;
};
struct Retour {
    QString texte;
    bool operator==(const Retour &) const = default;
};
struct Echec {
    QString texte;
    bool operator==(const Echec &) const = default;
};
} // namespace EtatsBecquee
using EtatBecquee = std::variant<EtatsBecquee::Envoi, EtatsBecquee::Retour, EtatsBecquee::Echec>;
