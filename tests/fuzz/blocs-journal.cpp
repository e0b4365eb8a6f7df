// The blocks of a conversation as its follower hands them over: a transcript's lines read by
// one agent tool's reader, folded into the list the chat face and the journal window draw, in
// handovers of a few lines each, and every row read as the views read it. The first byte picks
// the tool and how many blocks the list keeps, the second the lines of a handover. Whatever the
// lines, the list holds at most its bound, its rows are the newest blocks of the same fold left
// unbounded, in order, each id given once, and what the views were told matches what it holds.
#include "Octets.h"

#include "app/transcripts/ModeleBlocs.h"
#include "app/transcripts/SourceJournal.h"

#include <cstdlib>

namespace {

// The rows the views were told of, followed by their signals alone.
struct Vue {
    qsizetype lignes = 0;
    explicit Vue(ModeleBlocs &m)
    {
        QObject::connect(&m, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int a, int b) { lignes += b - a + 1; });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int a, int b) { lignes -= b - a + 1; });
        QObject::connect(&m, &QAbstractItemModel::modelReset, [this, &m] { lignes = m.rowCount(); });
    }
};

void lireLignes(const ModeleBlocs &m)
{
    const QList<int> roles = m.roleNames().keys();
    for (int r = 0; r < m.rowCount(); ++r)
        for (const int role : roles)
            (void)m.data(m.index(r), role);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille < 2)
        return 0;
    static const SourceJournal *sources[] = {&SourceJournal::claude(), &SourceJournal::codex(),
                                             &SourceJournal::grok(), &SourceJournal::kimi()};
    const SourceJournal &source = *sources[data[0] & 3];
    const qsizetype blocsMax = 1 + (data[0] >> 2);
    const qsizetype caracteresMax = 64 * (1 + data[1] % 16);
    const qsizetype parLot = 1 + (data[1] >> 4);
    const auto lire = source.lecteur();

    ModeleBlocs borne, entier;
    borne.borner(blocsMax, caracteresMax);
    Vue vue(borne);
    int id = 0, idEntier = 0;
    const QList<QByteArrayView> lignes = Octets::lignes(Octets::vue(data + 2, taille - 2));
    for (qsizetype i = 0; i < lignes.size(); i += parLot) {
        borne.ouvrirLot();
        for (qsizetype j = i; j < std::min(lignes.size(), i + parLot); ++j)
            for (const EvenementRollout::Evenement &e : lire(lignes[j].toByteArray())) {
                borne.plier(e, id);
                entier.plier(e, idEntier);
            }
        borne.fermerLot();
        if (vue.lignes != borne.rowCount() || borne.rowCount() > blocsMax)
            std::abort();
    }

    const QList<BlocACP::Bloc> &gardes = borne.blocs(), &tous = entier.blocs();
    if (id != idEntier || tous.size() != id || borne.omis() + gardes.size() != id)
        std::abort();
    if (gardes != tous.sliced(tous.size() - gardes.size()))
        std::abort();
    for (qsizetype i = 0; i < tous.size(); ++i)
        if (BlocACP::id(tous[i]) != i + 1)
            std::abort();
    lireLignes(borne);
    return 0;
}
