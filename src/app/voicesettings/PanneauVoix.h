#pragma once

#include "voicecost/JournalVoixRealtime.h"
#include "voicesettings/CaptureTouche.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QWindow>

#include <memory>
#include <optional>

class ReglagesVoixStore;
class SondeMicro;
Q_MOC_INCLUDE("voicesettings/ReglagesVoixStore.h")
Q_MOC_INCLUDE("voicesettings/SondeMicro.h")

// The voice page while it is shown: its own state (claims, fold, key capture, switches read
// once), its microphone probe, and what each section shows, worked out from the store.
class PanneauVoix : public QObject {
    Q_OBJECT
    Q_PROPERTY(ReglagesVoixStore *store READ store CONSTANT)
    Q_PROPERTY(SondeMicro *sonde READ sonde CONSTANT)
    // The window the page is in: hidden, the page goes away; shown again, it comes back.
    Q_PROPERTY(QWindow *fenetre READ fenetre WRITE setFenetre NOTIFY fenetreChanged)
    Q_PROPERTY(QStringList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool montrerCles READ montrerCles NOTIFY changed)
    Q_PROPERTY(bool montrerTempsReel READ montrerTempsReel NOTIFY changed)
    // Mode
    Q_PROPERTY(QString modeReclame READ modeReclame NOTIFY changed)
    Q_PROPERTY(QVariantList tuiles READ tuiles NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    // Local listening that cannot hear the language: the badge says so, and this says what is
    // missing, where it goes and how to get it; empty when it hears.
    Q_PROPERTY(QString avertissementEcoute READ avertissementEcoute NOTIFY changed)
    Q_PROPERTY(bool ecouteSourde READ ecouteSourde NOTIFY changed)
    // Keys
    Q_PROPERTY(QString cleReclamee READ cleReclamee NOTIFY changed)
    Q_PROPERTY(bool clesDepliees READ clesDepliees NOTIFY changed)
    Q_PROPERTY(QString banniereCles READ banniereCles NOTIFY changed)
    Q_PROPERTY(QVariantList lignesCles READ lignesCles NOTIFY changed)
    Q_PROPERTY(QString resumeCles READ resumeCles NOTIFY changed)
    // Realtime model
    Q_PROPERTY(QVariantList fournisseurs READ fournisseurs NOTIFY changed)
    Q_PROPERTY(QString ligneModele READ ligneModele NOTIFY changed)
    Q_PROPERTY(bool surchargeActive READ surchargeActive NOTIFY changed)
    Q_PROPERTY(QString aideRetablirModele READ aideRetablirModele NOTIFY changed)
    Q_PROPERTY(QString dialecteVoix READ dialecteVoix NOTIFY changed)
    Q_PROPERTY(QVariantMap registre READ registre NOTIFY changed)
    Q_PROPERTY(QVariantList registres READ registres CONSTANT)
    // Output
    Q_PROPERTY(bool parole READ parole NOTIFY changed)
    Q_PROPERTY(bool annoncesActives READ annoncesActives NOTIFY changed)
    Q_PROPERTY(bool moteurIntentions READ moteurIntentions NOTIFY changed)
    Q_PROPERTY(QString detailMoteurIntentions READ detailMoteurIntentions NOTIFY changed)
    Q_PROPERTY(bool cleXai READ cleXai NOTIFY changed)
    Q_PROPERTY(bool voixParleeGrok READ voixParleeGrok NOTIFY changed)
    Q_PROPERTY(bool montrerTimbre READ montrerTimbre NOTIFY changed)
    // Microphone
    Q_PROPERTY(QString detailNiveau READ detailNiveau NOTIFY changed)
    Q_PROPERTY(bool niveauAlerte READ niveauAlerte NOTIFY changed)
    // Activation
    Q_PROPERTY(QVariantList tuilesActivation READ tuilesActivation NOTIFY changed)
    // Push-to-talk keys
    Q_PROPERTY(QString enCapture READ enCapture NOTIFY changed)
    Q_PROPERTY(QVariantList lignesTouches READ lignesTouches NOTIFY changed)
    Q_PROPERTY(QString lignePrises READ lignePrises CONSTANT)
    Q_PROPERTY(QString toucheEnVigueur READ toucheEnVigueur NOTIFY changed)
    Q_PROPERTY(QString aideRetablirTouches READ aideRetablirTouches NOTIFY changed)
    // Dictation and door
    Q_PROPERTY(bool dicteeVersLeFocus READ dicteeVersLeFocus NOTIFY changed)
    Q_PROPERTY(bool axAutorise READ axAutorise NOTIFY changed)
    Q_PROPERTY(bool porteActive READ porteActive NOTIFY changed)
    Q_PROPERTY(QString etatPorte READ etatPorte NOTIFY changed)
    Q_PROPERTY(bool porteOuverte READ porteOuverte NOTIFY changed)
    // Diagnostic
    Q_PROPERTY(QString resumeJournal READ resumeJournal NOTIFY changed)
    Q_PROPERTY(bool journalExiste READ journalExiste NOTIFY changed)
    Q_PROPERTY(bool journalCopie READ journalCopie NOTIFY changed)
    Q_PROPERTY(bool boutonRetourVisible READ boutonRetourVisible NOTIFY changed)
public:
    // Without a store, the cockpit's.
    explicit PanneauVoix(QObject *parent = nullptr);
    explicit PanneauVoix(ReglagesVoixStore *store, QObject *parent = nullptr);
    ~PanneauVoix() override;

    ReglagesVoixStore *store() const { return m_store; }
    SondeMicro *sonde() const { return m_sonde.get(); }
    QWindow *fenetre() const { return m_fenetre; }
    void setFenetre(QWindow *f);

    QStringList sections() const;
    bool montrerCles() const;
    // The keys section asked for by name (the Connections menu): shown until the page goes away.
    Q_INVOKABLE void montrerLesCles();
    bool montrerTempsReel() const;

    QString modeReclame() const;
    QVariantList tuiles() const;
    QString badge() const;
    QString avertissementEcoute() const;
    bool ecouteSourde() const;
    Q_INVOKABLE void cliquerTuile(const QString &mode);

    QString cleReclamee() const { return m_cleReclamee.value_or(QString()); }
    bool clesDepliees() const { return m_clesDepliees; }
    QString banniereCles() const;
    QVariantList lignesCles() const;
    QString resumeCles() const;
    Q_INVOKABLE void basculerPli();
    // The text as typed; the row empties its field afterwards.
    Q_INVOKABLE void poserCle(const QString &id, const QString &valeur);

    QVariantList fournisseurs() const;
    QString ligneModele() const;
    bool surchargeActive() const;
    QString aideRetablirModele() const;
    QString dialecteVoix() const;
    QVariantMap registre() const;
    QVariantList registres() const;
    // The registers a launch offers: demonstration mode leaves the adult one out.
    static QVariantList registresOfferts(bool demo);
    Q_INVOKABLE void choisirRegistre(const QString &id);
    Q_INVOKABLE void revelerRegistre();

    bool parole() const { return m_parole; }
    bool annoncesActives() const { return m_annonces; }
    bool moteurIntentions() const { return m_moteurIntentions; }
    QString detailMoteurIntentions() const;
    bool cleXai() const;
    bool voixParleeGrok() const;
    bool montrerTimbre() const;
    Q_INVOKABLE void basculerParole(bool v);
    Q_INVOKABLE void basculerAnnonces(bool v);
    Q_INVOKABLE void basculerMoteurIntentions(bool v);
    Q_INVOKABLE void choisirVoixParlee(bool grok);

    QString detailNiveau() const;
    bool niveauAlerte() const;
    Q_INVOKABLE void testerOuArreter();

    QVariantList tuilesActivation() const;

    QString enCapture() const;
    QVariantList lignesTouches() const;
    QString lignePrises() const;
    // The voice command's key in force, and why it is that one.
    QString toucheEnVigueur() const;
    QString aideRetablirTouches() const;
    // A click on a key field: a second click on the listening one cancels.
    Q_INVOKABLE void cliquerChampTouche(const QString &geste);
    Q_INVOKABLE void retablirTouche(const QString &geste);
    void demarrerCapture(GesteVoix geste);
    Q_INVOKABLE void arreterCapture();
    // One key event while a field listens; what the window's filter hands over.
    CaptureTouche::Issue evenementCapture(const CaptureTouche::Evenement &e);

    bool dicteeVersLeFocus() const { return m_dicteeVersLeFocus; }
    bool axAutorise() const { return m_axAutorise; }
    bool porteActive() const { return m_porteActive; }
    QString etatPorte() const { return m_etatPorte; }
    bool porteOuverte() const { return m_porteOuverte; }
    Q_INVOKABLE void basculerDictee(bool v);
    Q_INVOKABLE void basculerPorte(bool v);

    QString resumeJournal() const;
    bool journalExiste() const { return m_journal.existe; }
    bool journalCopie() const { return m_journalCopie; }
    bool boutonRetourVisible() const { return m_boutonRetourVisible; }
    Q_INVOKABLE void revelerJournal();
    Q_INVOKABLE void copierJournal();
    Q_INVOKABLE void viderJournal();
    Q_INVOKABLE void basculerBoutonRetour(bool v);

    // The page comes on screen / goes away.
    Q_INVOKABLE void apparaitre();
    Q_INVOKABLE void disparaitre();

    // The journal file; tests point it elsewhere.
    QString cheminJournal;

signals:
    void changed();
    void fenetreChanged();

protected:
    bool eventFilter(QObject *objet, QEvent *e) override;

private:
    void relirePorte();

    QPointer<ReglagesVoixStore> m_store;
    QPointer<QWindow> m_fenetre;
    QMetaObject::Connection m_suiviFenetre;
    std::unique_ptr<SondeMicro> m_sonde;
    std::optional<ModeControleVoix> m_modeReclame;
    std::optional<QString> m_cleReclamee;
    bool m_clesDepliees = false;
    bool m_clesDemandees = false;
    bool m_parole;
    bool m_annonces;
    bool m_moteurIntentions;
    std::optional<GesteVoix> m_enCapture;
    std::optional<CaptureTouche> m_capture;
    bool m_filtreInstalle = false;
    bool m_porteActive;
    bool m_dicteeVersLeFocus;
    bool m_axAutorise = false;
    QString m_etatPorte;
    bool m_porteOuverte = false;
    QFileSystemWatcher m_guetPorte;
    EtatJournalVoix m_journal;
    bool m_journalCopie = false;
    bool m_boutonRetourVisible;
    QString m_tonChoisi;
};
