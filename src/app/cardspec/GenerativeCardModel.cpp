#include "cardspec/GenerativeCardModel.h"

#include <algorithm>

namespace {

constexpr double entete = 96;
constexpr double plafond = 560;

double hauteur(const CardBlock &bloc)
{
    if (std::holds_alternative<KpisBlock>(bloc))
        return 74;
    if (const auto *t = std::get_if<TableBlock>(&bloc))
        return 40 + 28.0 * double(t->rows.size());
    if (const auto *b = std::get_if<BarsBlock>(&bloc))
        return 8 + 30.0 * double(b->items.size());
    if (std::holds_alternative<TextBlock>(bloc))
        return 40;
    if (std::holds_alternative<ButtonsBlock>(bloc))
        return 44;
    if (const auto *f = std::get_if<GenFormBlock>(&bloc))
        return 52 + 64.0 * double(f->fields.size());
    return 168;
}

double somme(const QList<CardBlock> &blocs, double depart)
{
    double total = depart;
    for (const auto &b : blocs)
        total += hauteur(b);
    return std::min(total, plafond);
}

} // namespace

double GenerativeCardModel::estimatedHeight(const CardSpec &spec) { return somme(spec.blocks, entete); }

double GenerativeCardModel::buildingHeight(const BuildSite &site) { return somme(site.blocks, entete + 90); }
