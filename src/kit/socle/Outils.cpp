#include "kit/socle/Outils.h"

#include "kit/socle/Texte.h"

namespace SocleOutils {

namespace {

constexpr const char *claude[] = {"claude code", "claude"};
constexpr const char *codex[] = {"codex", "open ai", "openai"};
constexpr const char *grok[] = {"grok cli", "grok"};
constexpr const char *gemini[] = {"gemini cli", "gemini"};
constexpr const char *hermes[] = {"hermes agent", "hermes", "ridaru"};
constexpr const char *cursor[] = {"cursor agent", "cursor"};
constexpr const char *opencode[] = {"open code", "opencode"};
constexpr const char *kimi[] = {"kimi cli", "kimi"};
constexpr const char *aider[] = {"aider"};
constexpr const char *goose[] = {"goose"};
constexpr const char *crush[] = {"crush"};
constexpr const char *amp[] = {"amp code", "amp agent", "amp"};
constexpr const char *kiro[] = {"kiro cli", "kiro agent", "kiro"};
constexpr const char *pi[] = {"pi agent", "pi coding agent", "pi"};

constexpr Outil outils[] = {
    {"claude", claude},     {"codex", codex},   {"grok", grok},
    {"gemini", gemini},     {"hermes", hermes}, {"cursor-agent", cursor},
    {"opencode", opencode}, {"kimi", kimi},     {"aider", aider},
    {"goose", goose},       {"crush", crush},   {"amp", amp},
    {"kiro-cli", kiro},     {"pi", pi},
};

} // namespace

std::span<const Outil> catalogue()
{
    return outils;
}

std::string plierAscii(std::string_view phrase)
{
    std::string sortie;
    bool blanc = true; // so that no space leads
    for (const char brut : phrase) {
        const char c = (brut >= 'A' && brut <= 'Z') ? char(brut - 'A' + 'a') : brut;
        switch (c) {
        case '\'':
        case '-':
        case '_':
            blanc = true;
            continue;
        case '?':
        case '!':
        case '.':
        case ',':
        case ';':
        case ':':
        case '"':
            continue;
        default:
            break;
        }
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            blanc = true;
            continue;
        }
        if (blanc && !sortie.empty())
            sortie += ' ';
        blanc = false;
        sortie += c;
    }
    return sortie;
}

std::optional<std::string_view> depuisPhraseAscii(std::string_view phrase)
{
    if (!SocleTexte::estAscii(phrase))
        return std::nullopt;
    const std::string plie = plierAscii(phrase);
    if (plie.empty())
        return std::nullopt;
    for (const Outil &outil : outils)
        if (plie == outil.id)
            return outil.id;
    // Spaces around both sides so that only whole words match: "grok" is not in "grokking".
    const std::string espacee = ' ' + plie + ' ';
    const Outil *meilleur = nullptr;
    size_t longueur = 0;
    const auto essayer = [&](const Outil &outil, std::string_view candidat) {
        const std::string nom = plierAscii(candidat);
        if (nom.empty() || espacee.find(' ' + nom + ' ') == std::string::npos)
            return;
        if (!meilleur || nom.size() > longueur) {
            meilleur = &outil;
            longueur = nom.size();
        }
    };
    for (const Outil &outil : outils) {
        essayer(outil, outil.id);
        for (const char *alias : outil.alias)
            essayer(outil, alias);
    }
    if (!meilleur)
        return std::nullopt;
    return meilleur->id;
}

} // namespace SocleOutils
