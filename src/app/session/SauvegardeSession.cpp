#include "session/SauvegardeSession.h"

#include "kit/socle/RendreMemoire.h"
#include "session/FichierSession.h"
#include "shell/Traduction.h"
#include "state/Horloge.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

SauvegardeSession::SauvegardeSession(Horloge &horloge, Dossier dossier, Instantane instantane)
    : horloge(horloge), dossier(std::move(dossier)), instantane(std::move(instantane))
{
    sessionWriteQueue.setMaxThreadCount(1);
    sessionWriteQueue.setExpiryTimeout(-1);
}

SauvegardeSession::~SauvegardeSession()
{
    sessionWriteQueue.waitForDone();
    *vivant_ = false;
}

QString SauvegardeSession::fichier() const
{
    return dossier() + u'/' + QLatin1StringView(FichierSession::nom);
}

void SauvegardeSession::scheduleSave()
{
    const QDateTime maintenant = horloge.maintenant();
    if (!saveTask)
        premiereDemande = maintenant;
    // The debounce alone starves under changes that never pause: cap the wait from the first request.
    const QDateTime echeance =
        std::min(maintenant.addMSecs(delai.count()), premiereDemande.addMSecs(attenteMax.count()));
    const std::chrono::milliseconds reste{std::max<qint64>(0, maintenant.msecsTo(echeance))};
    saveTask = horloge.apres(reste, [this] {
        saveTask.reset();
        persistSession();
    });
}

void SauvegardeSession::persistSession()
{
    auto donnees = instantane();
    if (!donnees)
        return;
    const QString dir = dossier();
    const QString file = fichier();
    const QString deCote = prendreDeCote();
    sessionWriteQueue.start([this, vivant = vivant_, donnees = std::move(*donnees), dir, file, deCote] {
        const bool ecrit = writeSession(donnees, dir, file, deCote);
        // The text of a session with thousands of notes is built in this thread's arena: each
        // save would leave its peak behind.
        rendreMemoireAuSysteme();
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, vivant, ecrit] {
                    if (*vivant && quandEcriture)
                        quandEcriture(ecrit);
                },
                Qt::QueuedConnection);
    });
}

void SauvegardeSession::persistSessionNow()
{
    saveTask.reset();
    const auto donnees = instantane();
    if (!donnees)
        return;
    // Whatever is still queued is older than this snapshot: let it land first.
    sessionWriteQueue.waitForDone();
    const bool ecrit = writeSession(*donnees, dossier(), fichier(), prendreDeCote());
    if (quandEcriture)
        quandEcriture(ecrit);
}

void SauvegardeSession::attendreEcritures()
{
    sessionWriteQueue.waitForDone();
}

QString SauvegardeSession::prendreDeCote()
{
    if (!garderAvantEcriture)
        return {};
    garderAvantEcriture = false;
    return prendreDeCoteMaintenant();
}

QString SauvegardeSession::prendreDeCoteMaintenant() const
{
    return FichierSession::cheminDeCote(fichier(), horloge.maintenant());
}

std::optional<QString> SauvegardeSession::garderOriginal()
{
    if (!garde_ && !garderAvantEcriture && QFileInfo::exists(fichier()))
        garde_ = FichierSession::garderDeCote(fichier(), prendreDeCoteMaintenant());
    return garde_;
}

std::optional<SessionData> SauvegardeSession::restoreSession()
{
    // A save killed before its rename leaves its temporary file; nothing else owns it.
    FichierSession::nettoyerTemporaires(fichier());
    avertissement_.clear();
    garde_.reset();
    QFile f(fichier());
    if (!f.exists())
        return std::nullopt;
    std::optional<SessionData> lu;
    bool propre = false;
    if (f.open(QIODevice::ReadOnly)) {
        propre = true;
        lu = SessionData::lire(f.readAll(), &propre);
    }
    if (propre)
        return lu;
    // Kept now, under a second name for the same bytes, so the history can name the copy.
    const QString suite = lu ? L(QStringLiteral("la session reprend ce qui a pu être lu"))
                             : L(QStringLiteral("la session repart de zéro"));
    const QString nom = QLatin1StringView(FichierSession::nom);
    if (const auto garde = FichierSession::garderDeCote(fichier(), prendreDeCoteMaintenant())) {
        garde_ = garde;
        avertissement_ = Lf(QStringLiteral("%@ était illisible : l'original est gardé à part sous %@ ; %@."),
                            nom, QFileInfo(*garde).fileName(), suite);
    } else {
        // Tried again before the first save replaces it.
        garderAvantEcriture = true;
        avertissement_ =
            Lf(QStringLiteral("%@ était illisible et n'a pu être gardé à part pour l'instant ; %@."), nom,
               suite);
    }
    return lu;
}

bool SauvegardeSession::writeSession(const SessionData &donnees, const QString &dir, const QString &file,
                                     const QString &deCote)
{
    const QByteArray octets = donnees.versJson();
    if (octets.isEmpty())
        return true;
    if (!deCote.isEmpty() && QFileInfo::exists(file))
        FichierSession::garderDeCote(file, deCote);
    return FichierSession::ecrireAtomique(dir, file, octets);
}
