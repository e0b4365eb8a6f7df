#pragma once

#include "kit/voice/RealtimeProvider.h"
#include "voice/ToucheGeste.h"
#include "voicesettings/Micro.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>

#include <memory>
#include <optional>

class QMediaDevices;
class VoiceEngine;

// The one writer of the voice settings: loads them from the user defaults, ~/brelvo/.env and the
// device list, and carries each change to its field, its stored home, then the voice engine.
class ReglagesVoixStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString mode READ modeRaw NOTIFY changed)
    Q_PROPERTY(QString fournisseurChoisi READ fournisseurChoisi NOTIFY changed)
    Q_PROPERTY(QString modele READ modele NOTIFY changed)
    Q_PROPERTY(QString voix READ voix NOTIFY changed)
    Q_PROPERTY(QString voixTTS READ voixTTS NOTIFY changed)
    Q_PROPERTY(QVariantList micros READ microsVue NOTIFY changed)
    Q_PROPERTY(QString microUID READ microUID NOTIFY changed)
    Q_PROPERTY(QString activation READ activationRaw NOTIFY changed)
    Q_PROPERTY(bool departInstantane READ departInstantane NOTIFY changed)
    Q_PROPERTY(bool ttsGrok READ ttsGrok NOTIFY changed)
    Q_PROPERTY(QString noteTouches READ noteTouchesTexte NOTIFY changed)
    Q_PROPERTY(bool noteTouchesEstRefus READ noteTouchesEstRefus NOTIFY changed)
    Q_PROPERTY(QStringList clesPresentes READ clesPresentesVue NOTIFY changed)
    Q_PROPERTY(bool cleDisponible READ cleDisponible NOTIFY changed)
    Q_PROPERTY(bool aNoteEnv READ aNoteEnv NOTIFY changed)
    Q_PROPERTY(QString noteEnv READ noteEnvTexte NOTIFY changed)
    // The section whose action wrote the note ("cles", "tempsReel", "sortie"): it shows there.
    Q_PROPERTY(QString noteEnvSection READ noteEnvSection NOTIFY changed)
public:
    explicit ReglagesVoixStore(VoiceEngine *voice = nullptr, QObject *parent = nullptr);
    ~ReglagesVoixStore() override;

    // The cockpit's store, for the settings window.
    static ReglagesVoixStore &partage();
    // Also follows "wx.setTTS" from then on.
    void lier(VoiceEngine *voice);
    // "grok" and "cartesia" (exact) mean Grok TTS; anything else the system voice.
    static bool ttsDepuisTexte(const QString &texte);

    ModeControleVoix mode() const { return m_mode; }
    const QString &fournisseurChoisi() const { return m_fournisseurChoisi; }
    const QString &modele() const { return m_modele; }
    const QString &voix() const { return m_voix; }
    const QString &voixTTS() const { return m_voixTTS; }
    const QList<Micro> &micros() const { return m_micros; }
    const QString &microUID() const { return m_microUID; }
    ActivationVoix activation() const { return m_activation; }
    bool departInstantane() const { return m_departInstantane; }
    bool ttsGrok() const { return m_ttsGrok; }
    const QMap<GesteVoix, ToucheGeste> &touches() const { return m_touches; }
    const std::optional<QString> &noteTouches() const { return m_noteTouches; }
    bool noteTouchesEstRefus() const { return m_noteTouchesEstRefus; }
    const QSet<QString> &clesPresentes() const { return m_clesPresentes; }
    const std::optional<QString> &noteEnv() const { return m_noteEnv; }
    const QString &noteEnvSection() const { return m_noteEnvSection; }

    std::optional<RealtimeProvider> provider() const;
    // The provider in use, else OpenAI's entry: whose .env variables are read and written.
    RealtimeProvider providerOuOpenAI() const;
    bool cleDisponible() const { return provider().has_value(); }
    // "REALTIME_MODEL" / "REALTIME_VOICE" with the dialect's suffix.
    QString variable(const QString &base) const;

    Q_INVOKABLE void recharger();
    void choisir(ModeControleVoix mode);
    Q_INVOKABLE void choisirFournisseur(const QString &id);
    Q_INVOKABLE void choisirVoix(const QString &id);
    Q_INVOKABLE void choisirVoixTTS(const QString &id);
    Q_INVOKABLE void effacerSurchargeModele();
    Q_INVOKABLE void choisirMicro(const QString &uid);
    void choisirActivation(ActivationVoix a);
    Q_INVOKABLE void choisirTTS(bool grok);
    Q_INVOKABLE void basculerDepartInstantane(bool v);
    bool assigner(const ToucheGeste &touche, GesteVoix geste);
    Q_INVOKABLE void reinitialiserTouches();
    void poserCle(const QString &nom, const QString &valeur);
    void effacerNoteTouches();

    // The views' verbs, by raw value; an unknown value changes nothing.
    Q_INVOKABLE void choisirRaw(const QString &mode);
    Q_INVOKABLE void choisirActivationRaw(const QString &activation);
    Q_INVOKABLE bool assignerRaw(int keyCode, qulonglong modificateurs, const QString &geste);

    QString modeRaw() const;
    QString activationRaw() const;
    QVariantList microsVue() const;
    QString noteTouchesTexte() const { return m_noteTouches.value_or(QString()); }
    QStringList clesPresentesVue() const;
    bool aNoteEnv() const { return m_noteEnv.has_value(); }
    QString noteEnvTexte() const { return m_noteEnv.value_or(QString()); }

signals:
    void changed();
    // A key was written to the .env file: whatever reads keys may read them again.
    void cleEnregistree(const QString &nom);

private:
    void noterEnv(const QString &texte, const QString &section);
    void lireMicros(const QString &choisi);

    ModeControleVoix m_mode = ModeControleVoix::local;
    QString m_fournisseurChoisi;
    QString m_modele;
    QString m_voix;
    QString m_voixTTS;
    QList<Micro> m_micros;
    QString m_microUID;
    ActivationVoix m_activation = ActivationVoix::maintenir;
    bool m_departInstantane = false;
    bool m_ttsGrok = false;
    QMap<GesteVoix, ToucheGeste> m_touches;
    std::optional<QString> m_noteTouches;
    bool m_noteTouchesEstRefus = false;
    QSet<QString> m_clesPresentes;
    std::optional<QString> m_noteEnv;
    QString m_noteEnvSection;
    QPointer<VoiceEngine> m_voice;
    bool m_observeTTS = false;
    std::unique_ptr<QMediaDevices> m_appareils;
};
