#pragma once

#include <QString>

#include <optional>

// How the pairing writes the keys it carries.
namespace ComposeurAppairage {

// "type blob", without comment: the form the payload's host keys, the companion's
// authorized_keys line and the phone's known host keys share. Absent for a line that is not a
// usable public key (options before the type make it unusable).
std::optional<QString> clePubliqueCourte(const QString &ligne);

} // namespace ComposeurAppairage
