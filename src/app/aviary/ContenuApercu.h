#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <variant>

// A bounded table read from a CSV or TSV file.
struct TableApercu {
    QStringList entetes;
    QList<QStringList> lignes; // rows keep their own cell counts
    bool tronquee = false;
    qsizetype colonnes() const;
    bool operator==(const TableApercu &) const = default;
};

// What the preview of one file shows, read once from the disk.
namespace ContenuApercuCas {
struct Code {
    QStringList lignes;
    bool tronque = false;
    bool operator==(const Code &) const = default;
};
struct Markdown {
    QString texte;
    bool operator==(const Markdown &) const = default;
};
struct Table {
    TableApercu table;
    bool operator==(const Table &) const = default;
};
struct Image {
    QUrl url;
    std::optional<QSizeF> taille; // absent when the picture's size cannot be read
    bool operator==(const Image &) const = default;
};
struct Binaire {
    qint64 octets = 0;
    bool operator==(const Binaire &) const = default;
};
struct Absent {
    QString raison; // already in the interface language
    bool operator==(const Absent &) const = default;
};
} // namespace ContenuApercuCas

using ContenuApercu = std::variant<ContenuApercuCas::Code, ContenuApercuCas::Markdown, ContenuApercuCas::Table,
                                   ContenuApercuCas::Image, ContenuApercuCas::Binaire, ContenuApercuCas::Absent>;
