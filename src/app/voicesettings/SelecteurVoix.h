#pragma once

#include "kit/voice/CatalogueVoix.h"
#include "kit/voice/RealtimeProvider.h"

#include <QObject>
#include <QVariantList>

// The texts of the picker's button for a stored voice value.
namespace TexteSelecteurVoix {
QString titre(const SelectionVoix &s);
QString sousTitre(const SelectionVoix &s);
} // namespace TexteSelecteurVoix

// The voice picker of one provider: shows the stored value (its host's), lists the catalogue's
// voices with a search, and hands each choice, trimmed, to `choisi`. It stores nothing.
class SelecteurVoix : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString provider READ providerId WRITE setProviderId NOTIFY changed)
    Q_PROPERTY(QString valeur READ valeur WRITE setValeur NOTIFY changed)
    Q_PROPERTY(bool ouvert READ ouvert NOTIFY changed)
    Q_PROPERTY(QString requete READ requete WRITE setRequete NOTIFY changed)
    Q_PROPERTY(bool modeLibre READ modeLibre NOTIFY changed)
    Q_PROPERTY(QString saisieLibre READ saisieLibre WRITE setSaisieLibre NOTIFY changed)
    Q_PROPERTY(QString titre READ titre NOTIFY changed)
    Q_PROPERTY(QString sousTitre READ sousTitre NOTIFY changed)
    Q_PROPERTY(QString entete READ entete NOTIFY changed)
    Q_PROPERTY(QString compte READ compte NOTIFY changed)
    Q_PROPERTY(bool rechercheVisible READ rechercheVisible NOTIFY changed)
    Q_PROPERTY(bool defautVisible READ defautVisible NOTIFY changed)
    Q_PROPERTY(bool defautChoisi READ defautChoisi NOTIFY changed)
    Q_PROPERTY(QString detailDefaut READ detailDefaut NOTIFY changed)
    Q_PROPERTY(QVariantList groupes READ groupesVue NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool poserActif READ poserActif NOTIFY changed)
public:
    explicit SelecteurVoix(QObject *parent = nullptr);

    const RealtimeProvider &provider() const { return m_provider; }
    void setProvider(const RealtimeProvider &p);
    QString providerId() const { return m_provider.id; }
    // An unknown id keeps the provider shown.
    void setProviderId(const QString &id);
    const QString &valeur() const { return m_valeur; }
    void setValeur(const QString &v);
    bool ouvert() const { return m_ouvert; }
    const QString &requete() const { return m_requete; }
    void setRequete(const QString &r);
    bool modeLibre() const { return m_modeLibre; }
    const QString &saisieLibre() const { return m_saisieLibre; }
    void setSaisieLibre(const QString &s);

    SelectionVoix selection() const;
    QString titre() const;
    QString sousTitre() const;
    QString entete() const;
    QString compte() const;
    bool rechercheVisible() const;
    bool defautVisible() const { return m_requete.isEmpty(); }
    bool defautChoisi() const;
    QString detailDefaut() const;
    // The families left by the search, each with its voices.
    QList<CatalogueVoix::Groupe> groupesFiltres() const;
    QVariantList groupesVue() const;
    QString notice() const;
    bool poserActif() const;

    Q_INVOKABLE void ouvrir();
    Q_INVOKABLE void fermer();
    Q_INVOKABLE void choisirDefaut();
    Q_INVOKABLE void choisirVoix(const QString &id);
    Q_INVOKABLE void autreVoix();
    Q_INVOKABLE void poser();

signals:
    void changed();
    void choisi(const QString &id);

private:
    void donner(const QString &texte);

    RealtimeProvider m_provider = RealtimeProvider::openai();
    QString m_valeur;
    bool m_ouvert = false;
    QString m_requete;
    bool m_modeLibre = false;
    QString m_saisieLibre;
};
