#include "terminals/ModeleTerminaux.h"

#include "terminals/TerminauxStore.h"

namespace {

QStringList ids(const QList<SessionTerminal> &sessions)
{
    QStringList r;
    for (const SessionTerminal &s : sessions)
        r.push_back(s.sessionId);
    return r;
}

} // namespace

ModeleTerminaux::ModeleTerminaux(TerminauxStore *store, QObject *parent)
    : QAbstractListModel(parent), m_store(store), m_vues(store->sessions())
{
    connect(store, &TerminauxStore::sessionsChanged, this, &ModeleTerminaux::suivre);
    connect(store, &TerminauxStore::carteAnimee, this, [this](const QStringList &ids, AnimationCarte a) {
        for (const QString &id : ids)
            m_annoncees.insert(id, a);
    });
}

int ModeleTerminaux::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_vues.size());
}

QVariant ModeleTerminaux::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_vues.size())
        return {};
    const SessionTerminal &s = m_vues[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NomRole:
        return s.nom;
    case SessionIdRole:
        return s.sessionId;
    case EnTeteRole:
        return s.enTete();
    case TitreRole:
        return s.titre;
    case ResumeRole:
        return s.resume;
    case FlippedRole:
        return s.flipped;
    case ChatRole:
        return s.chat;
    case VieRole:
        return CycleTerminal::libelle(s.vie);
    case EtatEcranRole:
        return toRaw(s.etatEcran);
    case RangRole:
        return s.rang;
    case CwdRole:
        return s.cwd;
    case TmuxRole:
        return s.tmux.value_or(QString());
    case HoteRole:
        return s.hote ? s.hote->nom : QString();
    case AnimationRole:
        return AnimationsCarte::toRaw(m_animations.value(s.sessionId, AnimationCarte::aucune));
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleTerminaux::roleNames() const
{
    return {{SessionIdRole, "sessionId"},
            {NomRole, "nom"},
            {EnTeteRole, "enTete"},
            {TitreRole, "titre"},
            {ResumeRole, "resume"},
            {FlippedRole, "flipped"},
            {ChatRole, "chat"},
            {VieRole, "vie"},
            {EtatEcranRole, "etatEcran"},
            {RangRole, "rang"},
            {CwdRole, "cwd"},
            {TmuxRole, "tmux"},
            {HoteRole, "hote"},
            {AnimationRole, "animation"}};
}

void ModeleTerminaux::suivre()
{
    if (!m_store)
        return;
    const QList<SessionTerminal> &nouvelles = m_store->sessions();
    const QStringList apres = ids(nouvelles);
    // An announcement holds for this change only; a row that changes unannounced shows at once.
    const QHash<QString, AnimationCarte> annoncees = std::exchange(m_annoncees, {});
    const auto poserAnimation = [&](const QString &id) {
        if (const auto a = annoncees.value(id, AnimationCarte::aucune); a != AnimationCarte::aucune)
            m_animations.insert(id, a);
        else
            m_animations.remove(id);
    };

    // Closed sessions leave their rows, from the bottom up.
    for (qsizetype i = m_vues.size() - 1; i >= 0; --i) {
        if (apres.contains(m_vues[i].sessionId))
            continue;
        beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
        m_animations.remove(m_vues[i].sessionId);
        m_vues.removeAt(i);
        endRemoveRows();
    }
    // The remaining ones must keep their order and lead the new list; otherwise start afresh.
    const QStringList restantes = ids(m_vues);
    if (apres.mid(0, restantes.size()) != restantes) {
        beginResetModel();
        m_vues = nouvelles;
        m_animations.clear();
        for (const QString &id : apres)
            poserAnimation(id);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < m_vues.size(); ++i) {
        if (m_vues[i] == nouvelles[i])
            continue;
        m_vues[i] = nouvelles[i];
        poserAnimation(m_vues[i].sessionId);
        emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
    }
    if (nouvelles.size() > m_vues.size()) {
        beginInsertRows({}, static_cast<int>(m_vues.size()), static_cast<int>(nouvelles.size() - 1));
        m_vues = nouvelles;
        endInsertRows();
    }
}
