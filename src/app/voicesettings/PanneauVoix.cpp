#include "voicesettings/PanneauVoix.h"

#include "brains/Brain.h"
#include "door/ReglagePorte.h"
#include "intents/TireurIntentions.h"
#include "kit/door/EndpointPorte.h"
#include "kit/door/PorteControle.h"
#include "mainwindow/GestesVoix.h"
#include "platform/FrappeDictee.h"
#include "platform/RevelerFichier.h"
#include "platform/UserDefaults.h"
#include "settings/TonsDossier.h"
#include "shell/BusWx.h"
#include "shell/ContexteLancement.h"
#include "shell/ModeleRetour.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "voice/EcouteLocale.h"
#include "voice/ObservateurAnnonces.h"
#include "voicesettings/ClesVoix.h"
#include "voicesettings/PreferencesVoix.h"
#include "voicesettings/ReglagesVoixStore.h"
#include "voicesettings/SondeMicro.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

const QString cleXAI = QStringLiteral("XAI_API_KEY");

bool lireBooleen(const QString &cle, bool defaut)
{
    const QVariant v = UserDefaults::ouvrir()->value(cle);
    return v.typeId() == QMetaType::Bool ? v.toBool() : defaut;
}

void ecrire(const QString &cle, const QVariant &v)
{
    UserDefaults::ouvrir()->setValue(cle, v);
}

bool demo()
{
    return qEnvironmentVariable("WX_DEMO_SEED") == u"1";
}

} // namespace

PanneauVoix::PanneauVoix(QObject *parent) : PanneauVoix(&ReglagesVoixStore::partage(), parent) {}

PanneauVoix::PanneauVoix(ReglagesVoixStore *store, QObject *parent)
    : QObject(parent), m_store(store), m_sonde(std::make_unique<SondeMicro>()),
      m_parole(ReglageParole::actif()), m_annonces(ReglageAnnoncesTaches::actif()),
      m_moteurIntentions(ReglageMoteurIntentions::actif()), m_porteActive(ReglagePorte::actif()),
      m_dicteeVersLeFocus(lireBooleen(QStringLiteral("dicteeVersLeFocus"), true)),
      m_boutonRetourVisible(lireBooleen(QStringLiteral("boutonRetourVisible"), true)),
      m_tonChoisi(UserDefaults::ouvrir()->value(QStringLiteral("realtimeTon")).toString())
{
    cheminJournal = JournalVoixRealtime::chemin();
    connect(m_store, &ReglagesVoixStore::changed, this, &PanneauVoix::changed);
    connect(m_sonde.get(), &SondeMicro::changed, this, &PanneauVoix::changed);
    connect(&m_guetPorte, &QFileSystemWatcher::directoryChanged, this, [this] { relirePorte(); });
    // Coming back from the system's settings shows a permission granted meanwhile.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState etat) {
        if (etat == Qt::ApplicationActive && m_axAutorise != FrappeDictee::confianceSurCetAffichage()) {
            m_axAutorise = !m_axAutorise;
            emit changed();
        }
    });
    relirePorte();
}

PanneauVoix::~PanneauVoix()
{
    disparaitre();
}

void PanneauVoix::setFenetre(QWindow *f)
{
    if (f == m_fenetre)
        return;
    disconnect(m_suiviFenetre);
    m_fenetre = f;
    if (f)
        m_suiviFenetre = connect(f, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                apparaitre();
            else
                disparaitre();
        });
    emit fenetreChanged();
}

// ---- Frame -----------------------------------------------------------------------------------

bool PanneauVoix::montrerCles() const
{
    return m_clesDemandees || m_modeReclame || m_cleReclamee || m_store->cleDisponible() ||
           m_store->mode() != ModeControleVoix::local;
}

void PanneauVoix::montrerLesCles()
{
    if (m_clesDemandees)
        return;
    m_clesDemandees = true;
    emit changed();
}

bool PanneauVoix::montrerTempsReel() const
{
    return m_store->cleDisponible() && m_store->mode() != ModeControleVoix::local;
}

QStringList PanneauVoix::sections() const
{
    QStringList s{QStringLiteral("mode")};
    if (montrerCles())
        s << QStringLiteral("cles");
    if (montrerTempsReel())
        s << QStringLiteral("tempsReel");
    s << QStringLiteral("sortie") << QStringLiteral("micro") << QStringLiteral("activation")
      << QStringLiteral("touches") << QStringLiteral("dictee") << QStringLiteral("porte");
    if (montrerTempsReel())
        s << QStringLiteral("diagnostic");
    return s;
}

void PanneauVoix::apparaitre()
{
    m_journal = JournalVoixRealtime::etat(cheminJournal);
    m_axAutorise = FrappeDictee::confianceSurCetAffichage();
    // The main window's own hide action may have turned it off meanwhile.
    m_boutonRetourVisible = lireBooleen(QStringLiteral("boutonRetourVisible"), true);
    relirePorte();
    emit changed();
}

void PanneauVoix::disparaitre()
{
    m_clesDemandees = false;
    if (m_sonde)
        m_sonde->arreter();
    arreterCapture();
}

// ---- Mode ------------------------------------------------------------------------------------

QString PanneauVoix::modeReclame() const
{
    return m_modeReclame ? ModeControleVoixTexte::brut(*m_modeReclame) : QString();
}

QVariantList PanneauVoix::tuiles() const
{
    QVariantList l;
    for (const TuileMode &t : PreferencesVoix::tuiles(m_store->cleDisponible())) {
        l.append(QVariantMap{
            {QStringLiteral("mode"), ModeControleVoixTexte::brut(t.mode)},
            {QStringLiteral("titre"), ModeControleVoixTexte::titre(t.mode)},
            {QStringLiteral("sousTitre"), ModeControleVoixTexte::sousTitre(t.mode)},
            {QStringLiteral("disponible"), t.disponible},
            {QStringLiteral("reserve"), t.reserve.value_or(QString())},
            // Hover help: why the mode cannot run, else what it does.
            {QStringLiteral("aide"), t.reserve.value_or(ModeControleVoixTexte::sousTitre(t.mode))},
            {QStringLiteral("choisie"), m_store->mode() == t.mode},
            {QStringLiteral("reclamee"), m_modeReclame == t.mode},
            {QStringLiteral("pastilles"),
             MoteursDuMode::pastilles(t.mode, m_store->provider(), m_store->clesPresentes(),
                                      m_store->ttsGrok())},
        });
    }
    return l;
}

QString PanneauVoix::badge() const
{
    // A local mode that hears nothing is not shown as the voice in force.
    if (m_store->mode() == ModeControleVoix::local && ecouteSourde())
        return L(QStringLiteral("Local · modèle français absent"));
    return TexteBadgeVoix::ligne(m_store->mode(), m_store->provider());
}

QString PanneauVoix::avertissementEcoute() const
{
    // The realtime conversation hears by itself; the other modes listen on this machine.
    if (m_store->mode() == ModeControleVoix::conversationnel)
        return {};
    return EcouteLocale::explication(EcouteLocale::actuelle(EcouteLocale::reconnaisseurSystemeInstalle()))
        .value_or(QString());
}

bool PanneauVoix::ecouteSourde() const
{
    return !avertissementEcoute().isEmpty();
}

void PanneauVoix::cliquerTuile(const QString &mode)
{
    const auto m = ModeControleVoixTexte::depuis(mode);
    if (!m)
        return;
    if (*m == ModeControleVoix::local || m_store->cleDisponible()) {
        m_modeReclame.reset();
        m_store->choisir(*m);
    } else {
        m_modeReclame = *m;
    }
    emit changed();
}

// ---- Keys ------------------------------------------------------------------------------------

QString PanneauVoix::banniereCles() const
{
    if (!m_modeReclame || m_store->cleDisponible())
        return {};
    return Lf(
        QStringLiteral("%@ a besoin d'une clé de fournisseur temps réel. Collez-en une ci-dessous — le mode "
                       "s'allume tout seul."),
        ModeControleVoixTexte::titre(*m_modeReclame));
}

QVariantList PanneauVoix::lignesCles() const
{
    const QSet<QString> &presentes = m_store->clesPresentes();
    const QList<CleVoix> cles = ClesVoix::pourMode(m_modeReclame.value_or(m_store->mode()), presentes);
    QVariantList l;
    for (const CleVoix &c : PliClesVoix::visibles(cles, presentes, m_clesDepliees)) {
        const bool presente = presentes.contains(c.id);
        l.append(QVariantMap{
            {QStringLiteral("id"), c.id},
            {QStringLiteral("titre"), c.titre},
            {QStringLiteral("role"), c.role},
            {QStringLiteral("source"), Lf(QStringLiteral("%@ — depuis %@"), c.id, c.site)},
            {QStringLiteral("presente"), presente},
            {QStringLiteral("reclamee"), m_cleReclamee == c.id},
            {QStringLiteral("indication"),
             presente ? L(QStringLiteral("remplacer la clé…")) : L(QStringLiteral("coller la clé…"))},
        });
    }
    return l;
}

QString PanneauVoix::resumeCles() const
{
    const QSet<QString> &presentes = m_store->clesPresentes();
    return PliClesVoix::resume(ClesVoix::pourMode(m_modeReclame.value_or(m_store->mode()), presentes),
                               presentes)
        .value_or(QString());
}

void PanneauVoix::basculerPli()
{
    m_clesDepliees = !m_clesDepliees;
    emit changed();
}

void PanneauVoix::poserCle(const QString &id, const QString &valeur)
{
    m_store->poserCle(id, valeur);
    // A refused or unwritten key keeps the claim: its section, and the sentence saying why, stay.
    if (!valeur.trimmed().isEmpty() && !m_store->clesPresentes().contains(id)) {
        emit changed();
        return;
    }
    if (m_modeReclame && m_store->cleDisponible())
        m_store->choisir(*m_modeReclame);
    if (m_cleReclamee == cleXAI && m_store->clesPresentes().contains(cleXAI))
        m_store->choisirTTS(true);
    m_modeReclame.reset();
    m_cleReclamee.reset();
    emit changed();
}

// ---- Realtime model --------------------------------------------------------------------------

QVariantList PanneauVoix::fournisseurs() const
{
    QVariantList l{QVariantMap{{QStringLiteral("valeur"), QString()},
                               {QStringLiteral("libelle"), L(QStringLiteral("Automatique"))}}};
    for (const OffreRealtime &o : RealtimeProvider::offre(m_store->clesPresentes())) {
        const QString libelle = o.disponible ? o.provider.titre
                                             : o.provider.titre + QStringLiteral(" — ") +
                                                   Lf(QStringLiteral("clé %@ requise"), o.provider.cleEnv);
        l.append(
            QVariantMap{{QStringLiteral("valeur"), o.provider.id}, {QStringLiteral("libelle"), libelle}});
    }
    return l;
}

QString PanneauVoix::ligneModele() const
{
    return InfoTempsReel::ligneModele(m_store->provider(), m_store->modele());
}

bool PanneauVoix::surchargeActive() const
{
    return InfoTempsReel::surchargeModeleActive(m_store->provider(), m_store->modele());
}

QString PanneauVoix::aideRetablirModele() const
{
    return Lf(QStringLiteral("Efface %@ de ~/brelvo/.env"),
              m_store->variable(QStringLiteral("REALTIME_MODEL")));
}

QString PanneauVoix::dialecteVoix() const
{
    return m_store->providerOuOpenAI().id;
}

QVariantMap PanneauVoix::registre() const
{
    const TonsDossier dossier = TonsDossier::standard();
    TonVoix ton = TonVoix::actif(m_tonChoisi.isEmpty() ? std::nullopt : std::optional(m_tonChoisi));
    if (const QString bloc = dossier.bloc(ton.id); !bloc.isEmpty())
        ton = ton.avecBloc(bloc);
    const QString fichier = ton.id + QStringLiteral(".md");
    const bool sobre = ton.id == u"sobre";
    QString detail = ton.muet() ? Lf(QStringLiteral("Aucun registre — écrivez %@"), fichier) : L(ton.detail);
    if (!ton.muet() && !sobre)
        detail += QStringLiteral(" · ") + L(QStringLiteral("Actif à la prochaine session"));
    return {
        {QStringLiteral("id"), ton.id},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("alerte"), ton.muet() && !sobre},
        {QStringLiteral("revelable"), !sobre},
        {QStringLiteral("chemin"), QDir(dossier.racine).filePath(fichier)},
    };
}

QVariantList PanneauVoix::registres() const
{
    return registresOfferts(ContexteLancement::demoMode());
}

QVariantList PanneauVoix::registresOfferts(bool demo)
{
    QVariantList l;
    for (const TonVoix &t : TonVoix::offre(demo))
        l.append(QVariantMap{{QStringLiteral("valeur"), t.id}, {QStringLiteral("libelle"), L(t.titre)}});
    return l;
}

void PanneauVoix::choisirRegistre(const QString &id)
{
    m_tonChoisi = id;
    ecrire(QStringLiteral("realtimeTon"), id);
    if (const auto ton = TonVoix::parId(id); ton && ton->muet())
        TonsDossier::standard().preparer(*ton);
    emit changed();
}

void PanneauVoix::revelerRegistre()
{
    const TonVoix ton = TonVoix::actif(m_tonChoisi.isEmpty() ? std::nullopt : std::optional(m_tonChoisi));
    RevelerFichier::reveler(TonsDossier::standard().preparer(ton));
}

// ---- Output ----------------------------------------------------------------------------------

QString PanneauVoix::detailMoteurIntentions() const
{
    if (TireurIntentions::cerveau())
        return ReglageMoteurIntentions::detail();
    return L(QStringLiteral("Sans clé Groq ni OpenRouter, la grammaire locale reste seule."));
}

bool PanneauVoix::cleXai() const
{
    return m_store->clesPresentes().contains(cleXAI);
}

bool PanneauVoix::voixParleeGrok() const
{
    return cleXai() && m_store->ttsGrok();
}

bool PanneauVoix::montrerTimbre() const
{
    return voixParleeGrok();
}

void PanneauVoix::basculerParole(bool v)
{
    m_parole = v;
    ecrire(QStringLiteral("voix.direLesReponses"), v);
    emit changed();
}

void PanneauVoix::basculerAnnonces(bool v)
{
    m_annonces = v;
    ecrire(QStringLiteral("annoncesTaches"), v);
    UserDefaults::ouvrir()->remove(QStringLiteral("calloutsConversation"));
    emit changed();
}

void PanneauVoix::basculerMoteurIntentions(bool v)
{
    m_moteurIntentions = v;
    ecrire(QStringLiteral("moteurIntentionsActif"), v);
    emit changed();
}

void PanneauVoix::choisirVoixParlee(bool grok)
{
    if (grok && !cleXai()) {
        m_cleReclamee = cleXAI;
        emit changed();
        return;
    }
    m_store->choisirTTS(grok);
}

// ---- Microphone ------------------------------------------------------------------------------

QString PanneauVoix::detailNiveau() const
{
    if (!m_sonde->erreur().isEmpty())
        return m_sonde->erreur();
    if (m_sonde->enCours())
        return m_sonde->verdict();
    return Lf(QStringLiteral("Le micro s'ouvre %lld secondes, le niveau s'affiche."),
              qlonglong(m_sonde->dureeMs / 1000));
}

bool PanneauVoix::niveauAlerte() const
{
    return !m_sonde->erreur().isEmpty();
}

void PanneauVoix::testerOuArreter()
{
    if (m_sonde->enCours())
        m_sonde->arreter();
    else
        m_sonde->demarrer(m_store->microUID());
}

// ---- Activation ------------------------------------------------------------------------------

QVariantList PanneauVoix::tuilesActivation() const
{
    const bool forcee = m_store->mode() == ModeControleVoix::conversationnel;
    QVariantList l;
    for (const ActivationVoix a : {ActivationVoix::maintenir, ActivationVoix::bascule}) {
        const bool desactivee = forcee && a == ActivationVoix::maintenir;
        l.append(QVariantMap{
            {QStringLiteral("valeur"), ActivationVoixTexte::brut(a)},
            {QStringLiteral("titre"), ActivationVoixTexte::titre(a)},
            {QStringLiteral("detail"),
             desactivee ? L(QStringLiteral("Indisponible en Conversationnel — ce moteur vit en "
                                           "conversation, pas en pression."))
                        : ActivationVoixTexte::detail(a)},
            {QStringLiteral("choisie"), forcee ? a == ActivationVoix::bascule : a == m_store->activation()},
            {QStringLiteral("desactivee"), desactivee},
        });
    }
    return l;
}

// ---- Push-to-talk keys -----------------------------------------------------------------------

QString PanneauVoix::enCapture() const
{
    return m_enCapture ? GesteVoixTexte::brut(*m_enCapture) : QString();
}

QVariantList PanneauVoix::lignesTouches() const
{
    QVariantList l;
    for (const GesteVoix g : RoutageVoix::gestesActifs(m_store->mode())) {
        const ToucheGeste defaut = ToucheGeste::parDefaut(g);
        const ToucheGeste touche = m_store->touches().value(g, defaut);
        const bool ecoute = m_enCapture == g;
        l.append(QVariantMap{
            {QStringLiteral("geste"), GesteVoixTexte::brut(g)},
            {QStringLiteral("titre"), GesteVoixTexte::titre(g)},
            {QStringLiteral("detail"), GesteVoixTexte::detail(g)},
            {QStringLiteral("libelle"),
             ecoute ? L(QStringLiteral("appuyez sur une touche…")) : touche.libelle()},
            {QStringLiteral("libelleTouche"), touche.libelle()},
            {QStringLiteral("ecoute"), ecoute},
            {QStringLiteral("retablir"), touche.keyCode != ToucheGeste::nonAssignee && touche != defaut},
            {QStringLiteral("aideRetablir"), Lf(QStringLiteral("Rétablir %@"), defaut.libelle())},
            {QStringLiteral("nomAccessible"), Lf(QStringLiteral("Touche de %@"), GesteVoixTexte::titre(g))},
        });
    }
    return l;
}

QString PanneauVoix::lignePrises() const
{
    return TouchesPrises::ligne();
}

QString PanneauVoix::toucheEnVigueur() const
{
    const ToucheGeste defaut = ToucheGeste::parDefaut(GesteVoix::commande);
    const ToucheGeste touche = m_store->touches().value(GesteVoix::commande, defaut);
    const bool altGr = ToucheGeste::altGr();
    // A stored key that is the layout's default reads as the default: the reset arrow stores it.
    if (!ToucheVoix::choisie(GesteVoix::commande) || touche == defaut)
        return altGr ? Lf(QStringLiteral("La commande vocale se tient sur %@ : sur ce clavier, Alt droit est "
                                         "AltGr et tape @ # { } [ ] | \\ ~ €."),
                          touche.libelle())
                     : Lf(QStringLiteral("La commande vocale se tient sur %@, sa touche d'origine."),
                          touche.libelle());
    QString texte =
        Lf(QStringLiteral("La commande vocale se tient sur %@, la touche choisie ici."), touche.libelle());
    if (altGr && touche.keyCode == ToucheGeste::parDefaut(GesteVoix::commande, false).keyCode)
        texte += u' ' + L(QStringLiteral("Tenu seul, Alt droit parle ; avec une autre touche, il tape son "
                                         "caractère sans rien lancer."));
    return texte;
}

QString PanneauVoix::aideRetablirTouches() const
{
    return ToucheGeste::altGr()
               ? L(QStringLiteral(
                     "Menu pour la commande, Ctrl droit pour la dictée, Super droit pour la conversation"))
               : L(QStringLiteral("Alt droit pour la commande, Ctrl droit pour la dictée, Super droit pour "
                                  "la conversation"));
}

void PanneauVoix::cliquerChampTouche(const QString &geste)
{
    const bool ecoutait = enCapture() == geste;
    arreterCapture();
    if (ecoutait)
        return;
    if (const auto g = GesteVoixTexte::depuis(geste))
        demarrerCapture(*g);
}

void PanneauVoix::retablirTouche(const QString &geste)
{
    if (const auto g = GesteVoixTexte::depuis(geste))
        m_store->assigner(ToucheGeste::parDefaut(*g), *g);
}

void PanneauVoix::demarrerCapture(GesteVoix geste)
{
    arreterCapture();
    m_enCapture = geste;
    m_capture.emplace();
    m_store->effacerNoteTouches();
    // Installed last, so it sees the keys before the cockpit's own monitors.
    qApp->installEventFilter(this);
    m_filtreInstalle = true;
    EcouteToucheVoix::poser(true);
    emit changed();
}

void PanneauVoix::arreterCapture()
{
    const bool ecoutait = m_enCapture.has_value();
    m_enCapture.reset();
    m_capture.reset();
    if (m_filtreInstalle) {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
        m_filtreInstalle = false;
        EcouteToucheVoix::poser(false);
    }
    if (ecoutait)
        emit changed();
}

CaptureTouche::Issue PanneauVoix::evenementCapture(const CaptureTouche::Evenement &e)
{
    if (!m_enCapture || !m_capture)
        return CaptureTouche::Issue::annulee;
    const GesteVoix geste = *m_enCapture;
    const CaptureTouche::Issue issue =
        m_capture->traiter(e, [this, geste](const ToucheGeste &t) { return m_store->assigner(t, geste); });
    if (issue != CaptureTouche::Issue::ecoute)
        arreterCapture();
    return issue;
}

bool PanneauVoix::eventFilter(QObject *objet, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // While a field listens no shortcut of any window fires.
        e->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Read once, at the window; the items it would go to next never see it.
        if (objet->isWindowType()) {
            const auto t = GestesVoixTenus::Touche::depuis(*static_cast<QKeyEvent *>(e), false);
            evenementCapture({t.appui, t.code, t.modificateurs, t.repetition});
        }
        return true;
    }
    default:
        return false;
    }
}

// ---- Dictation and door ----------------------------------------------------------------------

void PanneauVoix::basculerDictee(bool v)
{
    m_dicteeVersLeFocus = v;
    ecrire(QStringLiteral("dicteeVersLeFocus"), v);
    emit changed();
}

void PanneauVoix::basculerPorte(bool v)
{
    m_porteActive = v;
    ecrire(ReglagePorte::cle.toString(), v);
    BusWx::instance().poster(QString(NomsWx::wxTogglePorte));
    relirePorte();
    emit changed();
}

void PanneauVoix::relirePorte()
{
    const QString dossier = PorteControle::dossierPortes();
    for (const QString &d : {PorteControle::dossierSupport(), dossier})
        if (QDir(d).exists() && !m_guetPorte.directories().contains(d))
            m_guetPorte.addPath(d);
    // This cockpit's own endpoint: the door it runs, not another cockpit's.
    QFile f(QDir(dossier).filePath(QString::number(QCoreApplication::applicationPid()) +
                                   QStringLiteral(".json")));
    std::optional<EndpointPorte> e;
    if (f.open(QIODevice::ReadOnly))
        e = EndpointPorte::depuisJSON(f.read(4096));
    const bool ouverte = e && e->port > 0;
    QString etat;
    if (ouverte)
        etat = Lf(QStringLiteral("Ouverte sur 127.0.0.1:%lld."), qlonglong(e->port));
    else if (!ReglagePorte::actif())
        etat = L(QStringLiteral("Fermée."));
    else if (demo())
        etat = L(QStringLiteral("Fermée : la démo n'ouvre pas de porte."));
    else
        etat = L(QStringLiteral("Fermée : la porte ne s'est pas ouverte."));
    if (etat != m_etatPorte || ouverte != m_porteOuverte) {
        m_etatPorte = etat;
        m_porteOuverte = ouverte;
        emit changed();
    }
}

// ---- Diagnostic ------------------------------------------------------------------------------

QString PanneauVoix::resumeJournal() const
{
    return DiagnosticJournalVoix::resume(m_journal);
}

void PanneauVoix::revelerJournal()
{
    RevelerFichier::reveler(cheminJournal);
}

void PanneauVoix::copierJournal()
{
    const std::optional<QString> texte = JournalVoixRealtime::pourLePressePapiers(cheminJournal);
    if (!texte)
        return;
    QGuiApplication::clipboard()->setText(*texte);
    m_journalCopie = true;
    QTimer::singleShot(1600, this, [this] {
        m_journalCopie = false;
        emit changed();
    });
    emit changed();
}

void PanneauVoix::viderJournal()
{
    JournalVoixRealtime::vider(cheminJournal);
    m_journal = JournalVoixRealtime::etat(cheminJournal);
    emit changed();
}

void PanneauVoix::basculerBoutonRetour(bool v)
{
    m_boutonRetourVisible = v;
    ecrire(QStringLiteral("boutonRetourVisible"), v);
    BusWx::instance().poster(QString(ModeleRetour::changement));
    emit changed();
}
