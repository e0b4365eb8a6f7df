#include "aviary/ClarifyForm.h"

QString ClarifyForm::Field::resolvedValue(const QHash<QString, QString> &texts, const QHash<QString, int> &picks) const
{
    if (const auto *t = std::get_if<Text>(&kind))
        return texts.contains(id) ? texts.value(id) : t->prefill;
    const auto &p = std::get<Picker>(kind);
    if (p.options.isEmpty())
        return QString();
    const int rang = picks.contains(id) ? picks.value(id) : p.selected;
    return rang >= 0 && rang < p.options.size() ? p.options[rang].value : p.options.first().value;
}

bool ClarifyForm::Field::multiline() const
{
    const auto *t = std::get_if<Text>(&kind);
    return t && t->multiline;
}

size_t qHash(const ClarifyForm::Field::Option &option, size_t seed) noexcept
{
    return qHashMulti(seed, option.value, option.display);
}

size_t qHash(const ClarifyForm::Field &field, size_t seed) noexcept
{
    seed = qHashMulti(seed, field.id, field.label, field.required, field.kind.index());
    if (const auto *t = std::get_if<ClarifyForm::Field::Text>(&field.kind))
        return qHashMulti(seed, t->prefill, t->multiline);
    const auto &p = std::get<ClarifyForm::Field::Picker>(field.kind);
    return qHashMulti(seed, qHashRange(p.options.begin(), p.options.end()), p.selected);
}

namespace FormFill {

QHash<QString, QString> values(const QList<ClarifyForm::Field> &fields, const QHash<QString, QString> &texts,
                               const QHash<QString, int> &picks)
{
    QHash<QString, QString> v;
    for (const ClarifyForm::Field &f : fields)
        v.insert(f.id, f.resolvedValue(texts, picks));
    return v;
}

std::optional<QString> fill(const QString &answerTemplate, const QList<ClarifyForm::Field> &fields,
                            const QHash<QString, QString> &values)
{
    QString texte = answerTemplate;
    for (const ClarifyForm::Field &f : fields) {
        const QString reponse = values.value(f.id).trimmed();
        if (f.required && reponse.isEmpty())
            return std::nullopt;
        texte.replace(u'{' + f.id + u'}', reponse);
    }
    texte = texte.trimmed();
    if (texte.isEmpty())
        return std::nullopt;
    return texte;
}

} // namespace FormFill
