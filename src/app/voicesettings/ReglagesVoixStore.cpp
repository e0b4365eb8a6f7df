#include "voicesettings/ReglagesVoixStore.h"

#include "integrations/EnvFile.h"
#include "platform/UserDefaults.h"
#include "platform/audio/ServeurSon.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "voice/VoiceEngine.h"
#include "voicecost/RealtimeConfig.h"
#include "voicesettings/AudioEntrees.h"
#include "voicesettings/ClesVoix.h"
#include "voicesettings/ListeMicros.h"
#include "voicesettings/PreferencesVoix.h"

#include <QCoreApplication>
#include <QMediaDevices>

namespace {

const QList<GesteVoix> gestes = {GesteVoix::commande, GesteVoix::dictee, GesteVoix::conversation};

// A line break or any other control character would corrupt the key file or the key itself.
bool aUnCaractereDeControle(const QString &t)
{
    for (const QChar c : t)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

void ecrireDefaut(const QString &cle, const QVariant &valeur) { UserDefaults::ouvrir()->setValue(cle, valeur); }

} // namespace

ReglagesVoixStore::ReglagesVoixStore(VoiceEngine *voice, QObject *parent) : QObject(parent), m_voice(voice)
{
    recharger();
    // A default key follows the layout, which may change while the page shows.
    ToucheVoix::quandChange(this, [this] {
        for (const GesteVoix g : gestes)
            m_touches[g] = ToucheVoix::touche(g);
        emit changed();
    });
}

ReglagesVoixStore::~ReglagesVoixStore() = default;

ReglagesVoixStore &ReglagesVoixStore::partage()
{
    static ReglagesVoixStore *const instance = new ReglagesVoixStore(nullptr, qApp);
    return *instance;
}

void ReglagesVoixStore::lier(VoiceEngine *voice)
{
    m_voice = voice;
    if (m_observeTTS)
        return;
    m_observeTTS = true;
    // The menu's spoken voice takes the same road as the settings page's.
    BusWx::observerEnTache(QString(NomsWx::wxSetTTS), this, [this](const QVariant &objet) {
        if (objet.typeId() != QMetaType::QString)
            return;
        choisirTTS(ttsDepuisTexte(objet.toString()));
    });
}

bool ReglagesVoixStore::ttsDepuisTexte(const QString &texte) { return texte == u"grok" || texte == u"cartesia"; }

std::optional<RealtimeProvider> ReglagesVoixStore::provider() const
{
    return RealtimeProvider::actif(m_clesPresentes, m_fournisseurChoisi.isEmpty()
                                                        ? std::nullopt
                                                        : std::optional<QString>(m_fournisseurChoisi));
}

RealtimeProvider ReglagesVoixStore::providerOuOpenAI() const { return provider().value_or(RealtimeProvider::openai()); }

QString ReglagesVoixStore::variable(const QString &base) const { return base + RealtimeConfig::suffixe(providerOuOpenAI().dialecte); }

void ReglagesVoixStore::recharger()
{
    m_clesPresentes = ClesVoix::presentes();
    const auto d = UserDefaults::ouvrir();
    m_mode = ModeControleVoix::local;
    m_fournisseurChoisi = RealtimeConfig::choix().value_or(QString());
    if (cleDisponible() && d->value(QStringLiteral("realtimeMode")).toBool())
        m_mode = d->value(QStringLiteral("fusionVoix")).toBool() ? ModeControleVoix::fusion
                                                                : ModeControleVoix::conversationnel;
    const EnvFile env = EnvFile::load();
    m_modele = env.valeur(variable(QStringLiteral("REALTIME_MODEL")));
    m_voix = env.valeur(variable(QStringLiteral("REALTIME_VOICE")));
    m_voixTTS = env.valeur(QStringLiteral("XAI_TTS_VOICE"));
    lireMicros(d->value(QStringLiteral("microEntreeUID")).toString());
    m_activation = ActivationVoixTexte::depuis(d->value(QStringLiteral("activationVoix")).toString());
    m_departInstantane = d->value(QStringLiteral("departInstantaneVoix")).toBool();
    m_ttsGrok = ttsDepuisTexte(d->value(QStringLiteral("ttsBackend")).toString());
    for (const GesteVoix g : gestes)
        m_touches[g] = ToucheVoix::touche(g);
    emit changed();
}

void ReglagesVoixStore::lireMicros(const QString &choisi)
{
    const QList<Micro> branches = AudioEntrees::disponibles();
    m_micros = ListeMicros::affichables(branches);
    m_microUID = ListeMicros::resolu(choisi, m_micros);
    // The device chosen but unplugged stays in the list under its "— débranché" name.
    if (!choisi.isEmpty() && m_microUID.isEmpty())
        m_micros.append({choisi, ListeMicros::nom(choisi, branches)});
    // A device plugged in or out shows at once. Qt's watch is made once the sound server answers:
    // on a mute one it would hold the GUI thread for half a minute.
    if (m_appareils || !ServeurSon::repond())
        return;
    m_appareils = std::make_unique<QMediaDevices>();
    connect(m_appareils.get(), &QMediaDevices::audioInputsChanged, this, [this] {
        lireMicros(UserDefaults::ouvrir()->value(QStringLiteral("microEntreeUID")).toString());
        emit changed();
    });
}

void ReglagesVoixStore::choisir(ModeControleVoix mode)
{
    if (mode != ModeControleVoix::local && !cleDisponible())
        return;
    m_mode = mode;
    ecrireDefaut(QStringLiteral("realtimeMode"), mode != ModeControleVoix::local);
    ecrireDefaut(QStringLiteral("fusionVoix"), mode == ModeControleVoix::fusion);
    if (m_voice) {
        m_voice->setRealtimeMode(mode != ModeControleVoix::local);
        m_voice->setFusionVoix(mode == ModeControleVoix::fusion);
    }
    emit changed();
}

void ReglagesVoixStore::choisirFournisseur(const QString &id)
{
    m_fournisseurChoisi = id;
    ecrireDefaut(QStringLiteral("realtimeProvider"), id);
    recharger();
}

void ReglagesVoixStore::choisirVoix(const QString &id)
{
    const RealtimeProvider p = providerOuOpenAI();
    // The picker shows the field: it changes only once the file holds the voice.
    if (auto ecrit = EnvFileEditor::writeKey(variable(QStringLiteral("REALTIME_VOICE")), id); !ecrit) {
        noterEnv(Lf(QStringLiteral("Écriture impossible : %@"), ecrit.error()), QStringLiteral("tempsReel"));
        return;
    }
    m_voix = id;
    noterEnv(id.isEmpty() ? Lf(QStringLiteral("Voix rendue au défaut du fournisseur (%@)."), p.voixParDefaut)
                          : Lf(QStringLiteral("Voix « %@ » posée — la prochaine session l'emploiera."), id),
             QStringLiteral("tempsReel"));
}

void ReglagesVoixStore::choisirVoixTTS(const QString &id)
{
    if (auto ecrit = EnvFileEditor::writeKey(QStringLiteral("XAI_TTS_VOICE"), id); !ecrit) {
        noterEnv(Lf(QStringLiteral("Écriture impossible : %@"), ecrit.error()), QStringLiteral("sortie"));
        return;
    }
    m_voixTTS = id;
    noterEnv(id.isEmpty() ? Lf(QStringLiteral("Voix parlée rendue au défaut (%@)."), QStringLiteral("eve"))
                          : Lf(QStringLiteral("Voix parlée « %@ » posée."), id),
             QStringLiteral("sortie"));
}

void ReglagesVoixStore::effacerSurchargeModele()
{
    const RealtimeProvider p = providerOuOpenAI();
    if (auto ecrit = EnvFileEditor::writeKey(variable(QStringLiteral("REALTIME_MODEL")), QString()); !ecrit) {
        noterEnv(Lf(QStringLiteral("Écriture impossible : %@"), ecrit.error()), QStringLiteral("tempsReel"));
        return;
    }
    m_modele.clear();
    noterEnv(Lf(QStringLiteral("Modèle rendu au défaut du fournisseur (%@)."), p.modeleParDefaut),
             QStringLiteral("tempsReel"));
}

void ReglagesVoixStore::choisirMicro(const QString &uid)
{
    m_microUID = uid;
    ecrireDefaut(QStringLiteral("microEntreeUID"), uid);
    if (m_voice)
        m_voice->setMicroUID(uid);
    emit changed();
}

void ReglagesVoixStore::choisirActivation(ActivationVoix a)
{
    m_activation = a;
    ecrireDefaut(QStringLiteral("activationVoix"), ActivationVoixTexte::brut(a));
    if (m_voice)
        m_voice->setActivation(a);
    emit changed();
}

void ReglagesVoixStore::choisirTTS(bool grok)
{
    m_ttsGrok = grok;
    const QString brut = grok ? QStringLiteral("grok") : QStringLiteral("system");
    ecrireDefaut(QStringLiteral("ttsBackend"), brut);
    if (m_voice)
        m_voice->setTtsBackend(brut);
    emit changed();
}

void ReglagesVoixStore::basculerDepartInstantane(bool v)
{
    m_departInstantane = v;
    ecrireDefaut(QStringLiteral("departInstantaneVoix"), v);
    if (m_voice)
        m_voice->setDepartInstantane(v);
    emit changed();
}

bool ReglagesVoixStore::assigner(const ToucheGeste &touche, GesteVoix geste)
{
    const VerdictTouche v = ValidationTouche::valider(touche, geste, m_touches);
    m_noteTouches = v.genre == VerdictTouche::Genre::valide ? std::nullopt : std::optional(v.message);
    m_noteTouchesEstRefus = v.genre == VerdictTouche::Genre::interdite;
    if (v.genre == VerdictTouche::Genre::interdite) {
        emit changed();
        return false;
    }
    m_touches[geste] = touche;
    ecrireDefaut(QStringLiteral("toucheVoix.") + GesteVoixTexte::brut(geste), touche.encode());
    ToucheVoix::signalerChangement();
    emit changed();
    return true;
}

void ReglagesVoixStore::reinitialiserTouches()
{
    const auto d = UserDefaults::ouvrir();
    for (const GesteVoix g : gestes) {
        m_touches[g] = ToucheGeste::parDefaut(g);
        d->remove(QStringLiteral("toucheVoix.") + GesteVoixTexte::brut(g));
    }
    m_noteTouches.reset();
    m_noteTouchesEstRefus = false;
    ToucheVoix::signalerChangement();
    emit changed();
}

void ReglagesVoixStore::effacerNoteTouches()
{
    m_noteTouches.reset();
    m_noteTouchesEstRefus = false;
    emit changed();
}

void ReglagesVoixStore::poserCle(const QString &nom, const QString &valeur)
{
    const QString v = valeur.trimmed();
    if (v.isEmpty())
        return;
    if (aUnCaractereDeControle(v)) {
        noterEnv(Lf(QStringLiteral("%@ refusée : une clé tient sur une ligne, sans caractère de contrôle. .env n'a pas "
                                   "changé."),
                    nom),
                 QStringLiteral("cles"));
        return;
    }
    if (auto ecrit = EnvFileEditor::writeKey(nom, v); !ecrit) {
        noterEnv(Lf(QStringLiteral("Écriture impossible : %@"), ecrit.error()), QStringLiteral("cles"));
        return;
    }
    m_noteEnv = Lf(QStringLiteral("%@ enregistrée dans .env."), nom);
    m_noteEnvSection = QStringLiteral("cles");
    recharger();
    emit cleEnregistree(nom);
}

void ReglagesVoixStore::noterEnv(const QString &texte, const QString &section)
{
    m_noteEnv = texte;
    m_noteEnvSection = section;
    emit changed();
}

void ReglagesVoixStore::choisirRaw(const QString &mode)
{
    if (const auto m = ModeControleVoixTexte::depuis(mode))
        choisir(*m);
}

void ReglagesVoixStore::choisirActivationRaw(const QString &activation)
{
    if (activation == u"maintenir" || activation == u"bascule")
        choisirActivation(ActivationVoixTexte::depuis(activation));
}

bool ReglagesVoixStore::assignerRaw(int keyCode, qulonglong modificateurs, const QString &geste)
{
    const auto g = GesteVoixTexte::depuis(geste);
    if (!g || keyCode < 0 || keyCode > 0xFFFF)
        return false;
    return assigner({quint16(keyCode), quint64(modificateurs)}, *g);
}

QString ReglagesVoixStore::modeRaw() const { return ModeControleVoixTexte::brut(m_mode); }

QString ReglagesVoixStore::activationRaw() const { return ActivationVoixTexte::brut(m_activation); }

QVariantList ReglagesVoixStore::microsVue() const
{
    QVariantList l;
    for (const Micro &m : m_micros)
        l.append(QVariantMap{{QStringLiteral("uid"), m.uid}, {QStringLiteral("nom"), m.nom}});
    return l;
}

QStringList ReglagesVoixStore::clesPresentesVue() const
{
    QStringList l(m_clesPresentes.cbegin(), m_clesPresentes.cend());
    l.sort();
    return l;
}
