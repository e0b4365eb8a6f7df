#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

// One decoded event of a headless run's output; everything downstream of the decoder sees
// only these, never the tool's raw JSON.
namespace Evenements {

struct Demarrage {
    QString sessionId, modele, cwd;
    bool operator==(const Demarrage &) const = default;
};
struct Texte {
    QString texte;
    bool operator==(const Texte &) const = default;
};
struct Outil {
    QString id, nom, resume;
    bool operator==(const Outil &) const = default;
};
struct ResultatOutil {
    QString id;
    bool erreur = false;
    QString extrait;
    bool operator==(const ResultatOutil &) const = default;
};
struct Hook {
    QString nom, phase;
    bool operator==(const Hook &) const = default;
};
struct Quota {
    QString statut;
    std::optional<QDateTime> reprise;
    bool operator==(const Quota &) const = default;
};
struct Fin {
    bool succes = false;
    QString sessionId;
    double coutUSD = 0;
    qint64 dureeMs = 0;
    qint64 tours = 0;
    qint64 refus = 0;
    QString texte;
    bool operator==(const Fin &) const = default;
};
struct Inconnu {
    QString texte;
    bool operator==(const Inconnu &) const = default;
};
struct Reflexion {
    bool operator==(const Reflexion &) const = default;
};

} // namespace Evenements

using EvenementHeadless = std::variant<Evenements::Demarrage, Evenements::Texte, Evenements::Outil,
                                       Evenements::ResultatOutil, Evenements::Hook, Evenements::Quota,
                                       Evenements::Fin, Evenements::Inconnu, Evenements::Reflexion>;
