#pragma once

#include <QUrl>

// The three short system sounds the cockpit plays for terminal events, shipped as resources.
namespace SonsSysteme {

enum class Son { tink, glass, basso };

QUrl url(Son son);

} // namespace SonsSysteme
