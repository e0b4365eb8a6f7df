#pragma once

#include "terminals/EtatEcran.h"

#include <QString>
#include <QStringList>

// Classifying a terminal's screen: only its bottom lines, lower-cased and without accents.
namespace LectureEcran {

// The bottom text every marker is searched in.
QString bas(const QString &ecran, int lignes);

// The part of a bottom text after the last prompt the user sent (all of it when none shows):
// what the agent has shown of the turn under way. A line matching one of `invitesVides`
// (the tool's empty composer) is no prompt sent.
QString tourCourant(const QString &basNormalise, const QStringList &invitesVides = {});

// Whether a work marker shows in the turn under way: a working line that a later prompt
// pushed up belongs to a turn that is over.
bool travailEnCours(const QString &basNormalise, const QStringList &marqueurs,
                    const QStringList &invitesVides = {});

// Whether an end-of-turn pattern shows after the last prompt the user sent.
bool finDeTour(const QString &basNormalise, const QStringList &motifs, const QStringList &invitesVides = {});

EtatEcran classer(const QString &ecran, const QString &cli, int lignesBasses);

// How many patterns have been compiled so far in this process.
int motifsEnCache();

} // namespace LectureEcran
