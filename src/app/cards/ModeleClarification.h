#pragma once

#include "aviary/ClarifyForm.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class AppState;

// The clarification form that waits for answers, as its card shows it, and what the card's
// answers make of it. The card keeps its own answers (texts and picks by field id) and asks
// here whether they fill the form.
class ModeleClarification : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool present READ present NOTIFY formeChanged)
    Q_PROPERTY(QString titre READ titre NOTIFY formeChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY formeChanged)
    Q_PROPERTY(QString libelleValider READ libelleValider NOTIFY formeChanged)
    // Per field: {id, label, texte (bool), multiligne, prefill, options (displays), selection}.
    Q_PROPERTY(QVariantList champs READ champs NOTIFY formeChanged)
public:
    explicit ModeleClarification(QObject *parent = nullptr);

    QObject *app() const;
    void setApp(QObject *app);

    bool present() const;
    QString titre() const;
    // The question that led to the form, else its title.
    QString prompt() const;
    QString libelleValider() const;
    QVariantList champs() const;

    // The sentence the answers make, "" when the form cannot be sent as it stands.
    Q_INVOKABLE QString reponse(const QVariantMap &texts, const QVariantMap &picks) const;

    // What the waiting stack hands the card: the answer and the abandon.
    Q_INVOKABLE void soumettre(const QString &reponse);

    // One field as the field editor reads it (the picker's option values under "valeurs").
    static QVariantMap enVariant(const ClarifyForm::Field &champ);
    // The sentence the editor's two maps make of a template, "" when they cannot fill it.
    static QString remplir(const QString &modele, const QList<ClarifyForm::Field> &champs, const QVariantMap &texts,
                           const QVariantMap &picks);
    Q_INVOKABLE void annuler();

signals:
    void appChanged();
    void formeChanged();

private:
    QPointer<AppState> m_app;
    QMetaObject::Connection m_lien;
};
