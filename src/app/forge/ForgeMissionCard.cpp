#include "forge/ForgeMissionCard.h"

#include "shell/Traduction.h"

#include <QFile>

void ForgeMissionCard::ajouterAuJournal(const QString &ligne)
{
    journal.append(ligne);
    while (journal.size() > journalMax)
        journal.removeFirst();
}

namespace FileSizeLabel {

std::optional<QString> court(std::optional<qint64> octets)
{
    if (!octets || *octets <= 0)
        return std::nullopt;
    if (*octets < 1024)
        return L(QStringLiteral("%lld o")).replace(QStringLiteral("%lld"), QString::number(*octets));
    const double k = double(*octets) / 1024.0;
    // QString::number formats without a locale: the separator stays a point.
    if (k < 1024)
        return L(QStringLiteral("%.0f Ko")).replace(QStringLiteral("%.0f"), QString::number(k, 'f', 0));
    return L(QStringLiteral("%.1f Mo")).replace(QStringLiteral("%.1f"), QString::number(k / 1024.0, 'f', 1));
}

} // namespace FileSizeLabel

namespace ForgeRemise {

void sansExecution(const QString &chemin)
{
    QFile f(chemin);
    const QFileDevice::Permissions p = f.permissions();
    const QFileDevice::Permissions exec = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (p & exec)
        f.setPermissions(p & ~exec);
}

} // namespace ForgeRemise
