#pragma once

#include "scenes/RecetteScene.h"
#include "scenes/SceneWorkspace.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct FenetreDoc;
struct SessionTerminal;

// The rules of scene recipes: their names, their file and their capture. No state.
namespace Recettes {

// How many characters a recipe name keeps.
inline constexpr qsizetype nomMax = 60;

// Case, diacritics and white space folded away: the form every name comparison uses.
QString plier(const QString &nom);
// White space and the quotes around a name trimmed, cut to `maximum` characters; nothing
// when no name is left.
std::optional<QString> nomValide(const QString &nom, qsizetype maximum);
// The recipe a name designates: the exact folded name, else the only one it begins.
std::optional<RecetteScene> resoudre(const QString &nom, const QList<RecetteScene> &recettes);
// Without the recipe the name designates; unchanged when it designates none.
QList<RecetteScene> retirer(const QString &nom, const QList<RecetteScene> &recettes);
// The recipe in place of its namesake (whose id it keeps), else at the end.
QList<RecetteScene> poser(const RecetteScene &recette, const QList<RecetteScene> &recettes);

// What a read of the file gave, and whether it read whole: false when the bytes were not a
// recipe file or an element had to be skipped, so that writing over them would lose data.
struct Lecture {
    QList<RecetteScene> recettes;
    bool intacte = true;
};
// Each member read by itself: a missing or mistyped one takes its default, an element that
// is not an object is skipped. `maintenant` dates the recipes whose date does not read.
Lecture lire(const QByteArray &octets, const QDateTime &maintenant);
QList<RecetteScene> lireJSON(const QByteArray &octets);
QByteArray ecrireJSON(const QList<RecetteScene> &recettes);

// The spoken list of the recipes.
QString enonce(const QList<RecetteScene> &recettes);

// The scene's windows as a recipe: its terminals that still live, its agent windows, then the
// documents that have a file, each with its pin, position and size by canvas id.
RecetteScene capturer(const QString &nom, const SceneWorkspace &scene, const QList<SessionTerminal> &sessions,
                      const QList<FenetreDoc> &docs, const QSet<QString> &epingles,
                      const QHash<QString, QPointF> &positions, const QHash<QString, QSizeF> &tailles,
                      const QDateTime &creeeA);

} // namespace Recettes
