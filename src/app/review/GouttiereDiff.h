#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>

// The left margin of one diff line: its old and new numbers, right-aligned in their columns,
// and its sign. One painted item rather than three texts: a new diff makes some forty rows in
// one go and each text costs the list an object, its bindings and a layout.
class GouttiereDiff : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString ancien READ ancien WRITE setAncien NOTIFY change)
    Q_PROPERTY(QString nouveau READ nouveau WRITE setNouveau NOTIFY change)
    Q_PROPERTY(QString signe READ signe WRITE setSigne NOTIFY change)
    Q_PROPERTY(QColor teinteNumeros READ teinteNumeros WRITE setTeinteNumeros NOTIFY change)
    Q_PROPERTY(QColor teinteSigne READ teinteSigne WRITE setTeinteSigne NOTIFY change)
    // The sign's face: the one the line's text beside it uses.
    Q_PROPERTY(QFont policeSigne READ policeSigne WRITE setPoliceSigne NOTIFY change)
    // The numbers' face, for a reader of the row.
    Q_PROPERTY(QFont policeNumeros READ policeNumeros CONSTANT)
public:
    // Where each part sits, in the row's own pixels; the line's text starts at `largeur`.
    static constexpr double xAncien = 8, xNouveau = 48, largeurNumero = 34, xSigne = 90, largeur = 100;
    static constexpr double haut = 1;

    explicit GouttiereDiff(QQuickItem *parent = nullptr);

    void paint(QPainter *p) override;

    QString ancien() const { return m_ancien; }
    void setAncien(const QString &texte);
    QString nouveau() const { return m_nouveau; }
    void setNouveau(const QString &texte);
    QString signe() const { return m_signe; }
    void setSigne(const QString &texte);
    QColor teinteNumeros() const { return m_teinteNumeros; }
    void setTeinteNumeros(const QColor &couleur);
    QColor teinteSigne() const { return m_teinteSigne; }
    void setTeinteSigne(const QColor &couleur);
    QFont policeSigne() const { return m_policeSigne; }
    void setPoliceSigne(const QFont &police);
    static QFont policeNumeros();

signals:
    void change();

private:
    void changer();

    QString m_ancien, m_nouveau, m_signe;
    QColor m_teinteNumeros = Qt::gray, m_teinteSigne = Qt::gray;
    QFont m_policeSigne;
};
