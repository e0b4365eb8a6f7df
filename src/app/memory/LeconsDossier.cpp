#include "memory/LeconsDossier.h"

#include "memory/FichierTexte.h"
#include "memory/Lecons.h"
#include "memory/Memoire.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QList<Lecon> LeconsDossier::toutes() const
{
    QList<Lecon> lecons;
    QDir d(racine);
    if (!d.exists())
        return lecons;
    const QStringList noms =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &nom : noms) {
        const QFileInfo info(d.filePath(nom));
        if (info.suffix() != u"md")
            continue;
        const auto texte = FichierTexte::lireUtf8(info.filePath());
        if (!texte)
            continue;
        if (auto l = Lecons::parse(*texte, info.completeBaseName(), info.filePath()))
            lecons.append(std::move(*l));
    }
    std::stable_sort(lecons.begin(), lecons.end(), [](const Lecon &a, const Lecon &b) {
        return a.date != b.date ? a.date > b.date : a.id < b.id;
    });
    return lecons;
}

std::optional<Lecon> LeconsDossier::lecon(const QString &id) const
{
    for (Lecon &l : toutes())
        if (l.id == id)
            return std::move(l);
    return std::nullopt;
}

std::expected<QString, QString> LeconsDossier::ecrire(const Lecon &lecon) const
{
    if (!QDir().mkpath(racine))
        return std::unexpected(QStringLiteral("dossier impossible à créer : ") + racine);
    const QString chemin = QDir(racine).filePath(lecon.id + QStringLiteral(".md"));
    if (!FichierTexte::ecrireAtomique(chemin, Lecons::markdown(lecon)))
        return std::unexpected(QStringLiteral("écriture impossible : ") + chemin);
    return chemin;
}

std::expected<Lecon, QString> LeconsDossier::creer(Lecon lecon) const
{
    if (!QDir().mkpath(racine))
        return std::unexpected(QStringLiteral("dossier impossible à créer : ") + racine);
    const QString base = lecon.id;
    for (int n = 2;; ++n) {
        const QString chemin = QDir(racine).filePath(lecon.id + QStringLiteral(".md"));
        bool pris = false;
        if (FichierTexte::creerAtomique(chemin, Lecons::markdown(lecon), &pris)) {
            lecon.chemin = chemin;
            return lecon;
        }
        if (!pris)
            return std::unexpected(QStringLiteral("écriture impossible : ") + chemin);
        lecon.id = base + u'-' + QString::number(n);
    }
}

bool LeconsDossier::editer(const QString &id, const QString &corps) const
{
    auto l = lecon(id);
    if (!l)
        return false;
    l->corps = corps;
    return ecrire(*l).has_value();
}

int Memoire::indexerLecons(const LeconsDossier &dossier)
{
    int ecrits = 0;
    for (const Lecon &l : dossier.toutes()) {
        const auto r = upsert(l.memoireEntry());
        if (r && *r)
            ++ecrits;
    }
    return ecrits;
}
