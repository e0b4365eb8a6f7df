#include "transcripts/SuiveurJournal.h"

#include "kit/temps/Horloge.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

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

// Lines of a tool whose reader keeps no state are parsed by the reading thread and one more at
// once: a long transcript takes about half the time. More threads took the GUI thread's turn on
// a busy machine.
QThreadPool &analyseurs()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

using Lire = std::function<EvenementsJournal(const QByteArray &)>;

// The events of the lines between `debut` and `fin` (just past a line feed), in order.
EvenementsJournal analyser(const QByteArray &octets, qsizetype debut, qsizetype fin, const Lire &lire)
{
    EvenementsJournal evenements;
    for (qsizetype bout; debut < fin && (bout = octets.indexOf('\n', debut)) >= 0; debut = bout + 1)
        if (bout > debut)
            // A view of the line, not a copy: the buffer stays untouched during the call.
            evenements += lire(QByteArray::fromRawData(octets.constData() + debut, bout - debut));
    return evenements;
}

// The same, cut in pieces at line feeds when the reader may run on several threads at once;
// the pieces' events are put back in file order.
EvenementsJournal analyserEnParallele(const QByteArray &octets, qsizetype fin, const Lire &lire, bool sansEtat)
{
    constexpr qsizetype pieceMin = 128 * 1024;
    const int pieces = sansEtat ? int(std::min<qsizetype>(analyseurs().maxThreadCount() + 1, fin / pieceMin)) : 1;
    if (pieces < 2)
        return analyser(octets, 0, fin, lire);
    QList<QFuture<EvenementsJournal>> autres;
    qsizetype debut = 0;
    for (int i = 1; i < pieces; ++i) {
        const qsizetype coupe = octets.indexOf('\n', std::max(debut, fin * i / pieces)) + 1;
        if (coupe <= debut || coupe >= fin)
            break;
        autres.push_back(QtConcurrent::run(&analyseurs(), [&octets, debut, coupe, &lire] {
            return analyser(octets, debut, coupe, lire);
        }));
        debut = coupe;
    }
    const EvenementsJournal dernier = analyser(octets, debut, fin, lire);
    EvenementsJournal evenements;
    for (QFuture<EvenementsJournal> &f : autres)
        evenements += f.result();
    evenements += dernier;
    return evenements;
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
    m_arrete = false;
    battre();
    armer();
}

void SuiveurJournal::arreter()
{
    m_demarre = false;
    m_rebattre = false;
    m_arrete = true;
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
    if (!m_source.trouver || m_arrete)
        return;
    m_enCours = true;
    chercher([this](const std::optional<QString> &fichier, bool aJour) {
        // Pointed elsewhere meanwhile: the answer belongs to the old target.
        if (!fichier || !aJour || m_arrete)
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
        // A few handovers wait on the GUI thread at most: reading goes on while it folds.
        auto places = std::make_shared<QSemaphore>(4);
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
            const qsizetype complet = lecture->retenue.lastIndexOf('\n') + 1;
            if (complet > 0 && lecture->lire)
                lecture->evenements += analyserEnParallele(lecture->retenue, complet, lecture->lire,
                                                           !lecture->source->nouveauLecteur);
            lecture->retenue.remove(0, complet);
            // Handed over in slices, each quick to fold: the GUI thread turns between them. Only
            // the last slice says whether more follows.
            const EvenementsJournal evenements = std::exchange(lecture->evenements, {});
            for (qsizetype debut = 0;; debut += trancheMax) {
                auto lot = std::make_shared<Lecture>();
                lot->chemin = lecture->chemin;
                lot->decalage = lecture->decalage;
                lot->inode = lecture->inode;
                lot->retenue = lecture->retenue;
                lot->lire = lecture->lire;
                lot->nouveau = lecture->nouveau;
                const bool derniere = debut + trancheMax >= evenements.size();
                lot->encore = lecture->encore || !derniere;
                lot->evenements = evenements.mid(debut, trancheMax);
                if (!remettre(lot))
                    return;
                lecture->nouveau = false;
                if (derniere)
                    break;
            }
            if (!lecture->encore)
                return;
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
    // Pointed elsewhere meanwhile, the read belongs to the old file; stopped, nothing more.
    if (lecture->chemin != m_courant || m_arrete)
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
