#pragma once

#include "platform/audio/VocabulairePocketsphinx.h"
#include "voice/VoiceDevices.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The English system recogniser: pocketsphinx with its US English model, decoding on a thread
// of its own (the model loads there too, before the first capture). Partial results come about
// every 300 ms of audio; each pause in the speech closes an utterance, whose text is reported as
// final and kept, so that a later partial carries every word heard since `demarrer`.
//
// Given the cockpit's orders, it also decodes with their small language model, alone and mixed
// into the generic one: the text that names an order is taken when the mix missed it, so that
// "open claude" is heard as an order while free speech is still heard. The names to expect are
// read again at each start (with the hints of that start). When they changed, the models are
// rebuilt aside while the recognition decodes at once with those in use; once rebuilt, it hears
// its audio again with them, and its end waits for them.
class ReconnaisseurPocketsphinx final : public QObject, public ReconnaisseurSysteme {
    Q_OBJECT
public:
    struct Modele {
        QString acoustique;
        QString langage;
        QString dictionnaire;
        // The model of the pocketsphinx-en-us package.
        static Modele anglaisUS();
        bool present() const;
    };

    struct Vocabulaire {
        VocabulairePocketsphinx::Ordres ordres;
        // The call signs in force, read on the GUI thread at each start.
        std::function<QStringList()> noms;
        // Word → espeak-ng mnemonics for the words the dictionary lacks; runs on the decoding
        // thread for the first orders, on a building thread of its own for later ones.
        std::function<QHash<QString, QString>(const QStringList &)> prononcer = [](const QStringList &m) {
            return VocabulairePocketsphinx::prononcerAvecEspeak(m);
        };
        // The orders' share of each word's probability in the mix; the generic model has the rest.
        double poidsOrdres = 0.5;
        // What the orders-alone model leaves to word sequences it never saw: little, so that it
        // keeps to the orders' own phrases.
        double decompteSeul = 0.05;
        // Between what the mix heard and what the orders' model alone heard, with the names
        // expected: the text to report. None: the mix's. Called on the GUI thread.
        std::function<QString(const QString &libre, const QString &ordres, const QStringList &noms)> choisir;
    };

    // The generic model alone.
    explicit ReconnaisseurPocketsphinx(Modele modele);
    ReconnaisseurPocketsphinx(Modele modele, Vocabulaire vocabulaire);
    // Waits this long for the decoding thread at the end, then leaves it to finish alone.
    static constexpr int attenteFinMs = 1000;
    ~ReconnaisseurPocketsphinx() override;
    // A decoding thread was left running at its recogniser's end (its models still loading).
    // The process must then end without running the libraries' exit-time destructors, which
    // that thread may still be using.
    static bool unFilResteEnVie();

    // False once the model failed to load.
    bool disponible() const override;
    // On the GUI thread, once the models are loaded or failed.
    void quandPret(std::function<void(bool pret)> rappel) override;
    void demarrer(const QStringList &indices, Rappels rappels) override;
    void ajouter(const std::vector<float> &echantillons) override;
    void finirAudio() override;
    bool finirPuis(std::function<void(const QString &texte)> fin) override;
    void preparer(const QStringList &indices) override;
    void annuler() override;

    // Blocks until the model is loaded or failed; for callers that must know before going on.
    bool attendreChargement();
    // Blocks until the decoding thread has handled everything given so far; its results are
    // then posted, and come with the next turn of the event loop.
    void attendreTraitement();
    // The words of the last model built that no pronunciation could be found for (they are left
    // out); read once a recognition has started and answered.
    QStringList motsSansPrononciation() const;

    struct Travail;

private:
    // The orders with the names in force and the hints of this start.
    std::optional<VocabulairePocketsphinx::Ordres> ordresAvecNoms(const QStringList &indices) const;
    void recu(int generation, const QString &texte, const QString &texteOrdres, bool final,
              const QString &erreur, bool derniere);
    void chargementFini(bool pret);

    std::shared_ptr<Travail> travail_;
    Rappels rappels_;
    std::function<void(const QString &)> fin_; // told the text of the whole recognition, at its end
    int generation_ = 0;
    std::optional<bool> pret_; // the loading's outcome, once it reached this thread
    std::vector<std::function<void(bool)>> quandPret_;
    QStringList noms_; // the names expected by the recognition in progress
};

// The system recogniser of a locale: English only here, nothing for the others. With orders,
// it expects them.
std::unique_ptr<ReconnaisseurSysteme> reconnaisseurSystemePour(const QString &locale);
std::unique_ptr<ReconnaisseurSysteme>
reconnaisseurSystemePour(const QString &locale, ReconnaisseurPocketsphinx::Vocabulaire vocabulaire);
