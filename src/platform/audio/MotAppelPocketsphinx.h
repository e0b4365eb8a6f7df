#pragma once

#include "voice/WakeSpotter.h"

#include <QObject>

#include <memory>

// The wake word's models on this system: pocketsphinx's US English acoustic model in keyword
// mode, with the wake word's French and English pronunciations as its keywords; what it spots is
// read again with the US English language model, the wake word among its words, and heard only
// when the wake word opens what was said. Loading and spotting run on a thread of its own, one
// call after the other in the order they came.
class MotAppelPocketsphinx final : public QObject, public WakeSpotterBackend {
    Q_OBJECT
public:
    // The acoustic model folder; pocketsphinx-en-us's by default.
    explicit MotAppelPocketsphinx(QString acoustique = {});
    ~MotAppelPocketsphinx() override;

    void load(std::function<void(std::optional<QString> erreur)> fini) override;
    bool pret() const override;
    void spot(std::vector<float> samples, std::function<void(QStringList)> fini) override;
    // The end of the word is that of the word read again.
    void reperer(std::vector<float> samples,
                 std::function<void(QStringList, std::optional<qsizetype>)> fini) override;
    // The 0.3 s before the window: where the window starts on the wake word, the pause that
    // opens it is there, and so is the word's start when the window cuts into it.
    int echantillonsAvant() const override;

    // The keywords' dictionary and keyword list, as pocketsphinx reads them.
    static QByteArray dictionnaire();
    static QByteArray motsCles();

    struct Travail;

private:
    std::shared_ptr<Travail> travail_;
};
