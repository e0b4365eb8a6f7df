#include "transcripts/SuiveurJournal.h"

#include "kit/temps/Horloge.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>

#include <sys/stat.h>

namespace {

QThreadPool &lecteurs()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

QThreadPool &chercheurs()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

} // namespace

// One read, prepared on the GUI thread, done on a worker, applied back on the GUI thread.
struct SuiveurJournal::Lecture {
    QString chemin;
    quint64 decalage = 0;
    std::optional<quint64> inode;
    QByteArray retenue;
    std::function<EvenementsJournal(const QByteArray &)> lire;
    const SourceJournal *source = nullptr;
    // Results
    bool nouveau = false;
    bool encore = false; // more bytes wait beyond this read's share
    EvenementsJournal evenements;
};

SuiveurJournal::SuiveurJournal(const SourceJournal &source, QString base, Horloge &horloge, QObject *parent)
    : QObject(parent), m_source(source), m_base(std::move(base)), m_horloge(horloge)
{
}

SuiveurJournal::~SuiveurJournal() { m_vivant->store(false); }

void SuiveurJournal::demarrer()
{
    if (m_demarre)
        return;
    m_demarre = true;
    battre();
    armer();
}

void SuiveurJournal::arreter()
{
    m_demarre = false;
    m_prochain.reset();
}

void SuiveurJournal::armer()
{
    m_prochain = m_horloge.apres(periode, [this] {
        battre();
        if (m_demarre)
            armer();
    });
}

void SuiveurJournal::chercher(std::function<void(const std::optional<QString> &, bool)> fini)
{
    const SourceJournal *source = &m_source;
    chercheurs().start([source, base = m_base, dossier = dossier, session = session, moi = QPointer(this),
                        fini = std::move(fini)] {
        const std::optional<QString> fichier = source->trouver(base, dossier, session);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [moi, fichier, dossier, session, fini] {
                if (moi)
                    fini(fichier, moi->dossier == dossier && moi->session == session);
            },
            Qt::QueuedConnection);
    });
}

void SuiveurJournal::sonder(std::function<void(bool)> fini)
{
    if (!m_source.trouver)
        return fini(false);
    chercher([fini = std::move(fini)](const std::optional<QString> &fichier, bool aJour) {
        if (aJour)
            fini(fichier.has_value());
    });
}

void SuiveurJournal::battre()
{
    // One tick at a time: one that comes meanwhile runs once this one has landed.
    if (m_enCours) {
        m_rebattre = true;
        return;
    }
    if (!m_source.trouver)
        return;
    m_enCours = true;
    chercher([this](const std::optional<QString> &fichier, bool aJour) {
        // Pointed elsewhere meanwhile: the answer belongs to the old target.
        if (!fichier || !aJour)
            return terminer();
        lire(*fichier);
    });
}

void SuiveurJournal::terminer()
{
    m_enCours = false;
    if (std::exchange(m_rebattre, false))
        battre();
}

void SuiveurJournal::lire(const QString &fichier)
{
    if (fichier != m_courant) {
        m_courant = fichier;
        m_decalage = 0;
        m_inode.reset();
        m_retenue.clear();
        m_lire = m_source.lecteur();
        if (surFichier)
            surFichier(fichier);
    }
    auto lecture = std::make_shared<Lecture>();
    lecture->chemin = *m_courant;
    lecture->decalage = m_decalage;
    lecture->inode = m_inode;
    lecture->retenue = m_retenue;
    lecture->lire = m_lire;
    lecture->source = &m_source;
    lecteurs().start([lecture, vivant = m_vivant, moi = QPointer<SuiveurJournal>(this)] {
        // At most two shares wait on the GUI thread: reading goes on while it folds the last one.
        auto places = std::make_shared<QSemaphore>(2);
        const auto remettre = [&](const std::shared_ptr<Lecture> &lot) {
            while (!places->tryAcquire(1, 50))
                if (!vivant->load())
                    return false;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [lot, moi, places] {
                    if (moi)
                        moi->recevoir(lot);
                    places->release();
                },
                Qt::QueuedConnection);
            return true;
        };
        struct stat etat {};
        if (::stat(QFile::encodeName(lecture->chemin).constData(), &etat) != 0) {
            remettre(lecture);
            return;
        }
        const auto inode = quint64(etat.st_ino);
        if ((lecture->inode && *lecture->inode != inode) || quint64(etat.st_size) < lecture->decalage) {
            lecture->nouveau = true;
            lecture->decalage = 0;
            lecture->retenue.clear();
            lecture->lire = lecture->source->lecteur();
        }
        lecture->inode = inode;
        QFile f(lecture->chemin);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(lecture->decalage))) {
            remettre(lecture);
            return;
        }
        // A long file is handed over in shares, each short to fold on the GUI thread; what is
        // appended meanwhile waits for the next tick.
        const qint64 fin = qint64(etat.st_size);
        for (;;) {
            const QByteArray octets = f.read(std::max<qint64>(0, std::min(partMax, fin - f.pos())));
            lecture->encore = f.pos() < fin && !octets.isEmpty();
            lecture->decalage += quint64(octets.size());
            lecture->retenue += octets;
            qsizetype debut = 0;
            for (qsizetype bout; (bout = lecture->retenue.indexOf('\n', debut)) >= 0; debut = bout + 1)
                if (bout > debut && lecture->lire)
                    // A view of the line, not a copy: the buffer stays untouched during the call.
                    lecture->evenements += lecture->lire(
                        QByteArray::fromRawData(lecture->retenue.constData() + debut, bout - debut));
            lecture->retenue.remove(0, debut);
            auto lot = std::make_shared<Lecture>();
            lot->chemin = lecture->chemin;
            lot->decalage = lecture->decalage;
            lot->inode = lecture->inode;
            lot->retenue = lecture->retenue;
            lot->lire = lecture->lire;
            lot->nouveau = lecture->nouveau;
            lot->encore = lecture->encore;
            lot->evenements = std::exchange(lecture->evenements, {});
            if (!remettre(lot) || !lot->encore)
                return;
            lecture->nouveau = false;
        }
    });
}

void SuiveurJournal::recevoir(const std::shared_ptr<Lecture> &lecture)
{
    // Landed whatever happens below.
    const auto fin = qScopeGuard([this, &lecture] {
        if (!lecture->encore)
            terminer();
    });
    // Pointed elsewhere meanwhile: this read belongs to the old file.
    if (lecture->chemin != m_courant)
        return;
    m_decalage = lecture->decalage;
    m_inode = lecture->inode;
    m_retenue = lecture->retenue;
    m_lire = lecture->lire;
    if (lecture->nouveau && surFichier)
        surFichier(lecture->chemin);
    if (!lecture->evenements.isEmpty() && surEvenements)
        surEvenements(lecture->evenements);
}
