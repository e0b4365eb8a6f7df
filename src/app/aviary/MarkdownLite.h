#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

// A line-oriented markdown reader: one line gives one block, only fenced blocks span lines.
// Texts in blocks stay raw; their inline marks are read when drawn. Pure, any thread.
namespace MarkdownLite {

namespace Bloc {
struct Titre {
    int niveau = 1;
    QString texte;
    bool operator==(const Titre &) const = default;
};
struct Puce {
    QString texte;
    std::optional<bool> coche; // absent: a plain bullet; false "[ ]"; true "[x]"
    bool operator==(const Puce &) const = default;
};
struct Numero {
    int rang = 0; // 0 when the written number is not a decimal integer
    QString texte;
    bool operator==(const Numero &) const = default;
};
struct Citation {
    QString texte;
    bool operator==(const Citation &) const = default;
};
struct Code {
    QString texte;
    bool operator==(const Code &) const = default;
};
struct Schema {
    QString texte;
    bool operator==(const Schema &) const = default;
};
struct Paragraphe {
    QString texte;
    bool operator==(const Paragraphe &) const = default;
};
struct Regle {
    bool operator==(const Regle &) const = default;
};
struct Vide {
    bool operator==(const Vide &) const = default;
};
} // namespace Bloc

using BlocMD = std::variant<Bloc::Titre, Bloc::Puce, Bloc::Numero, Bloc::Citation, Bloc::Code, Bloc::Schema,
                            Bloc::Paragraphe, Bloc::Regle, Bloc::Vide>;

struct Segment {
    QString texte;
    bool accent = false;
    bool operator==(const Segment &) const = default;
};

QList<BlocMD> blocs(const QString &texte);
// On one trimmed line: the item, or nothing when the line is not one.
std::optional<BlocMD> puce(const QString &ligne);
std::optional<BlocMD> numero(const QString &ligne);
// The inline marks as styled (rich) text; whatever was written is escaped first, and only
// web and mail links stay links.
QString enLigne(const QString &texte, const QString &couleurCode = QStringLiteral("#8a8f98"));
QList<Segment> segmentsSchema(const QString &texte);
// The eight block elements from the lower eighth to the full block.
const QSet<QChar> &blocsPleins();
// An absolute http or https address with a host, or a mailto one.
bool lienOuvrable(const QString &lien);

// Horizontal white space only: a line's trimming never eats a line break (there is none left).
QString rogner(QStringView texte);

} // namespace MarkdownLite
