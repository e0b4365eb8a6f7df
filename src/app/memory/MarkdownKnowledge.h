#pragma once

#include "memory/KnowledgeDoc.h"

#include <QMap>

// The markdown documents directly inside one folder, by default ~/brelvo/knowledge.
class MarkdownKnowledge : public KnowledgeProvider {
public:
    explicit MarkdownKnowledge(QString id, QString dossier = dossierParDefaut());

    QString id() const override { return m_id; }
    const QString &dossier() const { return m_dossier; }
    // Never fails: a folder that cannot be listed has no documents, an unreadable file is skipped.
    std::expected<QList<KnowledgeDoc>, QString> docs() const override;

    static QString dossierParDefaut();

    // The flat header of knowledge documents and memory notes: "key: value" lines between
    // "---" lines, keys lower-cased, values trimmed and otherwise verbatim.
    struct Decoupe {
        QMap<QString, QString> frontMatter;
        QString body;
        bool operator==(const Decoupe &) const = default;
    };
    static Decoupe parse(const QString &texte);

private:
    QString m_id;
    QString m_dossier;
};
