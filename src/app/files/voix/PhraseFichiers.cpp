#include "files/voix/PhraseFichiers.h"

#include "shell/Traduction.h"

namespace PhraseFichiers {

QString liste(const QStringList &parties)
{
    if (parties.isEmpty())
        return {};
    if (parties.size() == 1)
        return parties.first();
    return parties.first(parties.size() - 1).join(QStringLiteral(", ")) + L(QStringLiteral(" et ")) + parties.last();
}

QString enonce(const QString &nom, const Comptes &comptes, qint64 yeux, bool sansReleve)
{
    const qint64 lus = comptes.saitLire ? comptes.lus : 0;
    if (comptes.modifies + comptes.neufs + lus < 1)
        return sansReleve ? Lf(QStringLiteral("Je n'ai pas pu voir ce que %@ a touché : git n'a pas pu relever son dossier."), nom)
                          : Lf(QStringLiteral("%@ n'a rien touché pour l'instant."), nom);
    const auto partie = [](qint64 n, const char *un, const char *plusieurs) {
        return n == 1 ? L(QString::fromUtf8(un)) : Lf(QString::fromUtf8(plusieurs), qlonglong(n));
    };
    QStringList parties;
    if (comptes.modifies > 0)
        parties << partie(comptes.modifies, "modifié un fichier", "modifié %lld fichiers");
    if (comptes.neufs > 0)
        parties << partie(comptes.neufs, "créé un fichier", "créé %lld fichiers");
    if (lus > 0)
        parties << partie(lus, "lu un fichier", "lu %lld fichiers");
    QString phrase = Lf(QStringLiteral("%@ a %@"), nom, liste(parties));
    if (yeux == 1)
        phrase += L(QStringLiteral(", un mérite vos yeux"));
    else if (yeux > 1)
        phrase += Lf(QStringLiteral(", %lld méritent vos yeux"), qlonglong(yeux));
    return phrase + u'.';
}

} // namespace PhraseFichiers
