#pragma once

#include "hermes/ListeFilsCarte.h"
#include "hermes/ModeleBulles.h"
#include "hermes/VueCarteChat.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>

class AppState;
class CarteChatHermes;
class PosteChatHermes;

// What one chat card's view shows of its card, its host and the host's threads, and what its
// controls do: send, answer a green light, choose the host, and start, resume, delete or
// re-read a thread. One per card view, for as long as the card is on the canvas. GUI thread.
class ModeleCarteChat : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString identifiant READ identifiant CONSTANT)
    Q_PROPERTY(QObject *bulles READ bullesObjet CONSTANT)
    // The colours as the palette in force draws them: they follow a theme or zen change.
    Q_PROPERTY(QColor accent READ accent NOTIFY couleursChanged)
    Q_PROPERTY(QString symbole READ symbole CONSTANT)
    Q_PROPERTY(QString marque READ marque CONSTANT)
    Q_PROPERTY(QString titreOutil READ titreOutil CONSTANT)
    Q_PROPERTY(QString nom READ nom NOTIFY change)
    Q_PROPERTY(QString apercu READ apercu NOTIFY change)
    Q_PROPERTY(QString etatEntete READ etatEntete NOTIFY change)
    Q_PROPERTY(bool enVol READ enVol NOTIFY change)
    Q_PROPERTY(QString activite READ activite NOTIFY change)
    Q_PROPERTY(bool attention READ attention NOTIFY change)
    Q_PROPERTY(QString libelleHote READ libelleHote NOTIFY change)
    Q_PROPERTY(QColor teinteSonde READ teinteSonde NOTIFY couleursChanged)
    Q_PROPERTY(QVariantList hotes READ hotes NOTIFY change)
    Q_PROPERTY(bool vide READ vide NOTIFY change)
    Q_PROPERTY(QString videTitre READ videTitre CONSTANT)
    Q_PROPERTY(QString videDetail READ videDetail NOTIFY change)
    Q_PROPERTY(bool avecInstaller READ avecInstaller NOTIFY change)
    Q_PROPERTY(QString videInstaller READ videInstaller CONSTANT)
    Q_PROPERTY(QString pied READ pied NOTIFY change)
    Q_PROPERTY(QString champ READ champ WRITE setChamp NOTIFY change)
    Q_PROPERTY(QString invite READ invite NOTIFY change)
    Q_PROPERTY(bool peutSaisir READ peutSaisir NOTIFY change)
    Q_PROPERTY(bool peutEnvoyer READ peutEnvoyer NOTIFY change)
    Q_PROPERTY(QString texteEnFlux READ texteEnFlux NOTIFY change)
    Q_PROPERTY(QVariantList lignes READ lignes NOTIFY filsChange)
    Q_PROPERTY(bool listeEnCours READ listeEnCours NOTIFY filsChange)
    Q_PROPERTY(double largeur READ largeur WRITE setLargeur NOTIFY filsChange)
    Q_PROPERTY(bool barreDepliee READ barreDepliee NOTIFY filsChange)
    Q_PROPERTY(bool barreVisible READ barreVisible NOTIFY filsChange)
    Q_PROPERTY(QString infobulleCompteur READ infobulleCompteur NOTIFY filsChange)
    Q_PROPERTY(QString accessibleCompteur READ accessibleCompteur NOTIFY filsChange)

public:
    // The narrowest card that has room for the thread bar.
    static constexpr double largeurBarre = 480;

    ModeleCarteChat(AppState &app, PosteChatHermes &poste, CarteChatHermes &carte, ListeFilsCarte::Executer executer,
                    QObject *parent = nullptr);

    CarteChatHermes *carte() const { return m_carte; }
    ListeFilsCarte &liste() { return m_liste; }
    const ModeleBulles &modeleBulles() const { return m_bulles; }

    QString identifiant() const { return m_id; }
    QObject *bullesObjet() { return &m_bulles; }
    QColor accent() const;
    QString symbole() const;
    QString marque() const;
    QString titreOutil() const;
    QString nom() const;
    QString apercu() const;
    QString etatEntete() const;
    bool enVol() const;
    QString activite() const;
    bool attention() const;
    QString libelleHote() const;
    QColor teinteSonde() const;
    QVariantList hotes() const;
    bool vide() const;
    QString videTitre() const;
    QString videDetail() const;
    bool avecInstaller() const;
    QString videInstaller() const;
    QString pied() const;
    QString champ() const;
    void setChamp(const QString &champ);
    QString invite() const;
    bool peutSaisir() const;
    bool peutEnvoyer() const;
    QString texteEnFlux() const;
    QList<LigneFil> lignesDesFils() const;
    QVariantList lignes() const;
    bool listeEnCours() const { return m_liste.enCours(); }
    double largeur() const { return m_largeur; }
    void setLargeur(double largeur);
    bool barreDepliee() const { return m_barreDepliee; }
    bool barreVisible() const { return m_barreDepliee && m_largeur >= largeurBarre; }
    QString infobulleCompteur() const;
    QString accessibleCompteur() const;

    Q_INVOKABLE void envoyer();
    // Shift+Return: a line break at the end of the field.
    Q_INVOKABLE void sautDeLigne();
    Q_INVOKABLE void trancher(const QString &idDemande, bool approuve);
    Q_INVOKABLE void fermer();
    Q_INVOKABLE void choisirHote(const QString &nom);
    Q_INVOKABLE void installer();
    Q_INVOKABLE void basculerBarre();
    Q_INVOKABLE void repartirDUnFilNeuf();
    Q_INVOKABLE void reprendre(const QString &idLigne);
    Q_INVOKABLE void supprimer(const QString &idLigne);
    Q_INVOKABLE void relire(const QString &sid);
    // Only web and mail links open.
    Q_INVOKABLE static bool ouvrirLien(const QString &lien);

signals:
    void change();
    void couleursChanged();
    void filsChange();
    void titreNomme();

private:
    std::optional<LigneFil> ligne(const QString &id) const;
    void systeme(const QString &texte);
    void rechargerLesFils();
    QCoro::Task<void> attendreSuppression(QString id, QString nom, bool courant);
    QCoro::Task<void> attendreRelecture(QString sid, QDateTime depuis, QCoro::Task<std::optional<QString>> run);

    AppState &m_app;
    PosteChatHermes &m_poste;
    QPointer<CarteChatHermes> m_carte;
    QString m_id;
    ListeFilsCarte::Executer m_executer;
    ListeFilsCarte m_liste;
    ModeleBulles m_bulles;
    double m_largeur = 0;
    bool m_barreDepliee = true;
    VueCarteChat m_etatAvant; // without its messages
    QTimer m_imageFlux;
    QString m_hoteAvant;
};
