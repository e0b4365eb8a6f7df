#include "brains/AmeFichiers.h"

#include "memory/FichierTexte.h"
#include "memory/FrontMatterYAML.h"

#include <QDir>
#include <QFile>

#include <optional>

QString AmeFichiers::soulParDefaut()
{
    return QStringLiteral("You are the crew of a hands-free development environment driven by voice.\n"
                          "A harlener speaks; the crew works. Be terse, factual and useful.\n"
                          "Never invent a result you did not obtain. When something is missing, say it\n"
                          "plainly in one sentence instead of guessing. Prefer doing the smallest\n"
                          "honest thing over describing a big one.");
}

QString AmeFichiers::soul() const
{
    const auto texte = FichierTexte::lireUtf8(racine + QStringLiteral("/SOUL.md"));
    if (!texte)
        return soulParDefaut();
    const QString corps = FrontMatterYAML::parse(*texte).corps;
    return corps.isEmpty() ? soulParDefaut() : corps;
}

QString AmeFichiers::user() const
{
    const auto texte = FichierTexte::lireUtf8(racine + QStringLiteral("/USER.md"));
    return texte ? FrontMatterYAML::parse(*texte).corps : QString();
}

bool AmeFichiers::ajouterAuUser(const QString &fait, const QDateTime &) const
{
    const QString propre = fait.trimmed();
    if (propre.isEmpty())
        return false;
    QDir().mkpath(racine);
    const QString chemin = racine + QStringLiteral("/USER.md");
    QString texte;
    if (QFile::exists(chemin)) {
        const auto lu = FichierTexte::lireUtf8(chemin);
        // A file that cannot be read back is kept rather than replaced by a fresh one.
        if (!lu)
            return false;
        texte = *lu;
    } else {
        texte = QStringLiteral("# USER\n");
    }
    if (!texte.endsWith(u'\n'))
        texte += u'\n';
    texte += QStringLiteral("- ") + propre + u'\n';
    return FichierTexte::ecrireAtomique(chemin, texte);
}
