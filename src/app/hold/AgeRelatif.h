#pragma once

#include <QDateTime>
#include <QString>

// How long ago a file changed, in short units: « il y a 5 min », « 5 min. ago ».
namespace AgeRelatif {

QString texte(const QDateTime &quand, const QDateTime &maintenant, bool anglais);

} // namespace AgeRelatif
