#pragma once

#include "transcripts/BlocsConversation.h"
#include "transcripts/EvenementRollout.h"

#include <QAbstractListModel>
#include <QHash>

#include <limits>

class MorceauxReponse;

// The blocks of a conversation as a list model, one row per block, keyed by block id. Bounded,
// it keeps the newest blocks only and counts the older ones it let go.
class ModeleBlocs : public QAbstractListModel {
    Q_OBJECT
    // The colour of inline code in answers (the palette's, set by the view).
    Q_PROPERTY(QString couleurCode READ couleurCode WRITE setCouleurCode NOTIFY couleurCodeChanged)
    Q_PROPERTY(qint64 omis READ omis NOTIFY omisChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        GenreRole,
        TexteRole,
        OutilsRole,
        TitreRole,
        VerdictRole,
        ReponseRole, // an answer's or a thought's sections (a `MorceauxReponse`), as the views draw them
        ResumeRole,  // a reasoning's one-line summary
        RequeteRole, // a permission's request id
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<BlocACP::Bloc> &blocs() const { return m_blocs; }
    QString couleurCode() const { return m_couleurCode; }
    // The answers already shown are drawn again in it.
    void setCouleurCode(const QString &couleur);
    // The last block, one added in an open batch included; none when empty.
    const BlocACP::Bloc *dernier() const;
    void vider();
    void ajouter(const BlocACP::Bloc &bloc);
    // A block replaced by its grown or decided form (same id).
    void remplacerDernier(const BlocACP::Bloc &bloc);
    void remplacer(qsizetype rang, const BlocACP::Bloc &bloc);
    // Blocks added from `ouvrirLot` to `fermerLot` reach the views as one insertion, with
    // their last form.
    void ouvrirLot() { m_lot = true; }
    void fermerLot();
    // At most `blocs` blocks and `caracteres` characters of text (the newest block is kept
    // whatever its size); unbounded until set.
    void borner(qsizetype blocs, qsizetype caracteres);
    // The older blocks let go since the list was last emptied, and the line that says so (empty
    // when none).
    qint64 omis() const { return m_omis; }
    QString plusAnciens() const;
    // The block an event of a transcript makes: the user's lines and the answers a block each,
    // thoughts and tool calls gathered into the reasoning block they follow; `prochainId` is
    // the last id given. The other events leave the list as it is.
    void plier(const EvenementRollout::Evenement &evenement, int &prochainId);

signals:
    void couleurCodeChanged();
    void omisChanged();

private:
    static qsizetype poids(const BlocACP::Bloc &bloc);
    // The sections of an answer or of a reasoning's thought that the views asked for, kept with
    // its text as it grows.
    MorceauxReponse *morceaux(const BlocACP::Bloc &bloc) const;
    void oublierMorceaux(const BlocACP::Bloc &bloc);
    // Lets go of the oldest blocks past the bounds, the open batch's included.
    void elaguer();

    QList<BlocACP::Bloc> m_blocs;
    QList<BlocACP::Bloc> m_lotEnCours;
    bool m_lot = false;
    qsizetype m_blocsMax = std::numeric_limits<qsizetype>::max();
    qsizetype m_caracteresMax = std::numeric_limits<qsizetype>::max();
    // The characters of the blocks held, shown and in the open batch.
    qsizetype m_poids = 0;
    qint64 m_omis = 0;
    QString m_couleurCode = QStringLiteral("#e0913a");
    mutable QHash<int, MorceauxReponse *> m_morceaux;
};
