#pragma once

#include "kit/voice/MondeVoix.h"

#include <QString>
#include <QStringList>

#include <functional>

// The cockpit's spoken sentences, shared by the voice, the door and the intent engine so
// that all three answer with the same words.
namespace ComptesRendusHarlune {

// Each sentence is written as a French format whose "%@" are filled in order. The cockpit
// installs the lookup that gives that format in the interface language; unset, French.
void installerTraduction(std::function<QString(const QString &format)> traduire);

QString dicte(const QString &agent, bool valide);
QString focus(const QString &agent);
QString scene(const QString &libelle);
QString sceneIntrouvable(const QString &nom, const QStringList &connues);
// The readings take a screen already cut for reading aloud.
QString lecture(const QString &agent, const QString &ecran);
QString lectureDepuisPrompt(const QString &agent, const QString &ecran);
QString lectureSansRepere(const QString &agent, const QString &ecran);
QString etat(const MondeVoix &monde);
QString agentIntrouvable(const QString &nom, const QStringList &connus);
QString aucunAgentRegarde();
QString rienADicter();
QString repliDiffere();
QString inconnue(const QString &nom);

} // namespace ComptesRendusHarlune
