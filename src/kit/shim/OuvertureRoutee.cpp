#include "kit/shim/OuvertureRoutee.h"

#include "kit/transfer/BecqueeRetour.h"

#include <QUrl>

namespace OuvertureRoutee {

namespace {

QString rogner(const QString &texte)
{
    return texte.trimmed();
}

// Inside the script's double quotes these four characters would still be expanded by the
// shell, and a "}" would end the ${HARLUNECTL:-…} default early; a client path holding
// one must stay a plain path.
QString echapperGuillemetsDoubles(const QString &texte)
{
    QString sortie;
    sortie.reserve(texte.size());
    for (const QChar c : texte) {
        if (c == u'\\' || c == u'"' || c == u'$' || c == u'`' || c == u'}')
            sortie += u'\\';
        sortie += c;
    }
    return sortie;
}

bool estCaractereDeSchema(QChar c)
{
    return c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.';
}

} // namespace

QString script(const QString &ctl)
{
    const QString systeme = QString::fromLatin1(openSysteme);
    return QStringLiteral("#!/bin/sh\n"
                          "# Harlune — `open` routé vers le cockpit (OuvertureRoutee).\n"
                          "# Ce qui se rend dans un navigateur reste sur le plateau ; TOUT le reste\n"
                          "# part à `%1`, à l'identique. Pour couper : HARLUNE_OPEN_ROUTAGE=0.\n"
                          "HRL_CTL=\"${HARLUNECTL:-%2}\"\n"
                          "if [ \"$HARLUNE_OPEN_ROUTAGE\" != \"0\" ] && [ -x \"$HRL_CTL\" ]; then\n"
                          "  exec \"$HRL_CTL\" ouvrir --cwd \"$PWD\" -- \"$@\"\n"
                          "fi\n"
                          "exec %1 \"$@\"")
        .arg(systeme, echapperGuillemetsDoubles(ctl));
}

std::optional<QString> decision(const QStringList &arguments, const QString &cwd, const QString &accueil)
{
    QStringList operandes;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            continue;
        if (argument.startsWith(u'-'))
            return std::nullopt;
        operandes << argument;
    }
    if (operandes.size() != 1)
        return std::nullopt;
    const QString cible = rogner(operandes.front());
    if (cible.isEmpty())
        return std::nullopt;
    const QString minuscule = cible.toLower();
    if (minuscule.startsWith(QLatin1String("http://")) || minuscule.startsWith(QLatin1String("https://")))
        return cible;
    const std::optional<QString> local = cheminLocal(cible);
    if (!local)
        return std::nullopt;
    const QString chemin = absolu(*local, cwd, accueil);
    if (!BecqueeRetour::seRendDansNavigateur(chemin))
        return std::nullopt;
    return chemin;
}

std::optional<QString> cheminLocal(const QString &argument)
{
    const QString texte = rogner(argument);
    if (texte.isEmpty())
        return std::nullopt;
    if (texte.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
        const QUrl url(texte, QUrl::StrictMode);
        if (url.isValid())
            return url.path(QUrl::FullyDecoded);
        return texte.mid(7);
    }
    const qsizetype deuxPoints = texte.indexOf(u':');
    if (deuxPoints >= 2) {
        const QStringView schema = QStringView(texte).left(deuxPoints);
        if (std::all_of(schema.begin(), schema.end(), estCaractereDeSchema))
            return std::nullopt;
    }
    return texte;
}

QString absolu(const QString &chemin, const QString &cwd, const QString &accueil)
{
    const QString resultat = BecqueeRetour::developperTilde(chemin, accueil);
    if (resultat.startsWith(u'/'))
        return resultat;
    if (cwd.isEmpty())
        return resultat;
    // Checked before the trailing "/" goes, so that the root folder's files stay "/name".
    QString dossier = cwd;
    if (dossier.endsWith(u'/'))
        dossier.chop(1);
    return dossier + u'/' + resultat;
}

} // namespace OuvertureRoutee
