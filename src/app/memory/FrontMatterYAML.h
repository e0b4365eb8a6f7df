#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The value of one header key: a cleaned scalar, or a list of cleaned non-empty items.
struct YAMLValeur {
    std::variant<QString, QStringList> valeur;

    bool estTexte() const { return std::holds_alternative<QString>(valeur); }
    // A list as it is; a non-empty text as one item; an empty text as no item.
    QStringList liste() const;
    bool operator==(const YAMLValeur &) const = default;
};

// A file's header: keys normalised (trimmed, lower case, "-" as "_"), and so is every lookup.
struct FrontMatter {
    QMap<QString, YAMLValeur> valeurs;

    static QString normaliser(const QString &cle);
    // The non-empty text of a scalar key.
    std::optional<QString> texte(const QString &cle) const;
    QStringList liste(const QString &cle) const;
    // true/yes/oui/1/on and false/no/non/0/off, in any case; anything else is no value.
    std::optional<bool> booleen(const QString &cle) const;
    bool operator==(const FrontMatter &) const = default;
};

// The small header block between two "---" lines that opens skills, lessons, SOUL.md, USER.md
// and tone files: one "key: value" a line, lists in brackets or as "- " lines, "#" comments.
// Not YAML: lines outside that grammar are dropped, and nothing here ever fails.
namespace FrontMatterYAML {

struct Resultat {
    FrontMatter fm;
    QString corps;
};

Resultat parse(const QString &texte);
// One raw value: trimmed, cut at " #", one pair of matching quotes removed.
QString nettoyer(const QString &valeur);

} // namespace FrontMatterYAML
