#pragma once

#include "platform/audio/ReconnaisseurPocketsphinx.h"

#include <QStringList>

// What the English recogniser should expect in this cockpit: the orders its grammar reads, the
// call signs it hands out and the names of the agent tools it opens.
namespace VocabulaireCockpit {

// English orders the grammar reads, "{nom}" for a call sign and "{outil}" for a tool name; the
// crew roles are already written in.
const QStringList &gabaritsAnglais();

// The templates, the phrases of the grammar's shared lists (taken only where the dictionary
// knows every word: the lists carry French beside English) and the catalogue's tool names.
VocabulairePocketsphinx::Ordres ordres();

// Between what the generic model mixed with the orders heard (`libre`) and what the orders' model
// alone heard: the mix, unless the orders' text names an intent the mix's does not and the mix
// heard at least half of its words. Free words after a call sign are best heard by the mix; an
// order drowned in it is heard by the orders alone, which hear an order in anything. An order
// that closes or stops something is taken from the orders alone only when the mix heard its
// first word too: speech that is no order must not close an agent.
QString choisir(const QString &libre, const QString &ordres, const QStringList &noms);

// The recogniser writes no punctuation, and an order to an agent is its call sign followed by a
// comma: a text that begins with a call sign, reads as no order and would read as one addressed
// to that agent gets the comma ("merlin run the tests" → "merlin, run the tests"), provided the
// other decoder's text (`temoin`, when there is one) begins with that call sign too.
QString ponctuer(const QString &texte, const QString &temoin, const QStringList &noms);

// The recogniser's vocabulary: these orders, with the call signs of the user's roster read
// again at each capture.
ReconnaisseurPocketsphinx::Vocabulaire pourReconnaisseur();

} // namespace VocabulaireCockpit
