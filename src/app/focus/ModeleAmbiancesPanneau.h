#pragma once

#include <QHash>
#include <QObject>
#include <QVariantList>

// The ambiances settings panel: the user gives each ambiance its own music, a link or search
// words, saved keystroke by keystroke. Choosing a preset only picks whose music is edited.
class ModeleAmbiancesPanneau : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
    Q_PROPERTY(QString choisie READ choisie WRITE choisir NOTIFY changed)
    Q_PROPERTY(QString texte READ texte NOTIFY changed)
    Q_PROPERTY(QString origine READ origine NOTIFY changed)
    Q_PROPERTY(bool defautVisible READ defautVisible NOTIFY changed)
public:
    explicit ModeleAmbiancesPanneau(QObject *parent = nullptr);

    QVariantList presets() const;
    // The preset shown: the chosen id, else the first.
    QString choisie() const;
    void choisir(const QString &id);
    QString texte() const;
    QString origine() const;
    bool defautVisible() const;

    Q_INVOKABLE void editer(const QString &texte);
    // "Défaut": the user's choice goes, the preset's own music comes back.
    Q_INVOKABLE void defaut();

signals:
    void changed();

private:
    QString m_choisie = QStringLiteral("sprint");
    QHash<QString, QString> m_saisies;
};
