#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The clean-up of a request as a recogniser writes it (or as it was typed): hesitations,
// empty openers, false starts and words repeated across a break go; a few known mishearings
// of agent and product names are put right. Pure functions over constant tables.
namespace ParoleReelle {

enum class Position { partout, enTete };

struct Regle {
    QStringList variante; // folded words
    QString canonique;
    Position position = Position::partout;
    QSet<QString> apres;  // the word before must have one of these bricks
    QSet<QString> ancres; // some word of the request must have one of these bricks
    QString preuve;
};

const QList<Regle> &homophones();
// Polite openers, each with its trailing space, as they begin a folded request.
const QStringList &amorcesPolies();

QString sansDisfluences(const QString &texte);
QString homophonesCuits(const QString &texte);

QStringList decouperEnSegments(const QString &texte);
QString pli(const QString &mot);
QString queuePonctuation(const QString &texte);
QString recomposer(const QList<QStringList> &segments, const QString &defaut);
QStringList motsDe(const QString &texte);
QSet<QString> briques(const QString &mot);

} // namespace ParoleReelle
