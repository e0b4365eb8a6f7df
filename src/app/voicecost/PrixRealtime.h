#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

struct UsageTourVoix;

// One provider's realtime prices, in dollars per million tokens, or by the minute.
struct PrixRealtime {
    QString fournisseur;
    double texteEntree = 4.0;
    double texteEntreeCache = 0.4;
    double texteSortie = 24.0;
    double audioEntree = 32.0;
    double audioEntreeCache = 0.4;
    double audioSortie = 64.0;
    // When present the session is priced by its length and turns cost nothing.
    std::optional<double> usdParMinute{};

    bool operator==(const PrixRealtime &) const = default;

    // The built-in row of the provider (exact id), then WX_VOIX_PRIX when it holds more than blanks.
    static PrixRealtime pour(const QString &fournisseur, const QProcessEnvironment &env);
    // The row with the members of json[fournisseur] laid over it; a text that does not read
    // leaves the row as it was.
    static PrixRealtime surcharge(const PrixRealtime &prix, const QString &json);
};

namespace CoutTourVoix {
double usd(const UsageTourVoix &u, const PrixRealtime &prix);
} // namespace CoutTourVoix

// The spending cap of the realtime voice, per provider, over the whole usage ledger.
namespace BudgetVoix {
// WX_VOIX_BUDGET ("7,5" reads 7.5); 5 when absent or not a number; 0 or less: no cap.
double plafond(const QProcessEnvironment &env);
QString messageRefus(const QString &fournisseur, double cumul, double plafond);
QString messageParle(const QString &fournisseur);
} // namespace BudgetVoix

// Whether the whole text is a decimal number ("1.5", "-2", ".5"); its value.
std::optional<double> nombreDecimal(const QString &texte);
