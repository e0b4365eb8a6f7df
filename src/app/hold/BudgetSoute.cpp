#include "hold/BudgetSoute.h"

#include "shell/Traduction.h"

QString BudgetSoute::refusCellules(const QString &feuille)
{
    if (feuille.isEmpty())
        return Lf("Le tableau dépasse %lld cellules", cellulesMax);
    return Lf("La feuille « %@ » dépasse %lld cellules", feuille, cellulesMax);
}

QString BudgetSoute::refusMemoire()
{
    return Lf("Sa lecture garderait plus de %lld Mio en mémoire", octetsMax >> 20);
}
