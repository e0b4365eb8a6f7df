#include "aviary/ListeDocuments.h"

#include <QSet>

int ListeDocuments::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_docs.size());
}

QVariant ListeDocuments::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_docs.size())
        return {};
    const FenetreDoc &d = m_docs.at(index.row());
    switch (role) {
    case RoleDocId: return d.docId;
    case RoleDoc: return carte(d);
    default: return {};
    }
}

QHash<int, QByteArray> ListeDocuments::roleNames() const
{
    return {{RoleDocId, "docId"}, {RoleDoc, "doc"}};
}

QVariantMap ListeDocuments::carte(const FenetreDoc &d)
{
    return {{"docId", d.docId},
            {"titre", d.titre},
            {"texte", d.texte},
            {"edition", d.edition},
            {"modifie", d.modifie},
            {"attente", d.rechargeEnAttente.has_value()},
            {"lectureSeule", d.lectureSeule},
            {"fichier", d.url.fileName()}};
}

void ListeDocuments::suivre(const QList<FenetreDoc> &docs)
{
    QSet<QString> restent;
    for (const FenetreDoc &d : docs)
        restent.insert(d.docId);
    for (qsizetype i = m_docs.size() - 1; i >= 0; --i) {
        if (restent.contains(m_docs.at(i).docId))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_docs.removeAt(i);
        endRemoveRows();
    }
    // The rows left must come in the same order as the documents; otherwise start over.
    QSet<QString> presents;
    for (const FenetreDoc &d : m_docs)
        presents.insert(d.docId);
    qsizetype k = 0;
    for (const FenetreDoc &d : docs) {
        if (presents.contains(d.docId) && (k >= m_docs.size() || m_docs.at(k++).docId != d.docId)) {
            beginResetModel();
            m_docs = docs;
            endResetModel();
            return;
        }
    }
    for (qsizetype i = 0; i < docs.size(); ++i) {
        const FenetreDoc &d = docs.at(i);
        if (i < m_docs.size() && m_docs.at(i).docId == d.docId) {
            if (m_docs.at(i) != d) {
                m_docs[i] = d;
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        beginInsertRows({}, int(i), int(i));
        m_docs.insert(i, d);
        endInsertRows();
    }
}
