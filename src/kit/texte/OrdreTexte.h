#pragma once

#include <QString>

// Texts ordered by Unicode scalar values, as files and wire formats written elsewhere expect:
// QString's own order compares UTF-16 units, which differs above the surrogates.
namespace OrdreTexte {

bool avant(const QString &a, const QString &b);

} // namespace OrdreTexte
