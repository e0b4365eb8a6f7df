#include "kit/temps/Horloge.h"

#include <QTimer>

namespace {

class EcheanceQt final : public Echeance {
public:
    EcheanceQt(std::chrono::milliseconds delai, std::function<void()> action) : minuteur(new QTimer)
    {
        minuteur->setSingleShot(true);
        QObject::connect(minuteur, &QTimer::timeout, minuteur, std::move(action));
        minuteur->start(delai);
    }
    // The action may drop its own handle: the timer goes later, never under its own signal.
    ~EcheanceQt() override
    {
        minuteur->stop();
        minuteur->deleteLater();
    }

private:
    QTimer *minuteur;
};

class HorlogeSysteme final : public Horloge {
public:
    QDateTime maintenant() const override { return QDateTime::currentDateTimeUtc(); }
    std::unique_ptr<Echeance> apres(std::chrono::milliseconds delai, std::function<void()> action) override
    {
        return std::make_unique<EcheanceQt>(delai, std::move(action));
    }
};

} // namespace

std::unique_ptr<Horloge> Horloge::systeme()
{
    return std::make_unique<HorlogeSysteme>();
}
