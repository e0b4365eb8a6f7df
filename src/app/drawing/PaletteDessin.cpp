#include "drawing/PaletteDessin.h"

namespace PaletteDessin {

QStringList couleurs()
{
    return {QStringLiteral("#d8b45a"), QStringLiteral("#e8e0cc"), QStringLiteral("#7d9fc4"),
            QStringLiteral("#c47d6d"), QStringLiteral("#8fb4bd"), QStringLiteral("#c78fa4")};
}

QStringList couleursEtendues()
{
    static const char *const hex[] = {"#f3eee2", "#d8b45a", "#b88a2e", "#8e6b23", "#6b4d19", "#352718",
                                      "#c47d6d", "#a84f43", "#7f3433", "#c78fa4", "#a45f7c", "#743d59",
                                      "#8fb4bd", "#5c8997", "#35616f", "#7d9fc4", "#506e9e", "#30466d",
                                      "#e8e0cc", "#b7b1a3", "#79756e", "#3e3b38", "#24252a", "#101114"};
    QStringList l;
    for (const char *h : hex)
        l.append(QString::fromLatin1(h));
    return l;
}

QList<double> epaisseurs() { return {1.5, 2.5, 4.5}; }

QColor couleur(const QString &texte)
{
    qsizetype debut = 0, fin = texte.size();
    const auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (debut < fin && blanc(texte[debut]))
        ++debut;
    while (fin > debut && blanc(texte[fin - 1]))
        --fin;
    QStringView v = QStringView(texte).mid(debut, fin - debut);
    if (v.startsWith(QLatin1Char('#')))
        v = v.mid(1);
    if (v.size() != 6)
        return Qt::white;
    for (QChar c : v)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return Qt::white;
    bool ok = false;
    const uint rgb = v.toUInt(&ok, 16);
    return ok ? QColor::fromRgb(QRgb(0xff000000u | rgb)) : QColor(Qt::white);
}

} // namespace PaletteDessin
