#include "canvas/ModeleNotes.h"

#include "shell/AppFormat.h"
#include "state/AppState.h"

#include <QSet>

ModeleNotes::ModeleNotes(AppState *app, QObject *parent) : QAbstractListModel(parent), m_app(app)
{
    if (!app)
        return;
    connect(app, &AppState::notesChanged, this, &ModeleNotes::suivre);
    connect(app, &AppState::languageStampChanged, this, [this] {
        if (!m_notes.isEmpty())
            emit dataChanged(index(0), index(int(m_notes.size()) - 1), {HeureRole});
    });
    const QList<NoteItem> &liste = app->notes();
    for (auto it = liste.crbegin(); it != liste.crend(); ++it)
        m_notes.append(*it);
    m_generationVue = app->notesGeneration();
    m_enTeteVu = app->notesEnTete();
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
    const QList<NoteItem> &liste = m_app->notes();
    const quint64 generation = m_app->notesGeneration();
    const qsizetype enTete = m_app->notesEnTete();
    if (generation == m_generationVue && enTete == m_enTeteVu)
        return;
    // The list puts the newest note first; the rows run the other way, so that a new note is a
    // row added at the end: a row inserted first renumbers every delegate of the view after it.
    const qsizetype venues = liste.size() - m_notes.size();
    bool devant = venues > 0;
    if (generation == m_generationVue) {
        devant = venues == enTete - m_enTeteVu;
    } else {
        // Set anew: the rows still stand for the list's tail when it only gained a head.
        const auto meme = [](const NoteItem &a, const NoteItem &b) {
            return a.id.constData() == b.id.constData() && a.text.constData() == b.text.constData() &&
                   a.createdAt == b.createdAt;
        };
        const qsizetype n = m_notes.size();
        for (qsizetype i = 0; devant && i < n; ++i)
            devant = meme(liste[venues + i], m_notes[n - 1 - i]);
    }
    m_generationVue = generation;
    m_enTeteVu = enTete;
    if (devant) {
        beginInsertRows({}, int(m_notes.size()), int(m_notes.size() + venues - 1));
        for (qsizetype i = venues - 1; i >= 0; --i)
            m_notes.append(liste[i]);
        endInsertRows();
        return;
    }
    QList<NoteItem> nouvelles;
    nouvelles.reserve(liste.size());
    for (auto it = liste.crbegin(); it != liste.crend(); ++it)
        nouvelles.append(*it);
    // Sets, not list scans: a session may hold thousands of notes and one is added at a time.
    QSet<QString> restants;
    restants.reserve(nouvelles.size());
    for (const NoteItem &n : nouvelles)
        restants.insert(n.id);
    // Notes that went, a run of neighbouring rows at a time, from the end so the rows stay right.
    for (qsizetype fin = m_notes.size() - 1; fin >= 0; --fin) {
        if (restants.contains(m_notes[fin].id))
            continue;
        qsizetype debut = fin;
        while (debut > 0 && !restants.contains(m_notes[debut - 1].id))
            --debut;
        beginRemoveRows({}, int(debut), int(fin));
        m_notes.remove(debut, fin - debut + 1);
        endRemoveRows();
        fin = debut;
    }
    // New notes at their place, when the others kept their order; otherwise all anew.
    QSet<QString> avant;
    avant.reserve(m_notes.size());
    for (const NoteItem &n : std::as_const(m_notes))
        avant.insert(n.id);
    qsizetype suivant = 0;
    for (const NoteItem &n : nouvelles) {
        if (!avant.contains(n.id))
            continue;
        if (m_notes[suivant].id != n.id) {
            beginResetModel();
            m_notes = nouvelles;
            endResetModel();
            return;
        }
        ++suivant;
    }
    // The notes that came, a run of neighbouring rows at a time.
    qsizetype i = 0;
    while (i < nouvelles.size()) {
        if (i < m_notes.size() && m_notes[i].id == nouvelles[i].id) {
            if (!(m_notes[i] == nouvelles[i])) {
                m_notes[i] = nouvelles[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
            ++i;
            continue;
        }
        qsizetype fin = i;
        while (fin < nouvelles.size() && !avant.contains(nouvelles[fin].id))
            ++fin;
        beginInsertRows({}, int(i), int(fin - 1));
        m_notes.insert(i, fin - i, NoteItem{});
        for (qsizetype j = i; j < fin; ++j)
            m_notes[j] = nouvelles[j];
        endInsertRows();
        i = fin;
    }
}
