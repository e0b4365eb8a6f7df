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

QString MemoireCardsModel::idNoeud(const QUuid &id)
{
    return QStringLiteral("mem.") + id.toString(QUuid::WithoutBraces).toUpper();
}
