#pragma once

#include <QtGlobal>

// How much of the process's descriptor table the door may take. Every socket the door holds
// (served, refused, draining) is a descriptor the rest of the cockpit can no longer have, and
// a cockpit out of descriptors aborts in the next pipe or thread it makes. The door judges the
// table by the descriptor accept hands it (the lowest free one, so it tells how full the whole
// table is) and by the number of sockets it holds itself: past `serre` it closes its draining
// connections, past `plafond` it keeps nothing more, which leaves `reserve` descriptors to the
// rest of the process whatever clients do.
struct BudgetPorte {
    enum class Place {
        libre,    // room enough
        serree,   // the table fills: what the door can let go goes first
        manquante // the door may not keep this descriptor
    };

    int reserve = 0;
    int plafond = 0; // descriptors numbered from here are never kept by the door
    int serre = 0;

    static BudgetPorte pourLimite(qint64 limiteSouple);
    // The budget of this process's soft limit on descriptors right now.
    static BudgetPorte duProcessus();

    // `fd`, just accepted, with the door holding `tenus` sockets, this one included.
    Place place(int fd, int tenus) const;

    bool operator==(const BudgetPorte &) const = default;
};

// At start-up: the soft limit on descriptors raised to the hard one, so a desktop's default
// of 1,024 does not bound a cockpit the system allows more. False when it could not be.
bool leverLimiteDescripteurs();
