#pragma once

#include "files/FichiersStore.h"

namespace wxtest {

// An agent of the Files window with only what the review reads of it.
inline AgentFichiers agentDe(const QString &id, const QString &nom, const QString &symbole = {})
{
    AgentFichiers a;
    a.id = id;
    a.nom = nom;
    a.symbole = symbole;
    return a;
}

} // namespace wxtest
