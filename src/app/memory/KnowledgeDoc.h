#pragma once

#include <QString>
#include <QStringList>

#include <expected>
#include <memory>

struct MemoireEntry;

// One document of a knowledge source.
struct KnowledgeDoc {
    QString id{};    // the file name, extension included
    QString title{};
    QString body{};  // without its header, trimmed
    QStringList tags{};
    QString url{};   // full path of the file

    // The memory entry of the document under `source` ("markdown" or "fiche").
    MemoireEntry memoireEntry(const QString &source) const;

    bool operator==(const KnowledgeDoc &) const = default;
};

// A source of knowledge documents.
class KnowledgeProvider {
public:
    virtual ~KnowledgeProvider() = default;
    virtual QString id() const = 0;
    // Runs on the caller's thread (a background one: it reads files).
    virtual std::expected<QList<KnowledgeDoc>, QString> docs() const = 0;
};

using KnowledgeProviderPtr = std::shared_ptr<const KnowledgeProvider>;
