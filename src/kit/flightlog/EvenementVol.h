#pragma once

#include <QString>
#include <variant>

// One event of the flight log of a claude agent on a host.
namespace Vol {

struct Consigne { // the user submitted an instruction
    QString texte;
    bool operator==(const Consigne &) const = default;
};
struct Outil { // the agent is about to use a tool
    QString nom;
    QString resume;
    bool operator==(const Outil &) const = default;
};
struct Besoin { // the agent needs the user
    QString texte;
    bool operator==(const Besoin &) const = default;
};
struct Reponse { // a reply text of the agent, from its transcript
    QString texte;
    bool operator==(const Reponse &) const = default;
};
struct Demarre {
    bool operator==(const Demarre &) const = default;
};
struct Fini { // stopped, or the session ended
    bool operator==(const Fini &) const = default;
};
struct Inconnu { // a line that means nothing to the flight log
    bool operator==(const Inconnu &) const = default;
};

} // namespace Vol

using EvenementVol =
    std::variant<Vol::Consigne, Vol::Outil, Vol::Besoin, Vol::Reponse, Vol::Demarre, Vol::Fini, Vol::Inconnu>;
