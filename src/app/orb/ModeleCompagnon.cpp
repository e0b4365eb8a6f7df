#include "orb/ModeleCompagnon.h"

#include "console/AncreOrbeMicro.h"
#include "mcp/CockpitMCP.h"
#include "platform/MouvementReduit.h"
#include "platform/UserDefaults.h"
#include "settings/DefautsReglages.h"
#include "state/AppState.h"
#include "headless/StatutsExacts.h"
#include "terminals/TerminauxStore.h"
#include "voice/VoiceEngine.h"

ModeleCompagnon::ModeleCompagnon(QObject *parent) : QObject(parent), m_reduire(MouvementReduit::actif())
{
    m_orbe = Compagnon::orbe(m_humeur, m_taille, m_reduire, m_regime);
}

ModeleCompagnon::~ModeleCompagnon() = default;

QObject *ModeleCompagnon::app() const { return m_app.data(); }

void ModeleCompagnon::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    m_app = etat;
    brancher();
    recalculer();
    armerLaPose();
}

void ModeleCompagnon::setTaille(double t)
{
    if (t == m_taille)
        return;
    m_taille = t;
    recalculer();
}

void ModeleCompagnon::setReduireMouvement(bool r)
{
    if (r == m_reduire)
        return;
    m_reduire = r;
    recalculer();
}

void ModeleCompagnon::brancher()
{
    for (const auto &lien : m_liens)
        disconnect(lien);
    m_liens.clear();
    if (!m_app)
        return;
    AppState &a = *m_app;
    const auto tout = [this] { recalculer(); };
    m_liens << connect(&a, &AppState::orchestratorBusyChanged, this, tout)
            << connect(&a, &AppState::appActiveChanged, this, tout)
            << connect(&a, &AppState::animationsPausedChanged, this, tout)
            << connect(&a, &AppState::veilleuseChanged, this, tout)
            << connect(&a, &AppState::pendingFormChanged, this, tout)
            // A failure of the heartbeat comes with its history line, written just before the
            // failure's date: read once the heartbeat is done.
            << connect(&a, &AppState::historyChanged, this, tout, Qt::QueuedConnection)
            << connect(&a, &AppState::languageStampChanged, this, tout)
            << connect(&a.mcpCockpit(), &CockpitMCP::pendingToolChanged, this, tout)
            << connect(&a.terminaux(), &TerminauxStore::sessionsChanged, this, tout)
            << connect(&a.statutsExacts(), &StatutsExacts::change, this, tout, Qt::QueuedConnection);
    if (auto *voix = dynamic_cast<VoiceEngine *>(&a.parole()))
        m_liens << connect(voix, &VoiceEngine::changed, this, tout);
}

void ModeleCompagnon::recalculer()
{
    HumeurCompagnon humeur = HumeurCompagnon::repos;
    RegimeCompagnon regime = RegimeCompagnon::devant;
    bool enregistre = false;
    m_relecture.reset();
    if (m_app) {
        const AppState &a = *m_app;
        const QDateTime maintenant = a.horloge().maintenant();
        const SignauxCompagnon s = Compagnon::signauxCompagnon(a);
        humeur = Humeurs::decider(s, maintenant, Compagnon::seuilSouci, Compagnon::seuilSomnolence,
                                  Compagnon::seuilSommeil);
        regime = Compagnon::regime(a.animationsPaused(), a.appActive());
        enregistre = s.ecoute;
        // The terminal whose work ends first is read again then.
        std::optional<QDateTime> prochaine;
        for (const SessionTerminal &session : a.terminaux().sessions())
            if (const auto fin = a.terminaux().finActiviteRecente(session.sessionId, maintenant))
                prochaine = prochaine ? std::min(*prochaine, *fin) : *fin;
        if (prochaine)
            m_relecture = m_app->horloge().apres(std::chrono::milliseconds(maintenant.msecsTo(*prochaine) + 1),
                                                 [this] { recalculer(); });
    }
    const Compagnon::Orbe orbe = Compagnon::orbe(humeur, m_taille, m_reduire, regime);
    if (humeur == m_humeur && regime == m_regime && orbe == m_orbe && enregistre == m_enregistre)
        return;
    m_humeur = humeur;
    m_regime = regime;
    m_orbe = orbe;
    m_enregistre = enregistre;
    m_pose = false;
    armerLaPose();
    emit change();
}

void ModeleCompagnon::eveiller()
{
    const bool posee = m_pose;
    m_pose = false;
    armerLaPose();
    if (posee)
        emit change();
}

void ModeleCompagnon::armerLaPose()
{
    // Only a calm mood settles: the others tell of something under way. The whole window is
    // drawn again for each of the orb's frames, so breathing for hours at rest would keep the
    // cockpit busy with nothing to show.
    using enum HumeurCompagnon;
    const bool calme = m_humeur == repos || m_humeur == somnolence || m_humeur == sommeil;
    m_versLaPose.reset();
    if (!m_app || !calme || m_orbe.pause)
        return;
    m_versLaPose = m_app->horloge().apres(avantDePoser, [this] {
        m_pose = true;
        emit change();
    });
}

void ModeleCompagnon::annuler()
{
    if (m_app)
        m_app->cancelCurrent();
}

QVariantMap OutilsCompagnonQml::orbe(const QString &humeur, double taille, bool reduireMouvement,
                                     const QString &regime) const
{
    const Compagnon::Orbe o = Compagnon::orbe(Humeurs::fromRaw(humeur).value_or(HumeurCompagnon::repos), taille,
                                              reduireMouvement,
                                              Compagnon::regimeFromRaw(regime).value_or(RegimeCompagnon::devant));
    return {{QStringLiteral("etat"), OrbSpec::toRaw(o.etat)},
            {QStringLiteral("taille"), int(o.taille)},
            {QStringLiteral("pause"), o.pause},
            {QStringLiteral("intervalle"), o.intervalle},
            {QStringLiteral("teinte"), o.teinte}};
}

QVariantList OutilsCompagnonQml::humeurs() const
{
    QVariantList l;
    for (HumeurCompagnon h : Humeurs::toutes)
        l.append(QVariantMap{{QStringLiteral("nom"), Humeurs::toRaw(h)}, {QStringLiteral("detail"), Humeurs::enonce(h)}});
    return l;
}

QVariantList OutilsCompagnonQml::expressions() const
{
    QVariantList l;
    for (ExpressionAvatar e : Expressions::toutes())
        l.append(QVariantMap{{QStringLiteral("nom"), Expressions::toRaw(e)},
                             {QStringLiteral("detail"), Expressions::enonce(e)}});
    return l;
}

OutilsCompagnonQml::OutilsCompagnonQml(QObject *parent) : QObject(parent)
{
    connect(&DefautsReglages::partage(), &DefautsReglages::changee, this, [this](const QString &cle) {
        if (cle.isEmpty() || cle == QLatin1String("wx.compagnon"))
            emit actifChanged();
    });
}

bool OutilsCompagnonQml::actif() const
{
    const QVariant v = UserDefaults::valeur(QStringLiteral("wx.compagnon"));
    return v.isValid() ? v.toBool() : true;
}

bool OutilsCompagnonQml::mouvementReduit() const { return MouvementReduit::actif(); }

void OutilsCompagnonQml::suivreAncre(QQuickItem *controle) const { AncreOrbeMicro::suivre(controle); }
