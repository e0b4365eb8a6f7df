#include "transcripts/SuiveurJournal.h"

#include "kit/temps/Horloge.h"

#include <QCoreApplication>
#include <QFile>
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
    EvenementsJournal evenements;
};

SuiveurJournal::SuiveurJournal(const SourceJournal &source, QString base, Horloge &horloge, QObject *parent)
    : QObject(parent), m_source(source), m_base(std::move(base)), m_horloge(horloge)
{
}

SuiveurJournal::~SuiveurJournal() = default;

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

void SuiveurJournal::battre()
{
    // One read at a time: the next tick asks again once it has landed.
    if (m_enCours || !m_source.trouver)
        return;
    const std::optional<QString> fichier = m_source.trouver(m_base, dossier, session);
    if (!fichier)
        return;
    if (fichier != m_courant) {
        m_courant = fichier;
        m_decalage = 0;
        m_inode.reset();
        m_retenue.clear();
        m_lire = m_source.lecteur();
        if (surFichier)
            surFichier(*fichier);
    }
    auto lecture = std::make_shared<Lecture>();
    lecture->chemin = *m_courant;
    lecture->decalage = m_decalage;
    lecture->inode = m_inode;
    lecture->retenue = m_retenue;
    lecture->lire = m_lire;
    lecture->source = &m_source;
    m_enCours = true;
    lecteurs().start([lecture, moi = QPointer<SuiveurJournal>(this)] {
        struct stat etat {};
        if (::stat(QFile::encodeName(lecture->chemin).constData(), &etat) == 0) {
            const auto inode = quint64(etat.st_ino);
            if ((lecture->inode && *lecture->inode != inode) || quint64(etat.st_size) < lecture->decalage) {
                lecture->nouveau = true;
                lecture->decalage = 0;
                lecture->retenue.clear();
                lecture->lire = lecture->source->lecteur();
            }
            lecture->inode = inode;
            QFile f(lecture->chemin);
            if (f.open(QIODevice::ReadOnly) && f.seek(qint64(lecture->decalage))) {
                const QByteArray octets = f.readAll();
                lecture->decalage += quint64(octets.size());
                lecture->retenue += octets;
                qsizetype debut = 0;
                for (qsizetype fin; (fin = lecture->retenue.indexOf('\n', debut)) >= 0; debut = fin + 1) {
                    if (fin > debut && lecture->lire)
                        lecture->evenements += lecture->lire(lecture->retenue.mid(debut, fin - debut));
                }
                lecture->retenue.remove(0, debut);
            }
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [lecture, moi] {
                if (moi)
                    moi->recevoir(lecture);
            },
            Qt::QueuedConnection);
    });
}

void SuiveurJournal::recevoir(const std::shared_ptr<Lecture> &lecture)
{
    m_enCours = false;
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
