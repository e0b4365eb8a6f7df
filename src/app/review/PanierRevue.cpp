#include "review/PanierRevue.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <algorithm>

QString toRaw(EtatCommentaire etat)
{
    switch (etat) {
    case EtatCommentaire::pose:
        return QStringLiteral("pose");
    case EtatCommentaire::envoye:
        return QStringLiteral("envoye");
    case EtatCommentaire::resolu:
        return QStringLiteral("resolu");
    }
    return QString();
}

template <> std::optional<EtatCommentaire> fromRaw<EtatCommentaire>(const QString &raw)
{
    for (const EtatCommentaire e : {EtatCommentaire::pose, EtatCommentaire::envoye, EtatCommentaire::resolu})
        if (toRaw(e) == raw)
            return e;
    return std::nullopt;
}

QString libelle(EtatCommentaire etat)
{
    switch (etat) {
    case EtatCommentaire::pose:
        return L(QStringLiteral("à envoyer"));
    case EtatCommentaire::envoye:
        return L(QStringLiteral("envoyé"));
    case EtatCommentaire::resolu:
        return L(QStringLiteral("résolu"));
    }
    return QString();
}

QString libelle(GenreFichierDiff genre)
{
    // The kit's raw values are the French labels.
    return L(toRaw(genre));
}

QString mention(CoteLigne cote)
{
    return cote == CoteLigne::ancienne ? L(QStringLiteral("ligne supprimée")) : QString();
}

namespace {

// Code point order, canonically equivalent spellings equal.
int comparerTextes(const QString &a, const QString &b)
{
    const QList<uint> x = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.normalized(QString::NormalizationForm_C).toUcs4();
    const auto [ix, iy] = std::mismatch(x.cbegin(), x.cend(), y.cbegin(), y.cend());
    if (ix == x.cend())
        return iy == y.cend() ? 0 : -1;
    if (iy == y.cend())
        return 1;
    return *ix < *iy ? -1 : 1;
}

CommentaireRevue *trouver(QList<CommentaireRevue> &commentaires, const QString &id)
{
    for (CommentaireRevue &c : commentaires)
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace

QString PanierRevue::citer(const QString &texte)
{
    return Graphemes::tronquer(Pliage::rognerEspacesTabs(texte), longueurCitation);
}

QList<CommentaireRevue> PanierRevue::trier(QList<CommentaireRevue> commentaires)
{
    std::stable_sort(commentaires.begin(), commentaires.end(),
                     [](const CommentaireRevue &a, const CommentaireRevue &b) {
                         if (const int f = comparerTextes(a.fichier, b.fichier))
                             return f < 0;
                         if (a.ligne != b.ligne)
                             return a.ligne < b.ligne;
                         if (a.pose != b.pose)
                             return a.pose < b.pose;
                         return comparerTextes(a.id, b.id) < 0;
                     });
    return commentaires;
}

QList<CommentaireRevue> PanierRevue::aEnvoyer() const
{
    QList<CommentaireRevue> lot;
    for (const CommentaireRevue &c : commentaires)
        if (c.etat == EtatCommentaire::pose)
            lot.append(c);
    return trier(lot);
}

qsizetype PanierRevue::compteAEnvoyer() const
{
    return std::count_if(commentaires.cbegin(), commentaires.cend(),
                         [](const CommentaireRevue &c) { return c.etat == EtatCommentaire::pose; });
}

QList<CommentaireRevue> PanierRevue::a(const QString &fichier, qint64 ligne, CoteLigne cote) const
{
    QList<CommentaireRevue> lot;
    for (const CommentaireRevue &c : commentaires)
        if (c.fichier == fichier && c.ligne == ligne && c.cote == cote)
            lot.append(c);
    return trier(lot);
}

bool PanierRevue::ajouter(CommentaireRevue commentaire)
{
    commentaire.texte = commentaire.texte.trimmed();
    if (commentaire.texte.isEmpty() || commentaires.size() >= capacite)
        return false;
    commentaire.citation = citer(commentaire.citation);
    commentaires.append(std::move(commentaire));
    return true;
}

bool PanierRevue::modifier(const QString &id, const QString &texte)
{
    CommentaireRevue *c = trouver(commentaires, id);
    const QString propre = texte.trimmed();
    if (!c || c->etat != EtatCommentaire::pose || propre.isEmpty())
        return false;
    c->texte = propre;
    return true;
}

bool PanierRevue::supprimer(const QString &id)
{
    const CommentaireRevue *c = trouver(commentaires, id);
    if (!c || c->etat != EtatCommentaire::pose)
        return false;
    commentaires.removeIf([&](const CommentaireRevue &x) { return x.id == id; });
    return true;
}

void PanierRevue::marquerEnvoyes(const QStringList &ids)
{
    for (CommentaireRevue &c : commentaires)
        if (ids.contains(c.id))
            c.etat = EtatCommentaire::envoye;
}

bool PanierRevue::rouvrir(const QString &id)
{
    CommentaireRevue *c = trouver(commentaires, id);
    if (!c || c->etat == EtatCommentaire::pose)
        return false;
    c->etat = EtatCommentaire::pose;
    return true;
}

bool PanierRevue::resoudre(const QString &id)
{
    CommentaireRevue *c = trouver(commentaires, id);
    if (!c || c->etat == EtatCommentaire::resolu)
        return false;
    c->etat = EtatCommentaire::resolu;
    return true;
}
