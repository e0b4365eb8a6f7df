#include "files/ArbreDisque.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace ArbreDisque {

const QSet<QString> &ignores()
{
    static const QSet<QString> noms{QStringLiteral(".git"),      QStringLiteral(".build"),
                                    QStringLiteral("node_modules"), QStringLiteral(".DS_Store"),
                                    QStringLiteral(".svn"),      QStringLiteral("DerivedData"),
                                    QStringLiteral(".venv"),     QStringLiteral("__pycache__")};
    return noms;
}

QList<EntreeDisque> lister(const QString &dossier, qsizetype max)
{
    QList<EntreeDisque> entrees;
    // The iterator reads names as the system gives them, so a huge folder stops at `max`.
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext() && entrees.size() < max) {
        it.next();
        const QString nom = it.fileName();
        if (ignores().contains(nom) || nom.startsWith(u'.'))
            continue;
        const QString chemin = QDir(dossier).filePath(nom);
        const QFileInfo info(chemin); // follows links: a dangling one does not exist
        if (!info.exists())
            continue;
        entrees.append({.chemin = chemin, .nom = nom, .dossier = info.isDir()});
    }
    return trier(std::move(entrees));
}

QList<EntreeDisque> trier(QList<EntreeDisque> entrees)
{
    // Under the C locale the collator compares plain code units; a file browser's order is
    // the same in every language for names like these.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collateur(locale);
    collateur.setNumericMode(true);
    collateur.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entrees.begin(), entrees.end(), [&collateur](const EntreeDisque &a, const EntreeDisque &b) {
        if (a.dossier != b.dossier)
            return a.dossier;
        return collateur.compare(a.nom, b.nom) < 0;
    });
    return entrees;
}

} // namespace ArbreDisque
