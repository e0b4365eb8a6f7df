#pragma once

#include "transcripts/BlocsConversation.h"

#include <QList>
#include <QString>

// What the conversation views draw, worked out from the blocks.
namespace RenduConversation {

struct Morceau {
    QString texte;
    bool code = false; // the content of a fenced code block
    bool operator==(const Morceau &) const = default;
};

// An answer cut at its fence lines (a line starting with three backticks, language name
// dropped); an unclosed fence makes the rest code, an empty fenced block makes nothing.
QList<Morceau> morceaux(const QString &texte);

// The inline marks of a prose piece (emphasis, strong, strikethrough, inline code, links) as
// styled text; everything the agent wrote is escaped first, so no tag of its own (an image,
// a remote resource) ever reaches the view. Block marks, spaces and line breaks stay as typed.
QString rendu(const QString &texte, const QString &couleurCode);

// "%d outil(s)" and the names of the first three files, or "réflexion" without a tool.
QString resume(const QList<OutilACP> &outils);

} // namespace RenduConversation
