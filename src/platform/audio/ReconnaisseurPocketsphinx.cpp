#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "platform/FilsLaisses.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTemporaryFile>

#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/ngram_model.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

namespace {

constexpr int kPartielTous = 4800; // 300 ms at 16 kHz
constexpr const char *kRecherche = "cockpit";

// Decoding threads left running by recognisers that are gone.
std::atomic<int> filsLaisses{0};

// The orders as the words they build: each name as its dictionary words, each once, in one
// order for all. Names the roster gives in another order, or that differ only in case or accents,
// are the same model, not a rebuild.
void enMots(VocabulairePocketsphinx::Ordres &ordres)
{
    QStringList noms;
    for (const QString &nom : std::as_const(ordres.noms))
        if (const QString m = VocabulairePocketsphinx::mots(nom).join(u' '); !m.isEmpty())
            noms << m;
    noms.removeDuplicates();
    noms.sort();
    ordres.noms = noms;
}

QString joindre(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(' ') + b;
}

} // namespace

ReconnaisseurPocketsphinx::Modele ReconnaisseurPocketsphinx::Modele::anglaisUS()
{
    const QString dossier = QStringLiteral("/usr/share/pocketsphinx/model/en-us");
    return {dossier + QStringLiteral("/en-us"), dossier + QStringLiteral("/en-us.lm.bin"),
            dossier + QStringLiteral("/cmudict-en-us.dict")};
}

bool ReconnaisseurPocketsphinx::Modele::present() const
{
    return QFileInfo(acoustique).isDir() && QFileInfo(langage).isFile() && QFileInfo(dictionnaire).isFile();
}

// The decoders and models of one vocabulary: the generic model's decoder (mixed with the
// orders' model once they are built into it) and the orders' own decoder. One thread at a time
// uses a set: the one that builds it, then the decoding thread.
struct JeuPocketsphinx {
    cmd_ln_t *config = nullptr;
    ps_decoder_t *decodeur = nullptr;       // generic, or generic mixed with the orders
    ps_decoder_t *decodeurOrdres = nullptr; // the orders alone, once built
    ngram_model_t *generique = nullptr;
    ngram_model_t *propre = nullptr;  // the orders' model mixed into the generic one
    cmd_ln_t *configOrdres = nullptr; // the orders' decoder's, with a dictionary of their words
    std::optional<VocabulairePocketsphinx::Ordres> ordres; // those built into it

    JeuPocketsphinx() = default;
    JeuPocketsphinx(const JeuPocketsphinx &) = delete;
    JeuPocketsphinx &operator=(const JeuPocketsphinx &) = delete;
    ~JeuPocketsphinx()
    {
        // Each decoder's log tables are held by the models read with them, which leave them
        // behind as the mix leaves its models: held here to go last, whole.
        logmath_t *tables[2] = {};
        for (int i = 0; ps_decoder_t * d : {decodeur, decodeurOrdres})
            tables[i++] = d ? logmath_retain(ps_get_logmath(d)) : nullptr;
        for (ps_decoder_t *d : {decodeur, decodeurOrdres})
            if (d)
                ps_free(d);
        liberer(generique);
        liberer(propre);
        for (cmd_ln_t *c : {config, configOrdres})
            if (c)
                cmd_ln_free_r(c);
        for (logmath_t *t : tables)
            if (t)
                while (logmath_free(t) > 0) {
                }
    }

    // A mixed model takes a reference on each model it mixes and never gives it back when it
    // goes: the generic model alone is tens of MiB, kept at every rebuild. Once no search holds
    // the mix, nothing but us uses them.
    static void liberer(ngram_model_t *m)
    {
        if (m)
            while (ngram_model_free(m) > 0) {
            }
    }
};

// Everything the decoding thread owns. Orders are queued by the GUI thread; results go back
// to the recogniser through queued calls, tagged with the generation they belong to.
//
// With the cockpit's orders there are two decoders fed the same audio: one with the generic
// model mixed with the orders' (free speech stays heard), one with the orders' model alone
// (synthetic or accented speech is heard as the order it is, where the mix drifts to common
// words). The owner chooses between their texts.
//
// The first orders are built with the models, before the first capture. Later ones take
// seconds to build, tens of them on a busy machine: they are built into decoders of their own
// on a building thread, and a recognition started meanwhile decodes its audio at once with the
// decoders in use. When the decoders of its own orders come, it moves to them and feeds them
// its audio so far, so that a name given with its start is heard in it; an end that comes
// first waits for them.
struct ReconnaisseurPocketsphinx::Travail {
    using Jeu = JeuPocketsphinx;
    using Ordres = VocabulairePocketsphinx::Ordres;
    struct Demarrer {
        int generation;
        std::optional<Ordres> ordres;
    };
    struct Audio {
        int generation;
        std::vector<qint16> echantillons;
    };
    struct Finir {
        int generation;
    };
    struct Annuler {};
    struct Repere {
        std::shared_ptr<std::promise<void>> atteint;
    };
    // The orders with the hints of the next start, built ahead.
    struct Preparer {
        Ordres ordres;
    };
    // From the building thread: the decoders built with these orders, none when that failed.
    struct Pret {
        std::shared_ptr<Jeu> jeu;
        Ordres ordres;
    };
    using Ordre = std::variant<Demarrer, Audio, Finir, Annuler, Repere, Preparer, Pret>;

    Modele modele;
    std::optional<Vocabulaire> vocabulaire;
    QPointer<ReconnaisseurPocketsphinx> proprietaire;
    std::mutex verrou;
    std::condition_variable signal;
    std::deque<Ordre> ordres;
    // Also read, without the lock, between the steps of loading: a cockpit quit while the
    // models load does not wait for all of them.
    std::atomic<bool> quitter{false};
    std::atomic<int> chargement{0}; // 0 loading, 1 loaded, -1 failed
    std::mutex verrouCharge;
    std::condition_variable charge;
    std::thread fil;
    // The thread's end, and whether its owner went without waiting for it.
    std::mutex verrouFin;
    std::condition_variable fin;
    bool termine = false;
    bool laisse = false;
    mutable std::mutex verrouSans;
    QStringList sansPrononciation;

    // The building thread, started with the first orders it is given. It builds the orders in
    // hand, then the last ones asked for meanwhile: those asked for in between are skipped.
    std::thread fabrique;
    std::mutex verrouFabrique;
    std::condition_variable signalFabrique;
    std::optional<Ordres> enFabrication, aFabriquer;

    // Owned by the decoding thread.
    std::shared_ptr<Jeu> jeu;
    std::shared_ptr<Jeu> suivant; // built while a recognition with other orders was in progress
    std::optional<Ordres> ordresInitiaux;
    std::optional<Ordres> ordresDemandes; // the last orders built or asked for
    // The orders of the recognition in progress while their decoders are being built, and its
    // audio since its start, which they are fed once they come.
    std::optional<Ordres> ordresAttendus;
    std::vector<std::vector<qint16>> entendu;
    // Its end came first: what comes next waits until that end is told.
    bool finAttendue = false;
    std::deque<Ordre> differes;
    // Orders asked for ahead while a recognition waits for its own: built after them.
    std::optional<Ordres> preparerDiffere;
    int generation = -1;
    bool enCours = false;
    bool parlait = false;
    QString cumul, cumulOrdres;
    QString dernier;
    int depuisPartiel = 0;

    void poster(Ordre o)
    {
        {
            std::lock_guard l(verrou);
            ordres.push_back(std::move(o));
        }
        signal.notify_one();
    }

    // Runs `f` on the owner's thread.
    template <typename F> void versProprietaire(F f)
    {
        // The owner raises `quitter` under this lock before it goes, and may go without this
        // thread: past that, nothing is posted to it.
        std::lock_guard l(verrou);
        QPointer<ReconnaisseurPocketsphinx> p = proprietaire;
        if (quitter || !p)
            return;
        QMetaObject::invokeMethod(
            p.data(),
            [p, f = std::move(f)] {
                if (p)
                    f(*p);
            },
            Qt::QueuedConnection);
    }

    void rendre(int g, const QString &texte, const QString &texteOrdres, bool final,
                const QString &erreur = {}, bool derniere = false)
    {
        versProprietaire(
            [=](ReconnaisseurPocketsphinx &r) { r.recu(g, texte, texteOrdres, final, erreur, derniere); });
    }

    // The generic model's decoder; none when the model fails to load or a quit cuts it short.
    // Only the first load names the library's log: it is one for the whole process, and naming
    // it again closes it under a decoder that may be writing to it.
    std::shared_ptr<Jeu> chargerGenerique(bool nommerJournal)
    {
        if (!modele.present())
            return nullptr;
        const QByteArray hmm = modele.acoustique.toLocal8Bit();
        const QByteArray lm = modele.langage.toLocal8Bit();
        const QByteArray dict = modele.dictionnaire.toLocal8Bit();
        auto j = std::make_shared<Jeu>();
        // No model named here: the search is posed below, generic alone or mixed.
        j->config = nommerJournal ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict",
                                                dict.constData(), "-logfn", "/dev/null", nullptr)
                                  : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict",
                                                dict.constData(), nullptr);
        if (j->config)
            j->decodeur = ps_init(j->config);
        if (j->decodeur && !quitter)
            j->generique = ngram_model_read(j->config, lm.constData(), NGRAM_AUTO,
                                            logmath_retain(ps_get_logmath(j->decodeur)));
        if (!j->decodeur || !j->generique || !poserRecherche(j->decodeur, ngram_model_retain(j->generique)))
            return nullptr;
        return j;
    }

    // The orders asked for ahead while the models loaded, before any start (the cockpit gives
    // its words right after it made the recogniser): they are those to build first, and the
    // requests before them are superseded.
    std::optional<Ordres> preparesPendantLeChargement()
    {
        std::lock_guard l(verrou);
        const auto preparer = [](const Ordre &o) { return std::holds_alternative<Preparer>(o); };
        const auto demarrage = std::find_if(
            ordres.begin(), ordres.end(), [](const Ordre &o) { return std::holds_alternative<Demarrer>(o); });
        const auto dernier = std::find_if(std::make_reverse_iterator(demarrage), ordres.rend(), preparer);
        if (dernier == ordres.rend())
            return std::nullopt;
        Ordres voulus = std::move(std::get<Preparer>(*dernier).ordres);
        const auto fin = dernier.base();
        ordres.erase(std::remove_if(ordres.begin(), fin, preparer), fin);
        return voulus;
    }

    void charger()
    {
        jeu = chargerGenerique(true);
        if (jeu && vocabulaire && !quitter)
            if (auto voulus = preparesPendantLeChargement())
                ordresInitiaux = std::move(voulus);
        // Built before the first capture, which would otherwise wait for it.
        if (jeu && vocabulaire && ordresInitiaux && !quitter) {
            construireOrdres(*jeu, *ordresInitiaux);
            ordresDemandes = ordresInitiaux;
        }
        {
            std::lock_guard l(verrouCharge);
            chargement = jeu ? 1 : -1;
        }
        charge.notify_all();
        versProprietaire([pret = jeu != nullptr](ReconnaisseurPocketsphinx &r) { r.chargementFini(pret); });
    }

    // Makes `lm` (whose reference is handed over) the decoder's search, which takes a reference
    // of its own.
    static bool poserRecherche(ps_decoder_t *d, ngram_model_t *lm)
    {
        if (!lm)
            return false;
        const bool pose = ps_set_lm(d, kRecherche, lm) == 0 && ps_set_search(d, kRecherche) == 0;
        ngram_model_free(lm);
        return pose;
    }

    static bool connu(const Jeu &j, const QString &mot)
    {
        char *phones = ps_lookup_word(j.decodeur, mot.toUtf8().constData());
        if (!phones)
            return false;
        ckd_free(phones);
        return true;
    }

    // The words of the phrases as a pocketsphinx dictionary: each with the generic
    // dictionary's pronunciations (its variants too), or the one made for it.
    static QByteArray dictionnaireOrdres(const Jeu &j, const QList<QStringList> &phrases,
                                         const QList<std::pair<QString, QString>> &ajouts)
    {
        QHash<QString, QString> faits;
        for (const auto &[mot, phones] : ajouts)
            faits.insert(mot, phones);
        QSet<QString> vus;
        QByteArray texte;
        for (const QStringList &p : phrases)
            for (const QString &mot : p) {
                if (vus.contains(mot))
                    continue;
                vus.insert(mot);
                if (const auto f = faits.constFind(mot); f != faits.cend()) {
                    texte += mot.toUtf8() + ' ' + f->toUtf8() + '\n';
                    continue;
                }
                for (int variante = 1;; ++variante) {
                    const QByteArray nom = variante == 1
                                               ? mot.toUtf8()
                                               : mot.toUtf8() + '(' + QByteArray::number(variante) + ')';
                    char *phones = ps_lookup_word(j.decodeur, nom.constData());
                    if (!phones)
                        break;
                    texte += nom + ' ' + phones + '\n';
                    ckd_free(phones);
                }
            }
        return texte;
    }

    // The orders' model, mixed into the generic one and alone. On any failure the searches in
    // place stay; false when the mix does not hold the new orders.
    bool construireOrdres(Jeu &j, const Ordres &lesOrdres)
    {
        const auto connuIci = [&j](const QString &m) { return connu(j, m); };
        const QList<QStringList> phrases = VocabulairePocketsphinx::phrases(lesOrdres, connuIci);
        QStringList tous;
        for (const QStringList &p : phrases)
            tous << p;
        const auto dits = VocabulairePocketsphinx::completer(tous, connuIci, vocabulaire->prononcer);
        {
            std::lock_guard l(verrouSans);
            sansPrononciation = dits.sansPrononciation;
        }
        if (quitter)
            return false;
        // A word nothing can say would only be skipped by the search: it leaves the phrases.
        const QSet<QString> muets(dits.sansPrononciation.cbegin(), dits.sansPrononciation.cend());
        QList<QStringList> dicibles;
        for (const QStringList &p : phrases) {
            QStringList garde;
            for (const QString &m : p)
                if (!muets.contains(m))
                    garde << m;
            if (!garde.isEmpty())
                dicibles << garde;
        }
        // The mix keeps room for unseen word sequences; the orders alone keep to the phrases.
        QTemporaryFile fichier, fichierSeul;
        if (dicibles.isEmpty() || !fichier.open() || !fichierSeul.open())
            return false;
        fichier.write(VocabulairePocketsphinx::arpa(dicibles).toUtf8());
        fichier.flush();
        fichierSeul.write(VocabulairePocketsphinx::arpa(dicibles, vocabulaire->decompteSeul).toUtf8());
        fichierSeul.flush();
        // Unlinked at once and read through the open descriptor: a cockpit killed while the
        // models load leaves nothing behind in the temporary folder.
        QFile::remove(fichier.fileName());
        QFile::remove(fichierSeul.fileName());
        const QByteArray chemin = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fichier.handle()),
                         cheminSeul =
                             QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fichierSeul.handle());
        // The orders alone are decoded with a dictionary of their own words: the library maps
        // every word of a decoder's dictionary into its search's model at once, into a table
        // sized for the model's words, which takes seconds for the whole dictionary.
        QTemporaryFile fichierDico;
        if (!j.decodeurOrdres && !quitter && fichierDico.open()) {
            fichierDico.write(dictionnaireOrdres(j, dicibles, dits.ajouts));
            fichierDico.flush();
            QFile::remove(fichierDico.fileName());
            const QByteArray hmm = modele.acoustique.toLocal8Bit();
            const QByteArray cheminDico =
                QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fichierDico.handle());
            j.configOrdres = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict",
                                         cheminDico.constData(), nullptr);
            if (j.configOrdres)
                j.decodeurOrdres = ps_init(j.configOrdres);
        }
        ngram_model_t *propre = ngram_model_read(j.config, chemin.constData(), NGRAM_ARPA,
                                                 logmath_retain(ps_get_logmath(j.decodeur)));
        ngram_model_t *seul = j.decodeurOrdres
                                  ? ngram_model_read(j.configOrdres, cheminSeul.constData(), NGRAM_ARPA,
                                                     logmath_retain(ps_get_logmath(j.decodeurOrdres)))
                                  : nullptr;
        if (!propre || !seul || quitter) {
            if (propre)
                ngram_model_free(propre);
            if (seul)
                ngram_model_free(seul);
            // A second decoder without a search of its own would hear nothing.
            if (j.decodeurOrdres && !ps_get_lm(j.decodeurOrdres, kRecherche)) {
                ps_free(j.decodeurOrdres);
                j.decodeurOrdres = nullptr;
            }
            return false;
        }
        // Words are added to the dictionaries only once no search holds the generic model,
        // which would take each of them as a word of its own.
        ps_unset_search(j.decodeur, kRecherche);
        Jeu::liberer(std::exchange(j.propre, nullptr));
        for (const auto &[mot, phones] : dits.ajouts)
            ps_add_word(j.decodeur, mot.toUtf8().constData(), phones.toUtf8().constData(), FALSE);
        ngram_model_t *modeles[2] = {j.generique, propre};
        char nomGenerique[] = "generique", nomOrdres[] = "ordres";
        char *noms[2] = {nomGenerique, nomOrdres};
        const float32 poids[2] = {float32(1.0 - vocabulaire->poidsOrdres), float32(vocabulaire->poidsOrdres)};
        ngram_model_t *melange = ngram_model_set_init(j.config, modeles, noms, poids, 2);
        if (melange)
            j.propre = propre;
        else
            ngram_model_free(propre);
        const bool melangePose = poserRecherche(j.decodeur, melange);
        if (!melangePose)
            poserRecherche(j.decodeur, ngram_model_retain(j.generique));
        if (!poserRecherche(j.decodeurOrdres, seul)) {
            ps_free(j.decodeurOrdres);
            j.decodeurOrdres = nullptr;
        }
        if (melangePose)
            j.ordres = lesOrdres;
        return melangePose;
    }

    // Gives these orders to the building thread, unless they are those asked for last.
    void demander(const Ordres &lesOrdres)
    {
        if (lesOrdres == ordresDemandes)
            return;
        ordresDemandes = lesOrdres;
        {
            std::lock_guard l(verrouFabrique);
            aFabriquer = lesOrdres;
        }
        signalFabrique.notify_one();
        if (!fabrique.joinable())
            fabrique = std::thread([this] { fabriquer(); });
    }

    // Whether decoders built with these orders are still to come: being built, next to be, or
    // handed over and not yet taken (the building thread hands them over under its lock).
    bool viendront(const Ordres &lesOrdres)
    {
        std::lock_guard f(verrouFabrique);
        if (enFabrication == lesOrdres || aFabriquer == lesOrdres)
            return true;
        std::lock_guard l(verrou);
        return std::any_of(ordres.cbegin(), ordres.cend(), [&](const Ordre &o) {
            const auto *p = std::get_if<Pret>(&o);
            return p && p->ordres == lesOrdres;
        });
    }

    // The building thread's body: fresh decoders for each orders given, handed to the decoding
    // thread, or nothing when the build failed (the decoders in use then stay).
    void fabriquer()
    {
        for (;;) {
            Ordres lesOrdres;
            {
                std::unique_lock l(verrouFabrique);
                signalFabrique.wait(l, [this] { return quitter || aFabriquer; });
                if (quitter)
                    return;
                lesOrdres = *aFabriquer;
                enFabrication = std::exchange(aFabriquer, std::nullopt);
            }
            auto j = chargerGenerique(false);
            const bool bati = j && !quitter && construireOrdres(*j, lesOrdres);
            if (quitter)
                return;
            std::lock_guard l(verrouFabrique);
            enFabrication.reset();
            poster(Pret{bati ? std::move(j) : nullptr, std::move(lesOrdres)});
        }
    }

    ps_decoder_t *decodeur() const { return jeu ? jeu->decodeur : nullptr; }
    ps_decoder_t *decodeurOrdres() const { return jeu ? jeu->decodeurOrdres : nullptr; }

    static QString hypothese(ps_decoder_t *d)
    {
        if (!d)
            return {};
        qint32 score = 0;
        const char *hyp = ps_get_hyp(d, &score);
        return QString::fromUtf8(hyp ? hyp : "").trimmed();
    }

    void fermerEnonce(bool garder)
    {
        if (!enCours)
            return;
        ps_end_utt(decodeur());
        if (decodeurOrdres())
            ps_end_utt(decodeurOrdres());
        enCours = false;
        if (garder) {
            cumul = joindre(cumul, hypothese(decodeur()));
            cumulOrdres = joindre(cumulOrdres, hypothese(decodeurOrdres()));
        }
    }

    void ouvrirEnonce()
    {
        ps_start_utt(decodeur());
        if (decodeurOrdres())
            ps_start_utt(decodeurOrdres());
        enCours = true;
        parlait = false;
        depuisPartiel = 0;
    }

    // Decodes a piece of the recognition's audio; with `dire`, tells what was heard when it
    // changed, each pause closing an utterance.
    void ecouter(const std::vector<qint16> &echantillons, bool dire)
    {
        if (!enCours)
            ouvrirEnonce();
        ps_process_raw(decodeur(), echantillons.data(), echantillons.size(), FALSE, FALSE);
        if (decodeurOrdres())
            ps_process_raw(decodeurOrdres(), echantillons.data(), echantillons.size(), FALSE, FALSE);
        depuisPartiel += int(echantillons.size());
        // The first decoder's ear for speech cuts the utterances of both.
        const bool parle = ps_get_in_speech(decodeur()) != 0;
        if (parlait && !parle) {
            // A pause: the utterance is over, its words are kept.
            fermerEnonce(true);
            if (dire && (!cumul.isEmpty() || !cumulOrdres.isEmpty())) {
                dernier = cumul + u'\n' + cumulOrdres;
                rendre(generation, cumul, cumulOrdres, true);
            }
            return;
        }
        parlait = parle;
        if (dire && depuisPartiel >= kPartielTous)
            direEnCours();
    }

    // What the open utterance holds so far, joined to the words kept, when it changed.
    void direEnCours()
    {
        depuisPartiel = 0;
        const QString texte = joindre(cumul, hypothese(decodeur()));
        const QString texteOrdres =
            decodeurOrdres() ? joindre(cumulOrdres, hypothese(decodeurOrdres())) : QString();
        if (texte + u'\n' + texteOrdres != dernier && !(texte.isEmpty() && texteOrdres.isEmpty())) {
            dernier = texte + u'\n' + texteOrdres;
            rendre(generation, texte, texteOrdres, false);
        }
    }

    void adopter(std::shared_ptr<Jeu> nouveau)
    {
        jeu = std::move(nouveau);
        suivant.reset();
    }

    // The recognition moves to the decoders built with its orders and hears again with them
    // everything since its start; what they heard is told once.
    void basculer(std::shared_ptr<Jeu> nouveau)
    {
        fermerEnonce(false);
        adopter(std::move(nouveau));
        cumul.clear();
        cumulOrdres.clear();
        const auto audio = std::exchange(entendu, {});
        ouvrirEnonce();
        for (const auto &morceau : audio)
            ecouter(morceau, false);
        if (enCours) {
            direEnCours();
        } else if (!cumul.isEmpty() || !cumulOrdres.isEmpty()) {
            dernier = cumul + u'\n' + cumulOrdres;
            rendre(generation, cumul, cumulOrdres, true);
        }
    }

    // The recognition's decoders are those it will keep: an end held for them is told, and the
    // orders asked for ahead meanwhile go to be built.
    void attenteFinie()
    {
        ordresAttendus.reset();
        entendu.clear();
        if (auto p = std::exchange(preparerDiffere, std::nullopt))
            demander(*p);
        if (std::exchange(finAttendue, false))
            terminer();
    }

    void terminer()
    {
        // With no model the end is still told (empty): the owner waits for it.
        if (jeu)
            fermerEnonce(true);
        rendre(generation, cumul, cumulOrdres, true, {}, true);
        generation = -1;
    }

    void recevoir(Pret &p)
    {
        const bool attendu = ordresAttendus && *ordresAttendus == p.ordres;
        if (!p.jeu) {
            if (attendu)
                attenteFinie();
        } else if (generation < 0) {
            adopter(std::move(p.jeu));
        } else if (attendu) {
            basculer(std::move(p.jeu));
            attenteFinie();
        } else {
            suivant = std::move(p.jeu);
        }
    }

    void traiter(Ordre &o)
    {
        if (auto *d = std::get_if<Demarrer>(&o)) {
            fermerEnonce(false);
            generation = d->generation;
            cumul.clear();
            cumulOrdres.clear();
            dernier.clear();
            ordresAttendus.reset();
            entendu.clear();
            preparerDiffere.reset();
            if (!jeu) {
                rendre(generation, {}, {}, false, QStringLiteral("pocketsphinx model failed to load"));
                return;
            }
            // The decoders that hold this start's orders, else the newest.
            if (suivant && !(d->ordres && jeu->ordres == d->ordres))
                adopter(std::move(suivant));
            suivant.reset();
            if (vocabulaire && d->ordres && jeu->ordres != d->ordres) {
                demander(*d->ordres);
                if (viendront(*d->ordres))
                    ordresAttendus = d->ordres;
            }
            ouvrirEnonce();
        } else if (auto *a = std::get_if<Audio>(&o)) {
            if (a->generation != generation || !jeu)
                return;
            if (ordresAttendus)
                entendu.push_back(a->echantillons);
            ecouter(a->echantillons, true);
        } else if (auto *f = std::get_if<Finir>(&o)) {
            if (f->generation != generation)
                return;
            if (ordresAttendus)
                finAttendue = true;
            else
                terminer();
        } else if (auto *r = std::get_if<Repere>(&o)) {
            r->atteint->set_value();
        } else if (auto *p = std::get_if<Preparer>(&o)) {
            if (!jeu || !vocabulaire)
                return;
            // Building them first would skip the orders the recognition in progress waits for.
            if (ordresAttendus)
                preparerDiffere = p->ordres;
            else
                demander(p->ordres);
        } else if (auto *n = std::get_if<Pret>(&o)) {
            recevoir(*n);
        } else {
            fermerEnonce(false);
            generation = -1;
            ordresAttendus.reset();
            entendu.clear();
            if (auto p = std::exchange(preparerDiffere, std::nullopt))
                demander(*p);
        }
    }

    // The thread's body: the work, then its end made known to an owner that waits for it or
    // to the count of threads left behind.
    void vivre()
    {
        boucle();
        std::lock_guard l(verrouFin);
        termine = true;
        if (laisse) {
            filsLaisses.fetch_sub(1);
            FilsLaisses::repris();
        }
        fin.notify_all();
    }

    void boucle()
    {
        charger();
        for (;;) {
            Ordre o;
            if (!finAttendue && !differes.empty()) {
                o = std::move(differes.front());
                differes.pop_front();
            } else {
                std::unique_lock l(verrou);
                signal.wait(l, [this] { return quitter || !ordres.empty(); });
                if (quitter)
                    break;
                o = std::move(ordres.front());
                ordres.pop_front();
            }
            if (quitter)
                break;
            if (finAttendue && !std::holds_alternative<Pret>(o)) {
                // A new start or a cancel drops the end no one waits for any more; the rest
                // keeps its order behind that end.
                if (std::holds_alternative<Demarrer>(o) || std::holds_alternative<Annuler>(o)) {
                    finAttendue = false;
                    ordresAttendus.reset();
                    entendu.clear();
                }
                differes.push_back(std::move(o));
                continue;
            }
            traiter(o);
        }
        fermerEnonce(false);
        // The building thread stops between its steps; what it holds goes with it.
        {
            std::lock_guard l(verrouFabrique);
        }
        signalFabrique.notify_all();
        if (fabrique.joinable())
            fabrique.join();
        jeu.reset();
        suivant.reset();
        differes.clear();
        std::lock_guard l(verrou);
        ordres.clear();
    }
};

ReconnaisseurPocketsphinx::ReconnaisseurPocketsphinx(Modele modele) : travail_(std::make_shared<Travail>())
{
    travail_->modele = std::move(modele);
    travail_->proprietaire = this;
    travail_->fil = std::thread([t = travail_] { t->vivre(); });
}

ReconnaisseurPocketsphinx::ReconnaisseurPocketsphinx(Modele modele, Vocabulaire vocabulaire)
    : travail_(std::make_shared<Travail>())
{
    travail_->modele = std::move(modele);
    travail_->vocabulaire = std::move(vocabulaire);
    travail_->ordresInitiaux = ordresAvecNoms({});
    if (travail_->ordresInitiaux)
        enMots(*travail_->ordresInitiaux);
    travail_->proprietaire = this;
    travail_->fil = std::thread([t = travail_] { t->vivre(); });
}

ReconnaisseurPocketsphinx::~ReconnaisseurPocketsphinx()
{
    {
        std::lock_guard l(travail_->verrou);
        travail_->quitter = true;
    }
    travail_->signal.notify_one();
    // The models load inside the library, where nothing stops them: seconds, tens of them on a
    // busy machine, which a quit must not wait for. Past a short grace the thread is left to
    // finish alone; it holds everything it uses and posts nothing more.
    std::unique_lock l(travail_->verrouFin);
    if (travail_->fin.wait_for(l, std::chrono::milliseconds(attenteFinMs),
                               [this] { return travail_->termine; })) {
        l.unlock();
        travail_->fil.join();
    } else {
        travail_->laisse = true;
        filsLaisses.fetch_add(1);
        FilsLaisses::laisser();
        travail_->fil.detach();
    }
}

bool ReconnaisseurPocketsphinx::unFilResteEnVie()
{
    return filsLaisses.load() > 0;
}

bool ReconnaisseurPocketsphinx::disponible() const
{
    return travail_->chargement.load() >= 0;
}

void ReconnaisseurPocketsphinx::quandPret(std::function<void(bool pret)> rappel)
{
    if (pret_)
        rappel(*pret_);
    else
        quandPret_.push_back(std::move(rappel));
}

void ReconnaisseurPocketsphinx::chargementFini(bool pret)
{
    pret_ = pret;
    for (const auto &rappel : std::exchange(quandPret_, {}))
        rappel(pret);
}

bool ReconnaisseurPocketsphinx::attendreChargement()
{
    std::unique_lock l(travail_->verrouCharge);
    travail_->charge.wait(l, [this] { return travail_->chargement.load() != 0; });
    return travail_->chargement.load() > 0;
}

void ReconnaisseurPocketsphinx::attendreTraitement()
{
    auto repere = std::make_shared<std::promise<void>>();
    auto atteint = repere->get_future();
    travail_->poster(Travail::Repere{std::move(repere)});
    atteint.wait();
}

QStringList ReconnaisseurPocketsphinx::motsSansPrononciation() const
{
    std::lock_guard l(travail_->verrouSans);
    return travail_->sansPrononciation;
}

// The hints are names the user is likely to say: they join the call signs.
void ReconnaisseurPocketsphinx::demarrer(const QStringList &indices, Rappels rappels)
{
    rappels_ = std::move(rappels);
    fin_ = {};
    auto ordres = ordresAvecNoms(indices);
    noms_ = ordres ? ordres->noms : QStringList{};
    if (ordres)
        enMots(*ordres);
    travail_->poster(Travail::Demarrer{++generation_, std::move(ordres)});
}

std::optional<VocabulairePocketsphinx::Ordres>
ReconnaisseurPocketsphinx::ordresAvecNoms(const QStringList &indices) const
{
    if (!travail_->vocabulaire)
        return std::nullopt;
    VocabulairePocketsphinx::Ordres ordres = travail_->vocabulaire->ordres;
    QStringList noms = travail_->vocabulaire->noms ? travail_->vocabulaire->noms() : QStringList{};
    noms << ordres.noms << indices;
    noms.removeDuplicates();
    ordres.noms = noms;
    return ordres;
}

void ReconnaisseurPocketsphinx::ajouter(const std::vector<float> &echantillons)
{
    std::vector<qint16> pcm(echantillons.size());
    for (size_t i = 0; i < echantillons.size(); ++i)
        pcm[i] = qint16(std::clamp(echantillons[i], -1.0f, 1.0f) * 32767.0f);
    travail_->poster(Travail::Audio{generation_, std::move(pcm)});
}

void ReconnaisseurPocketsphinx::finirAudio()
{
    travail_->poster(Travail::Finir{generation_});
}

bool ReconnaisseurPocketsphinx::finirPuis(std::function<void(const QString &texte)> fin)
{
    fin_ = std::move(fin);
    finirAudio();
    return true;
}

void ReconnaisseurPocketsphinx::preparer(const QStringList &indices)
{
    if (auto ordres = ordresAvecNoms(indices)) {
        enMots(*ordres);
        travail_->poster(Travail::Preparer{std::move(*ordres)});
    }
}

void ReconnaisseurPocketsphinx::annuler()
{
    ++generation_;
    rappels_ = {};
    fin_ = {};
    travail_->poster(Travail::Annuler{});
}

void ReconnaisseurPocketsphinx::recu(int generation, const QString &texte, const QString &texteOrdres,
                                     bool final, const QString &erreur, bool derniere)
{
    if (generation != generation_)
        return;
    // Copies: a callback may start the next recognition, which replaces them.
    const Rappels r = rappels_;
    auto fin =
        derniere || !erreur.isEmpty() ? std::exchange(fin_, {}) : std::function<void(const QString &)>{};
    if (!erreur.isEmpty()) {
        if (r.erreur)
            r.erreur(erreur);
        return;
    }
    const auto &v = travail_->vocabulaire;
    const QString choisi = v && v->choisir ? v->choisir(texte, texteOrdres, noms_) : texte;
    if (r.resultat)
        r.resultat(choisi, final);
    if (fin)
        fin(choisi);
}

std::unique_ptr<ReconnaisseurSysteme>
reconnaisseurSystemePour(const QString &locale, ReconnaisseurPocketsphinx::Vocabulaire vocabulaire)
{
    if (locale != QLatin1String("en-US"))
        return nullptr;
    auto modele = ReconnaisseurPocketsphinx::Modele::anglaisUS();
    if (!modele.present())
        return nullptr;
    return std::make_unique<ReconnaisseurPocketsphinx>(std::move(modele), std::move(vocabulaire));
}

std::unique_ptr<ReconnaisseurSysteme> reconnaisseurSystemePour(const QString &locale)
{
    if (locale != QLatin1String("en-US"))
        return nullptr;
    auto modele = ReconnaisseurPocketsphinx::Modele::anglaisUS();
    if (!modele.present())
        return nullptr;
    return std::make_unique<ReconnaisseurPocketsphinx>(std::move(modele));
}
