#include "canvas/ModeleNoeuds.h"

#include "scenes/LayoutStore.h"

#include <algorithm>

ModeleNoeuds::ModeleNoeuds(LayoutStore *store, QObject *parent) : QAbstractListModel(parent), m_store(store)
{
    if (!store)
        return;
    connect(store, &LayoutStore::positionsChanged, this, &ModeleNoeuds::suivre);
    connect(store, &LayoutStore::sizesChanged, this, &ModeleNoeuds::suivre);
    suivre();
}

int ModeleNoeuds::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lignes.size());
}

QVariant ModeleNoeuds::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const Ligne &l = m_lignes[index.row()];
    switch (role) {
    case IdRole:
        return l.id;
    case XRole:
        return l.centre.x();
    case YRole:
        return l.centre.y();
    case LargeurRole:
        return l.taille.width();
    case HauteurRole:
        return l.taille.height();
    case AnimationRole:
        return l.animation.pourVue();
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleNoeuds::roleNames() const
{
    return {{IdRole, "noeudId"},
            {XRole, "cx"},
            {YRole, "cy"},
            {LargeurRole, "largeur"},
            {HauteurRole, "hauteur"},
            {AnimationRole, "animation"}};
}

std::optional<int> ModeleNoeuds::rangee(const QString &id) const
{
    // The index is rebuilt after removals; a reader called back in between scans the rows.
    const auto it = m_index.constFind(id);
    if (it != m_index.cend() && *it < m_lignes.size() && m_lignes[*it].id == id)
        return int(*it);
    for (qsizetype i = 0; i < m_lignes.size(); ++i)
        if (m_lignes[i].id == id)
            return int(i);
    return std::nullopt;
}

void ModeleNoeuds::suivre()
{
    if (!m_store)
        return;
    const LayoutStore::Positions &positions = m_store->positions();
    const LayoutStore::Tailles &tailles = m_store->sizes();
    const AnimationLayout animation = m_store->animationPositions();

    // Every card's view hears each signal of this model, so a pass says what changed in one
    // signal per run of neighbouring rows, never one per row.

    // A change that says which nodes it touched and removed none: only their rows are looked at.
    if (const std::optional<QStringList> &touches = m_store->touches();
        touches && m_index.size() == m_lignes.size()) {
        QList<qsizetype> changees;
        QStringList nouveaux;
        for (const QString &id : *touches) {
            const auto rangee = m_index.constFind(id);
            if (rangee == m_index.cend()) {
                if (positions.contains(id))
                    nouveaux.append(id);
                continue;
            }
            Ligne &l = m_lignes[*rangee];
            const QPointF centre = positions.value(id);
            const QSizeF taille = tailles.value(id, QSizeF(0, 0));
            const bool deplace = centre != l.centre;
            if (!deplace && taille == l.taille)
                continue;
            if (deplace)
                l.animation = animation;
            l.centre = centre;
            l.taille = taille;
            changees.append(*rangee);
        }
        std::sort(changees.begin(), changees.end());
        for (qsizetype i = 0; i < changees.size();) {
            qsizetype j = i;
            while (j + 1 < changees.size() && changees[j + 1] == changees[j] + 1)
                ++j;
            emit dataChanged(index(int(changees[i])), index(int(changees[j])));
            i = j + 1;
        }
        ajouter(std::move(nouveaux));
        return;
    }

    // Rows whose node lost its position go, from the end so the indexes stay right.
    bool retraits = m_index.size() != m_lignes.size();
    for (qsizetype fin = m_lignes.size() - 1; fin >= 0; --fin) {
        if (positions.contains(m_lignes[fin].id))
            continue;
        qsizetype debut = fin;
        while (debut > 0 && !positions.contains(m_lignes[debut - 1].id))
            --debut;
        beginRemoveRows({}, int(debut), int(fin));
        m_lignes.remove(debut, fin - debut + 1);
        endRemoveRows();
        fin = debut;
        retraits = true;
    }
    if (retraits) {
        m_index.clear();
        for (qsizetype i = 0; i < m_lignes.size(); ++i)
            m_index.insert(m_lignes[i].id, i);
    }

    qsizetype debutChange = -1;
    const auto finirChange = [&](qsizetype fin) {
        if (debutChange >= 0)
            emit dataChanged(index(int(debutChange)), index(int(fin - 1)));
        debutChange = -1;
    };
    for (qsizetype i = 0; i < m_lignes.size(); ++i) {
        Ligne &l = m_lignes[i];
        const QPointF centre = positions.value(l.id);
        const QSizeF taille = tailles.value(l.id, QSizeF(0, 0));
        const bool deplace = centre != l.centre;
        if (!deplace && taille == l.taille) {
            finirChange(i);
            continue;
        }
        if (deplace)
            l.animation = animation;
        l.centre = centre;
        l.taille = taille;
        if (debutChange < 0)
            debutChange = i;
    }
    finirChange(m_lignes.size());

    // Every row's node has a position now, so the newcomers are the count past the rows.
    QStringList nouveaux;
    const qsizetype attendus = positions.size() - m_lignes.size();
    for (auto it = positions.cbegin(); it != positions.cend() && nouveaux.size() < attendus; ++it)
        if (!m_index.contains(it.key()))
            nouveaux.append(it.key());
    ajouter(std::move(nouveaux));
}

void ModeleNoeuds::ajouter(QStringList nouveaux)
{
    if (nouveaux.isEmpty())
        return;
    const LayoutStore::Positions &positions = m_store->positions();
    const LayoutStore::Tailles &tailles = m_store->sizes();
    nouveaux.sort();
    beginInsertRows({}, int(m_lignes.size()), int(m_lignes.size() + nouveaux.size() - 1));
    for (const QString &id : nouveaux) {
        m_index.insert(id, m_lignes.size());
        // A node that appears is placed at once, never flown in.
        m_lignes.append(
            {id, positions.value(id), tailles.value(id, QSizeF(0, 0)), AnimationLayout::aucune()});
    }
    endInsertRows();
}
