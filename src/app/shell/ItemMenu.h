#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One entry of the menu bar as the view draws it. `action` names a MenuActions verb, or a
// "cadre:" command the view carries out itself (about, quit, edit commands, window commands).
struct ItemMenu
{
    enum class Genre { Action, Separateur, Etiquette, SousMenu };

    Genre genre = Genre::Action;
    QString titre{};
    QString action{};
    QString raccourci{}; // portable key sequence text, "Ctrl+Shift+L"
    QString objet{};     // represented object handed to the action
    QString infobulle{};
    int tag = 0;
    bool actif = true;
    bool cochable = false;
    bool coche = false;
    QList<ItemMenu> items{}; // content of a submenu
    QString sousMenu{};      // internal title of a submenu filled when it opens

    bool operator==(const ItemMenu &) const = default;

    QVariantMap versVariant() const;

    static ItemMenu separateur() { return {.genre = Genre::Separateur}; }
};

struct MenuBarre
{
    QString id;
    QString titre{};
    bool operator==(const MenuBarre &) const = default;
};
