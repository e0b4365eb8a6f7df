#pragma once

#include <QList>
#include <QString>

#include <optional>

// A register of the cockpit's voice: a block of instructions added to the contract, with the
// voice and reasoning effort that suit it.
struct TonVoix {
    QString id; // stored in the settings; also the name of the tone's file in the tones folder
    QString titre;
    QString detail;
    QString bloc{}; // empty for none
    std::optional<QString> voixSuggeree{};
    std::optional<QString> effort{};
    bool adulte = false; // not offered in demonstration mode

    bool operator==(const TonVoix &) const = default;

    static const TonVoix &sobre();
    static const TonVoix &dejante();
    static const TonVoix &sulfureux();
    static const QList<TonVoix> &tous();
    // Keeps the register away from what the voice relays to agents and from the facts.
    static QString gardeFou();

    // Exact, case-sensitive; nothing for a missing or empty id.
    static std::optional<TonVoix> parId(const std::optional<QString> &id);
    // The chosen tone, or sober.
    static TonVoix actif(const std::optional<QString> &choisi);
    static QList<TonVoix> offre(bool demo);
    // The instructions, then a blank line, the block and the guard, unless the tone is silent.
    static QString composer(const QString &instructions, const TonVoix &ton);

    // The same tone with another block, trimmed (the text of the user's tone file).
    TonVoix avecBloc(const QString &texte) const;
    // Adds nothing to the contract.
    bool muet() const { return bloc.trimmed().isEmpty(); }
};
