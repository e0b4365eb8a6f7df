#include "memory/MemoireCardsModel.h"

#include "cards/CarteMemoire.h"
#include "shell/AppFormat.h"
#include "shell/Traduction.h"

#include <QVariantMap>

namespace {

QVariantList rangees(const QList<MemoireHit> &hits)
{
    QVariantList l;
    for (qsizetype i = 0; i < hits.size(); ++i) {
        const MemoireHit &h = hits[i];
        l.append(QVariantMap{
            {QStringLiteral("rang"), int(i)},
            {QStringLiteral("titre"), CarteMemoire::titre(h)},
            {QStringLiteral("resolu"), h.resolvedAt ? Lf(QStringLiteral("résolu le %@"), CarteMemoire::date(*h.resolvedAt))
                                                    : QString()},
            {QStringLiteral("score"), CarteMemoire::score(h.score)},
            {QStringLiteral("artefact"), h.artefact},
            {QStringLiteral("cle"), CarteMemoire::cleFiche(h)},
        });
    }
    return l;
}

} // namespace

int MemoireCardsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cartes.size());
}

QVariant MemoireCardsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cartes.size())
        return {};
    const MemoireCardModel &c = m_cartes.at(index.row());
    switch (role) {
    case IdRole:
        return c.id.toString(QUuid::WithoutBraces).toUpper();
    case QueryRole:
        return c.query;
    case HeureRole:
        return AppFormat::heure(c.time);
    case HitsRole:
        return rangees(c.hits);
    case QuiSaitRole:
        return CarteMemoire::quiSait(c.hits).value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> MemoireCardsModel::roleNames() const
{
    return {{IdRole, "cardId"}, {QueryRole, "query"}, {HeureRole, "heure"}, {HitsRole, "hits"}, {QuiSaitRole, "quiSait"}};
}

std::optional<MemoireCardModel> MemoireCardsModel::carte(const QUuid &id) const
{
    for (const MemoireCardModel &c : m_cartes)
        if (c.id == id)
            return c;
    return std::nullopt;
}

QList<MemoireCardModel> MemoireCardsModel::ajouter(MemoireCardModel carte)
{
    beginInsertRows({}, 0, 0);
    m_cartes.prepend(std::move(carte));
    endInsertRows();
    QList<MemoireCardModel> sorties;
    while (m_cartes.size() > maximum) {
        const int derniere = int(m_cartes.size()) - 1;
        beginRemoveRows({}, derniere, derniere);
        sorties.append(m_cartes.takeLast());
        endRemoveRows();
    }
    return sorties;
}

bool MemoireCardsModel::retirer(const QUuid &id)
{
    for (int i = 0; i < m_cartes.size(); ++i) {
        if (m_cartes[i].id != id)
            continue;
        beginRemoveRows({}, i, i);
        m_cartes.removeAt(i);
        endRemoveRows();
        return true;
    }
    return false;
}

QString MemoireCardsModel::idNoeud(const QUuid &id)
{
    return QStringLiteral("mem.") + id.toString(QUuid::WithoutBraces).toUpper();
}
