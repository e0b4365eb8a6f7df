#pragma once

#include "review/PanierRevue.h"

#include <QList>
#include <QString>

// The one prompt a lot of review comments goes back as, anchored to files and lines.
namespace PromptRevue {

// The two opening lines, without a final line break.
QString preambule(qsizetype commentaires, qsizetype fichiers);
// One comment: its anchor, its quotation and its text, each line ending with a line break.
QString point(const CommentaireRevue &commentaire);
// The whole prompt; empty for an empty lot.
QString construire(const QList<CommentaireRevue> &lot);
// "Envoyer 1 commentaire à Ada", "Envoyer 3 commentaires à Ada".
QString libelleEnvoi(qsizetype compte, const QString &agent);

} // namespace PromptRevue

// A step through a list without wrapping around.
namespace NavigationRevue {

// The item `pas` places from `de` in `dans`; the first item when `de` is none or not in the
// list; none past either end or in an empty list.
std::optional<QString> voisin(const std::optional<QString> &de, const QStringList &dans, qsizetype pas);

} // namespace NavigationRevue
