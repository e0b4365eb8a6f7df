#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

// What the card frame hands down to the node it wraps: who the card is, whether its
// animations are frozen, the palette's redraw signal, whether the content is tucked away
// (hidden behind a far-zoom face), whether the words heard so far name it; and, going up, the
// node's bookmark, the first one reported in view order winning.
class EnvironnementCarte : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString idCarte READ idCarte WRITE setIdCarte NOTIFY idCarteChanged)
    Q_PROPERTY(bool gelDuRegard READ gelDuRegard WRITE setGelDuRegard NOTIFY gelDuRegardChanged)
    Q_PROPERTY(double zenT READ zenT WRITE setZenT NOTIFY zenTChanged)
    // Set by an enclosing view; the content is tucked away when this or the tier says so.
    Q_PROPERTY(
        bool escamoteeHeritee READ escamoteeHeritee WRITE setEscamoteeHeritee NOTIFY surfaceEscamoteeChanged)
    Q_PROPERTY(bool escamoteeParPalier READ escamoteeParPalier WRITE setEscamoteeParPalier NOTIFY
                   surfaceEscamoteeChanged)
    Q_PROPERTY(bool surfaceEscamotee READ surfaceEscamotee NOTIFY surfaceEscamoteeChanged)
    Q_PROPERTY(QVariantMap signet READ signet NOTIFY signetChanged)
    // The voice bus's partial target is this card: its working comet gives way and its frame
    // lights the pre-addressing outline. Never while there is no bus or no id.
    Q_PROPERTY(bool adressee READ adressee NOTIFY adresseeChanged)
public:
    using QObject::QObject;

    QString idCarte() const { return m_idCarte; }
    void setIdCarte(const QString &v);
    bool gelDuRegard() const { return m_gel; }
    void setGelDuRegard(bool v);
    double zenT() const { return m_zenT; }
    void setZenT(double v);
    bool escamoteeHeritee() const { return m_heritee; }
    void setEscamoteeHeritee(bool v);
    bool escamoteeParPalier() const { return m_palier; }
    void setEscamoteeParPalier(bool v);
    bool surfaceEscamotee() const { return m_heritee || m_palier; }
    bool adressee() const { return m_adressee; }

    // The bookmark: {symbole, marque, accent, titre, detail, resume, etat}; empty when none.
    QVariantMap signet() const;
    // A view of the node reports (or withdraws, with an empty map) its bookmark. Reporters
    // keep the order of their first report, which is the views' order.
    Q_INVOKABLE void signaler(QObject *source, const QVariantMap &signet);
    // The node's header was double-clicked: the frame features the node (a window) or ignores it.
    Q_INVOKABLE void mettreEnVedette() { emit vedetteDemandee(); }

signals:
    void idCarteChanged();
    void gelDuRegardChanged();
    void zenTChanged();
    void surfaceEscamoteeChanged();
    void signetChanged();
    void adresseeChanged();
    void vedetteDemandee();

private:
    struct Rapport {
        QPointer<QObject> source;
        QVariantMap signet;
    };
    void oublier(QObject *source);
    void suivreBus();
    void relireAdresse();

    QString m_idCarte;
    bool m_gel = false;
    double m_zenT = 0;
    bool m_heritee = false;
    bool m_palier = false;
    QList<Rapport> m_rapports;
    bool m_adressee = false;
    QMetaObject::Connection m_lienBus;
};
