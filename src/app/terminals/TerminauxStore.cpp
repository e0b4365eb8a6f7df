#include "terminals/TerminauxStore.h"

#include "kit/agents/NommageTerminal.h"
#include "shell/Traduction.h"
#include "terminals/MachineTerminaux.h"
#include "terminals/ServicesTerminaux.h"

#include <QDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Activity this recent still counts as work when the screen says nothing clearer.
constexpr qint64 activiteRecenteMs = 3000;

} // namespace

QString SessionTerminal::enTete() const
{
    QString t = L(QStringLiteral("Terminal")) + QStringLiteral(" · ") + cli.titre;
    if (hote)
        t += QStringLiteral(" · ") + hote->nom;
    return t;
}

TerminauxStore::TerminauxStore(QObject *parent) : QObject(parent), m_dernierDossier(QDir::homePath()) {}

TerminauxStore::~TerminauxStore() = default;

void TerminauxStore::setSessions(const QList<SessionTerminal> &sessions)
{
    if (sessions == m_sessions)
        return;
    const QStringList avant = noms();
    m_sessions = sessions;
    emit sessionsChanged();
    // A terminal's name is a voice word from the moment it is named, not once its child runs.
    if (m_services && noms() != avant)
        m_services->rafraichirVocabulaireVocal();
}

bool TerminauxStore::modifier(const QString &id, const std::function<void(SessionTerminal &)> &changement)
{
    const auto i = index(id);
    if (!i)
        return false;
    SessionTerminal s = m_sessions[*i];
    changement(s);
    if (!(s == m_sessions[*i])) {
        m_sessions[*i] = s;
        emit sessionsChanged();
    }
    return true;
}

std::optional<qsizetype> TerminauxStore::index(const QString &id) const
{
    for (qsizetype i = 0; i < m_sessions.size(); ++i)
        if (m_sessions[i].sessionId == id)
            return i;
    return std::nullopt;
}

std::optional<SessionTerminal> TerminauxStore::session(const QString &id) const
{
    const auto i = index(id);
    return i ? std::optional(m_sessions[*i]) : std::nullopt;
}

QStringList TerminauxStore::noms() const
{
    QStringList n;
    for (const SessionTerminal &s : m_sessions)
        n.push_back(s.nom);
    return n;
}

QString TerminauxStore::nouvelIdSession()
{
    return QStringLiteral("term.%1").arg(++m_compteur);
}

void TerminauxStore::setDernierDossier(const QString &dossier)
{
    if (dossier == m_dernierDossier)
        return;
    m_dernierDossier = dossier;
    emit dernierDossierChanged();
}

void TerminauxStore::setDernierRegarde(const std::optional<QString> &id)
{
    if (id == m_dernierRegarde)
        return;
    m_dernierRegarde = id;
    emit dernierRegardeChanged();
}

void TerminauxStore::monterSurface(const QString &id, std::shared_ptr<SurfaceTerminal> surface)
{
    if (!index(id))
        return;
    m_surfaces.insert(id, std::move(surface));
    if (!m_surfacesMontees.contains(id)) {
        m_surfacesMontees.insert(id);
        emit surfacesMonteesChanged();
    }
}

void TerminauxStore::arreterTousLesTerminauxMaintenant(std::chrono::microseconds grace)
{
    QList<qint32> pids;
    for (const SessionTerminal &s : m_sessions) {
        const auto surface = m_surfaces.value(s.sessionId);
        if (!surface)
            continue;
        // Only a child still ours: a reaped one's pid may now be any other program's, which a
        // kill would end.
        const auto pid = surface->pidEnCours();
        surface->terminer(false);
        if (pid)
            pids.append(*pid);
    }
    if (pids.isEmpty())
        return;
    // The application is going: no timer will run again, so the grace is waited here.
    ::usleep(useconds_t(std::clamp<qint64>(grace.count(), 0, 4'294'000'000LL)));
    for (const qint32 pid : pids) {
        if (pid <= 0 || ::kill(pid, 0) != 0)
            continue;
        // The child leads its own process group on the terminal: what it started goes too.
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, WNOHANG);
    }
}

void TerminauxStore::oublierSurface(const QString &id)
{
    m_surfaces.remove(id);
    if (m_surfacesMontees.remove(id))
        emit surfacesMonteesChanged();
}

std::optional<SessionTerminal> TerminauxStore::terminalNomme(const QString &nom) const
{
    const auto trouve = NommageTerminal::resoudre(nom, noms());
    if (!trouve)
        return std::nullopt;
    for (const SessionTerminal &s : m_sessions)
        if (s.nom == *trouve)
            return s;
    return std::nullopt;
}

bool TerminauxStore::renommerTerminal(const QString &id, const QString &proposition)
{
    const auto i = index(id);
    if (!i)
        return false;
    QStringList autres;
    for (const SessionTerminal &s : m_sessions)
        if (s.sessionId != id)
            autres.push_back(s.nom);
    const auto valide = NommageTerminal::valider(proposition, autres);
    if (!valide)
        return false;
    const QString ancien = m_sessions[*i].nom;
    if (*valide == ancien)
        return true;
    modifier(id, [&](SessionTerminal &s) { s.nom = *valide; });
    emit terminalRenomme(id, *valide);
    if (m_services) {
        m_services->rafraichirVocabulaireVocal();
        m_services->ajouterHistorique(QStringLiteral("•"),
                                      Lf(QStringLiteral("Terminal renommé : %@ → %@"), ancien, *valide));
    }
    return true;
}

void TerminauxStore::retournerTerminal(const QString &id)
{
    if (!index(id))
        return;
    emit carteAnimee({id}, AnimationCarte::ressort);
    setSessions(MachineTerminaux::retourner(m_sessions, id));
    if (m_services)
        m_services->carteRetournee();
}

void TerminauxStore::basculerChatTerminal(const QString &id)
{
    if (!index(id))
        return;
    emit carteAnimee({id}, AnimationCarte::fondu);
    setSessions(MachineTerminaux::basculerChat(m_sessions, id));
}

void TerminauxStore::retournerTousLesTerminaux()
{
    if (m_sessions.isEmpty())
        return;
    const QList<SessionTerminal> apres = MachineTerminaux::retournerToutes(m_sessions);
    QStringList tournees;
    for (qsizetype i = 0; i < apres.size(); ++i)
        if (apres[i].flipped != m_sessions[i].flipped)
            tournees.push_back(apres[i].sessionId);
    emit carteAnimee(tournees, AnimationCarte::ressort);
    setSessions(apres);
    if (m_services)
        m_services->carteRetournee();
}

void TerminauxStore::poserVersoDesTerminaux(bool verso)
{
    QStringList tournees;
    for (const SessionTerminal &s : m_sessions)
        if (s.flipped != verso)
            tournees.push_back(s.sessionId);
    if (tournees.isEmpty())
        return;
    emit carteAnimee(tournees, AnimationCarte::ressort);
    setSessions(MachineTerminaux::poserVerso(m_sessions, verso));
}

void TerminauxStore::majVieTerminal(const QString &id, const EtatTerminal &etat)
{
    const auto s = session(id);
    if (!s)
        return;
    if (!CycleTerminal::estFini(etat)) {
        modifier(id, [&](SessionTerminal &x) { x.vie = etat; });
        return;
    }
    if (const auto *echec = std::get_if<EtatsTerminal::Echec>(&etat)) {
        modifier(id, [&](SessionTerminal &x) { x.vie = etat; });
        if (m_services) {
            m_services->ajouterHistorique(QStringLiteral("✕"),
                                          Lf(QStringLiteral("Terminal %@ : %@"), s->nom, echec->message));
            m_services->jouerSon(ServicesTerminaux::Son::echec);
        }
        return;
    }
    const int code = std::get<EtatsTerminal::Termine>(etat).code;
    const EtatTerminal vie = CycleTerminal::transition(s->vie, code);
    const QString libelle = CycleTerminal::libelle(vie);
    modifier(id, [&](SessionTerminal &x) {
        x.vie = vie;
        x.resume = Lf(QStringLiteral("Session terminée (%@)."), libelle);
    });
    if (m_services) {
        m_services->ajouterHistorique(QStringLiteral("•"),
                                      Lf(QStringLiteral("Terminal %@ : %@"), s->nom, libelle));
        m_services->jouerSon(ServicesTerminaux::Son::fin);
    }
}

std::optional<QDateTime> TerminauxStore::finActiviteRecente(const QString &id, const QDateTime &maintenant) const
{
    const auto s = session(id);
    if (!s || !s->derniereActivite)
        return std::nullopt;
    const QDateTime fin = s->derniereActivite->addMSecs(activiteRecenteMs);
    return fin > maintenant ? std::optional(fin) : std::nullopt;
}

std::optional<FenetreEtat> TerminauxStore::lectureEcran(const QString &id) const
{
    const auto s = session(id);
    if (!s || !CycleTerminal::estVivant(s->vie))
        return std::nullopt;
    if (s->attendReponse || s->etatEcran == EtatEcran::feuVert)
        return FenetreEtat::besoinDeVous;
    if (s->afficheTravail || s->etatEcran == EtatEcran::travaille)
        return FenetreEtat::travaille;
    if (s->etatEcran == EtatEcran::repos)
        return FenetreEtat::idle;
    // Found again after a restart and quiet since: at rest, as the window state has it.
    if (s->rebranchee && !s->derniereActivite)
        return FenetreEtat::idle;
    return std::nullopt;
}

FenetreEtat TerminauxStore::etatTerminal(const QString &id, const QDateTime &maintenant) const
{
    const auto i = index(id);
    return i ? etatTerminalA(*i, maintenant) : FenetreEtat::idle;
}

QList<FenetreEtat> TerminauxStore::etatsTerminaux(const QDateTime &maintenant) const
{
    QList<FenetreEtat> etats;
    etats.reserve(m_sessions.size());
    // The size asked again at each turn: a status reading tells listeners, who may close one.
    for (qsizetype i = 0; i < m_sessions.size(); ++i)
        etats.append(etatTerminalA(i, maintenant));
    return etats;
}

FenetreEtat TerminauxStore::etatTerminalA(qsizetype i, const QDateTime &maintenant) const
{
    // Read in place: every watcher asks this of every session, often.
    const SessionTerminal *s = &m_sessions[i];
    const QString id = s->sessionId; // held: a listener of the status reading may change the store
    const FenetreEtat activite =
        !s->derniereActivite || s->derniereActivite->msecsTo(maintenant) < activiteRecenteMs
            ? FenetreEtat::travaille
            : FenetreEtat::idle;
    const bool vivant = CycleTerminal::estVivant(s->vie);
    FenetreEtat verdict = FenetreEtat::idle;
    if (s->attendReponse) {
        verdict = FenetreEtat::besoinDeVous;
    } else if (s->afficheTravail && vivant) {
        verdict = FenetreEtat::travaille;
    } else if (vivant && !(s->rebranchee && !s->derniereActivite && s->etatEcran == EtatEcran::inconnu)) {
        switch (s->etatEcran) {
        case EtatEcran::travaille:
            verdict = FenetreEtat::travaille;
            break;
        case EtatEcran::feuVert:
            verdict = FenetreEtat::besoinDeVous;
            break;
        case EtatEcran::repos:
            verdict = FenetreEtat::idle;
            break;
        case EtatEcran::inconnu:
            verdict = activite;
            break;
        }
    }
    if (!m_services)
        return verdict;
    // A copy: the status reading tells of a change, and a listener may change the store meanwhile.
    const EtatTerminal vie = s->vie;
    return m_services->etatExactTerminal(id, vie, verdict);
}
