// Long pastes into an entry field keep the heap bounded (the undo budget itself: tests/pages/undo_budget_test.cpp).
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::HeapInUse;
using kolibra::test::ModalBox;

class PasteMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { kolibra::test::OpenForm(form_, "de_DE.UTF-8"); }
  void cleanup() { kolibra::test::CloseForm(form_); }

  // 60 pastes of 32 000 characters into Edit1, each followed by a click on its button (which
  // rejects the text): the undo history must not keep every replaced text.
  void longPastesKeepTheHeapBounded() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's allocator is not the one mallinfo2() reports on");
#endif
    const auto& ui = form_->controls();
    QApplication::clipboard()->setText(QString(32000, QLatin1Char('7')));
    auto paste_and_click = [&] {
      ui.Edit1->setFocus();
      ui.Edit1->selectAll();
      QTest::keyClick(ui.Edit1, Qt::Key_V, Qt::ControlModifier);
      ModalBox box;
      AnswerNextBox(box, Dismiss::kEnter);
      QTest::mouseClick(ui.Button1, Qt::LeftButton);
      QVERIFY(box.seen);
    };
    // Once before measuring: the first long text's layout and the first box are not growth.
    paste_and_click();
    QCoreApplication::processEvents();
    const qint64 before = HeapInUse();
    for (int i = 0; i < 60; ++i) paste_and_click();
    QCoreApplication::processEvents();
    const double growth = double(HeapInUse() - before) / (1024 * 1024);
    qInfo("heap growth over 60 pastes of 32000 characters: %.2f MiB", growth);
    QCOMPARE(ui.Edit1->text().size(), 32000);
    QVERIFY2(growth < 16, qPrintable(QStringLiteral("%1 MiB").arg(growth)));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(PasteMemoryTest)
#include "paste_memory_test.moc"
