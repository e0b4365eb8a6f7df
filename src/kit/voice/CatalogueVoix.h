#pragma once

#include "kit/voice/DialecteRealtime.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct RealtimeProvider;

// One voice a dialect offers.
struct VoixOfferte {
    QString id; // sent to the provider; lower case
    QString nom;
    QString caractere; // a short French sketch; may be empty
    QString famille;   // the picker's heading

    bool operator==(const VoixOfferte &) const = default;
};

// What a stored voice value means for one provider.
struct SelectionVoix {
    struct Defaut { // nothing stored: the provider's default, when its catalogue has it
        std::optional<VoixOfferte> voix;
        bool operator==(const Defaut &) const = default;
    };
    struct Catalogue {
        VoixOfferte voix;
        bool operator==(const Catalogue &) const = default;
    };
    struct Personnalisee { // a voice id outside the catalogue, as typed
        QString id;
        bool operator==(const Personnalisee &) const = default;
    };
    std::variant<Defaut, Catalogue, Personnalisee> cas;

    bool operator==(const SelectionVoix &) const = default;

    // The value to store.
    QString idBrut() const;
};

// The voices each realtime dialect offers. It does not limit what may be sent: an id outside
// it is a custom voice.
namespace CatalogueVoix {

inline constexpr char16_t familleOpenAIRecentes[] = u"Voix récentes";
inline constexpr char16_t familleOpenAIHistoriques[] = u"Voix historiques";
inline constexpr char16_t familleGrokOrigine[] = u"Les cinq d'origine";
inline constexpr char16_t familleGrokFlagship[] = u"Flagship — multilingues";
inline constexpr char16_t familleLive[] = u"Voix GPT-Live";

const QList<VoixOfferte> &openai();
const QList<VoixOfferte> &grok();
const QList<VoixOfferte> &live();

const QList<VoixOfferte> &pour(DialecteRealtime dialecte);
const QList<VoixOfferte> &pour(const RealtimeProvider &provider);
// Trimmed and lower-cased, looked up within the dialect's list.
std::optional<VoixOfferte> parId(const std::optional<QString> &id, DialecteRealtime dialecte);
SelectionVoix selection(const std::optional<QString> &brut, const RealtimeProvider &provider);

struct Groupe {
    QString famille;
    QList<VoixOfferte> voix;
    bool operator==(const Groupe &) const = default;
};
// Families in the order they first appear, voices in list order.
QList<Groupe> groupes(DialecteRealtime dialecte);
// The voices whose name, id or sketch holds the search, folded; all of them for a blank one.
QList<VoixOfferte> filtrer(const QList<VoixOfferte> &voix, const QString &requete);

} // namespace CatalogueVoix
