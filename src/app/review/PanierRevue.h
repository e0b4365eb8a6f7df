#pragma once

#include "kit/git/FichierDiff.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Where a review comment stands: waiting to be sent, delivered to its basket's agent, or
// closed by the user.
enum class EtatCommentaire { pose, envoye, resolu };

QString toRaw(EtatCommentaire etat);
template <> std::optional<EtatCommentaire> fromRaw<EtatCommentaire>(const QString &raw);

// Display labels, looked up in the catalogue.
QString libelle(EtatCommentaire etat);
QString libelle(GenreFichierDiff genre);
// What a comment on that side says after its line number: nothing for the new side.
QString mention(CoteLigne cote);

// One comment left on a line of a file's diff.
struct CommentaireRevue {
    QString id;
    QString fichier; // relative to the agent's folder, absolute when outside it
    qint64 ligne = 0;
    CoteLigne cote = CoteLigne::nouvelle;
    QString citation;
    QString texte;
    EtatCommentaire etat = EtatCommentaire::pose;
    QDateTime pose;

    bool operator==(const CommentaireRevue &) const = default;
};

// The comments of one agent, in the order they were written; at most `capacite` of them,
// whatever their states.
struct PanierRevue {
    static constexpr qsizetype capacite = 100;
    static constexpr qsizetype longueurCitation = 200;

    QList<CommentaireRevue> commentaires;

    bool operator==(const PanierRevue &) const = default;

    QList<CommentaireRevue> aEnvoyer() const;
    qsizetype compteAEnvoyer() const;
    QList<CommentaireRevue> a(const QString &fichier, qint64 ligne, CoteLigne cote) const;
    // By file, then line, then time written, then id; the side plays no part.
    static QList<CommentaireRevue> trier(QList<CommentaireRevue> commentaires);

    bool ajouter(CommentaireRevue commentaire);
    bool modifier(const QString &id, const QString &texte);
    bool supprimer(const QString &id);
    void marquerEnvoyes(const QStringList &ids);
    bool rouvrir(const QString &id);
    bool resoudre(const QString &id);

    // A line's text as a comment quotes it: spaces and tabs trimmed, cut past 200 characters.
    static QString citer(const QString &texte);
};
