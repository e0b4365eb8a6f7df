#pragma once

#include <QObject>
#include <QVariant>

// The settings pages' road to the user defaults: a page reads a key with `lire` inside a
// binding that also reads `revision`, so every write made here redraws whatever shows it.
class DefautsReglages : public QObject {
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY changee)
public:
    static DefautsReglages &partage();

    int revision() const { return m_revision; }
    // The stored value, or `defaut` when the key was never written.
    Q_INVOKABLE QVariant lire(const QString &cle, const QVariant &defaut = {}) const;
    // Stored at once; an undefined value removes the key.
    Q_INVOKABLE void ecrire(const QString &cle, const QVariant &valeur);
    // For writers outside the pages (a menu, the voice) whose change a shown page must follow.
    Q_INVOKABLE void relire();

signals:
    void changee(const QString &cle);

private:
    explicit DefautsReglages(QObject *parent = nullptr) : QObject(parent) {}
    int m_revision = 0;
};
