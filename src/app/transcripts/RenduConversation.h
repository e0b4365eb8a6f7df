#pragma once

#include "transcripts/BlocsConversation.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <limits>
#include <optional>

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

// A piece of an answer, or a part of a long prose piece: where its first line starts in the
// answer, and whether it goes on with the piece before it.
struct Section {
    qsizetype debut = 0;
    bool code = false;
    bool suite = false;
    QString texte;
    bool operator==(const Section &) const = default;
};

// The answer from the line that starts at `depuis` (inside a code piece or not, going on with
// the piece before or not) cut as `morceaux` cuts it, each piece cut further after each line
// that brings its part to `longueur` characters. Without `clotures`, a fence is a line like any
// other: the text is one prose piece, cut by length alone.
QList<Section> sections(const QString &texte, qsizetype depuis = 0, bool code = false, bool suite = false,
                        qsizetype longueur = std::numeric_limits<qsizetype>::max(), bool clotures = true);

// The inline marks of a prose piece (emphasis, strong, strikethrough, inline code, links) as
// styled text; everything the agent wrote is escaped first, so no tag of its own (an image,
// a remote resource) ever reaches the view, and only web and mail links stay links. Block
// marks, spaces and line breaks stay as typed. Inline code takes `couleurCode`, and
// `tailleCode` pixels when given (else the text's own size).
QString rendu(const QString &texte, const QString &couleurCode, double tailleCode = 0);

// The size of inline code in an agent's answer.
inline constexpr double tailleCodeEnLigne = 11;

// An answer read as CommonMark (with tables, strikethrough and task lists; raw HTML is kept as
// text) into the blocks the remote assistant's chat draws. Texts are the styled inline text of
// the block, escaped first: nothing the answer wrote becomes a tag of its own, and only web and
// mail links stay links.
enum class Genre { Titre, Paragraphe, Liste, Citation, Code, Schema, Tableau, Regle };

struct Cellule {
    QString html;
    Qt::Alignment alignement = Qt::AlignLeft;
    bool operator==(const Cellule &) const = default;
};

struct Element;

struct Bloc {
    Genre genre = Genre::Paragraphe;
    int niveau = 0;               // a heading's level
    QString html;                 // a heading's or a paragraph's styled text
    QString texte;                // a code or schema block's lines, verbatim
    QString langue;               // a code block's info word
    bool ordonnee = false;        // a list: numbered
    int debut = 1;                // a numbered list's first number
    QList<Element> elements;      // a list's items
    QList<Bloc> enfants;          // a quote's blocks
    QList<QList<Cellule>> lignes; // a table's rows, its header rows first
    int entetes = 0;              // how many of those rows are header rows
    bool operator==(const Bloc &) const;
};

struct Element {
    std::optional<bool> coche; // a task item: ticked or not
    QList<Bloc> blocs;
    bool operator==(const Element &) const;
};

QList<Bloc> blocs(const QString &texte, const QString &couleurCode = QStringLiteral("#8a8f98"));

// The same blocks as the views read them: maps with a "genre" and the fields of that kind.
QVariantList pourVue(const QList<Bloc> &blocs);

// "%d outil(s)" and the names of the first three files, or "réflexion" without a tool.
QString resume(const QList<OutilACP> &outils);

} // namespace RenduConversation
