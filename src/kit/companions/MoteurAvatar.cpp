#include "kit/companions/MoteurAvatar.h"

#include <algorithm>
#include <cmath>

MoteurAvatar::MoteurAvatar(HumeurCompagnon humeur, std::uint64_t graine) : tirage_(graine), humeur_(humeur)
{
    const auto vestiaire = Humeurs::vestiaire(humeur);
    expression_ = vestiaire.empty() ? ExpressionAvatar::neutre : vestiaire.front();
    depuis_ = vers_ = PoseAvatar::de(expression_);
    siDepuis_ = siVers_ = silhouettePour(expression_);
    planifierExpression();
    planifierClignement();
}

SilhouetteAvatar MoteurAvatar::silhouettePour(ExpressionAvatar e) const
{
    return Silhouettes::imposee(e).value_or(Silhouettes::de(humeur_));
}

void MoteurAvatar::planifierExpression() { prochaineExpression_ = horloge_ + tirage_.dans(style_.cadence(humeur_)); }

void MoteurAvatar::planifierClignement()
{
    const auto plage = style_.clignement(humeur_);
    prochainClignement_ = plage ? horloge_ + tirage_.dans(*plage) : std::numeric_limits<double>::infinity();
}

void MoteurAvatar::setStyle(const StyleCompagnon &style)
{
    if (style == style_)
        return;
    style_ = style;
    planifierExpression();
    planifierClignement();
}

void MoteurAvatar::appliquer(HumeurCompagnon humeur)
{
    if (humeur == humeur_)
        return;
    humeur_ = humeur;
    const auto vestiaire = style_.vestiaire(humeur);
    adopter(vestiaire.empty() ? ExpressionAvatar::neutre : vestiaire.front());
    planifierExpression();
    planifierClignement();
}

void MoteurAvatar::adopter(ExpressionAvatar e)
{
    depuis_ = depuis_.interpole(vers_, std::clamp(t_, 0.0, 1.0));
    vers_ = PoseAvatar::de(e);
    t_ = vitesse_ = 0;
    expression_ = e;
    const SilhouetteAvatar cibleSilhouette = silhouettePour(e);
    if (cibleSilhouette == siVers_)
        return;
    if (st_ >= 0.5)
        siDepuis_ = siVers_;
    siVers_ = cibleSilhouette;
    st_ = sVitesse_ = 0;
}

void MoteurAvatar::cligner() { clignementDebut_ = horloge_; }

void MoteurAvatar::avancer(double secondes)
{
    if (!(secondes > 0)) // also refuses NaN
        return;
    const double dt = std::min(secondes, 0.05);
    horloge_ += dt;
    if (immobile) {
        t_ = 1, vitesse_ = 0, st_ = 1, sVitesse_ = 0;
        return;
    }
    const auto ressort = [&](double &position, double &vitesse) {
        vitesse += dt * (-2 * amorti * raideur * vitesse - raideur * raideur * (position - 1));
        position += dt * vitesse;
        if (!std::isfinite(position) || !std::isfinite(vitesse))
            position = 1, vitesse = 0;
    };
    ressort(t_, vitesse_);
    ressort(st_, sVitesse_);
    regard_ += (cible - regard_) * std::min(7 * dt, 1.0);
    if (horloge_ >= prochaineExpression_) {
        adopter(tirage_.piocher(style_.vestiaire(humeur_), expression_));
        planifierExpression();
    }
    if (horloge_ >= prochainClignement_) {
        clignementDebut_ = horloge_;
        planifierClignement();
    }
}

double MoteurAvatar::facteurClignement() const
{
    if (immobile || !clignementDebut_)
        return 1;
    const double u = (horloge_ - *clignementDebut_) / 0.3;
    if (u >= 1 || u < 0)
        return 1;
    const double c = u < 0.45 ? u / 0.45 : 1 - (u - 0.45) / 0.55;
    return std::max(1 - 0.97 * c, 0.03);
}

RenduAvatar MoteurAvatar::rendu() const
{
    const PoseAvatar P = depuis_.interpole(vers_, std::clamp(t_, 0.0, 1.0));
    const double w = std::clamp(st_, 0.0, 1.0);
    const double h = horloge_;
    const double kappa = facteurClignement();
    const double beta = immobile ? 1 : 1 + 0.014 * std::sin(1.6 * h) + 0.006 * std::sin(2.7 * h);
    const double sigma = immobile ? 0 : 0.03 * std::sin(0.53 * h);

    RenduAvatar r;
    const auto [A, B] = Silhouettes::apparier(siDepuis_, siVers_);
    const double S = beta * 0.84 * P.scale;
    std::optional<QPointF> visage;
    double rayon = 0;
    for (std::size_t i = 0; i < A.size(); ++i) {
        const double taille = (A[i].taille + w * (B[i].taille - A[i].taille)) * S;
        if (!(taille > 0.004))
            continue;
        const QPointF c = A[i].centre + w * (B[i].centre - A[i].centre);
        const QPointF dessine(c.x() * S, -c.y() * S);
        std::vector<QPointF> contour;
        contour.reserve(A[i].contour.size());
        for (std::size_t j = 0; j < A[i].contour.size(); ++j) {
            const QPointF q = (A[i].contour[j] + w * (B[i].contour[j] - A[i].contour[j])) * taille;
            contour.emplace_back(dessine.x() + q.x(), dessine.y() - q.y());
        }
        r.corps.push_back(std::move(contour));
        if (!visage)
            visage = dessine, rayon = taille;
    }

    const double f = Silhouettes::porteUnVisage(siDepuis_)
                     + w * (Silhouettes::porteUnVisage(siVers_) - Silhouettes::porteUnVisage(siDepuis_));
    r.opaciteYeux = std::clamp((f - 0.35) / 0.4, 0.0, 1.0);
    if (!(r.opaciteYeux > 0.001) || !visage)
        return r;

    const double lat = P.lift - 0.12 * regard_.y();
    const double yaw = P.yaw + 0.55 * regard_.x() + sigma;
    const double pitch = P.pitch - 0.38 * regard_.y();
    const double roll = P.roll + 0.4 * sigma;
    const double m = std::clamp(P.mirror, 0.0, 1.0);
    const struct {
        double lon, tilt, arc, open;
    } yeux[] = {
        {0.16 * regard_.x() - P.sep, P.tilt * (1 - 2 * m), P.arcL, kappa * P.openL},
        {0.16 * regard_.x() + P.sep, P.tilt, P.arcR, kappa * P.openR},
    };
    for (const auto &oeil : yeux) {
        std::vector<Point3> surSphere;
        for (const QPointF &p : GeometrieAvatar::contourOeil(P.len, P.thick, P.round, oeil.tilt, oeil.arc, oeil.open))
            surSphere.push_back(
                GeometrieAvatar::tourner(GeometrieAvatar::poserSurSphere(oeil.lon, lat, p.x(), p.y()), yaw, pitch, roll));
        const std::vector<Point3> avant = GeometrieAvatar::couperALAvant(surSphere);
        if (avant.size() < 3)
            continue;
        std::vector<QPointF> dessine;
        dessine.reserve(avant.size());
        for (const Point3 &p : avant)
            dessine.emplace_back(visage->x() + rayon * p.x, visage->y() - rayon * p.y);
        r.yeux.push_back(std::move(dessine));
    }
    return r;
}
