#pragma once

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

// Workbooks written at test time by Python's zipfile (any part, sound or hostile) and by
// openpyxl (as a spreadsheet program saves them). Debian's own Python: its modules are there.
namespace classeurs {

struct Entree {
    struct Repetition {
        Repetition(QString m, qint64 f, QString av = {}, QString ap = {})
            : motif(std::move(m)), fois(f), avant(std::move(av)), apres(std::move(ap))
        {
        }
        QString motif;
        qint64 fois = 0;
        QString avant, apres;
    };
    Entree(QString n, QString t = {}) : nom(std::move(n)), texte(std::move(t)) {}
    static Entree lienVers(QString n, QString cible)
    {
        Entree e(std::move(n));
        e.lien = std::move(cible);
        return e;
    }
    static Entree repetee(QString n, Repetition r)
    {
        Entree e(std::move(n));
        e.repetition = std::move(r);
        return e;
    }
    static Entree chiffre(QString n, QString t)
    {
        Entree e(std::move(n), std::move(t));
        e.chiffree = true;
        return e;
    }
    static Entree tube(QString n, QString t)
    {
        Entree e(std::move(n), std::move(t));
        e.fifo = true;
        return e;
    }

    QString nom;
    QString texte;
    std::optional<QString> lien;                          // a symbolic-link entry to this path
    std::optional<Repetition> repetition; // a text repeated n times, between two others
    bool chiffree = false;
    bool fifo = false;
};

inline void python(const QStringList &arguments, const QByteArray &entree = {})
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), arguments);
    ASSERT_TRUE(p.waitForStarted());
    p.write(entree);
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

inline void archive(const QString &sortie, const QList<Entree> &entrees)
{
    QJsonArray liste;
    for (const Entree &e : entrees) {
        QJsonObject o{{"nom", e.nom}, {"texte", e.texte}};
        if (e.lien)
            o.insert("lien", *e.lien);
        if (e.repetition)
            o.insert("repetition", QJsonArray{e.repetition->motif, e.repetition->fois, e.repetition->avant,
                                              e.repetition->apres});
        if (e.chiffree)
            o.insert("chiffree", true);
        if (e.fifo)
            o.insert("fifo", true);
        liste.append(o);
    }
    python({wxtest::fixture(QStringLiteral("hold/ecrire-archive.py"))},
           QJsonDocument(QJsonObject{{"sortie", sortie}, {"entrees", liste}}).toJson());
}

// The parts of a workbook whose sheets are given as their <sheetData> content, in order.
inline QList<Entree> classeur(const QList<std::pair<QString, QString>> &feuilles,
                              const std::optional<QString> &partages = std::nullopt,
                              const std::optional<QString> &styles = std::nullopt)
{
    QString sheets, rels;
    QList<Entree> parties;
    for (int i = 0; i < feuilles.size(); ++i) {
        const QString n = QString::number(i + 1);
        sheets += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(feuilles[i].first, n);
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Target=\"worksheets/sheet%1.xml\"/>").arg(n);
        parties.append(Entree(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                              QStringLiteral("<worksheet><sheetData>%1</sheetData></worksheet>").arg(feuilles[i].second)));
    }
    parties.prepend(Entree(QStringLiteral("xl/_rels/workbook.xml.rels"),
                           QStringLiteral("<Relationships>%1</Relationships>").arg(rels)));
    parties.prepend(Entree(QStringLiteral("xl/workbook.xml"),
                           QStringLiteral("<workbook xmlns:r=\"r\"><sheets>%1</sheets></workbook>").arg(sheets)));
    if (partages)
        parties.append(Entree(QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("<sst>%1</sst>").arg(*partages)));
    if (styles)
        parties.append(Entree(QStringLiteral("xl/styles.xml"), *styles));
    return parties;
}

// stock.xlsx as openpyxl saves it: "Stock" with a title, its header on line 3, dates, rich text.
inline void stock(const QString &sortie) { python({wxtest::fixture(QStringLiteral("hold/stock.py")), sortie}); }

} // namespace classeurs
