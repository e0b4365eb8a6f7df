#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class FXVocalBus;

// While the operator is still speaking, which window the words heard so far address: a name
// after an addressing phrase ("dis à"), after an action verb ("ferme"), or standing alone.
namespace PreAdressage {

// The application's effects bus, for the views that light the addressed window.
inline QPointer<FXVocalBus> bus;

struct Adressable {
    QString id;
    QStringList noms;
    bool operator==(const Adressable &) const = default;
};

// One window's name, as words.
struct EntreeNom {
    QString id;
    QStringList mots;
};

struct Correspondance {
    QString id;
    int saut = 0; // how many spoken words the name covered
    bool operator==(const Correspondance &) const = default;
};

const QList<QStringList> &marqueursForts();
const QList<QStringList> &marqueursAction();
const QStringList &liaisons();
const QStringList &motsCourants();

QStringList mots(const QString &texte);
std::optional<QString> cible(const QString &texte, const QList<Adressable> &parmi);
std::optional<int> longueurMarqueur(const QStringList &mots, qsizetype k, const QList<QStringList> &table);
// `tronquable`: the name's last word may be cut off by the partial transcript;
// `courantsInterdits`: a common or short word cannot start a name.
std::optional<Correspondance> candidat(const QStringList &mots, qsizetype k, const QList<EntreeNom> &entrees,
                                       bool tronquable, bool courantsInterdits);

} // namespace PreAdressage
