#include "scenes/LignesRecette.h"

#include "scenes/FicheRecette.h"

void LignesRecette::remplacer(QList<FenetreRecette> fenetres)
{
    beginResetModel();
    m_fenetres = std::move(fenetres);
    endResetModel();
}

bool LignesRecette::modifier(int i, const std::function<void(FenetreRecette &)> &changement)
{
    if (i < 0 || i >= m_fenetres.size())
        return false;
    changement(m_fenetres[i]);
    emit dataChanged(index(i), index(i));
    return true;
}

bool LignesRecette::retirer(int i)
{
    if (i < 0 || i >= m_fenetres.size())
        return false;
    beginRemoveRows({}, i, i);
    m_fenetres.removeAt(i);
    endRemoveRows();
    return true;
}

int LignesRecette::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fenetres.size());
}

QVariant LignesRecette::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_fenetres.size())
        return {};
    const FenetreRecette &f = m_fenetres.at(index.row());
    switch (role) {
    case titre: return f.ligne();
    case nature: return toRaw(f.nature);
    case symbole:
        switch (f.nature) {
        case FenetreRecette::Nature::document: return QStringLiteral("doc.text");
        case FenetreRecette::Nature::agent: return QStringLiteral("sparkles");
        case FenetreRecette::Nature::terminal: break;
        }
        return QStringLiteral("terminal.fill");
    case agent: return FicheRecette::agentLu(f);
    case dossier: return f.dossier.value_or(QString());
    case chemin: return f.chemin.value_or(QString());
    case place: return FicheRecette::place(f);
    default: return {};
    }
}

QHash<int, QByteArray> LignesRecette::roleNames() const
{
    return {{titre, "titre"},   {nature, "nature"}, {symbole, "symbole"}, {agent, "agent"},
            {dossier, "dossier"}, {chemin, "chemin"}, {place, "place"}};
}
