#include "app/door/EtiquettesCalcul.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

namespace EtiquettesCalcul {

QString cle(const QString &nom)
{
    return Graphemes::debut(Pliage::plier(nom).toLower().trimmed(), cleMax);
}

QMap<QString, QString> poser(QMap<QString, QString> table, const QString &nom, const QString &cible)
{
    const QString k = cle(nom);
    const QString c = cible.trimmed();
    if (!k.isEmpty() && !c.isEmpty())
        table.insert(k, c);
    return table;
}

QMap<QString, QString> purger(const QMap<QString, QString> &table, const QSet<QString> &vivants)
{
    QMap<QString, QString> gardees;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (vivants.contains(it.value()))
            gardees.insert(it.key(), it.value());
    return gardees;
}

QString texteNet(const QString &texte)
{
    const QString net = texte.trimmed();
    if (Graphemes::compter(net) <= noteMax)
        return net;
    QString coupe = Graphemes::debut(net, noteMax);
    while (!coupe.isEmpty() && coupe.back().isSpace())
        coupe.chop(1);
    return coupe + QStringLiteral("…");
}

} // namespace EtiquettesCalcul
