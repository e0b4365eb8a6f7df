#include "kit/temps/HorlogeRalentie.h"

#include <QtGlobal>

namespace {

class HorlogeRalentie final : public Horloge {
public:
    explicit HorlogeRalentie(double k) : k(k), origine(QDateTime::currentDateTimeUtc()) {}
    QDateTime maintenant() const override
    {
        return origine.addMSecs(qint64(double(origine.msecsTo(QDateTime::currentDateTimeUtc())) / k));
    }
    std::unique_ptr<Echeance> apres(std::chrono::milliseconds delai, std::function<void()> action) override
    {
        return systeme->apres(std::chrono::milliseconds(qint64(double(delai.count()) * k)), std::move(action));
    }

private:
    const double k;
    const QDateTime origine;
    const std::unique_ptr<Horloge> systeme = Horloge::systeme();
};

} // namespace

double facteurRalenti(const char *variable)
{
    bool ok = false;
    const double k = qEnvironmentVariable(variable).toDouble(&ok);
    return ok && k >= 1 && k <= 100 ? k : 1;
}

std::unique_ptr<Horloge> horlogeRalentieSelon(const char *variable)
{
    const double k = facteurRalenti(variable);
    if (k > 1)
        return std::make_unique<HorlogeRalentie>(k);
    return nullptr;
}
