#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// A key word that names no key and is no single printable character; an empty `mot`
// means there was no key word at all.
struct ToucheInconnue {
    QString mot;

    // The French sentence handed back to whoever asked.
    QString message() const;

    bool operator==(const ToucheInconnue &) const = default;
};

// A key that a text cannot express (Escape, Return, arrows, a few control keys), with the
// characters the terminal receives for it and the other words people use for it.
struct ToucheNommee {
    QString nom;
    QString octets;
    QStringList alias;

    bool operator==(const ToucheNommee &) const = default;

    static const ToucheNommee &esc();
    static const ToucheNommee &entree();
    static const ToucheNommee &tab();
    static const ToucheNommee &haut();
    static const ToucheNommee &bas();
    static const ToucheNommee &droite();
    static const ToucheNommee &gauche();
    static const ToucheNommee &espace();
    static const ToucheNommee &ctrlC();
    static const ToucheNommee &ctrlD();
    static const ToucheNommee &ctrlZ();
    static const ToucheNommee &ctrlU();
    static const ToucheNommee &ctrlR();

    // The thirteen keys in their fixed order, and their names in the same order.
    static const QList<ToucheNommee> &toutes();
    static const QStringList &noms();

    // The characters of one key word: a key's name or alias (case, accents and the choice
    // of "-", "_" or "+" ignored), or a single printable character sent as it is.
    static std::optional<QString> octetsPour(const QString &mot);

    // The characters of a list of key words separated by spaces, tabs or line feeds; the
    // first word that is no key fails the whole list.
    static std::expected<QString, ToucheInconnue> sequence(const QString &liste);
};
