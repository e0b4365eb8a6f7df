#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QString>

namespace wxtest {

// The text an item shows, as plain text: a rich text field's own `text` is its markup.
inline QString texteVu(QQuickItem *item)
{
    if (!item)
        return {};
    QString texte;
    if (item->metaObject()->indexOfMethod("getText(int,int)") >= 0 &&
        QMetaObject::invokeMethod(item, "getText", Q_RETURN_ARG(QString, texte), Q_ARG(int, 0),
                                  Q_ARG(int, item->property("length").toInt())))
        return texte;
    return item->property("text").toString();
}

} // namespace wxtest
