#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// A small form a card shows when a request needs answers before it can go on. Its answers
// fill the template into one request sentence.
struct ClarifyForm {
    struct Field {
        struct Option {
            QString value;   // what goes into the template
            QString display; // what the menu shows
            bool operator==(const Option &) const = default;
        };
        struct Text {
            QString prefill;
            bool multiline = false;
            bool operator==(const Text &) const = default;
        };
        struct Picker {
            QList<Option> options;
            int selected = 0;
            bool operator==(const Picker &) const = default;
        };
        using Kind = std::variant<Text, Picker>;

        QString id;
        QString label;
        Kind kind = Text{};
        bool required = false;

        bool operator==(const Field &) const = default;

        // The field's answer: the typed text (even empty) or the prefill; the picked option's
        // value, else the preset one, the first option outside the list, "" without options.
        QString resolvedValue(const QHash<QString, QString> &texts, const QHash<QString, int> &picks) const;
        bool multiline() const;
    };

    QString title;
    QList<Field> fields;
    QString submitLabel;
    QString answerTemplate; // field ids between braces where the answers go

    bool operator==(const ClarifyForm &) const = default;
};

// Over every field, so that cards holding forms hash as they compare.
size_t qHash(const ClarifyForm::Field::Option &option, size_t seed = 0) noexcept;
size_t qHash(const ClarifyForm::Field &field, size_t seed = 0) noexcept;

namespace FormFill {

// Field id → answer, every field in order; a later field with the same id wins.
QHash<QString, QString> values(const QList<ClarifyForm::Field> &fields, const QHash<QString, QString> &texts,
                               const QHash<QString, int> &picks);
// The template with each field's trimmed answer in place of its placeholder, trimmed; nothing
// when a required answer is blank or the sentence is.
std::optional<QString> fill(const QString &answerTemplate, const QList<ClarifyForm::Field> &fields,
                            const QHash<QString, QString> &values);

} // namespace FormFill
