#pragma once

#include "terminals/EtatEcran.h"

#include <QString>
#include <QStringList>

// Classifying a terminal's screen: only its bottom lines, lower-cased and without accents.
namespace LectureEcran {

// The bottom text every marker is searched in.
QString bas(const QString &ecran, int lignes);

// Whether an end-of-turn pattern shows after the last prompt the user sent.
bool finDeTour(const QString &basNormalise, const QStringList &motifs);

EtatEcran classer(const QString &ecran, const QString &cli, int lignesBasses);

// How many patterns have been compiled so far in this process.
int motifsEnCache();

} // namespace LectureEcran
