// The transcript follower joining the lines of a file appended in pieces, as an agent writes
// it: whatever the cuts, each complete line must come once, in order, whole or (past the
// longest line held) as one too long line of its exact length, and an unfinished line never.
// The first byte picks the longest line held and whether the reader keeps a state, the
// second the size of the appended pieces.
#include "Octets.h"

#include "app/transcripts/SuiveurJournal.h"
#include "kit/temps/Horloge.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace {

// No tick is armed: the target beats the follower itself after each piece.
class HorlogeArretee : public Horloge {
public:
    QDateTime maintenant() const override { return QDateTime::fromSecsSinceEpoch(0); }
    std::unique_ptr<Echeance> apres(std::chrono::milliseconds, std::function<void()>) override
    {
        return std::make_unique<Echeance>();
    }
};

const QString &fichier()
{
    static const QString chemin =
        Octets::dossierRapide() + QStringLiteral("/wx-fuzz-suiveur-%1.jsonl").arg(::getpid());
    return chemin;
}

EvenementsJournal ligneLue(const QByteArray &ligne)
{
    return {EvenementRollout::Prose{QString::fromLatin1(ligne)}};
}

SourceJournal source(bool avecEtat)
{
    SourceJournal s;
    s.id = QStringLiteral("fuzz");
    s.trouver = [](const QString &, const std::optional<QString> &, const std::optional<QString> &) {
        return std::optional<QString>(fichier());
    };
    s.lire = ligneLue;
    if (avecEtat)
        s.nouveauLecteur = [] { return std::function<EvenementsJournal(const QByteArray &)>(ligneLue); };
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    static int argc = 1;
    static char nom[] = "fuzz-suiveur-journal";
    static char *argv[] = {nom, nullptr};
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    static HorlogeArretee horloge;
    static const SourceJournal sansEtat = source(false);
    static const SourceJournal avecEtat = source(true);
    (void)application;
    if (taille < 2)
        return 0;
    const qint64 ligneMax = 1 + data[0] % 128;
    const QByteArrayView contenu = Octets::vue(data + 2, taille - 2);
    // At most 16 pieces: each costs a read on the follower's threads.
    const qsizetype pas = std::max<qsizetype>(1 + data[1], (contenu.size() + 15) / 16);

    QFile::remove(fichier());
    QFile sortie(fichier());
    if (!sortie.open(QIODevice::WriteOnly))
        std::abort();
    EvenementsJournal recus;
    {
        SuiveurJournal suiveur(data[0] & 0x80 ? avecEtat : sansEtat, QString(), horloge);
        suiveur.ligneMax = ligneMax;
        suiveur.surEvenements = [&recus](const EvenementsJournal &e) { recus += e; };
        for (qsizetype i = 0; i < contenu.size(); i += pas) {
            const QByteArrayView morceau = contenu.sliced(i, std::min(pas, contenu.size() - i));
            if (sortie.write(morceau.data(), morceau.size()) != morceau.size() || !sortie.flush())
                std::abort();
            suiveur.battre();
            while (suiveur.lectureEnCours())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    sortie.close();

    EvenementsJournal attendus;
    for (qsizetype debut = 0, bout; (bout = contenu.indexOf('\n', debut)) >= 0; debut = bout + 1) {
        const QByteArrayView ligne = contenu.sliced(debut, bout - debut);
        if (ligne.size() > ligneMax)
            attendus.push_back(EvenementRollout::TropLongue{ligne.size()});
        else if (!ligne.isEmpty())
            attendus += ligneLue(ligne.toByteArray());
    }
    if (recus != attendus)
        std::abort();
    return 0;
}
