#include "shell/BrevetStore.h"

#include "canvas/Choregraphe.h"
#include "kit/guide/RenduConsigneBrevet.h"
#include "kit/temps/Horloge.h"
#include "kit/texte/Pliage.h"
#include "platform/UserDefaults.h"
#include "shell/PremierVol.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/CascadeEchap.h"
#include "state/EntreeDemandes.h"
#include "terminals/PosteTerminaux.h"
#include "voice/ToucheGeste.h"

#include <QPointer>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

// WX_TRACE_BREVET=1: each move of the tour on standard error, for the journeys to wait on.
void tracer(const QString &ligne)
{
    static const bool actif =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("WX_TRACE_BREVET")) == u"1";
    if (!actif)
        return;
    std::fputs(("[brevet] " + ligne + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

QString resume(const EtatBrevet &e)
{
    const auto i = e.indexCourant();
    return QStringLiteral("plumes=%1 serie=%2 courante=%3")
        .arg(e.plumes())
        .arg(e.serie)
        .arg(i ? QString::number(*i + 1) : QStringLiteral("aucune"));
}

} // namespace

BrevetStore::BrevetStore(Horloge &horloge, std::function<void()> noterFait, QObject *parent)
    : QObject(parent), m_horloge(horloge), m_noterFait(std::move(noterFait)),
      m_maintenant(horloge.maintenant())
{
}

BrevetStore &BrevetStore::de(AppState &app)
{
    if (auto *s = app.findChild<BrevetStore *>(QString(), Qt::FindDirectChildrenOnly))
        return *s;
    auto *store = new BrevetStore(
        app.horloge(), [] { UserDefaults::ouvrir()->setValue(QLatin1String(cleFait), true); }, &app);
    QPointer<BrevetStore> s(store);
    app.entree().commandeTutoriel = [s, &app](const QString &texte) {
        if (!s || !s->commande(texte))
            return false;
        app.showToast(L(QStringLiteral("Mission passée")));
        return true;
    };
    SourcesCanvas &sources = app.choregraphe().sources;
    sources.brevetOuvert = [s] { return s && s->ouvert(); };
    sources.observerBrevet = [s](GesteBrevet geste) {
        if (s)
            s->observer(geste);
    };
    app.posteTerminaux().crochets.agentOuvert = [s] {
        if (s)
            s->observer(GesteBrevet::agentOuvert);
    };
    app.cascadeEchap().installer(
        CascadeEchap::Etape::diplome, [s] { return s && s->diplome(); },
        [s] {
            if (s)
                s->fermer();
        });
    // The canvas makes or frees the room it keeps beside the panel.
    QObject::connect(store, &BrevetStore::ouvertChanged, &app,
                     [&app] { app.choreograph(QStringLiteral("brevet-bascule"), true, true); });
    // The missions are written in French; the panel reads them again in the new language, and
    // the tour's scene takes its name in it.
    QObject::connect(&app, &AppState::languageStampChanged, store, [store, &app] {
        PremierVol::nommerLaSceneDansLaLangue(app);
        emit store->changed();
    });
    return *store;
}

std::optional<bool> BrevetStore::drapeauTest()
{
    return DrapeauBrevet::depuisEnvironnement();
}

bool BrevetStore::commande(const QString &texte)
{
    if (!m_ouvert || m_diplome || m_etat.termine())
        return false;
    const QString mots = Pliage::enPhrase(Pliage::plier(texte));
    // The link's own word in the interface's language ("skip" in English) is understood too.
    const QString lien = Pliage::enPhrase(Pliage::plier(L(QStringLiteral("passer"))));
    if (mots != u"passer" && mots != u"passer la mission" && mots != lien)
        return false;
    sauter();
    return true;
}

void BrevetStore::poser(const EtatBrevet &etat, bool diplome, bool ouvert)
{
    const bool bascule = ouvert != m_ouvert;
    if (diplome && !m_diplome)
        tracer(QStringLiteral("diplome ") + resume(etat) + QStringLiteral(" grade=") +
               GradesBrevet::nom(etat.grade()));
    const auto avant = m_etat.indexCourant();
    m_etat = etat;
    m_diplome = diplome;
    m_ouvert = ouvert;
    // The instruction the panel now shows, as the user reads it.
    if (ouvert && !diplome && etat.indexCourant() && (bascule || etat.indexCourant() != avant))
        tracer(QStringLiteral("consigne ") + missionVue().value(QStringLiteral("geste")).toString());
    emit changed();
    emit dureeChanged();
    if (bascule)
        emit ouvertChanged();
}

void BrevetStore::diplomer()
{
    if (m_noterFait)
        m_noterFait();
}

void BrevetStore::observer(GesteBrevet geste)
{
    if (!m_ouvert || m_diplome)
        return;
    const EtatBrevet suivant = BrevetTransitions::observer(m_etat, geste, m_horloge.maintenant());
    if (suivant == m_etat)
        return;
    ++m_tic;
    tracer(QStringLiteral("geste ") + GestesBrevet::toRaw(geste) + u' ' + resume(suivant));
    const bool fini = suivant.termine();
    poser(suivant, fini, m_ouvert);
    if (fini)
        diplomer();
}

void BrevetStore::ouvrir(bool neuf)
{
    m_maintenant = m_horloge.maintenant();
    poser(neuf ? EtatBrevet() : m_etat, false, true);
    tracer(QStringLiteral("ouvert neuf=") + (neuf ? u'1' : u'0') + u' ' + resume(m_etat) +
           QStringLiteral(" duree=") + duree());
}

void BrevetStore::sauter()
{
    const EtatBrevet suivant = BrevetTransitions::sauter(m_etat);
    if (suivant == m_etat)
        return;
    const bool fini = suivant.termine();
    tracer(QStringLiteral("passe ") + resume(suivant));
    poser(suivant, m_diplome || fini, m_ouvert);
    if (fini)
        diplomer();
}

void BrevetStore::quitter()
{
    poser(BrevetTransitions::quitter(m_etat), true, m_ouvert);
    diplomer();
}

void BrevetStore::fermer()
{
    if (!m_diplome && !m_ouvert)
        return;
    tracer(QStringLiteral("ferme"));
    poser(m_etat, false, false);
}

void BrevetStore::tiquer()
{
    if (!m_ouvert)
        return;
    m_maintenant = m_horloge.maintenant();
    emit dureeChanged();
}

QVariantList BrevetStore::morceaux(const QString &consigne)
{
    QVariantList l;
    for (const RenduConsigneBrevet::Morceau &m : RenduConsigneBrevet::decouper(consigne)) {
        using G = RenduConsigneBrevet::Morceau::Genre;
        const char *genre = m.genre == G::touche ? "touche" : m.genre == G::code ? "code" : "texte";
        l.append(QVariantMap{{QStringLiteral("genre"), QLatin1String(genre)},
                             {QStringLiteral("texte"), m.texte.toHtmlEscaped()}});
    }
    return l;
}

QVariantMap BrevetStore::missionVue() const
{
    const auto index = m_etat.indexCourant();
    const auto mission = m_etat.courante();
    if (!index || !mission)
        return {};
    // The catalogue's texts are the French keys: shown in the interface language. The voice's
    // mission names the key that talks on this keyboard: Menu where right Alt is AltGr, or the
    // one the user chose.
    const QString geste =
        mission->id == QLatin1String("brevet-voix")
            ? Lf(QStringLiteral("Essaie le micro : maintiens ⟦%@⟧ et dis-le. Le clavier marche aussi."),
                 ToucheVoix::touche(GesteVoix::commande).libelle())
            : L(mission->geste);
    return {
        {QStringLiteral("numero"), *index + 1},
        {QStringLiteral("vol"), L(VolsBrevet::titre(mission->vol)).toUpper()},
        {QStringLiteral("titre"), L(mission->titre)},
        {QStringLiteral("geste"), geste},
        {QStringLiteral("consigne"), morceaux(geste)},
        {QStringLiteral("pourquoi"), L(mission->pourquoi)},
        // A reason may name words to type too: it is split on the same marks.
        {QStringLiteral("pourquoiMorceaux"), morceaux(L(mission->pourquoi))},
        {QStringLiteral("phrase"), mission->phrase ? L(*mission->phrase) : QString()},
    };
}

int BrevetStore::total() const
{
    return int(CatalogueBrevet::missions().size());
}

QString BrevetStore::grade() const
{
    return L(GradesBrevet::nom(m_etat.grade()));
}

QString BrevetStore::mot() const
{
    const int p = m_etat.plumes();
    if (p == 0 || p == total())
        return L(BrevetTransitions::mot(m_etat));
    return Lf(
        QStringLiteral("%d gestes sur %d. Les autres t'attendent dans le guide — Ctrl+/, première fiche."), p,
        total());
}

QString BrevetStore::duree() const
{
    return m_etat.dureeTexte(m_maintenant);
}
