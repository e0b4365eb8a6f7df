#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

// Key-by-key reading of the mission records: a key that is missing or null takes its
// fallback quietly; a value of the wrong kind takes it too, but marks the read as not clean,
// since writing the record back would lose what was there.
class LectureSouple {
public:
    explicit LectureSouple(const QJsonObject &objet) : o(objet) {}

    bool propre() const { return propre_; }
    void salir() { propre_ = false; }
    QJsonValue valeur(const QString &cle) const { return o.value(cle); }
    bool present(const QString &cle) const;

    std::optional<QString> texte(const QString &cle);
    std::optional<bool> booleen(const QString &cle);
    // A JSON number without fraction that fits in 53 bits.
    std::optional<qint64> entier(const QString &cle);
    std::optional<double> nombre(const QString &cle);
    // Only the string elements; other elements are dropped (and mark the read).
    std::optional<QStringList> textes(const QString &cle);

private:
    const QJsonObject o;
    bool propre_ = true;
};

// A JSON number without fraction that fits in 53 bits.
std::optional<qint64> entierJson(const QJsonValue &v);

// The first of `cles` that holds a text, for answers whose keys come in several spellings.
std::optional<QString> texteJson(const QJsonObject &o, std::initializer_list<const char *> cles);
