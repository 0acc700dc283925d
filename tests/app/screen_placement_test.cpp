// Where the window opens: centred on the primary screen when it fits, and with its frame's top-left
// corner on the screen when it does not, so that the title bar and its close box stay in reach;
// and the scale the program asks for instead where it does not fit.
// Run on an offscreen screen of 800 x 800 (the platform's default, narrower than the window), of
// 1600 x 1200 (from tests/app/screen-1600x1200.json) and of 1600 x 1200 at a scale factor of 2
// (800 x 600 logical pixels, smaller than the window both ways).
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <map>

#include "app/screen_fit.h"
#include "app/tform1.h"
#include "support/widget_test.h"

class ScreenPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void opensCentredOrWithItsTitleBarOnTheScreen() {
    const QScreen* screen = QApplication::primaryScreen();
    const QSize size = screen->geometry().size();
    // Centred: ((1600 - 987) div 2, (1200 - 691) div 2). Too narrow: at the left edge, still
    // centred from top to bottom. Too small: at the top-left corner.
    const std::map<std::pair<int, int>, QPoint> kExpected = {
        {{1600, 1200}, QPoint(306, 254)},
        {{800, 800}, QPoint(0, 54)},
        {{800, 600}, QPoint(0, 0)},
    };
    const auto expected = kExpected.find({size.width(), size.height()});
    QVERIFY2(expected != kExpected.end(),
             qPrintable(QStringLiteral("no expectation for a screen of %1 x %2").arg(size.width()).arg(size.height())));
    const auto form = kolibra::test::ShowActiveForm();
    QCOMPARE(form->pos(), expected->second);
    QCOMPARE(form->frameGeometry().topLeft(), expected->second);
    QVERIFY(screen->availableGeometry().contains(form->frameGeometry().topLeft()));
    QCOMPARE(form->size(), QSize(987, 691));
  }

  // The scale factor the program starts again with where the window does not fit at the scale
  // asked for: none on 1600 x 1200, the largest that fits on the others (no frame offscreen).
  void asksForTheLargestScaleThatFits() {
    const QSize size = QApplication::primaryScreen()->geometry().size();
    const std::map<std::pair<int, int>, QByteArray> kExpected = {
        {{1600, 1200}, QByteArray()},  // 987 x 691 fit
        {{800, 800}, "0.81"},          // 800 / 987 wide
        {{800, 600}, "1.62"},          // 1600 / 987 of the device pixels, with QT_SCALE_FACTOR=2
    };
    const auto expected = kExpected.find({size.width(), size.height()});
    QVERIFY(expected != kExpected.end());
    const auto factor =
        kolibra::app::ScaleFactorToFit(QSize(TForm1::kClientWidth, TForm1::kClientHeight), TForm1::kWindowFlags);
    QCOMPARE(factor.value_or(QByteArray()), expected->second);
  }
};

KOLIBRA_WIDGET_TEST_MAIN(ScreenPlacementTest)
#include "screen_placement_test.moc"
