#pragma once

#include <QString>

// The sentences that report an exchange with Ridaru, the remote Hermes agent, aloud or written.
namespace ComptesRendusVoix {

QString hermesTravaille();
QString hermesInjoignable(const QString &hote);
QString hermesSansSecret(const QString &hote);
QString hermesSansHote();
QString hermesReponseVide();
QString hermesTropLong();
QString hermesDit(const QString &reponse);

} // namespace ComptesRendusVoix
