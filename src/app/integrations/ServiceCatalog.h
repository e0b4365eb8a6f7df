#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The outside services whose keys the cockpit asks for, in the order the connections pane shows
// them: what to call each one, where to get a key and which inputs to fill.
struct ServiceField {
    struct Picker {
        QStringList options; // the first one stands when the key file has no value
        bool operator==(const Picker &) const = default;
    };
    struct Secure {
        bool operator==(const Secure &) const = default;
    };
    struct Plain {
        bool operator==(const Plain &) const = default;
    };
    using Kind = std::variant<Picker, Secure, Plain>;

    QString key; // the .env key the value is stored under
    QString label;
    Kind kind = Plain{};
    bool optional = false;
    QString placeholder;
    bool operator==(const ServiceField &) const = default;
};

struct ServiceSpec {
    QString id; // lower-case ASCII, the key of the connection states and of the key check
    QString name;
    QString blurb;
    QString helpURL;
    std::optional<QString> hint;
    QList<ServiceField> fields;
    bool operator==(const ServiceSpec &) const = default;
};

namespace ServiceCatalog {

// Built once, in the interface language of the first use.
const QList<ServiceSpec> &all();
// Exact and case-sensitive.
std::optional<ServiceSpec> spec(const QString &id);

// The prefixes the vendors give their keys: the hints, the placeholders and the Linear header
// all name them.
inline constexpr auto prefixeLinear = "lin_api_";
// Bedrock's OpenAI-compatible runtime endpoint in us-west-2, the key check's default as well.
inline constexpr auto baseBedrockParDefaut = "https://bedrock-runtime.us-west-2.amazonaws.com/openai/v1";

} // namespace ServiceCatalog

namespace ConnectorVisual {

QColor accent(const QString &id);

} // namespace ConnectorVisual
