#include "kit/companions/MoteurAvatar.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

QPainterPath chemin(const std::vector<QPointF> &contour, double echelle, QPointF centre)
{
    QPainterPath p;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const QPointF q = centre + contour[i] * echelle;
        i ? p.lineTo(q) : p.moveTo(q);
    }
    p.closeSubpath();
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Dessine les contours du compagnon, image par image."));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("sortie"), QStringLiteral("le fichier PNG à écrire"));
    const QCommandLineOption graine(QStringLiteral("graine"), QStringLiteral("graine du tirage"), QStringLiteral("n"),
                                    QStringLiteral("42"));
    const QCommandLineOption pas(QStringLiteral("pas"), QStringLiteral("nombre de pas de 1/60 s"), QStringLiteral("n"),
                                 QStringLiteral("300"));
    const QCommandLineOption tous(QStringLiteral("tous"), QStringLiteral("une image tous les n pas"), QStringLiteral("n"),
                                  QStringLiteral("20"));
    const QCommandLineOption humeur(QStringLiteral("humeur"), QStringLiteral("humeur de départ"), QStringLiteral("nom"),
                                    QStringLiteral("repos"));
    options.addOptions({graine, pas, tous, humeur});
    options.process(app);

    bool okGraine = false, okPas = false, okTous = false;
    const auto laGraine = options.value(graine).toULongLong(&okGraine);
    const int nombrePas = options.value(pas).toInt(&okPas);
    const int chaque = options.value(tous).toInt(&okTous);
    const auto laHumeur = Humeurs::fromRaw(options.value(humeur));
    if (options.positionalArguments().size() != 1 || !okGraine || !okPas || !okTous || nombrePas < 1 || chaque < 1
        || !laHumeur) {
        std::fputs("Usage : wexmoor-avatar SORTIE.png [--graine N] [--pas N] [--tous N] [--humeur NOM]\n", stderr);
        return 2;
    }

    MoteurAvatar moteur(*laHumeur, laGraine);
    std::vector<RenduAvatar> images;
    for (int i = 1; i <= nombrePas; ++i) {
        moteur.avancer(1.0 / 60);
        if (i % chaque == 0)
            images.push_back(moteur.rendu());
    }
    const int cote = 160, colonnes = 5;
    const int lignes = int((images.size() + colonnes - 1) / colonnes);
    QImage image(cote * colonnes, cote * std::max(lignes, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(18, 20, 26));
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    for (std::size_t n = 0; n < images.size(); ++n) {
        const QPointF centre((int(n) % colonnes + 0.5) * cote, (int(n) / colonnes + 0.5) * cote);
        const double echelle = cote * 0.45;
        for (const auto &contour : images[n].corps)
            peintre.fillPath(chemin(contour, echelle, centre), QColor(120, 200, 255));
        QColor oeil(12, 14, 20);
        oeil.setAlphaF(float(images[n].opaciteYeux));
        for (const auto &contour : images[n].yeux)
            peintre.fillPath(chemin(contour, echelle, centre), oeil);
    }
    peintre.end();
    const QString sortie = options.positionalArguments().front();
    if (!image.save(sortie)) {
        std::fprintf(stderr, "Impossible d'écrire %s.\n", qPrintable(sortie));
        return 1;
    }
    return 0;
}
