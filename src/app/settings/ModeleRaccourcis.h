#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

// The shortcuts page: the keys that start the three voice gestures, read live since they can
// be reassigned, then the main window's fixed shortcuts by group, each key drawn as key caps.
namespace Raccourcis {

struct Rangee {
    QString touche; // as this keyboard names it, e.g. "Ctrl+Shift+Tab"
    QString action; // already in the interface language
    bool operator==(const Rangee &) const = default;
};

struct Groupe {
    QString titre;
    QList<Rangee> rangees;
    bool operator==(const Groupe &) const = default;
};

struct Piece {
    bool cap = true; // a key cap, else plain text beside the caps
    QString texte;
    bool operator==(const Piece &) const = default;
};

// The gestures that have a key, in the order command, dictation, conversation.
QList<Rangee> rangeesVoix();
// The voice group when some gesture has a key, then the table's groups in their order.
QList<Groupe> groupes();
// "Ctrl+Shift+Tab" → Ctrl, Shift, Tab; "Entrée (pavé)" → Entrée, then the plain "(pavé)".
QList<Piece> decouper(const QString &touche);

} // namespace Raccourcis

// What the page draws, built when the page is: groups of {titre, rangees: [{touche, action,
// pieces: [{cap, texte}], accessible}]}.
class ModeleRaccourcis : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList groupes READ groupes CONSTANT)
public:
    explicit ModeleRaccourcis(QObject *parent = nullptr);
    QVariantList groupes() const { return m_groupes; }

private:
    QVariantList m_groupes;
};
