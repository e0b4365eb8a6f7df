#include "canvas/ModeleNotes.h"

#include "shell/AppFormat.h"
#include "state/AppState.h"

ModeleNotes::ModeleNotes(AppState *app, QObject *parent) : QAbstractListModel(parent), m_app(app)
{
    if (!app)
        return;
    connect(app, &AppState::notesChanged, this, &ModeleNotes::suivre);
    connect(app, &AppState::languageStampChanged, this, [this] {
        if (!m_notes.isEmpty())
            emit dataChanged(index(0), index(int(m_notes.size()) - 1), {HeureRole});
    });
    m_notes = app->notes();
}

int ModeleNotes::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_notes.size());
}

QVariant ModeleNotes::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_notes.size())
        return {};
    const NoteItem &n = m_notes[index.row()];
    switch (role) {
    case NoteIdRole:
        return n.id;
    case NoeudIdRole:
        return QStringLiteral("note.") + n.id;
    case TexteRole:
        return n.text;
    case HeureRole:
        return AppFormat::heure(n.createdAt);
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleNotes::roleNames() const
{
    return {{NoteIdRole, "noteId"}, {NoeudIdRole, "noeudId"}, {TexteRole, "texte"}, {HeureRole, "heure"}};
}

void ModeleNotes::suivre()
{
    if (!m_app)
        return;
    const QList<NoteItem> &nouvelles = m_app->notes();
    const auto ids = [](const QList<NoteItem> &l) {
        QStringList r;
        for (const NoteItem &n : l)
            r.append(n.id);
        return r;
    };
    // Notes that went, from the end so the rows stay right.
    QStringList restants = ids(nouvelles);
    for (qsizetype i = m_notes.size() - 1; i >= 0; --i)
        if (!restants.contains(m_notes[i].id)) {
            beginRemoveRows({}, int(i), int(i));
            m_notes.removeAt(i);
            endRemoveRows();
        }
    // New notes at their place, when the others kept their order; otherwise all anew.
    const QStringList avant = ids(m_notes);
    QStringList communs;
    for (const QString &id : restants)
        if (avant.contains(id))
            communs.append(id);
    if (communs != avant) {
        beginResetModel();
        m_notes = nouvelles;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < nouvelles.size(); ++i) {
        if (i < m_notes.size() && m_notes[i].id == nouvelles[i].id) {
            if (!(m_notes[i] == nouvelles[i])) {
                m_notes[i] = nouvelles[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        beginInsertRows({}, int(i), int(i));
        m_notes.insert(i, nouvelles[i]);
        endInsertRows();
    }
}
