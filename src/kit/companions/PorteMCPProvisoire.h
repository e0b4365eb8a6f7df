#pragma once
// PROVISIONAL: stands in for the door branch's PorteMCP until it lands; deleted then.
#include "kit/voice/OutilVoix.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace PorteMCP {
inline constexpr auto prefixe = "hrl_";
const OutilVoix &outilGuide();
QJsonObject outil(const OutilVoix &o);
bool estLocal(const QString &nom);
QJsonObject resultat(const QJsonValue &id, const QJsonObject &r);
QJsonObject erreur(const QJsonValue &id, int code, const QString &message);
QJsonObject reponseInitialize(const QJsonValue &id);
QJsonObject reponseListe(const QJsonValue &id);
QJsonObject contenuAppel(const QString &corpsJSON, bool ok);
QJsonObject corpsAppel(const QString &outil, const QJsonObject &arguments, const QString &nodeId);
QString ligne(const QJsonObject &message);
} // namespace PorteMCP
