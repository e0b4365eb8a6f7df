#pragma once

#include "kit/theme/MarqueEditeur.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

#include <optional>

// The brand mark of an agent tool, filled in its brand colour (or `monochrome` when it has
// none that reads) in a centred square of side `cote`. QML names the tool by its identifier;
// a tool without a mark draws nothing.
class MarqueCLI : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString cli READ cli WRITE setCli NOTIFY change)
    Q_PROPERTY(double cote READ cote WRITE setCote NOTIFY change)
    Q_PROPERTY(QColor monochrome READ monochrome WRITE setMonochrome NOTIFY change)
public:
    explicit MarqueCLI(QQuickItem *parent = nullptr);

    void paint(QPainter *p) override;

    // The colour the mark is filled with.
    static QColor couleur(const MarqueEditeur &marque, const QColor &monochrome);

    QString cli() const { return m_cli; }
    void setCli(const QString &id);
    const std::optional<MarqueEditeur> &marque() const { return m_marque; }
    void setMarque(const std::optional<MarqueEditeur> &marque);
    double cote() const { return m_cote; }
    void setCote(double cote);
    QColor monochrome() const { return m_monochrome; }
    void setMonochrome(const QColor &couleur);

signals:
    void change();

private:
    void changer();

    QString m_cli;
    std::optional<MarqueEditeur> m_marque;
    double m_cote = 16;
    QColor m_monochrome = Qt::white;
};
