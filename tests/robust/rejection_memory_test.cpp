// Rejection boxes one after another keep the heap bounded. Measured in blocks of boxes after a
// warm-up, so that what the first boxes put into the toolkit's caches (fonts, glyphs, the style's
// drawings) is not counted as growth. A new box for each rejection grew the heap by 8 to 17 KB a
// box here, the style drawing each new box's button into the toolkit's pixmap cache anew, up to
// its limit of 10 MiB, and its keys beyond.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::HeapInUse;
using kolibra::test::ModalBox;

class RejectionMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    kolibra::test::UseLocale("de_DE.UTF-8");
    form_ = kolibra::test::ShowActiveForm();
  }
  void cleanup() { form_.reset(); }

  // Each way a box is answered and each page's entry: the answer closes the box by another path
  // (the button, Enter, Escape, the close box), and the rejection on the second page comes from
  // its second entry.
  void eachRejectionGivesBackWhatItTook() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's allocator is not the one mallinfo2() reports on");
#endif
    const auto& ui = form_->controls();
    ui.Edit1->setText(QStringLiteral("abc"));
    ui.Edit4->setText(QStringLiteral("2 kg"));
    ui.Edit7->setText(QStringLiteral("x"));
    struct Rejection {
      QWidget* sheet;
      QPushButton* button;
      QLineEdit* field;
    };
    const Rejection kRejections[] = {{ui.TabSheet1, ui.Button1, ui.Edit1},
                                     {ui.TabSheet2, ui.Button2, ui.Edit4},
                                     {ui.TabSheet5, ui.Button3, ui.Edit7}};
    const Dismiss kAnswers[] = {Dismiss::kClickFirstButton, Dismiss::kEnter, Dismiss::kEscape, Dismiss::kCloseBox};
    int shown = 0;
    auto reject = [&](int count) {
      for (int i = 0; i < count; ++i, ++shown) {
        const Rejection& rejection = kRejections[static_cast<std::size_t>(shown / 4 % 3)];
        if (!rejection.sheet->isVisible()) {
          ui.PageControl2->setCurrentIndex(rejection.sheet == ui.TabSheet5 ? 1 : 0);
          if (rejection.sheet != ui.TabSheet5)
            ui.PageControl1->setCurrentIndex(rejection.sheet == ui.TabSheet1 ? 0 : 1);
        }
        ModalBox box;
        AnswerNextBox(box, kAnswers[shown % 4]);
        QTest::mouseClick(rejection.button, Qt::LeftButton);
        QVERIFY(box.seen);
        QTRY_COMPARE(QApplication::focusWidget(), rejection.field);
        // The deferred deletions of the closed box run as they would in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
      }
    };
    // Every box is the same dialog: warm up until every answer has closed one on every page.
    reject(120);
    constexpr int kBlock = 240;
    const qint64 start = HeapInUse();
    qint64 before = start;
    for (int block = 0; block < 4; ++block) {
      reject(kBlock);
      if (QTest::currentTestFailed()) return;
      const qint64 after = HeapInUse();
      qInfo("boxes %d to %d: %+.1f bytes per box", shown - kBlock + 1, shown, double(after - before) / kBlock);
      before = after;
    }
    // Nothing measurable stays (a few bytes a box, up and down with the allocator's bookkeeping);
    // a box that stayed behind weighs about 150 KB, the style's drawings of each new box 8 KB.
    const double per_box = double(before - start) / (4 * kBlock);
    QVERIFY2(per_box < 1024, qPrintable(QStringLiteral("%1 bytes per box over %2 boxes").arg(per_box).arg(4 * kBlock)));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(RejectionMemoryTest)
#include "rejection_memory_test.moc"
