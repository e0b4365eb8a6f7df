#include "memory/MarkdownKnowledge.h"

#include "kit/texte/Pliage.h"
#include "memory/FichierTexte.h"
#include "memory/Knowledge.h"
#include "memory/MemoireEntry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The ".md" entries directly inside a folder, hidden ones included, by name; nothing when it
// cannot be listed.
std::optional<QStringList> entreesMd(const QString &dossier)
{
    QDir d(dossier);
    if (!d.exists() || !d.isReadable())
        return std::nullopt;
    const QStringList noms = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::NoSort);
    QStringList md;
    for (const QString &nom : noms)
        if (QFileInfo(nom).suffix() == u"md")
            md.append(nom);
    std::sort(md.begin(), md.end());
    return md;
}

} // namespace

MarkdownKnowledge::MarkdownKnowledge(QString id, QString dossier) : m_id(std::move(id)), m_dossier(std::move(dossier)) {}

QString MarkdownKnowledge::dossierParDefaut()
{
    return QDir::homePath() + QStringLiteral("/brelvo/knowledge");
}

MarkdownKnowledge::Decoupe MarkdownKnowledge::parse(const QString &texte)
{
    const QStringList lignes = texte.split(u'\n');
    if (Pliage::rognerEspacesTabs(lignes.first()) != u"---")
        return {{}, texte.trimmed()};
    Decoupe d;
    qsizetype i = 1;
    for (; i < lignes.size(); ++i) {
        const QString &ligne = lignes[i];
        if (Pliage::rognerEspacesTabs(ligne) == u"---")
            break;
        const qsizetype deuxPoints = ligne.indexOf(u':');
        if (deuxPoints < 0)
            continue;
        const QString cle = Pliage::rognerEspacesTabs(ligne.left(deuxPoints)).toLower();
        if (cle.isEmpty())
            continue;
        d.frontMatter.insert(cle, Pliage::rognerEspacesTabs(ligne.mid(deuxPoints + 1)));
    }
    if (i < lignes.size())
        d.body = lignes.mid(i + 1).join(u'\n').trimmed();
    return d;
}

std::expected<QList<KnowledgeDoc>, QString> MarkdownKnowledge::docs() const
{
    QList<KnowledgeDoc> docs;
    const auto noms = entreesMd(m_dossier);
    if (!noms)
        return docs;
    for (const QString &nom : *noms) {
        const QString chemin = QDir(m_dossier).filePath(nom);
        const auto texte = FichierTexte::lireUtf8(chemin);
        if (!texte)
            continue;
        const Decoupe d = parse(*texte);
        KnowledgeDoc doc;
        doc.id = nom;
        doc.title = d.frontMatter.contains(QStringLiteral("name")) ? d.frontMatter.value(QStringLiteral("name"))
                                                                     : QFileInfo(nom).completeBaseName();
        doc.body = d.body;
        for (const QString &piece : d.frontMatter.value(QStringLiteral("tags")).split(u',')) {
            const QString tag = Pliage::rognerEspacesTabs(piece);
            if (!tag.isEmpty())
                doc.tags.append(tag);
        }
        doc.url = chemin;
        docs.append(doc);
    }
    return docs;
}

MemoireEntry KnowledgeDoc::memoireEntry(const QString &source) const
{
    MemoireEntry e;
    e.source = source;
    e.sourceId = id;
    e.artefact = title + u'\n' + body;
    e.reformulations = tags.join(QStringLiteral(", "));
    e.brut = body.isEmpty() ? e.artefact : body;
    if (!tags.isEmpty())
        e.metadata.insert(QStringLiteral("tags"), tags.join(u','));
    if (!url.isEmpty())
        e.metadata.insert(QStringLiteral("url"), url);
    return e;
}

namespace Knowledge {

const QList<KnowledgeProviderPtr> &all()
{
    static const QList<KnowledgeProviderPtr> sources{
        std::make_shared<const MarkdownKnowledge>(QStringLiteral("markdown-local"))};
    return sources;
}

QList<KnowledgeProviderPtr> configured()
{
    QList<KnowledgeProviderPtr> offrent;
    for (const KnowledgeProviderPtr &p : all()) {
        const auto *md = dynamic_cast<const MarkdownKnowledge *>(p.get());
        if (!md)
            continue;
        const auto noms = entreesMd(md->dossier());
        if (noms && !noms->isEmpty())
            offrent.append(p);
    }
    return offrent;
}

} // namespace Knowledge
