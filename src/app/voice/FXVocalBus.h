#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The visual side of the voice, carried to the views: what the glowing edge shows, the window
// the words heard so far address, the strokes flying to what a command changed, and the
// confirmation banner's sentence. Holds no timer and draws nothing; main thread only.
class FXVocalBus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int etatBord READ etatBordEntier NOTIFY changed)
    Q_PROPERTY(QString ciblePartielle READ ciblePartielleTexte NOTIFY changed)
    Q_PROPERTY(bool confirmationVisible READ confirmationVisible NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmation READ confirmationTexte NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationCible READ confirmationCible NOTIFY confirmationChanged)
    Q_PROPERTY(bool confirmationAnnulable READ confirmationAnnulable NOTIFY confirmationChanged)
    Q_PROPERTY(QVariantList traits READ traitsPourVue NOTIFY traitsChanged)
public:
    enum class EtatBord { repos, ecoute, parole, nonCompris };
    Q_ENUM(EtatBord)
    enum class SourceTrait { orbeMicro, barreCommande, bordEcran };
    Q_ENUM(SourceTrait)

    struct Trait {
        QUuid id;
        SourceTrait source = SourceTrait::barreCommande;
        QString cible;
        bool inverse = false;
        double delai = 0;
        std::optional<QPointF> centreSecoursMonde;
        bool operator==(const Trait &) const = default;
    };

    struct Confirmation {
        QString texte;
        std::optional<QString> cible;
        bool annulable = false;
        bool operator==(const Confirmation &) const = default;
    };

    using QObject::QObject;

    EtatBord etatBord() const { return etatBord_; }
    void setEtatBord(EtatBord e)
    {
        if (e == etatBord_)
            return;
        etatBord_ = e;
        emit changed();
    }
    const std::optional<QString> &ciblePartielle() const { return ciblePartielle_; }
    void setCiblePartielle(std::optional<QString> c)
    {
        if (c == ciblePartielle_)
            return;
        ciblePartielle_ = std::move(c);
        emit changed();
    }
    const std::optional<Confirmation> &confirmation() const { return confirmation_; }
    void setConfirmation(std::optional<Confirmation> c)
    {
        if (c == confirmation_)
            return;
        confirmation_ = std::move(c);
        emit confirmationChanged();
    }

    const QList<Trait> &traits() const { return traits_; }
    // The stroke layer drops a stroke once it has drawn it.
    Q_INVOKABLE void retirerTrait(const QString &id);

    // Rank of the next forward stroke within the phrase being answered, 0 to 3.
    int rangSequence = 0;

    // Queues strokes; a burst that would leave four or more waiting collapses into one
    // immediate stroke towards the latest target, so fast commands never pile up animations.
    void emettre(const QList<Trait> &nouveaux);

    // The trace line of one stroke, as written to standard error under WX_TRACE_FX=1.
    static QString ligneTrace(const Trait &trait);
    static QString nomSource(SourceTrait source);

    int etatBordEntier() const { return int(etatBord_); }
    QString ciblePartielleTexte() const { return ciblePartielle_.value_or(QString()); }
    bool confirmationVisible() const { return confirmation_.has_value(); }
    QString confirmationTexte() const { return confirmation_ ? confirmation_->texte : QString(); }
    QString confirmationCible() const { return confirmation_ ? confirmation_->cible.value_or(QString()) : QString(); }
    bool confirmationAnnulable() const { return confirmation_ && confirmation_->annulable; }
    QVariantList traitsPourVue() const;

signals:
    void changed();
    void confirmationChanged();
    void traitsChanged();

private:
    EtatBord etatBord_ = EtatBord::repos;
    std::optional<QString> ciblePartielle_;
    std::optional<Confirmation> confirmation_;
    QList<Trait> traits_;
};
