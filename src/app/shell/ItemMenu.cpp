#include "shell/ItemMenu.h"

#include <QKeySequence>
#include <QVariantList>

QVariantMap ItemMenu::versVariant() const
{
    static const char *genres[] = {"action", "separateur", "etiquette", "sousmenu"};
    QVariantList enfants;
    for (const ItemMenu &i : items)
        enfants << i.versVariant();
    return {
        {QStringLiteral("genre"), QString::fromLatin1(genres[int(genre)])},
        {QStringLiteral("titre"), titre},
        {QStringLiteral("action"), action},
        {QStringLiteral("raccourci"), raccourci},
        {QStringLiteral("touche"), QKeySequence(raccourci).toString(QKeySequence::NativeText)},
        {QStringLiteral("objet"), objet},
        {QStringLiteral("infobulle"), infobulle},
        {QStringLiteral("tag"), tag},
        {QStringLiteral("actif"), actif},
        {QStringLiteral("cochable"), cochable},
        {QStringLiteral("coche"), coche},
        {QStringLiteral("items"), enfants},
        {QStringLiteral("sousMenu"), sousMenu},
    };
}
