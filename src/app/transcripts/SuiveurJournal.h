#pragma once

#include "shell/Crochet.h"
#include "transcripts/LigneBornee.h"
#include "transcripts/SourceJournal.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class Echeance;
class Horloge;

// Follows the transcript a source names, every 400 ms: finds it, reads only the appended bytes,
// cuts them into lines and turns them into events off the GUI thread, then hands the events
// over on the GUI thread, in file order. A file that shrank below what was read, or another file
// at the same path, is read again from its first byte as a new file. A line longer than
// `ligneMax` is not held: its bytes are passed over up to its line feed, and it comes as one
// `TropLongue` event in its place.
class SuiveurJournal : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds periode{400};
    // The most one read takes in; the rest follows at once, in the next read.
    static constexpr qint64 partMax = 1024 * 1024;
    static constexpr qint64 ligneMaxParDefaut = LigneBornee::ligneMaxParDefaut;
    // The most events handed to the GUI thread at once.
    static constexpr qsizetype trancheMax = 1000;

    SuiveurJournal(const SourceJournal &source, QString base, Horloge &horloge, QObject *parent = nullptr);
    ~SuiveurJournal() override;

    Crochet<void(const EvenementsJournal &)> surEvenements{"SuiveurJournal::surEvenements"};
    // The followed file changed: before any event of the new one.
    Crochet<void(const QString &fichier)> surFichier{"SuiveurJournal::surFichier"};
    std::optional<QString> dossier;
    std::optional<QString> session;
    qint64 ligneMax = ligneMaxParDefaut;

    const SourceJournal &source() const { return m_source; }
    const QString &base() const { return m_base; }
    std::optional<QString> courant() const { return m_courant; }
    bool lectureEnCours() const { return m_enCours; }
    quint64 decalage() const { return m_decalage; }
    // The bytes held of a line whose line feed has not been read yet.
    qsizetype retenue() const { return m_retenue.size(); }

    // What one read of appended bytes ends, joined to the line the reads before it began: the too
    // long line it finishes (told in its place), then the whole lines of the first `complet` bytes
    // of `tampon`. `retenue` and `saute` carry the line it leaves begun to the next read.
    struct Jointure {
        EvenementsJournal sautee;
        QByteArray tampon;
        qsizetype complet = 0;
    };
    static Jointure joindre(QByteArray octets, QByteArray &retenue, quint64 &saute, qint64 ligneMax);
    // The events of the lines between `debut` and `fin` (just past a line feed), in order.
    static EvenementsJournal analyser(const QByteArray &octets, qsizetype debut, qsizetype fin,
                                      qint64 ligneMax,
                                      const std::function<EvenementsJournal(const QByteArray &)> &lire);
    // Where the whole lines (the first `complet` bytes) are cut into pieces parsed apart: each
    // piece ends just past the first line feed `taille` bytes or more after its start.
    static QList<qsizetype> coupes(const QByteArray &tampon, qsizetype complet, qsizetype taille);

    // The first tick at once, then one every period; a second call does nothing.
    void demarrer();
    void arreter();
    // One tick now (the periodic ones call it). A tick while the previous one is still under way
    // runs once it has landed.
    void battre();
    // Whether the source finds a transcript for the current target; `fini` on the GUI thread,
    // not called when the target changed meanwhile or the follower is gone.
    void sonder(std::function<void(bool trouve)> fini);

private:
    struct Lecture;
    void armer();
    // The finders scan folders and note claims: off the GUI thread, one finder at a time in the
    // whole process, so two followers never claim the same file. `fini` on the GUI thread with
    // the answer and whether the target is still the one asked about.
    void chercher(std::function<void(const std::optional<QString> &fichier, bool aJour)> fini);
    void lire(const QString &fichier);
    void terminer();
    void recevoir(const std::shared_ptr<Lecture> &lecture);

    const SourceJournal &m_source;
    QString m_base;
    Horloge &m_horloge;
    std::unique_ptr<Echeance> m_prochain;
    bool m_demarre = false;
    bool m_enCours = false;
    bool m_rebattre = false;
    // Stopped (its terminal closed): a find or a read under way delivers nothing more.
    bool m_arrete = false;
    std::optional<QString> m_courant;
    quint64 m_decalage = 0;
    std::optional<quint64> m_inode;
    QByteArray m_retenue;
    // The bytes of a line too long to hold passed over so far (its line feed not read yet).
    quint64 m_saute = 0;
    // The followed file's reader (its own state, for the tools that need one).
    std::function<EvenementsJournal(const QByteArray &)> m_lire;
    // False once the follower is gone: a read under way stops handing shares over.
    std::shared_ptr<std::atomic_bool> m_vivant = std::make_shared<std::atomic_bool>(true);
};
