// The individuals chart's figures on known series: no database, no widget.
#include "costes/CartaControl.h"

#include <QtTest>

using namespace control;

namespace {

using Valores = std::vector<double>;
using Posiciones = std::vector<size_t>;

} // namespace

Q_DECLARE_METATYPE(Valores)
Q_DECLARE_METATYPE(Posiciones)

class TestCartaControl : public QObject {
    Q_OBJECT
private slots:
    void limites_data();
    void limites();
    void pocosLotes_data();
    void pocosLotes();
};

// The mean, the mean moving range, sigma (range / 1.128), the limits at three sigmas and the lots outside,
// worked out by hand for each series.
void TestCartaControl::limites_data() {
    QTest::addColumn<Valores>("valores");
    QTest::addColumn<bool>("noNegativo");
    QTest::addColumn<double>("media");
    QTest::addColumn<double>("rangoMedio");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<double>("superior");
    QTest::addColumn<double>("inferior");
    QTest::addColumn<Posiciones>("fuera");

    // The seventh lot jumps to 12: both ranges around it weigh in sigma, and it still stands out.
    QTest::newRow("one lot above") << Valores{5.0, 5.2, 4.8, 5.1, 4.9, 5.0, 12.0, 5.1, 4.9, 5.0} << true
                                   << 5.7 << 15.4 / 9 << 1.516942474389283 << 10.250827423167848
                                   << 1.149172576832151 << Posiciones{6};
    QTest::newRow("one lot below") << Valores{10, 10.2, 9.8, 10.1, 9.9, 10, 2, 10.1, 10, 9.9} << true << 9.2
                                   << 1.9444444444444444 << 1.723798266351458 << 14.371394799054373
                                   << 4.028605200945625 << Posiciones{6};
    // A wide spread puts the lower limit under zero: a waste or a cost stops there, a plain figure does not.
    QTest::newRow("lower limit floored") << Valores{1, 4, 1, 4, 1} << true << 2.2 << 3.0 << 2.659574468085107
                                         << 10.17872340425532 << 0.0 << Posiciones{};
    QTest::newRow("lower limit below zero")
        << Valores{1, 4, 1, 4, 1} << false << 2.2 << 3.0 << 2.659574468085107 << 10.17872340425532
        << -5.77872340425532 << Posiciones{};
    // Every lot alike: the limits close on the mean and no lot lies outside them.
    QTest::newRow("no spread") << Valores{3, 3, 3} << true << 3.0 << 0.0 << 0.0 << 3.0 << 3.0 << Posiciones{};
    // Two lots apart from the rest, on either side; the order of the lots makes the ranges.
    QTest::newRow("two outside, in order")
        << Valores{50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 80, 50, 20} << true
        << 50.0 << 4.5 << 3.98936170212766 << 61.96808510638298 << 38.03191489361702 << Posiciones{18, 20};
}

void TestCartaControl::limites() {
    QFETCH(Valores, valores);
    QFETCH(bool, noNegativo);
    QFETCH(double, media);
    QFETCH(double, rangoMedio);
    QFETCH(double, sigma);
    QFETCH(double, superior);
    QFETCH(double, inferior);
    QFETCH(Posiciones, fuera);

    const Analisis a = Analizar(valores, noNegativo);
    QVERIFY(a.media);
    QVERIFY(a.limites);
    const auto cerca = [](double x, double y) { return std::fabs(x - y) < 1e-9; };
    QVERIFY2(cerca(*a.media, media), qPrintable(QString::number(*a.media, 'g', 17)));
    QVERIFY(cerca(a.limites->media, media));
    QVERIFY2(cerca(a.limites->rangoMedio, rangoMedio), qPrintable(QString::number(a.limites->rangoMedio)));
    QVERIFY2(cerca(a.limites->sigma, sigma), qPrintable(QString::number(a.limites->sigma, 'g', 17)));
    QVERIFY2(cerca(a.limites->superior, superior), qPrintable(QString::number(a.limites->superior, 'g', 17)));
    QVERIFY2(cerca(a.limites->inferior, inferior), qPrintable(QString::number(a.limites->inferior, 'g', 17)));
    QCOMPARE(a.fuera, fuera);
    QVERIFY(AvisoLimites(a).isEmpty());
}

// Fewer than three lots: the mean of what there is (nothing without lots), no limits, no lot outside, and
// the chart's warning instead.
void TestCartaControl::pocosLotes_data() {
    QTest::addColumn<Valores>("valores");
    QTest::addColumn<double>("media"); // NaN: none
    QTest::newRow("none") << Valores{} << qQNaN();
    QTest::newRow("one") << Valores{7.5} << 7.5;
    QTest::newRow("two far apart") << Valores{1, 40} << 20.5;
}

void TestCartaControl::pocosLotes() {
    QFETCH(Valores, valores);
    QFETCH(double, media);
    const Analisis a = Analizar(valores, true);
    QCOMPARE(a.media.has_value(), !qIsNaN(media));
    if (a.media) QCOMPARE(*a.media, media);
    QVERIFY(!a.limites);
    QVERIFY(a.fuera.empty());
    QCOMPARE(AvisoLimites(a),
             QStringLiteral("Pocos lotes para calcular los límites de control: hacen falta al menos 3."));
}

QTEST_GUILESS_MAIN(TestCartaControl)
#include "tst_cartacontrol.moc"
