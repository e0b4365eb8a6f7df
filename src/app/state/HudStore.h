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
    Q_PROPERTY(QString toastUndoLabel READ toastUndoLabelTexte NOTIFY toastUndoLabelChanged)
    Q_PROPERTY(QString focusedCardId READ focusedCardIdTexte NOTIFY focusedCardIdChanged)
public:
    using QObject::QObject;

    std::optional<QString> toast() const { return texte; }
    void setToast(std::optional<QString> valeur)
    {
        if (valeur == texte)
            return;
        texte = std::move(valeur);
        emit toastChanged();
    }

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

private:
    QString toastTexte() const { return texte.value_or(QString()); }
    bool toastVisible() const { return texte.has_value(); }
    QString toastUndoLabelTexte() const { return etiquetteAnnuler.value_or(QString()); }
    QString focusedCardIdTexte() const { return focus.value_or(QString()); }

    std::optional<QString> texte;
    std::optional<QString> etiquetteAnnuler;
    std::optional<QString> focus;
};
