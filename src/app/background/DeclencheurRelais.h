#pragma once

#include <QString>

#include <optional>

// Which event of its source fires a relay.
enum class DeclencheurRelais { fini, besoin };

QString toRaw(DeclencheurRelais declencheur);
std::optional<DeclencheurRelais> declencheurRelaisFromRaw(const QString &raw); // exact raw value only
