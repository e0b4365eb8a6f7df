#pragma once

#include "shell/Crochet.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The heads-up layer: the toast on screen, the armed undo of a confirmation and the card
// under the keyboard's gaze.
class HudStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString toast READ toastTexte NOTIFY toastChanged)
    Q_PROPERTY(bool toastVisible READ toastVisible NOTIFY toastChanged)
    // The toast tells a refusal or a failure: drawn with the warning's mark and colour.
    Q_PROPERTY(bool toastEchec READ toastEchec NOTIFY toastChanged)
    Q_PROPERTY(QString toastUndoLabel READ toastUndoLabelTexte NOTIFY toastUndoLabelChanged)
    Q_PROPERTY(QString focusedCardId READ focusedCardIdTexte NOTIFY focusedCardIdChanged)
    // What the screen reader reads: the last announcement, as the name of an alert that each
    // announcement hides and shows again, so that the same text twice is read twice.
    Q_PROPERTY(QString annonceLue READ annonceLue NOTIFY annonceLueChanged)
    Q_PROPERTY(bool annonceMontree READ annonceMontree NOTIFY annonceMontreeChanged)
public:
    explicit HudStore(QObject *parent = nullptr) : QObject(parent)
    {
        connect(this, &HudStore::annonce, this, &HudStore::lire);
    }

    std::optional<QString> toast() const { return texte; }
    void setToast(std::optional<QString> valeur, bool echecValeur = false)
    {
        if (valeur == texte && echecValeur == echec)
            return;
        texte = std::move(valeur);
        echec = echecValeur;
        emit toastChanged();
    }
    bool toastEchec() const { return echec; }

    std::optional<QString> toastUndoLabel() const { return etiquetteAnnuler; }
    void setToastUndoLabel(std::optional<QString> valeur)
    {
        if (valeur == etiquetteAnnuler)
            return;
        etiquetteAnnuler = std::move(valeur);
        emit toastUndoLabelChanged();
    }

    std::optional<QString> focusedCardId() const { return focus; }
    void setFocusedCardId(std::optional<QString> valeur)
    {
        if (valeur == focus)
            return;
        focus = std::move(valeur);
        emit focusedCardIdChanged();
    }

    const QString &annonceLue() const { return m_annonceLue; }
    bool annonceMontree() const { return m_annonceMontree; }
    // The last announcement once more: one made before the window showed was read by no one.
    void relireAnnonce()
    {
        if (!m_annonceLue.isEmpty())
            lire(m_annonceLue);
    }

    // Set while an undo toast is armed; an ordinary toast never replaces it.
    Crochet<void()> toastUndo{"HudStore::toastUndo"};
    // Bumped by every toast shown and every confirmation: a timed clearing clears only its own.
    qint64 toastSeq = 0;

signals:
    void toastChanged();
    void toastUndoLabelChanged();
    void focusedCardIdChanged();
    // A message for screen readers, posted with each toast.
    void annonce(const QString &texte);
    void annonceLueChanged();
    void annonceMontreeChanged();

private:
    void lire(const QString &texte)
    {
        if (texte.isEmpty())
            return;
        setAnnonceMontree(false);
        if (texte != m_annonceLue) {
            m_annonceLue = texte;
            emit annonceLueChanged();
        }
        setAnnonceMontree(true);
    }
    void setAnnonceMontree(bool montree)
    {
        if (montree == m_annonceMontree)
            return;
        m_annonceMontree = montree;
        emit annonceMontreeChanged();
    }

    QString toastTexte() const { return texte.value_or(QString()); }
    bool toastVisible() const { return texte.has_value(); }
    bool echec = false;
    QString toastUndoLabelTexte() const { return etiquetteAnnuler.value_or(QString()); }
    QString focusedCardIdTexte() const { return focus.value_or(QString()); }

    std::optional<QString> texte;
    std::optional<QString> etiquetteAnnuler;
    std::optional<QString> focus;
    QString m_annonceLue;
    bool m_annonceMontree = false;
};
