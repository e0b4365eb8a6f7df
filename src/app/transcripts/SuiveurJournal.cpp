#include "transcripts/SuiveurJournal.h"

#include "kit/temps/Horloge.h"
#include "transcripts/LigneBornee.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>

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

// Lines of a tool whose reader keeps no state are parsed in pieces on these threads while the
// reading thread goes on reading and hands the events over in file order.
QThreadPool &analyseurs()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

// The bytes one parsing task takes (cut at the next line feed), and the most pieces parsed or
// waiting to be handed over at once.
constexpr qsizetype pieceMax = 256 * 1024;
constexpr qsizetype enVolMax = 6;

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

SuiveurJournal::Jointure SuiveurJournal::joindre(QByteArray octets, QByteArray &retenue, quint64 &saute,
                                                 qint64 ligneMax)
{
    // A line too long to hold is passed over up to its line feed, and told in its place.
    LigneBornee::Jointure l = LigneBornee::joindre(std::move(octets), retenue, saute, ligneMax);
    Jointure j{{}, std::move(l.tampon), l.complet};
    if (l.sautee)
        j.sautee.push_back(EvenementRollout::TropLongue{qint64(*l.sautee)});
    return j;
}

EvenementsJournal SuiveurJournal::analyser(const QByteArray &octets, qsizetype debut, qsizetype fin,
                                           qint64 ligneMax,
                                           const std::function<EvenementsJournal(const QByteArray &)> &lire)
{
    EvenementsJournal evenements;
    for (qsizetype bout; debut < fin && (bout = octets.indexOf('\n', debut)) >= 0; debut = bout + 1)
        if (bout - debut > ligneMax)
            evenements.push_back(EvenementRollout::TropLongue{bout - debut});
        else if (bout > debut)
            // A view of the line, not a copy: the buffer stays untouched during the call.
            evenements += lire(QByteArray::fromRawData(octets.constData() + debut, bout - debut));
    return evenements;
}

QList<qsizetype> SuiveurJournal::coupes(const QByteArray &tampon, qsizetype complet, qsizetype taille)
{
    QList<qsizetype> resultat;
    for (qsizetype debut = 0; debut < complet;) {
        debut = debut + taille >= complet ? complet : tampon.indexOf('\n', debut + taille) + 1;
        resultat.append(debut);
    }
    return resultat;
}

// One read, prepared on the GUI thread, done on a worker, applied back on the GUI thread.
struct SuiveurJournal::Lecture {
    QString chemin;
    quint64 decalage = 0;
    std::optional<quint64> inode;
    QByteArray retenue;
    quint64 saute = 0;
    qint64 ligneMax = 0;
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

SuiveurJournal::~SuiveurJournal()
{
    m_vivant->store(false);
}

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
        m_saute = 0;
        m_lire = m_source.lecteur();
        if (surFichier)
            surFichier(fichier);
    }
    auto lecture = std::make_shared<Lecture>();
    lecture->chemin = *m_courant;
    lecture->decalage = m_decalage;
    lecture->inode = m_inode;
    lecture->retenue = m_retenue;
    lecture->saute = m_saute;
    lecture->ligneMax = ligneMax;
    lecture->lire = m_lire;
    lecture->source = &m_source;
    lecteurs().start([lecture, vivant = m_vivant, moi = QPointer<SuiveurJournal>(this)] {
        // Two handovers wait on the GUI thread at most: reading goes on while it folds, and what
        // waits there stays short to fold before anything posted after it.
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
            lecture->saute = 0;
            lecture->lire = lecture->source->lecteur();
        }
        lecture->inode = inode;
        QFile f(lecture->chemin);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(lecture->decalage))) {
            remettre(lecture);
            return;
        }
        // A long file is handed over in shares, each short to fold on the GUI thread; what is
        // appended meanwhile waits for the next tick. Lines are parsed a piece at a time, several
        // pieces at once when the reader keeps no state, while the next bytes are read; the
        // pieces' events are handed over in file order.
        struct Piece {
            QFuture<EvenementsJournal> enCours;
            EvenementsJournal pret;
            quint64 decalage = 0; // the file read up to there
            QByteArray retenue;   // and the line begun there
            quint64 saute = 0;    // or the bytes of the too long line passed over
            bool encore = true;   // more follows this piece's events
        };
        std::deque<Piece> pieces;
        const bool sansEtat = !lecture->source->nouveauLecteur;
        // Each handover says what was read up to its piece; only the very last says nothing more
        // follows.
        const auto livrer = [&] {
            Piece piece = std::move(pieces.front());
            pieces.pop_front();
            const EvenementsJournal evenements =
                piece.enCours.isValid() ? piece.enCours.result() : std::move(piece.pret);
            for (qsizetype debut = 0;; debut += trancheMax) {
                const bool derniere = debut + trancheMax >= evenements.size();
                const bool encore = piece.encore || !derniere;
                // Nothing to fold and nothing to tell: no handover.
                if (debut < evenements.size() || !encore || lecture->nouveau) {
                    auto lot = std::make_shared<Lecture>();
                    lot->chemin = lecture->chemin;
                    lot->decalage = piece.decalage;
                    lot->inode = lecture->inode;
                    lot->retenue = piece.retenue;
                    lot->saute = piece.saute;
                    lot->lire = lecture->lire;
                    lot->nouveau = std::exchange(lecture->nouveau, false);
                    lot->encore = encore;
                    lot->evenements = evenements.mid(debut, trancheMax);
                    if (!remettre(lot))
                        return false;
                }
                if (derniere)
                    return true;
            }
        };
        const auto etatPiece = [&](Piece &piece) {
            piece.decalage = lecture->decalage;
            piece.retenue = lecture->retenue;
            piece.saute = lecture->saute;
        };
        // The pieces of one read: the too long line it ended, then its complete lines.
        const auto ajouterPieces = [&](const QByteArray &tampon, qsizetype complet,
                                       EvenementsJournal sautee) {
            if (!sautee.isEmpty()) {
                Piece piece;
                etatPiece(piece);
                piece.pret = std::move(sautee);
                pieces.push_back(std::move(piece));
            }
            const auto ajouter = [&](qsizetype debut, qsizetype coupe, bool enParallele) {
                Piece piece;
                etatPiece(piece);
                if (enParallele)
                    piece.enCours =
                        QtConcurrent::run(&analyseurs(), [tampon, debut, coupe, ligneMax = lecture->ligneMax,
                                                          lire = lecture->lire] {
                            return analyser(tampon, debut, coupe, ligneMax, lire);
                        });
                else if (lecture->lire)
                    piece.pret = analyser(tampon, debut, coupe, lecture->ligneMax, lecture->lire);
                pieces.push_back(std::move(piece));
            };
            if (complet > 0 && lecture->lire && sansEtat) {
                qsizetype debut = 0;
                for (const qsizetype coupe : coupes(tampon, complet, pieceMax)) {
                    ajouter(debut, coupe, true);
                    debut = coupe;
                }
            } else
                ajouter(0, complet, false);
        };
        const qint64 fin = qint64(etat.st_size);
        for (;;) {
            QByteArray octets = f.read(std::max<qint64>(0, std::min(partMax, fin - f.pos())));
            const bool encore = f.pos() < fin && !octets.isEmpty();
            lecture->decalage += quint64(octets.size());
            // The bytes of this read with the line the previous one began, shared by the pieces.
            auto [sautee, tampon, complet] =
                joindre(std::move(octets), lecture->retenue, lecture->saute, lecture->ligneMax);
            // A read that ends no line only moves the state on: the piece before it that brings
            // no event takes it, so no older copy of a long line begun stays held.
            if (complet == 0 && sautee.isEmpty() && !pieces.empty() && !pieces.back().enCours.isValid() &&
                pieces.back().pret.isEmpty())
                etatPiece(pieces.back());
            else
                ajouterPieces(tampon, complet, std::move(sautee));
            pieces.back().encore = encore;
            while (!pieces.empty() && (!encore || qsizetype(pieces.size()) > enVolMax))
                if (!livrer())
                    return;
            if (!encore)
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
    m_saute = lecture->saute;
    m_lire = lecture->lire;
    if (lecture->nouveau && surFichier)
        surFichier(lecture->chemin);
    if (!lecture->evenements.isEmpty() && surEvenements)
        surEvenements(lecture->evenements);
}
