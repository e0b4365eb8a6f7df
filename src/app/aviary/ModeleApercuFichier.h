#pragma once

#include "aviary/ContenuApercu.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

Q_DECLARE_METATYPE(ContenuApercu)

// What the file preview panel draws, read from one path and its loaded content. The panel's
// owner gives either a content it holds (`contenu`) or asks for one to be read (`charger`).
class ModeleApercuFichier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString chemin READ chemin WRITE setChemin NOTIFY change)
    Q_PROPERTY(QVariant contenu READ contenuVariant WRITE setContenu NOTIFY change)
    Q_PROPERTY(QString nom READ nom NOTIFY change)
    Q_PROPERTY(QString dossier READ dossier NOTIFY change)
    Q_PROPERTY(QString glyphe READ glyphe NOTIFY change)
    Q_PROPERTY(QString teinte READ teinte NOTIFY change)
    Q_PROPERTY(QString cas READ cas NOTIFY change)
    Q_PROPERTY(QStringList lignes READ lignes NOTIFY change)
    Q_PROPERTY(bool tronque READ tronque NOTIFY change)
    Q_PROPERTY(QString texte READ texte NOTIFY change)
    // The markdown text cut into the blocks that the block view draws.
    Q_PROPERTY(QVariantList blocs READ blocs NOTIFY change)
    Q_PROPERTY(QStringList entetes READ entetes NOTIFY change)
    Q_PROPERTY(QVariantList rangees READ rangees NOTIFY change)
    Q_PROPERTY(int colonnes READ colonnes NOTIFY change)
    Q_PROPERTY(bool tableTronquee READ tableTronquee NOTIFY change)
    Q_PROPERTY(QUrl image READ image NOTIFY change)
    Q_PROPERTY(QString legende READ legende NOTIFY change)
    Q_PROPERTY(QString message READ message NOTIFY change)
    Q_PROPERTY(QString symboleVide READ symboleVide NOTIFY change)
    Q_PROPERTY(QString accessible READ accessible NOTIFY change)

public:
    explicit ModeleApercuFichier(QObject *parent = nullptr);

    static QVariant enVariant(const ContenuApercu &contenu);

    QString chemin() const { return m_chemin; }
    void setChemin(const QString &chemin);
    QVariant contenuVariant() const;
    void setContenu(const QVariant &contenu);
    void setContenu(const ContenuApercu &contenu);
    // Reads `chemin` from the disk into `contenu`.
    Q_INVOKABLE void charger();

    QString nom() const;
    QString dossier() const;
    QString glyphe() const;
    QString teinte() const;
    // "code", "markdown", "table", "image", "binaire" or "absent"; empty with no content.
    QString cas() const;
    QStringList lignes() const;
    bool tronque() const;
    QString texte() const;
    QVariantList blocs() const;
    QStringList entetes() const;
    QVariantList rangees() const;
    int colonnes() const;
    bool tableTronquee() const;
    QUrl image() const;
    QString legende() const;
    // The empty state's sentence: the non-text file's size or the reason it is absent.
    QString message() const;
    QString symboleVide() const;
    QString accessible() const;

    // The footers' numbers are the loader's caps, never a count of the file.
    Q_INVOKABLE QString piedCode() const;
    Q_INVOKABLE QString piedTable() const;

signals:
    void change();

private:
    QString m_chemin;
    std::optional<ContenuApercu> m_contenu;
};
