#pragma once

#include "terminals/ServicesTerminaux.h"

#include <QUrl>

// The three short system sounds the cockpit plays for terminal events, shipped as resources.
namespace SonsSysteme {

enum class Son { tink, glass, basso };

QUrl url(Son son);

// Attention rings Tink, an end Glass, a failure Basso.
Son pour(ServicesTerminaux::Son evenement);

} // namespace SonsSysteme
