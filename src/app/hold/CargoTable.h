#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One sheet of a hold workbook: named columns over rows of text cells. A row is never wider
// than the columns, and may be shorter: the cells it lacks are empty. Cells keep the text as
// read.
struct CargoTable {
    QString fichier;            // the file's name in the hold folder, extension included
    QString feuille;            // the sheet's name; empty for a CSV file
    QStringList colonnes;       // never blank
    QList<QStringList> lignes;  // body rows, below the header row, each as long as written
    QString sourceURL;          // absolute path of the file read (a link's target)
    int headerRowIndex = -1;    // among the sheet's rows; -1 when no header row was found
    bool operator==(const CargoTable &) const = default;
};

// One workbook of the hold folder.
struct CargoFile {
    QString url;                // absolute path: a link's resolved target, or the link when broken
    QString displayName;        // the entry's own name in the folder (the link's name for a link)
    QList<CargoTable> tables;
    QDateTime modified = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    bool isAlias = false;       // the entry is a symbolic link to a workbook kept elsewhere
    bool aliasBroken = false;   // the link's target is gone; no tables then
    bool operator==(const CargoFile &) const = default;
};
