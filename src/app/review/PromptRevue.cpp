#include "review/PromptRevue.h"

#include "shell/Traduction.h"

namespace PromptRevue {

QString preambule(qsizetype commentaires, qsizetype fichiers)
{
    const QString phraseCommentaires = commentaires == 1
                                           ? L(QStringLiteral("1 commentaire"))
                                           : Lf(QStringLiteral("%lld commentaires"), qint64(commentaires));
    const QString phraseFichiers =
        fichiers == 1 ? L(QStringLiteral("1 fichier")) : Lf(QStringLiteral("%lld fichiers"), qint64(fichiers));
    return Lf(QStringLiteral("Revue de code — %@ sur %@."), phraseCommentaires, phraseFichiers) + u'\n' +
           L(QStringLiteral("Reprends chaque point ci-dessous, dans l'ordre. Ne touche à rien d'autre. Si un point "
                            "te paraît faux ou ambigu, dis-le au lieu de deviner."));
}

QString point(const CommentaireRevue &commentaire)
{
    QString texte = QStringLiteral("- ") + commentaire.fichier + u':' + QString::number(commentaire.ligne);
    if (const QString m = mention(commentaire.cote); !m.isEmpty())
        texte += QStringLiteral(" (") + m + u')';
    texte += u'\n';
    if (!commentaire.citation.isEmpty())
        texte += QStringLiteral("  > ") + commentaire.citation + u'\n';
    for (const QString &morceau : commentaire.texte.split(u'\n'))
        texte += QStringLiteral("  ") + morceau + u'\n';
    return texte;
}

QString construire(const QList<CommentaireRevue> &lot)
{
    if (lot.isEmpty())
        return QString();
    const QList<CommentaireRevue> tries = PanierRevue::trier(lot);
    QStringList fichiers;
    for (const CommentaireRevue &c : tries)
        if (!fichiers.contains(c.fichier))
            fichiers.append(c.fichier);
    QString prompt = preambule(tries.size(), fichiers.size());
    for (const QString &fichier : fichiers) {
        prompt += QStringLiteral("\n## ") + fichier + u'\n';
        for (const CommentaireRevue &c : tries)
            if (c.fichier == fichier)
                prompt += u'\n' + point(c);
    }
    return prompt;
}

QString libelleEnvoi(qsizetype compte, const QString &agent)
{
    if (compte == 1)
        return Lf(QStringLiteral("Envoyer 1 commentaire à %@"), agent);
    return Lf(QStringLiteral("Envoyer %lld commentaires à %@"), qint64(compte), agent);
}

} // namespace PromptRevue

namespace NavigationRevue {

std::optional<QString> voisin(const std::optional<QString> &de, const QStringList &dans, qsizetype pas)
{
    if (dans.isEmpty())
        return std::nullopt;
    const qsizetype i = de ? dans.indexOf(*de) : -1;
    if (i < 0)
        return dans.first();
    const qsizetype cible = i + pas;
    if (cible < 0 || cible >= dans.size())
        return std::nullopt;
    return dans.at(cible);
}

} // namespace NavigationRevue
