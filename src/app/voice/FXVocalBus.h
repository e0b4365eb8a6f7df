#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the glowing edge of the screen and the voice prompts show; written by the voice engine,
// read by the views.
class FXVocalBus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int etatBord READ etatBordEntier NOTIFY changed)
    Q_PROPERTY(QString ciblePartielle READ ciblePartielleTexte NOTIFY changed)
    Q_PROPERTY(QString confirmation READ confirmationTexte NOTIFY changed)
public:
    enum class EtatBord { repos, ecoute, parole, nonCompris };
    Q_ENUM(EtatBord)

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
    const std::optional<QString> &confirmation() const { return confirmation_; }
    void setConfirmation(std::optional<QString> c)
    {
        if (c == confirmation_)
            return;
        confirmation_ = std::move(c);
        emit changed();
    }

    int etatBordEntier() const { return int(etatBord_); }
    QString ciblePartielleTexte() const { return ciblePartielle_.value_or(QString()); }
    QString confirmationTexte() const { return confirmation_.value_or(QString()); }

signals:
    void changed();

private:
    EtatBord etatBord_ = EtatBord::repos;
    std::optional<QString> ciblePartielle_;
    std::optional<QString> confirmation_;
};
